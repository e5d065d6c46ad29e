#include "model/user_query.h"

#include <set>
#include <utility>

#include "model/database.h"
#include "model/database_columns.h"
#include "model/field.h"
#include "model/row_info.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_exception.h"
#include "platform/data/read_guard.h"
#include "platform/data/read_guard_probe.h"

namespace {

constexpr UINT IDS_NO_RIGHT_TO_OPEN_TABLE = 34271;  // 你无权打开数据表:%s。
constexpr UINT IDS_QUERY_READS_BARRED = 40370;      // 查询语句不能读取数据表“%s”：...
constexpr UINT IDS_QUERY_NOT_LIMITED = 40371;  // 这个数据库不能按你的权限限制查询语句...

// Whether the current user may see every value the column of `field` holds.
bool SeesWholeColumn(const COTableDef& table, const COField& field) {
  return table.CanUserReadField(&field) && table.MayViewFieldContent(&field);
}

// Whether the current user may read every row and column of `table`.
bool SeesWholeTable(COTableDef& table) {
  if (!table.CanView(CString()) || table.RowRightsApply()) return false;
  for (int i = 0; i < table.GetFieldCount(); ++i) {
    const COField* field = table.GetField(i);
    if (field != nullptr && !SeesWholeColumn(table, *field)) return false;
  }
  return true;
}

// The columns of `tables` whose stored values are results of formulas ("table\x01field"):
// a column formula's, or a cell formula's in any row. A result is stored as whoever
// computed it last read it, the table's own eyes for a column formula, and may hold what
// the current user may not see; he reads them through the formulas, as the table view
// computes them for him, never as stored. Tables not yet read are read first (here, not
// while the engine prepares his statement, when the connection may run nothing else);
// query tables store nothing, and tables refused to him whole need no reading.
std::set<CString> StoredResults(CODatabase& database, const std::set<CString>& tables) {
  std::set<CString> columns;
  for (const CString& name : tables) {
    COTableDef* table = database.FindTable(name);
    if (table == nullptr || !table->m_queryText.IsEmpty() || !table->CanView(CString()) ||
        table->RowRightsApply())
      continue;
    const CString prefix = table->GetName() + "\x01";
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      const COField* field = table->GetField(i);
      if (field != nullptr && !field->GetFormula().IsEmpty()) columns.insert(prefix + field->GetName());
    }
    const int rows = table->GetRowCount(TRUE);
    for (int row = 0; row < rows; ++row) {
      const CORowInfo* info = table->PeekRowInfo(row);
      if (info == nullptr || !info->HasCellFormulas()) continue;
      info->GetCellFormulas().ForEach(
          [&columns, &prefix](const CString& field, const CString&) { columns.insert(prefix + field); });
    }
  }
  return columns;
}

// The tables a statement reads, as the engine names them.
class CTablesRead : public CReadGuard {
 public:
  Verdict Read(const CString& table, const CString&) override {
    m_tables.insert(table);
    return kAllow;
  }
  std::set<CString> m_tables;
};

// The current user's rights asked for each table and column a statement of his reads.
class CUserReadGuard : public CReadGuard {
 public:
  CUserReadGuard(CODatabase& database, std::set<CString> storedResults)
      : m_database(database), m_storedResults(std::move(storedResults)) {}

  Verdict Read(const CString& tableName, const CString& column) override {
    COTableDef* table = m_database.FindTable(tableName);
    if (table == nullptr || !table->CanView(CString())) return Refuse(IDS_NO_RIGHT_TO_OPEN_TABLE, tableName);
    // His rows are those the row-rights formula, a formula of the program, leaves him:
    // no statement can be limited to them, so it reads none.
    if (table->RowRightsApply()) return Refuse(IDS_QUERY_READS_BARRED, table->GetName());
    if (column.IsEmpty()) return kAllow;
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      const COField* field = table->GetField(i);
      if (field == nullptr || ColumnNameOf(field->GetName()).CompareNoCase(column) != 0) continue;
      const bool stored = m_storedResults.count(table->GetName() + "\x01" + field->GetName()) != 0;
      return SeesWholeColumn(*table, *field) && !stored ? kAllow
                                                        : Refuse(IDS_QUERY_READS_BARRED, table->GetName());
    }
    if (column.CompareNoCase("ROWID") == 0) return kAllow;
    // The document's own columns (row information, which keeps cell formulas and
    // attributes of every column, machine ids, file check records) are no field's.
    return kAsNull;
  }

  // The message for the first refusal; 0 when the guard refused nothing.
  UINT m_refusal = 0;
  CString m_refused;  // the table it names

 private:
  Verdict Refuse(UINT message, const CString& table) {
    if (m_refusal == 0) {
      m_refusal = message;
      m_refused = table;
    }
    return kRefuse;
  }

  CODatabase& m_database;
  const std::set<CString> m_storedResults;
};

void Tell(UINT message, const CString& table = CString()) {
  const CString text = LoadResString(message);
  AfxMessageBox(table.IsEmpty() ? text : FormatString(text.GetString(), table.GetString()),
                MB_OK | MB_ICONSTOP);
}

}  // namespace

bool ReadsWholeDatabase(CODatabase& database) {
  if (database.IsCurrentUserAdministrator()) return true;
  for (int t = 0; t < database.GetTableCount(); ++t) {
    COTableDef* table = database.GetTable(t);
    if (table != nullptr && !SeesWholeTable(*table)) return false;
  }
  return true;
}

BOOL OpenUserQuery(CODatabase& database, CADORecordset& rs, const CString& sql) {
  CADODataBase& connection = database.m_connection;
  BOOL readOnly = FALSE;
  try {
    readOnly = connection.IsReadOnlyQuery(sql);
  } catch (const CDbException&) {
    readOnly = FALSE;
  }
  if (!readOnly) {
    Tell(IDS_DATA_NOT_READ_ONLY_QUERY);
    return FALSE;
  }
  if (ReadsWholeDatabase(database)) return rs.Open(sql, CADORecordset::openQuery);
  if (!connection.CanGuardReads()) {
    Tell(IDS_QUERY_NOT_LIMITED);
    return FALSE;
  }
  // The tables it reads, learnt from the engine without running it, are the only ones
  // whose rows need reading for what their columns store.
  CTablesRead read;
  PrepareUnderGuard(connection, sql, read);
  CUserReadGuard guard(database, StoredResults(database, read.m_tables));
  if (rs.OpenGuarded(sql, guard)) return TRUE;
  // The record set leaves a refusal of the guard to be told here, in the program's words.
  if (guard.m_refusal != 0) {
    Tell(guard.m_refusal, guard.m_refused);
  } else if (rs.GetLastErrorCode() == kResultAccessDenied) {
    Tell(IDS_DATA_NOT_READ_ONLY_QUERY);
  }
  return FALSE;
}
