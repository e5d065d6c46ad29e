#include "model/database_export.h"

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "model/database_columns.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"

namespace {

constexpr UINT kIdsNoTables = 33980;      // "没有发现任何数据表！"
constexpr UINT kIdsCannotCreate = 33981;  // "生成mdb文件失败！"
constexpr UINT kIdsBadTableName = 34162;  // table name %s may not contain ...
constexpr UINT kIdsBadFieldName = 34163;  // table %s, field name %s may not contain ...
constexpr int kArchiveBuffer = 4096;

constexpr char kRefusedInTableNames[] = "`~!@#$%^&*()-+=|\\{[}]:;\"'<,>.?/";
constexpr char kRefusedInFieldNames[] = "`!@|\\[];\"',.?/";

// The message with its "%s" marks replaced in order. Formatting with printf would read
// the "%" among the refused characters the messages list.
CString FillIn(UINT id, std::initializer_list<CString> values) {
  CString text = LoadResString(id);
  int from = 0;
  for (const CString& value : values) {
    int at = text.Find("%s", from);
    if (at < 0) break;
    text = text.Left(at) + value + text.Mid(at + 2);
    from = at + value.GetLength();
  }
  return text;
}

// The names are checked before anything is created; false after the message.
bool CheckNames(const CODatabase& database) {
  for (const auto& table : database.m_tables) {
    if (FindRefusedCharacter(table->GetName(), kRefusedInTableNames)) {
      AfxMessageBox(FillIn(kIdsBadTableName, {table->GetName()}), MB_OK);
      return false;
    }
    for (const auto& field : table->m_fields) {
      if (field && FindRefusedCharacter(field->GetName(), kRefusedInFieldNames)) {
        AfxMessageBox(FillIn(kIdsBadFieldName, {table->GetName(), field->GetName()}), MB_OK);
        return false;
      }
    }
  }
  return true;
}

bool CreateTables(CADOXCatalog& catalog, CODatabase& database) {
  CADOXTable system(&catalog);
  if (!system.Create(kSystemTable) || !system.AddField(kDatabaseColumn, adLongVarBinary, 0) ||
      !system.SetFieldAttributes(kDatabaseColumn, adColNullable)) {
    return false;
  }
  for (const auto& table : database.m_tables) {
    const CString column = ColumnNameOf(table->GetName());
    if (!system.AddField(column, adLongVarBinary, 0) || !system.SetFieldAttributes(column, adColNullable)) {
      return false;
    }
  }
  if (!catalog.AddTable(system)) return false;
  for (const auto& table : database.m_tables) {
    CADOXTable created(&catalog);
    if (!created.Create(table->GetName()) || !DefineTableColumns(created, *table, false) ||
        !catalog.AddTable(created)) {
      return false;
    }
  }
  return true;
}

// The one record of Tavelin: the document's head and every table definition.
bool WriteMetadata(CADORecordset& rs, WORD version, BYTE charset, CODatabase& database,
                   const CString& loginHint, const CString& lastUser,
                   const std::function<void(CArchive&)>& writeFolders) {
  if (!rs.Open(kSystemTable, CADORecordset::openTable)) return false;
  rs.AddNew();
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    ar << version << charset;
    WriteDatabaseObject(ar, &database, FALSE);
    ar << loginHint << lastUser;
    if (writeFolders) {
      writeFolders(ar);
    } else {
      ar.WriteCount(0);
    }
    ar.Close();
  }
  const std::vector<BYTE>& head = file.Data();
  bool ok = rs.AppendChunk(kDatabaseColumn, head.data(), static_cast<LONG>(head.size())) != FALSE;
  for (const auto& table : database.m_tables) {
    if (!ok) break;
    table->m_writeCells = 0;
    ok = rs.SaveObject(ColumnNameOf(table->GetName()), kTableDefTag, table.get()) != FALSE;
    table->m_writeCells = 1;
    for (auto& field : table->m_fields) {
      if (field) field->m_cellsHeld = 1;
    }
  }
  if (!ok) {
    rs.CancelUpdate();
    return false;
  }
  return rs.Update() != FALSE;
}

// The rows the export writes of `table`: none of a query table, whose statement (kept
// in its definition) gives them in the new file as it gives them here. Running it here
// would wait on a statement that may never end, to write rows nobody reads.
int RowsToWrite(COTableDef& table) { return table.m_queryText.IsEmpty() ? table.GetRowCount(TRUE) : 0; }

// Writes the rows of `table`, `ticker` hearing each as one more of the export's rows
// (`before` of them written already); false when a write failed or the ticker stopped.
bool WriteRows(CADORecordset& rs, COTableDef& table, CProgressTicker& ticker, std::uint64_t before) {
  const int rows = RowsToWrite(table);
  if (rows == 0) return true;
  if (!rs.Open(table.GetName(), CADORecordset::openTable)) return false;
  struct Column {
    COField* field;
    CString name;
    LONG limit;  // text width of character columns, which cut longer texts
  };
  std::vector<Column> columns;
  for (auto& field : table.m_fields) {
    if (!field) continue;
    const FieldColumn column = NewTableColumnOf(*field, false);
    if (column.exists) columns.push_back({field.get(), ColumnNameOf(field->GetName()), column.size});
  }
  for (int row = 0; row < rows; ++row) {
    if (!ticker.Tick(before + static_cast<std::uint64_t>(row))) return false;
    rs.AddNew();
    bool ok = true;
    for (const Column& column : columns)
      ok = ok && WriteNewTableCell(rs, column.name, *column.field, row, column.limit);
    // A row with nothing of its own keeps its record's null, which reads back the same.
    if (const CORowInfo* info = table.PeekRowInfo(row); info && !info->StoresNothing())
      ok = ok && rs.SaveObject(kRowInfoColumn, kRowInfoTag, info);
    if (!ok) {
      rs.CancelUpdate();
      return false;
    }
    if (!rs.Update()) return false;
  }
  rs.Close();
  return true;
}

void RemoveDatabaseFile(const CString& connection) {
  ConnectionTarget target = ParseConnectionText(connection);
  if (target.kind != ConnectionTarget::Kind::sqlite) return;
  const std::string file = ToFsName(target.path);
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file + suffix, ec);
}

}  // namespace

char FindRefusedCharacter(const CString& name, const char* refused) {
  std::string_view text = name.view();
  for (std::size_t i = 0; i < text.size(); i += cp936::CharLength(text, i)) {
    if (cp936::CharLength(text, i) == 1 && text[i] != '\0' && std::strchr(refused, text[i])) return text[i];
  }
  return 0;
}

int ExportDatabaseToAccess(const CString& connection, WORD version, BYTE charset, CODatabase* database,
                           const CString& loginHint, const CString& lastUser,
                           const std::function<void(CArchive&)>& writeFolders, const OpsProgress& progress,
                           CString* failure) {
  if (!database || connection.IsEmpty()) return 0;
  if (database->m_tables.empty()) {
    AfxMessageBox(kIdsNoTables, MB_OK);
    return 0;
  }
  if (!CheckNames(*database)) return 0;
  bool ok = false;
  {
    CADOXCatalog catalog;
    if (!catalog.CreateDatabase(connection)) {
      // What could not be made, and why, below the message.
      AfxMessageBox(LoadResString(kIdsCannotCreate) + "\n" +
                        BuildUserErrorText(IDS_DATA_FAILED_ON, connection, catalog.GetLastErrorDescription(),
                                           catalog.GetLastError()),
                    MB_OK);
      return 0;
    }
    CADORecordset rs;
    rs.SetConnection(catalog.GetActiveConnection());
    CDbWriteBatch batch(catalog.GetActiveConnection().get());
    // Every row of every table is one item of the progress.
    std::uint64_t total = 0;
    for (auto& table : database->m_tables) total += static_cast<std::uint64_t>(RowsToWrite(*table));
    CProgressTicker ticker(progress, total);
    try {
      ok = ticker.Tick(0) && CreateTables(catalog, *database) &&
           WriteMetadata(rs, version, charset, *database, loginHint, lastUser, writeFolders);
      std::uint64_t before = 0;
      for (auto& table : database->m_tables) {
        if (!ok) break;
        ok = WriteRows(rs, *table, ticker, before);
        before += static_cast<std::uint64_t>(RowsToWrite(*table));
      }
    } catch (const CDbException& e) {
      ok = false;
      if (failure) *failure = e.m_description;
    } catch (const CArchiveException&) {
      ok = false;
    }
    rs.Close();
    ok = batch.End() && ok;
  }
  if (!ok) {
    // Nothing half-written stays behind: a file without all its rows is no export.
    RemoveDatabaseFile(connection);
    return 0;
  }
  return 1;
}
