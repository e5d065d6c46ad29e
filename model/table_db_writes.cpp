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
#include "model/definition_change.h"
#include "model/table_db_held_writes.h"
#include "model/table_def.h"
#include "model/write_failures.h"
#include "platform/base/date_time.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/column_types.h"
#include "platform/data/db_transaction.h"

namespace {

bool IsBooleanColumn(CADORecordset& rs, const CString& column) {
  int index = rs.GetFieldIndex(column);
  return index >= 0 && rs.GetFieldType(index) == adBoolean;
}

}  // namespace

// ---- cells -----------------------------------------------------------------------------

BOOL COTableDef::WriteCellToRecord(const CString& field, int row, const FieldValue& value) {
  return WriteCellRecord(field, row, value) == RecordWrite::written ? TRUE : FALSE;
}

COTableDef::RecordWrite COTableDef::WriteCellRecord(const CString& field, int row, const FieldValue& value) {
  COField* f = FindField(field);
  const int record = GetRecordOfRow(row);
  // A table of an archive document, a query table (its rows are its statement's) or a row
  // that never got a record has no record to write: nothing fails.
  if (!f || record < 0 || !IsDatabaseBacked() || !m_queryText.IsEmpty()) return RecordWrite::none;
  // Held with the column's other writes (CHeldColumnWrites), the record takes it with them.
  if (m_heldWrites != nullptr && m_heldWrites->Hold(f, record, value)) {
    f->m_originals.Drop(record);
    return RecordWrite::written;
  }
  CODatabase* database = m_owner;
  CString column;
  const auto failed = [&](WriteFailure why, const CString& detail) {
    return FailCellWrite(f, row, record, column, why, detail);
  };
  if (WriteFailures().FoundBusy()) {
    // The file was busy a moment ago in this same operation: waiting out the busy
    // timeout again for each cell would keep the window frozen for as many.
    return failed(WriteFailure::busy, CString());
  }
  if (!OpenRecordset(FALSE)) return failed(WriteFailure::other, database->m_connection.GetLastError());
  try {
    column = FindColumn(m_recordset, ColumnNameOf(f->GetName()));
    if (column.IsEmpty()) return failed(WriteFailure::columnGone, CString());
    if (!m_recordset.MoveTo(record)) return failed(WriteFailure::rowGone, CString());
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
      if (!m_recordset.Update()) {
        return failed(WhyWriteFailed(m_recordset.GetLastErrorCode(), column, record),
                      m_recordset.GetLastErrorDescription());
      }
      f->m_originals.Drop(record);  // the record holds the cell's value now
      return RecordWrite::written;
    }
    m_recordset.CancelUpdate();
    // A type whose cells the record keeps nothing of writes nothing; a value the column
    // would not take failed.
    if (!set) return failed(WriteFailure::other, m_recordset.GetLastErrorDescription());
    return RecordWrite::none;
  } catch (const CDbException& e) {
    m_recordset.CancelUpdate();
    return failed(WhyWriteFailed(e.m_code, column, record), e.m_description);
  } catch (const CArchiveException&) {
    m_recordset.CancelUpdate();
    return failed(WriteFailure::other, CString());
  }
}

WriteFailure COTableDef::WhyWriteFailed(DWORD code, const CString& column, int record) {
  if (code == kResultRowNotFound) return WriteFailure::rowGone;
  if (code == kResultLocked) return WriteFailure::busy;
  // The engine's words differ; the file itself says whether the column or the record is
  // still there.
  try {
    CADOXCatalog catalog(m_owner->m_connection.GetActiveConnection());
    if (!column.IsEmpty() && catalog.HasTable(m_name)) {
      CADOXTable table(&catalog, m_name);
      if (!table.HasField(column)) return WriteFailure::columnGone;
    }
    if (record >= 0 && m_recordset.IsOpen() && !m_recordset.RecordExists(record))
      return WriteFailure::rowGone;
  } catch (const CDbException& e) {
    if (e.m_code == kResultLocked) return WriteFailure::busy;
  }
  return WriteFailure::other;
}

COTableDef::RecordWrite COTableDef::FailCellWrite(COField* field, int row, int record, const CString& column,
                                                  WriteFailure why, const CString& detail) {
  CODatabase* database = m_owner;
  WriteFailures().Note(why, m_name, field->GetName(), detail,
                       database->m_connection.GetActiveConnection().get());
  // The cell shows what the file holds. A record or column that is gone holds nothing:
  // the setters then leave the cell as it was (they change it only once written).
  if (why != WriteFailure::rowGone && why != WriteFailure::columnGone && !column.IsEmpty() && record >= 0) {
    LoadCellFromRecordset(field->GetName(), row);
  }
  return RecordWrite::failed;
}

BOOL COTableDef::WriteEmptyToRecord(const CString& field, int row) {
  return WriteEmptyRecord(field, row) == RecordWrite::written ? TRUE : FALSE;
}

COTableDef::RecordWrite COTableDef::WriteEmptyRecord(const CString& field, int row) {
  COField* f = FindField(field);
  if (!f) return RecordWrite::none;
  FieldValue empty;
  empty.m_type = f->GetType() == kFieldSubTable ? kFieldText : f->GetType();
  empty.m_null = 1;
  if (empty.m_type == kFieldBinary || empty.m_type == kFieldInternalFile) empty.m_type = kFieldText;
  return WriteCellRecord(field, row, empty);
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

BOOL COTableDef::StoreColumn(COField* field, const OpsProgress& progress, bool* stopped) {
  if (stopped) *stopped = false;
  if (!field || !OpenRecordset(FALSE)) return FALSE;
  const CString column = FindColumn(m_recordset, ColumnNameOf(field->GetName()));
  const int rows = GetRowCount(TRUE);
  const FieldType type = field->GetType();
  try {
    if (column.IsEmpty()) {
      NoteRecordWriteFailure(field, WriteFailure::columnGone, CString());
      return FALSE;
    }
    if (m_recordset.GetRecordCount() == 0) return FALSE;
    // The records hold the cells' values from now on: a value kept beside a cell would no
    // longer be the record's (should the store fail, it is at worst forgotten).
    field->m_originals.Clear();
    CDbWriteBatch batch(m_owner->m_connection.GetActiveConnection().get());
    CProgressTicker ticker(progress, static_cast<std::uint64_t>(rows));
    for (int row = 0; row < rows; ++row) {
      if (!ticker.Tick(static_cast<std::uint64_t>(row))) {
        if (stopped) *stopped = true;
        return FALSE;  // what the batch wrote stays for the caller's transaction to undo
      }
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
        NoteRecordWriteFailure(field, WhyWriteFailed(m_recordset.GetLastErrorCode(), column, record),
                               m_recordset.GetLastErrorDescription());
        return FALSE;
      }
    }
    return batch.End();  // the column is stored once its commit went through
  } catch (const CDbException& e) {
    m_recordset.CancelUpdate();
    NoteRecordWriteFailure(field, WhyWriteFailed(e.m_code, column, -1), e.m_description);
  }
  return FALSE;
}

void COTableDef::NoteRecordWriteFailure(const COField* field, WriteFailure why, const CString& detail) {
  if (!IsDatabaseBacked()) return;
  WriteFailures().Note(why, m_name, field ? field->GetName() : CString(), detail,
                       m_owner->m_connection.GetActiveConnection().get());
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
        NoteRecordWriteFailure(nullptr, WhyWriteFailed(m_recordset.GetLastErrorCode(), CString(), record),
                               m_recordset.GetLastErrorDescription());
        return FALSE;
      }
      if (known >= m_recordsWithoutInfo.size()) m_recordsWithoutInfo.resize(known + 1, 0);
      m_recordsWithoutInfo[known] = nothing ? 1 : 0;
    }
    return !unit || unit->Commit() ? TRUE : FALSE;
  } catch (const CDbException& e) {
    m_recordset.CancelUpdate();
    NoteRecordWriteFailure(nullptr, WhyWriteFailed(e.m_code, CString(), -1), e.m_description);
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
      NoteRecordWriteFailure(nullptr, WhyWriteFailed(m_recordset.GetLastErrorCode(), CString(), -1),
                             m_recordset.GetLastErrorDescription());
      return FALSE;
    }
    // A new record holds no row information.
    const auto record = static_cast<std::size_t>(m_recordset.GetAbsolutePosition());
    if (record == m_recordsWithoutInfo.size()) m_recordsWithoutInfo.push_back(1);
    return TRUE;
  } catch (const CDbException& e) {
    m_recordset.CancelUpdate();
    NoteRecordWriteFailure(nullptr, WhyWriteFailed(e.m_code, CString(), -1), e.m_description);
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
  } catch (const CDbException& e) {
    // A record another user deleted first is gone as this deletion wanted: the row goes.
    // Any other failure keeps the row, and the user hears why.
    if (e.m_code != kResultRowNotFound) {
      NoteRecordWriteFailure(nullptr, WhyWriteFailed(e.m_code, CString(), record), e.m_description);
      return FALSE;
    }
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
  // The column and the definition go together, from the definition as the file holds it.
  std::unique_ptr<CDbTransaction> transaction;
  std::unique_ptr<CDefinitionChange> change;
  if (database && !database->m_connectionString.IsEmpty()) {
    if (!database->EnsureConnection(FALSE)) return FALSE;
    transaction = std::make_unique<CDbTransaction>(database->m_connection.GetActiveConnection().get());
    change = std::make_unique<CDefinitionChange>(*this);
    if (!transaction->Started() || !change->Take(false)) return FALSE;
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
  std::size_t index = m_fields.size();
  std::unique_ptr<COField> removed;
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (m_fields[i] && m_fields[i]->GetName() == name) {
      index = i;
      removed = std::move(m_fields[i]);
      m_fields.erase(m_fields.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  CRowInfoList rowInfos;
  if (m_fields.empty()) {
    rowInfos = std::move(m_rowInfos);
    m_rowInfos.clear();
  }
  SaveTableDef();
  if (transaction) {
    if (!transaction->Commit()) {
      // The file kept the column: the field stays, as it was.
      if (removed) m_fields.insert(m_fields.begin() + static_cast<std::ptrdiff_t>(index), std::move(removed));
      if (!rowInfos.empty()) m_rowInfos = std::move(rowInfos);
      m_recordset.Close();
      return FALSE;
    }
    change->Kept();
  }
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
  bool stale = false;
  const BOOL stored = WriteTableDef(&stale);
  if (stale) {
    // Another program's definition is not overwritten from this stale copy: the table is
    // read again between commands, and the user told, rather than the write tried again.
    database->NoteStale(m_name);
    WriteFailures().Note(WriteFailure::staleDefinition, m_name, CString(), CString(),
                         database->m_connection.GetActiveConnection().get());
  }
  database->NoteDefinitionWrite(m_name, stored != FALSE || stale);
  // Written inside a command's transaction, the definition is the file's only once that
  // is kept; undone, it is one the database refused, for the next save to write again.
  if (stored && database->m_connection.IsOpen()) {
    const CString name = m_name;
    database->m_connection.GetActiveConnection()->AfterUndo(
        "definition\t" + name.str(), [database, name] { database->NoteDefinitionWrite(name, false); });
  }
  return stored;
}

BOOL COTableDef::WriteTableDef(bool* stale) {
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
  // The counter moves with the definition or neither does.
  CDbTransaction transaction(connection.GetActiveConnection().get());
  if (!transaction.Started()) return FALSE;
  const LONGLONG expected = database->GetReadVersion(column);
  BOOL ok = FALSE;
  try {
    if (!BumpDefinitionVersion(connection, column, expected)) {
      *stale = true;
      return FALSE;
    }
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
  if (!ok || !transaction.Commit()) return FALSE;
  database->SetReadVersion(column, expected + 1);
  return TRUE;
}
