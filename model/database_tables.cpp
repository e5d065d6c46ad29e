// The database connection of a database-backed document, and adding a table to a
// database: in a database-backed document the table also gets its own database table
// with its rows and its stored definition, or nothing at all when any of that fails. A
// table the session's user makes is his before any of that.

#include <algorithm>
#include <utility>

#include "model/database.h"
#include "model/database_columns.h"
#include "model/model_strings.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/work_progress.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/db_transaction.h"

namespace {

// Creates the database table of `table`: one column per field that gets one, then the
// hidden ORowInfo and osysMachineID. FALSE when the table exists already or any column
// or the table is refused.
bool CreateDatabaseTable(CADOXCatalog& catalog, COTableDef& table) {
  if (catalog.HasTable(table.m_name)) return false;
  CADOXTable created(&catalog);
  if (!created.Create(table.m_name) || !DefineTableColumns(created, table, true)) return false;
  return catalog.AddTable(created) != FALSE;
}

// Copies every row of `table` with its row information into its new database table, in
// row order, in one transaction: a record committed on its own costs the engine a sync
// of the file, which a million rows cannot afford. False at the first record the
// database refuses, or when `progress` stops it; nothing of the rows is kept then.
bool CopyRows(CADODataBase& connection, COTableDef& table, const OpsProgress& progress) {
  // Where none can be started the records commit one by one.
  CDbTransaction transaction(connection.GetActiveConnection().get());
  CADORecordset rs(&connection);
  if (!rs.Open(table.m_name, CADORecordset::openTable)) return false;
  const int rows = table.GetRowCount(FALSE);
  std::vector<std::pair<COField*, CString>> columns;
  for (auto& field : table.m_fields) {
    if (field && NewTableColumnOf(*field, true).exists) {
      columns.emplace_back(field.get(), ColumnNameOf(field->GetName()));
    }
  }
  CProgressTicker ticker(progress, static_cast<std::uint64_t>(rows));
  try {
    for (int row = 0; row < rows; ++row) {
      if (!ticker.Tick(static_cast<std::uint64_t>(row))) return false;
      rs.AddNew();
      bool ok = true;
      for (auto& [field, column] : columns) ok = ok && WriteNewTableCell(rs, column, *field, row, 0);
      // A row with nothing of its own keeps its record's null, which reads back the same.
      if (const CORowInfo* info = table.PeekRowInfo(row); info && !info->StoresNothing())
        ok = ok && rs.SaveObject(kRowInfoColumn, kRowInfoTag, info);
      if (!ok) {
        rs.CancelUpdate();
        return false;
      }
      if (!rs.Update()) return false;
    }
  } catch (const CDbException&) {
    rs.CancelUpdate();
    return false;
  }
  rs.Close();
  return !transaction.Started() || transaction.Commit() != FALSE;
}

}  // namespace

BOOL CODatabase::EnsureConnection(BOOL reopen) {
  if (m_connectionString.IsEmpty()) return FALSE;
  // The document's writes join the command that makes them (command_unit.h): one command,
  // one transaction, whichever road of the model writes.
  if (const std::shared_ptr<CDbConnection> connection = m_connection.GetActiveConnection())
    connection->SetJoinsCommands(true);
  if (!reopen && m_connection.IsOpen()) return TRUE;
  return m_connection.Open(m_connectionString, CString(), CString(), adModeUnknown);
}

BOOL CODatabase::AddTable(std::unique_ptr<COTableDef>&& table, const OpsProgress& progress) {
  if (!table || HasTable(table->GetName())) return FALSE;
  COTableDef* added = table.get();
  added->m_owner = this;
  m_tables.push_back(std::move(table));
  NoteChange();
  if (m_connectionString.IsEmpty()) return TRUE;

  // The rows in memory are the table's: nothing reads them from its database table while
  // it is made from them (a read of a cell judged by a row-rights formula loads the rows
  // it has not loaded, and would replace them by the records written so far).
  const int rowsLoaded = std::exchange(added->m_rowsLoaded, 1);
  bool created = false;
  bool ok = EnsureConnection(FALSE) != FALSE;
  if (ok) {
    try {
      CADOXCatalog catalog(m_connection.GetActiveConnection());
      ok = CreateDatabaseTable(catalog, *added);
      created = ok;
      ok = ok && CopyRows(m_connection, *added, progress) && added->SaveTableDef();
      if (!ok && created) catalog.DeleteTable(added->m_name);
    } catch (const CDbException&) {
      ok = false;
    }
  }
  if (!ok) {
    // Memory and database agree: neither holds the table, and the caller has it back.
    table = std::move(m_tables.back());
    m_tables.pop_back();
    table->m_owner = nullptr;
    table->m_rowsLoaded = rowsLoaded;
    return FALSE;
  }
  // The records were written in row order, which is the order of their keys.
  added->m_recordsWithoutInfo.clear();
  for (int row = 0; row < added->GetRowCount(FALSE); ++row) {
    if (!added->PeekRowInfo(row)) added->AddRowInfo(std::make_unique<CORowInfo>());
    added->m_rowInfos[static_cast<std::size_t>(row)].SetRecord(row);
    const CORowInfo* info = added->PeekRowInfo(row);
    added->m_recordsWithoutInfo.push_back(info->StoresNothing() ? 1 : 0);
  }
  added->m_rowsLoaded = 1;
  added->m_recordset.Close();
  return TRUE;
}

void CODatabase::GiveToCurrentUser(COTableDef* table) const {
  if (!table) return;
  table->m_creator = m_currentUser;
  if (m_currentUser.IsEmpty()) return;
  CStringArray& allowed = table->m_allowedUsers;
  const bool listed = std::any_of(allowed.begin(), allowed.end(), [this](const CString& name) {
    return name.CompareNoCase(m_currentUser) == 0;
  });
  if (!listed) allowed.push_back(m_currentUser);
}

std::unique_ptr<COTableDef> CODatabase::MakeTable(const CString& name) {
  auto table = std::make_unique<COTableDef>(name);
  GiveToCurrentUser(table.get());
  table->SetDatabase(this);
  return table;
}

BOOL CODatabase::AddNewTable(std::unique_ptr<COTableDef>&& table, const OpsProgress& progress) {
  GiveToCurrentUser(table.get());
  // Writing a large new table into the database takes seconds: a road that brings no
  // progress of its own (saving a query's or a statistics' result, a merge, a new empty
  // table) still shows it and can stop it.
  if (!progress && !m_connectionString.IsEmpty())
    return AddTable(std::move(table), WorkProgressFor(LoadResString(IDS_SAVING_NEW_TABLE)));
  return AddTable(std::move(table), progress);
}
