// The in-memory basics of a table's rows and fields that construction, copying and the
// sub-table cells of a field need. Database-backed tables add their loading, database
// columns and records to these when the database rows are built.

#include "model/table_def.h"

int COTableDef::GetRowCount(BOOL /*load*/) {
  if (m_fields.empty() || !m_fields.front()) return 0;
  return m_fields.front()->GetValueCount();
}

COField* COTableDef::FindField(const CString& name) const {
  if (name.IsEmpty()) return nullptr;
  for (const auto& field : m_fields) {
    if (field && field->m_name == name) return field.get();
  }
  return nullptr;
}

COField* COTableDef::GetField(int index) const {
  if (index < 0 || index >= static_cast<int>(m_fields.size())) return nullptr;
  return m_fields[index].get();
}

BOOL COTableDef::AddField(const CString& name, FieldType type, BOOL /*createColumn*/) {
  if (name.IsEmpty() || type < 1 || type > 27) return FALSE;
  if (FindField(name)) return TRUE;
  const int rows = GetRowCount(FALSE);
  auto field = std::make_unique<COField>(name, type);
  COField* added = field.get();
  AppendField(std::move(field));
  added->SetRowCount(rows, FALSE);
  return TRUE;
}

BOOL COTableDef::AppendRow(int /*machineId*/) {
  const int rows = GetRowCount(FALSE);
  for (auto& field : m_fields) {
    if (field) field->SetRowCount(rows + 1, FALSE);
  }
  m_rowInfos.push_back(std::make_unique<CORowInfo>());
  return TRUE;
}
