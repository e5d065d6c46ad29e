#include "model/database_document.h"

#include "model/database.h"
#include "model/database_columns.h"
#include "model/field_name_index.h"
#include "platform/data/adox_catalog.h"

bool IsHiddenDatabaseTable(const CString& name) {
  if (name == kSystemTable) return true;
  CString lower(name);
  lower.MakeLower();
  return lower.Find("sys") >= 0 || lower.Find("dtproperties") >= 0;
}

BOOL ReadSystemTable(CADODataBase& connection, std::vector<BYTE>& head, COwnedArray<COTableDef>& tables) {
  head.clear();
  tables.clear();
  CADORecordset rs(&connection);
  if (!rs.Open(kSystemTable, CADORecordset::openTable)) return FALSE;
  try {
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
      if (DynamicDowncast<COTableDef>(object.get())) {
        tables.emplace_back(static_cast<COTableDef*>(object.release()));
      }
    }
    return TRUE;
  } catch (const CDbException&) {
    head.clear();
    tables.clear();
  }
  return FALSE;
}

namespace {

BOOL WriteHeadRecord(CODatabase& database, const std::vector<BYTE>& head) {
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
  if (!AddColumnToTable(connection, kSystemTable, kDatabaseColumn, adLongVarBinary, 0)) return FALSE;
  CADORecordset rs(&connection);
  if (!rs.Open(kSystemTable, CADORecordset::openTable)) return FALSE;
  try {
    if (rs.IsEOF()) {
      rs.AddNew();
    } else {
      rs.MoveFirst();
      rs.Edit();
    }
    if (!rs.AppendChunk(kDatabaseColumn, head.data(), static_cast<LONG>(head.size()))) {
      rs.CancelUpdate();
      return FALSE;
    }
    return rs.Update();
  } catch (const CDbException&) {
    rs.CancelUpdate();
  }
  return FALSE;
}

}  // namespace

BOOL WriteSystemHead(CODatabase& database, const std::vector<BYTE>& head) {
  if (database.m_connectionString.IsEmpty()) return FALSE;  // an archive document
  const BOOL stored = WriteHeadRecord(database, head);
  database.NoteDefinitionWrite(CString(), stored != FALSE);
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
      if (name.Find(kRowInfoColumn) >= 0 || name.Left(4) == "osys") continue;
      short editStyle = -1;
      short dateStyle = -1;
      const FieldType type = FieldTypeOfColumn(rs.GetFieldType(static_cast<int>(i)), &editStyle, &dateStyle);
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
