/*
 * Reads and writes the system table of a database-backed document, whose first record holds the
 * document head as raw bytes in one column and table definitions as objects in others. Each
 * definition has a version counter: readers take it before the content, and a write succeeds only
 * if the counter still matches the version last read. WriteSystemHead wraps the guarded write and
 * reports a stale copy, while ReloadDefinition replaces a table in memory with its stored
 * definition. When none is stored, the definition is derived from the database table's own
 * columns.
 */
#include "model/database_document.h"

#include "model/database.h"
#include "model/database_columns.h"
#include "model/field_name_index.h"
#include "model/write_failures.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/db_transaction.h"

// The system table's own name is matched exactly, the other patterns anywhere in the name and in
// any case, so MSysObjects is hidden.
bool IsHiddenDatabaseTable(const CString& name) {
  if (name == kSystemTable) return true;
  CString lower(name);
  lower.MakeLower();
  return lower.Find("sys") >= 0 || lower.Find("dtproperties") >= 0;
}

BOOL ReadSystemTable(CADODataBase& connection, std::vector<BYTE>& head, COwnedArray<COTableDef>& tables,
                     DefinitionVersions* versions) {
  head.clear();
  tables.clear();
  // Versions are read before the content. If another program writes in between, the version held
  // is too old for the content, and a later write is refused as stale instead of overwriting that
  // change.
  if (versions) {
    versions->clear();
    try {
      *versions = ReadDefinitionVersions(connection);
    } catch (const CDbException&) {
      return FALSE;
    }
  }
  CADORecordset rs(&connection);
  if (!rs.Open(kSystemTable, CADORecordset::openTable)) return FALSE;
  try {
    // A system table without a record is a valid empty document: TRUE with nothing filled in.
    if (rs.IsEOF()) return TRUE;
    rs.MoveFirst();
    CStringArray names;
    rs.GetFieldNames(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const LONG size = rs.GetFieldActualSize(names[i]);
      if (size <= 0) continue;
      if (names[i].CompareNoCase(kDatabaseColumn) == 0) {
        std::vector<BYTE> bytes(static_cast<std::size_t>(size));
        if (rs.GetChunk(names[i], bytes.data(), size)) head = std::move(bytes);
        continue;
      }
      CString tag;
      std::unique_ptr<CObject> object = rs.LoadObject(names[i], tag);
      // Only table definitions are kept, and ownership moves to the list through release. An
      // object of another class is destroyed at the end of the pass.
      if (DynamicDowncast<COTableDef>(object.get())) {
        tables.emplace_back(static_cast<COTableDef*>(object.release()));
      }
    }
    return TRUE;
  } catch (const CDbException&) {
    // A failure midway clears everything gathered, so the caller never sees part of a document.
    head.clear();
    tables.clear();
    if (versions) versions->clear();
  }
  return FALSE;
}

// Returns null both when nothing usable is stored and when the database fails. *version is set
// before the definition is looked for, so it can be used even when the result is null. Only
// database exceptions are caught here; ReloadDefinition handles archive exceptions itself.
std::unique_ptr<COTableDef> ReadStoredTable(CADODataBase& connection, const CString& column,
                                            LONGLONG* version) {
  try {
    *version = ReadDefinitionVersion(connection, column);
    CADORecordset rs(&connection);
    if (!rs.Open(kSystemTable, CADORecordset::openTable) || rs.IsEOF() || !rs.HasField(column))
      return nullptr;
    rs.MoveFirst();
    if (rs.GetFieldActualSize(column) <= 0) return nullptr;
    CString tag;
    std::unique_ptr<CObject> object = rs.LoadObject(column, tag);
    if (!DynamicDowncast<COTableDef>(object.get())) return nullptr;
    return std::unique_ptr<COTableDef>(static_cast<COTableDef*>(object.release()));
  } catch (const CDbException&) {
  }
  return nullptr;
}

BOOL ReadSystemHead(CADODataBase& connection, std::vector<BYTE>& head, LONGLONG* version) {
  head.clear();
  try {
    *version = ReadDefinitionVersion(connection, kDatabaseColumn);
    CADORecordset rs(&connection);
    if (!rs.Open(kSystemTable, CADORecordset::openTable)) return FALSE;
    // TRUE with an empty head means none is stored; FALSE is kept for a head that could not be
    // read.
    if (rs.IsEOF() || !rs.HasField(kDatabaseColumn)) return TRUE;
    rs.MoveFirst();
    const LONG size = rs.GetFieldActualSize(kDatabaseColumn);
    if (size <= 0) return TRUE;
    std::vector<BYTE> bytes(static_cast<std::size_t>(size));
    if (!rs.GetChunk(kDatabaseColumn, bytes.data(), size)) return FALSE;
    head = std::move(bytes);
    return TRUE;
  } catch (const CDbException&) {
  }
  return FALSE;
}

namespace {

// Makes sure the system table and its head column exist, then updates counter and bytes in one
// transaction. *stale is set only when the counter no longer matches; other failures leave it
// untouched.
BOOL WriteHeadRecord(CODatabase& database, const std::vector<BYTE>& head, bool* stale) {
  if (!database.EnsureConnection(FALSE)) return FALSE;
  CADODataBase& connection = database.m_connection;
  try {
    CADOXCatalog catalog(connection.GetActiveConnection());
    if (!catalog.HasTable(kSystemTable)) {
      CADOXTable system(&catalog);
      if (!system.Create(kSystemTable) || !system.AddField(kDatabaseColumn, adLongVarBinary, 0) ||
          !system.SetFieldAttributes(kDatabaseColumn, adColNullable) || !catalog.AddTable(system)) {
        return FALSE;
      }
    }
  } catch (const CDbException&) {
    return FALSE;
  }
  // An existing system table may lack the head column. For a table created just above, this finds
  // the column and changes nothing.
  if (!AddColumnToTable(connection, kSystemTable, kDatabaseColumn, adLongVarBinary, 0)) return FALSE;
  // The counter moves with the bytes or neither does.
  CDbTransaction transaction(connection.GetActiveConnection().get());
  if (!transaction.Started()) return FALSE;
  const LONGLONG expected = database.GetReadVersion(kDatabaseColumn);
  CADORecordset rs(&connection);
  try {
    // The counter goes first, so a stale copy is turned away before the record is touched.
    if (!BumpDefinitionVersion(connection, kDatabaseColumn, expected)) {
      *stale = true;
      return FALSE;
    }
    if (!rs.Open(kSystemTable, CADORecordset::openTable)) return FALSE;
    // The table is used as a single record: it is added on the first write and edited in place
    // afterwards.
    if (rs.IsEOF()) {
      rs.AddNew();
    } else {
      rs.MoveFirst();
      rs.Edit();
    }
    if (!rs.AppendChunk(kDatabaseColumn, head.data(), static_cast<LONG>(head.size())) || !rs.Update()) {
      rs.CancelUpdate();
      return FALSE;
    }
  } catch (const CDbException&) {
    rs.CancelUpdate();
    return FALSE;
  }
  if (!transaction.Commit()) return FALSE;
  // Recorded only after the commit. With 7 read and 8 now stored, keeping 7 would make this
  // document's own next write look stale.
  database.SetReadVersion(kDatabaseColumn, expected + 1);
  return TRUE;
}

}  // namespace

BOOL WriteSystemHead(CODatabase& database, const std::vector<BYTE>& head, bool* stale) {
  if (database.m_connectionString.IsEmpty()) return FALSE;  // an archive document
  bool found = false;
  // A local flag is used because the caller may pass no stale pointer, yet the result is needed
  // below.
  const BOOL stored = WriteHeadRecord(database, head, &found);
  if (stale) *stale = found;
  if (found) {
    // Another program's information is not overwritten from this stale copy: the copy is
    // read again, and the user told, rather than the write tried again.
    database.NoteStaleDatabaseInfo();
    WriteFailures().Note(WriteFailure::staleDatabaseInfo, CString(), CString(), CString(),
                         database.m_connection.GetActiveConnection().get());
  }
  // A stale write is noted as settled although the function returns FALSE; only other failures are
  // noted as unsuccessful.
  database.NoteDefinitionWrite(CString(), stored != FALSE || found);
  return stored;
}

std::unique_ptr<COTableDef> MakeTableFromColumns(CADODataBase& connection, const CString& table) {
  CADORecordset rs(&connection);
  if (!rs.Open(table, CADORecordset::openTable)) return nullptr;
  auto made = std::make_unique<COTableDef>(table);
  CFieldNameIndex fields(made.get());
  try {
    CStringArray names;
    rs.GetFieldNames(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const CString& name = names[i];
      // Bookkeeping columns such as osysMachineID and the check records' "osys12" hold no user
      // data and must not show up as fields.
      if (name.Find(kRowInfoColumn) >= 0 || name.Left(4) == "osys") continue;
      short editStyle = -1;
      short dateStyle = -1;
      const FieldType type = FieldTypeOfColumn(rs.GetFieldType(static_cast<int>(i)), &editStyle, &dateStyle);
      // Type 0 marks a column no field can represent; it is skipped and the remaining columns are
      // still read.
      COField* field = type == 0 ? nullptr : fields.Add(name, type);
      if (!field) continue;
      if (editStyle >= 0) field->m_editStyle = editStyle;
      if (dateStyle >= 0) field->m_dateStyle = dateStyle;
    }
  } catch (const CDbException&) {
    return nullptr;
  }
  return made;
}

// Builds the new definition completely before touching this table, so each FALSE return leaves the
// current fields and rows as they were.
BOOL COTableDef::ReloadDefinition() {
  CODatabase* database = m_owner;
  if (!IsDatabaseBacked() || !database->EnsureConnection(FALSE)) return FALSE;
  const CString column = ColumnNameOf(m_name);
  LONGLONG version = 0;
  std::unique_ptr<COTableDef> stored;
  try {
    stored = ReadStoredTable(database->m_connection, column, &version);
  } catch (const CArchiveException&) {
    return FALSE;
  }
  // The version read above stays valid for this fallback, which runs when no definition is stored
  // for the table.
  if (!stored) stored = MakeTableFromColumns(database->m_connection, m_name);
  if (!stored) return FALSE;
  // A stored definition carries the row information of when it was written; the rows
  // come from the records.
  stored->m_rowInfos.clear();
  for (auto& field : stored->m_fields) {
    if (field) field->m_cellTexts.clear();
  }
  // The order matters: the record set opened for the old definition is closed before the fields
  // are replaced, the version is recorded once the new definition is in place, and the rows are
  // loaded last, into the new fields.
  m_recordset.Close();
  TakeContentsOf(std::move(stored));
  database->SetReadVersion(column, version);
  LoadRows();
  return TRUE;
}
