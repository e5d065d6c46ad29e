// The basics of a table's rows and fields that construction, copying and the sub-table
// cells of a field need. A database-backed table loads its rows on the first count that
// asks for them, gives a new field its column and a new row its record
// (table_db_rows.cpp, table_db_writes.cpp).

#include "model/table_def.h"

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
  // A column the database refuses leaves the field out, so memory and database agree.
  if (createColumn && !AddFieldColumn(name, type)) return nullptr;
  const int rows = GetRowCount(FALSE);
  auto field = std::make_unique<COField>(name, type);
  COField* added = field.get();
  AppendField(std::move(field));
  added->SetRowCount(rows, FALSE);
  NoteDefinitionChange();
  if (createColumn) SaveTableDef();
  return added;
}

BOOL COTableDef::AppendRow(int machineId) { return AppendNumberedRow(machineId, CString()); }

BOOL COTableDef::AppendNumberedRow(int machineId, const CString& flowName) {
  if (!MayWrite(TableWrite::AppendRow)) return FALSE;
  // The rows the table holds are read first: a flow is started from whatever table is
  // shown, and a row added to a table never read would stand first in memory, then, once
  // the records were read, on another record than its own.
  GetRowCount(TRUE);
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
  NoteRowsChange();
  return TRUE;
}
