/*
 * Fills a hash map from the table's fields once, then serves look-ups from it and records fields
 * it adds.
 */
#include "model/field_name_index.h"

#include "model/table_def.h"

CFieldNameIndex::CFieldNameIndex(COTableDef* table) : m_table(table) {
  m_fields.reserve(table->m_fields.size());
  for (const auto& field : table->m_fields) {
    // emplace does not overwrite, so the first of two equal names stays.
    if (field) m_fields.emplace(field->m_name.str(), field.get());
  }
}

COField* CFieldNameIndex::Add(const CString& name, FieldType type, BOOL createColumn) {
  if (name.IsEmpty() || type < 1 || type > 27) return nullptr;
  // An existing field is returned even when its type differs from `type`.
  if (COField* existing = Find(name)) return existing;
  COField* added = m_table->AddNewField(name, type, createColumn);
  if (added) m_fields.emplace(name.str(), added);
  return added;
}

COField* CFieldNameIndex::Find(const CString& name) const {
  if (name.IsEmpty()) return nullptr;
  const auto it = m_fields.find(name.str());
  return it == m_fields.end() ? nullptr : it->second;
}
