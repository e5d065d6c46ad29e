// Writing the rows of a database-backed table: single cells, whole columns and row
// information into their records, new and deleted records, columns of added and removed
// fields, and the table's definition in the system table.
//
// Every write goes to the record the row was loaded from or appended as (its slot's
// record), so rows sorted or moved in memory still change their own records.

#include <optional>
#include <utility>

#include "model/database.h"
#include "model/database_columns.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/column_types.h"

namespace {

bool IsBooleanColumn(CADORecordset& rs, const CString& column) {
  int index = rs.GetFieldIndex(column);
  return index >= 0 && rs.GetFieldType(index) == adBoolean;
}

}  // namespace

// ---- cells -----------------------------------------------------------------------------

BOOL COTableDef::WriteCellToRecord(const CString& field, int row, const FieldValue& value) {
  COField* f = FindField(field);
  const int record = GetRecordOfRow(row);
  if (!f || record < 0 || !OpenRecordset(FALSE)) return FALSE;
  try {
    CString column = FindColumn(m_recordset, ColumnNameOf(f->GetName()));
    if (column.IsEmpty() || !m_recordset.MoveTo(record)) return FALSE;
    m_recordset.Edit();
    bool written = false;
    BOOL set = FALSE;
    if (value.m_null && value.m_type != kFieldSubTable && IsBooleanColumn(m_recordset, column)) {
      set = m_recordset.SetFieldValueBool(column, false);  // a boolean column holds no nulls
      written = true;
    } else {
      set = PutValueInColumn(m_recordset, column, value, &written);
    }
    if (set && written) {
      if (!m_recordset.Update()) return FALSE;
      f->m_originals.Drop(record);  // the record holds the cell's value now
      return TRUE;
    }
    m_recordset.CancelUpdate();
    return FALSE;
  } catch (const CDbException&) {
    m_recordset.CancelUpdate();
  } catch (const CArchiveException&) {
    m_recordset.CancelUpdate();
  }
  return FALSE;
}

BOOL COTableDef::WriteEmptyToRecord(const CString& field, int row) {
  COField* f = FindField(field);
  if (!f) return FALSE;
  FieldValue empty;
  empty.m_type = f->GetType() == kFieldSubTable ? kFieldText : f->GetType();
  empty.m_null = 1;
  if (empty.m_type == kFieldBinary || empty.m_type == kFieldInternalFile) empty.m_type = kFieldText;
  return WriteCellToRecord(field, row, empty);
}

void COTableDef::StoreCell(const CString& field, int row) {
  if (!m_owner || m_owner->m_connectionString.IsEmpty()) return;
  COField* f = FindField(field);
  if (!f || row < 0 || row >= GetRowCount(TRUE)) return;
  FieldValue value;
  if (!f->GetCellValue(row, &value, 0)) return;
  value.m_type = f->GetType();
  WriteCellToRecord(field, row, value);
}

BOOL COTableDef::StoreColumn(COField* field) {
  if (!field || !OpenRecordset(FALSE)) return FALSE;
  const CString column = FindColumn(m_recordset, ColumnNameOf(field->GetName()));
  const int rows = GetRowCount(TRUE);
  const FieldType type = field->GetType();
  try {
    if (column.IsEmpty() || m_recordset.GetRecordCount() == 0) return FALSE;
    // The records hold the cells' values from now on: a value kept beside a cell would no
    // longer be the record's (should the store fail, it is at worst forgotten).
    field->m_originals.Clear();
    CDbWriteBatch batch(m_owner->m_connection.GetActiveConnection().get());
    for (int row = 0; row < rows; ++row) {
      const int record = GetRecordOfRow(row);
      if (record < 0 || !m_recordset.MoveTo(record)) continue;
      m_recordset.Edit();
      const CString text = field->GetCellText(row, 0);
      BOOL set = TRUE;
      switch (type) {
        case kFieldLogical:
        case kFieldInteger:
          // A bulk store writes integers as logical values (the cell setters keep them).
          set = m_recordset.SetFieldValueBool(column, field->GetCellNumber(row, 0) != 0);
          break;
        case kFieldDouble:
          set = text.IsEmpty() ? m_recordset.SetFieldEmpty(column)
                               : m_recordset.SetFieldValueDouble(column, field->GetCellNumber(row, 0));
          break;
        case kFieldText:
        case kFieldMemo:
        case kFieldExternalFile:
        case kFieldPicture:
          set = text.IsEmpty() ? m_recordset.SetFieldEmpty(column)
                               : m_recordset.SetFieldValueText(column, text);
          break;
        case kFieldDateTime: {
          const double serial = field->GetCellNumber(row, 0);
          set = serial != 0 ? m_recordset.SetFieldValueDate(column, COleDateTime(RoundDateToSecond(serial)))
                            : m_recordset.SetFieldEmpty(column);
          break;
        }
        case kFieldSubTable: set = WriteSubTableCell(m_recordset, column, *field, row); break;
        default: break;
      }
      if (!set || !m_recordset.Update()) {
        m_recordset.CancelUpdate();
        return FALSE;
      }
    }
    return batch.End();  // the column is stored once its commit went through
  } catch (const CDbException&) {
    m_recordset.CancelUpdate();
  }
  return FALSE;
}

BOOL COTableDef::StoreColumnByName(const CString& field) {
  COField* f = FindField(field);
  return f ? StoreColumn(f) : FALSE;
}

BOOL COTableDef::StoreRowInfo(int row) {
  if (row < -1 || !OpenRecordset(FALSE)) return FALSE;
  if (!m_recordset.HasField(kRowInfoColumn)) {
    m_recordset.Close();
    AddColumnToTable(m_owner->m_connection, m_name, kRowInfoColumn, adLongVarBinary, 0);
    if (!OpenRecordset(TRUE) || !m_recordset.HasField(kRowInfoColumn)) return FALSE;
  }
  // Every row's information goes in one transaction (the command's when one runs), under
  // the progress window when it takes long; stopped, none of it stays.
  std::optional<CDbWriteUnit> unit;
  if (row < 0) unit.emplace(this);
  try {
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? static_cast<int>(m_rowInfos.size()) - 1 : row;
    for (int r = first; r <= last; ++r) {
      if (r >= static_cast<int>(m_rowInfos.size())) {
        if (row >= 0) return TRUE;
        continue;
      }
      const CORowInfoSlot& slot = m_rowInfos[static_cast<std::size_t>(r)];
      const int record = slot.Record();
      const bool nothing = slot.StoresNothing();
      const auto known = static_cast<std::size_t>(record);
      if (nothing && record >= 0 && known < m_recordsWithoutInfo.size() && m_recordsWithoutInfo[known])
        continue;
      if (unit && !unit->GoesOn()) return FALSE;
      const CORowInfo* info = slot.get();
      if (record < 0 || !m_recordset.MoveTo(record)) {
        if (row >= 0) return FALSE;
        continue;
      }
      m_recordset.Edit();
      const BOOL set = nothing ? m_recordset.PutFieldValue(kRowInfoColumn, CVariant::Null())
                               : m_recordset.SaveObject(kRowInfoColumn, kRowInfoTag, info);
      if (!set || !m_recordset.Update()) {
        m_recordset.CancelUpdate();
        return FALSE;
      }
      if (known >= m_recordsWithoutInfo.size()) m_recordsWithoutInfo.resize(known + 1, 0);
      m_recordsWithoutInfo[known] = nothing ? 1 : 0;
    }
    return !unit || unit->Commit() ? TRUE : FALSE;
  } catch (const CDbException&) {
    m_recordset.CancelUpdate();
  }
  return FALSE;
}

std::unique_ptr<COTableDef> COTableDef::LoadSubTableFromRecord(const CString& field, int row) {
  const int record = GetRecordOfRow(row);
  if (record < 0 || !OpenRecordset(FALSE)) return nullptr;
  try {
    CString column = FindColumn(m_recordset, ColumnNameOf(field));
    if (column.IsEmpty() || !m_recordset.MoveTo(record)) return nullptr;
    CString tag;
    std::unique_ptr<CObject> object = m_recordset.LoadObject(column, tag);
    if (!DynamicDowncast<COTableDef>(object.get())) return nullptr;
    return std::unique_ptr<COTableDef>(static_cast<COTableDef*>(object.release()));
  } catch (const CDbException&) {
  } catch (const CArchiveException&) {
  }
  return nullptr;
}

// ---- records ---------------------------------------------------------------------------

BOOL COTableDef::AppendRecord(int machineId, const CString& flowName, bool* refused) {
  *refused = false;
  if (!OpenRecordset(FALSE)) return FALSE;
  try {
    const bool hasMachineId = m_recordset.HasField(kMachineIdColumn);
    // A flow's row without its flow's name would be any flow's of that number.
    if (!flowName.IsEmpty() && !m_recordset.HasField(kMachineNameColumn)) {
      *refused = true;
      return FALSE;
    }
    m_recordset.AddNew();
    const int columns = m_recordset.GetFieldCount();
    for (int i = 0; i < columns; ++i) {
      const CString column = m_recordset.GetFieldName(i);
      BOOL set = TRUE;
      if (m_recordset.GetFieldType(i) == adBoolean) set = m_recordset.SetFieldValueBool(column, false);
      // Other columns keep what the database gives a new record (null, or the default
      // of a key column). A sub-table column stays empty, as the new row's cell is: a
      // sub-table comes into being only when something is written into it, and the
      // column's template is no row's.
      if (!set) {
        m_recordset.CancelUpdate();
        *refused = true;
        return FALSE;
      }
    }
    // The number goes in whole: the column is a real, so no number is cut to 16 bits.
    if ((hasMachineId && !m_recordset.SetFieldValueDouble(kMachineIdColumn, machineId)) ||
        (!flowName.IsEmpty() && !m_recordset.SetFieldValueText(kMachineNameColumn, flowName))) {
      m_recordset.CancelUpdate();
      *refused = true;
      return FALSE;
    }
    if (!m_recordset.Update()) {
      *refused = true;
      return FALSE;
    }
    // A new record holds no row information.
    const auto record = static_cast<std::size_t>(m_recordset.GetAbsolutePosition());
    if (record == m_recordsWithoutInfo.size()) m_recordsWithoutInfo.push_back(1);
    return TRUE;
  } catch (const CDbException&) {
    m_recordset.CancelUpdate();
  } catch (const CArchiveException&) {
    m_recordset.CancelUpdate();
  }
  *refused = true;
  return FALSE;
}

BOOL COTableDef::AppendFlowRow(const CString& flowName, int number) {
  // A query table's rows are its statement's: none is added to it.
  if (flowName.IsEmpty() || number < 0 || !m_queryText.IsEmpty() || !MayWrite(TableWrite::AppendRow) ||
      !OpenRecordset(FALSE))
    return FALSE;
  if (!m_recordset.HasField(kMachineNameColumn)) {
    m_recordset.Close();
    const BOOL added = AddColumnToTable(m_owner->m_connection, m_name, kMachineNameColumn, adVarWChar, 100);
    // Read again, the rows find their records in the record set that now has the column.
    LoadRows();
    if (!added || !m_recordset.IsOpen() || !m_recordset.HasField(kMachineNameColumn)) return FALSE;
  }
  return AppendNumberedRow(number, flowName);
}

BOOL COTableDef::DeleteRecord(int row) {
  const int record = GetRecordOfRow(row);
  if (record < 0 || !OpenRecordset(FALSE)) return FALSE;
  try {
    if (!m_recordset.MoveTo(record)) return FALSE;
    m_recordset.Delete();
  } catch (const CDbException&) {
    return FALSE;
  }
  if (static_cast<std::size_t>(record) < m_recordsWithoutInfo.size())
    m_recordsWithoutInfo.erase(m_recordsWithoutInfo.begin() + record);
  // Records after the deleted one move up by one.
  for (CORowInfoSlot& info : m_rowInfos) {
    if (info.Record() > record) info.SetRecord(info.Record() - 1);
  }
  for (auto& field : m_fields) {
    if (field) field->m_originals.RecordDeleted(record);
  }
  m_rowInfos[static_cast<std::size_t>(row)].SetRecord(-1);
  return TRUE;
}

// ---- columns of fields -------------------------------------------------------------------

BOOL COTableDef::AddFieldColumn(const CString& name, FieldType type) {
  CODatabase* database = m_owner;
  if (!database || database->m_connectionString.IsEmpty()) return TRUE;
  m_recordset.Close();  // reopened with the new column on next use
  if (!database->EnsureConnection(FALSE)) return FALSE;
  try {
    CADOXCatalog catalog(database->m_connection.GetActiveConnection());
    if (!catalog.HasTable(m_name)) return TRUE;
  } catch (const CDbException&) {
    return FALSE;
  }
  CString columnType;
  int length = 0;
  int scale = 0;
  GetSqlServerColumnType(type, columnType, length, scale);
  return AddColumnToTable(database->m_connection, m_name, ColumnNameOf(name),
                          AdoTypeOfSqlServerColumnType(columnType), length);
}

BOOL COTableDef::RemoveField(const CString& name) {
  if (name.IsEmpty()) return FALSE;
  if (const COField* field = FindField(name); field && !MayWrite(TableWrite::RemoveField, field))
    return FALSE;
  CODatabase* database = m_owner;
  if (database && !database->m_connectionString.IsEmpty()) {
    if (!database->EnsureConnection(FALSE)) return FALSE;
    try {
      CADOXCatalog catalog(database->m_connection.GetActiveConnection());
      if (!catalog.HasTable(m_name)) return FALSE;
      CADOXTable table(&catalog, m_name);
      m_recordset.Close();
      const CString column = ColumnNameOf(name);
      if (table.HasField(column) && !table.DeleteField(column)) return FALSE;
    } catch (const CDbException&) {
      return FALSE;
    }
  }
  for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
    if (*it && (*it)->GetName() == name) {
      m_fields.erase(it);
      break;
    }
  }
  if (m_fields.empty()) m_rowInfos.clear();
  SaveTableDef();
  return TRUE;
}

BOOL COTableDef::RemoveFieldAt(int index) {
  COField* field = GetField(index);
  return field ? RemoveField(field->GetName()) : FALSE;
}

// ---- the stored definition ---------------------------------------------------------------

void COTableDef::NoteDefinitionChange() const {
  if (CODatabase* database = OwningDatabase()) database->NoteTableDefinitionChange(m_name);
}

void COTableDef::NoteRowsChange() const {
  if (CODatabase* database = OwningDatabase()) database->NoteChange();
}

BOOL COTableDef::SaveTableDef() {
  CODatabase* database = m_owner;
  // Whatever the store, the document has something more to keep.
  if (CODatabase* owning = OwningDatabase()) owning->NoteChange();
  if (!database || database->m_connectionString.IsEmpty()) return FALSE;
  const BOOL stored = WriteTableDef();
  database->NoteDefinitionWrite(m_name, stored != FALSE);
  // Written inside a command's transaction, the definition is the file's only once that
  // is kept; undone, it is one the database refused, for the next save to write again.
  if (stored && database->m_connection.IsOpen()) {
    const CString name = m_name;
    database->m_connection.GetActiveConnection()->AfterUndo(
        "definition\t" + name.str(), [database, name] { database->NoteDefinitionWrite(name, false); });
  }
  return stored;
}

BOOL COTableDef::WriteTableDef() {
  CODatabase* database = m_owner;
  if (!database->EnsureConnection(FALSE)) return FALSE;
  const CString column = ColumnNameOf(m_name);
  if (column.IsEmpty()) return FALSE;
  CADODataBase& connection = database->m_connection;
  // A database the program has not written yet has no system table: it is made here,
  // so a table added before the document first stores its metadata keeps its definition.
  try {
    CADOXCatalog catalog(connection.GetActiveConnection());
    if (!catalog.HasTable(kSystemTable)) {
      CADOXTable system(&catalog);
      system.Create(kSystemTable);
      system.AddField(kDatabaseColumn, adLongVarBinary, 0);
      system.SetFieldAttributes(kDatabaseColumn, adColNullable);
      if (!catalog.AddTable(system)) return FALSE;
    }
  } catch (const CDbException&) {
    return FALSE;
  }
  CADORecordset rs(&connection);
  if (!rs.Open(kSystemTable, CADORecordset::openTable)) return FALSE;
  if (!rs.HasField(column)) {
    rs.Close();
    if (!AddColumnToTable(connection, kSystemTable, column, adLongVarBinary, 0)) return FALSE;
    if (!rs.Open(kSystemTable, CADORecordset::openTable) || !rs.HasField(column)) return FALSE;
  }
  BOOL ok = FALSE;
  try {
    if (rs.IsEOF()) {
      rs.AddNew();  // the system table holds one record; an empty one gets it now
    } else {
      rs.MoveFirst();
      rs.Edit();
    }
    m_writeCells = 0;
    ok = rs.SaveObject(column, kTableDefTag, this) && rs.Update();
    if (!ok) rs.CancelUpdate();
  } catch (const CDbException&) {
    rs.CancelUpdate();
    ok = FALSE;
  }
  // Whatever happened, the next store of the table writes its cells again.
  m_writeCells = 1;
  for (auto& field : m_fields) {
    if (field) field->m_cellsHeld = 1;
  }
  return ok;
}
