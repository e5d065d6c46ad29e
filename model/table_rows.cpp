// The basics of a table's rows and fields that construction, copying and the sub-table
// cells of a field need. A database-backed table loads its rows on the first count that
// asks for them, gives a new field its column and a new row its record
// (table_db_rows.cpp, table_db_writes.cpp).

#include <string>

#include "model/database.h"
#include "model/database_columns.h"
#include "model/definition_change.h"
#include "model/table_def.h"
#include "platform/data/db_transaction.h"

int COTableDef::GetRowCount(BOOL load) {
  if (load && !m_rowsLoaded) LoadRows();
  if (m_fields.empty() || !m_fields.front()) return 0;
  return m_fields.front()->GetValueCount();
}

COField* COTableDef::FindField(const CString& name) const {
  if (name.IsEmpty()) return nullptr;
  const std::string_view wanted = name.view();
  for (const auto& field : m_fields) {
    // The first byte turns most other names away before a whole comparison.
    if (field && field->m_name.GetLength() == name.GetLength() && field->m_name.view()[0] == wanted[0] &&
        field->m_name.view() == wanted) {
      return field.get();
    }
  }
  return nullptr;
}

COField* COTableDef::GetField(int index) const {
  if (index < 0 || index >= static_cast<int>(m_fields.size())) return nullptr;
  return m_fields[index].get();
}

BOOL COTableDef::AddField(const CString& name, FieldType type, BOOL createColumn) {
  if (name.IsEmpty() || type < 1 || type > 27) return FALSE;
  if (FindField(name)) return TRUE;
  if (!MayWrite(TableWrite::AddField)) return FALSE;
  return AddNewField(name, type, createColumn) ? TRUE : FALSE;
}

COField* COTableDef::AddNewField(const CString& name, FieldType type, BOOL createColumn) {
  if (name.IsEmpty() || type < 1 || type > 27 || !MayWrite(TableWrite::AddField)) return nullptr;
  // The column and the definition go in together, from the definition as the file holds
  // it.
  std::unique_ptr<CDbTransaction> transaction;
  std::unique_ptr<CDefinitionChange> change;
  if (createColumn && IsDatabaseBacked() && m_owner->EnsureConnection(FALSE)) {
    transaction = std::make_unique<CDbTransaction>(m_owner->m_connection.GetActiveConnection().get());
    change = std::make_unique<CDefinitionChange>(*this);
    if (!transaction->Started() || !change->Take(false)) return nullptr;
  }
  // A column the database refuses leaves the field out, so memory and database agree.
  if (createColumn && !AddFieldColumn(name, type)) return nullptr;
  const int rows = GetRowCount(FALSE);
  auto field = std::make_unique<COField>(name, type);
  COField* added = field.get();
  AppendField(std::move(field));
  added->SetRowCount(rows, FALSE);
  NoteDefinitionChange();
  if (createColumn) SaveTableDef();
  if (transaction) {
    if (!transaction->Commit()) {
      // The file kept neither: nor does memory.
      m_fields.pop_back();
      m_recordset.Close();
      return nullptr;
    }
    change->Kept();
  }
  return added;
}

BOOL COTableDef::AppendRow(int machineId) { return AppendNumberedRow(machineId, CString()); }

BOOL COTableDef::AppendNumberedRow(int machineId, const CString& flowName) {
  if (!MayWrite(TableWrite::AppendRow)) return FALSE;
  // Codes a default value makes (AUTOCODE) count what the file holds, not what this
  // program read of it: the record and its codes go in together, with the table held
  // against the other programs' writes until they are checked.
  std::vector<COField*> coded;
  for (const auto& field : m_fields) {
    if (field && field->MakesCodes()) coded.push_back(field.get());
  }
  std::unique_ptr<CDbTransaction> together;
  if (!coded.empty() && IsDatabaseBacked() && OpenRecordset(FALSE)) {
    together = std::make_unique<CDbTransaction>(m_owner->m_connection.GetActiveConnection().get());
    try {
      m_recordset.LockTable();
    } catch (const CDbException& e) {
      NoteRecordWriteFailure(nullptr, WhyWriteFailed(e.m_code, CString(), -1), e.m_description);
      return FALSE;
    }
  }
  bool refused = false;
  const bool recorded = AppendRecord(machineId, flowName, &refused);
  if (refused) return FALSE;  // memory stays as the database is
  const int rows = GetRowCount(FALSE);
  // The row information comes first, so the new-row values written while the fields
  // grow find the row's record.
  auto info = std::make_unique<CORowInfo>();
  if (recorded) info->m_record = m_recordset.GetAbsolutePosition();
  m_rowInfos.push_back(std::move(info));
  GrowRows(rows + 1, recorded ? 1 : 0);
  if (recorded) StoreRowInfo(rows);
  if (together && recorded) KeepCodesUnique(rows, coded);
  if (together) together->Commit();
  NoteRowsChange();
  return TRUE;
}

int COTableDef::CountRecordsHolding(const COField& field, const CString& text) {
  CODatabase& database = *m_owner;
  CADORecordset count(&database.m_connection);
  const CString sql = "SELECT COUNT(*) FROM " + database.m_connection.QuoteName(m_name) + " WHERE " +
                      database.m_connection.QuoteName(ColumnNameOf(field.GetName())) + " = ?";
  double number = 0;
  if (!count.OpenQuery(sql, {CVariant::FromText(text)}) || count.IsEOF() ||
      !count.GetFieldValueDouble(0, number))
    return 0;
  return static_cast<int>(number);
}

void COTableDef::KeepCodesUnique(int row, const std::vector<COField*>& coded) {
  const std::string key = m_recordset.GetRecordKey(GetRecordOfRow(row));
  try {
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::vector<COField*> repeated;
      for (COField* field : coded) {
        const CString code = field->GetCellText(row, 0);
        if (!code.IsEmpty() && CountRecordsHolding(*field, code) > 1) repeated.push_back(field);
      }
      if (repeated.empty() || key.empty()) return;
      // Another program added records this one has not read: the codes are made again on
      // the table as the file holds it now, the new record among them. The rows of this
      // program stay as they are (callers hold their numbers); 更新数据 brings the others.
      std::unique_ptr<COTableDef> file =
          CloneRows(std::vector<char>(static_cast<std::size_t>(GetRowCount(FALSE)), 1));
      if (!file) return;
      file->SetDatabase(m_owner);
      file->LoadRows();
      int fileRow = -1;
      for (int r = 0; r < file->GetRowCount(FALSE) && fileRow < 0; ++r) {
        if (file->m_recordset.GetRecordKey(file->GetRecordOfRow(r)) == key) fileRow = r;
      }
      if (fileRow < 0) return;
      for (COField* field : repeated) {
        COField* read = file->FindField(field->GetName());
        FormulaValue value;
        if (read && read->GetNewRowValue(fileRow, &value)) field->StoreNewRowValue(row, value, TRUE);
      }
    }
  } catch (const CDbException& e) {
    NoteRecordWriteFailure(nullptr, WhyWriteFailed(e.m_code, CString(), -1), e.m_description);
  }
}
