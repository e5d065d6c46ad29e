#include "model/related_index.h"

#include "model/computed_numbers.h"
#include "model/database.h"
#include "model/field.h"
#include "model/related_rows.h"
#include "model/table_def.h"

std::uint32_t CRelatedRowsIndex::Hash(std::string_view text) {
  // FNV-1a: short link codes spread well enough.
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

void CRelatedRowsIndex::Build(const COTableDef* table, const COField* field) {
  const std::size_t rows = field->m_cellTexts.size();
  std::size_t buckets = 16;
  while (buckets < rows) buckets *= 2;
  m_heads.assign(buckets, -1);
  m_next.assign(rows, -1);
  m_hashes.resize(rows);
  CCellTexts::Buffer buffer;
  // From the last row up, so every chain runs in ascending row order.
  for (std::size_t i = rows; i-- > 0;) {
    const std::uint32_t hash = Hash(field->m_cellTexts.View(i, buffer));
    m_hashes[i] = hash;
    int& head = m_heads[hash & (buckets - 1)];
    m_next[i] = head;
    head = static_cast<int>(i);
  }
  m_table = table;
  m_field = field;
  m_stamp = field->m_cellTexts.Stamp();
  ++m_builds;
}

BOOL CRelatedRowsIndex::FindRelatedRows(CODatabase* database, const CString& table, int row,
                                        const CString& related, std::vector<int>& out) {
  out.clear();
  const CString condition = BuildMatchExpression(database, table, row, related);
  if (condition.IsEmpty()) return FALSE;
  COTableDef* source = database->FindTable(table);
  COTableDef* target = database->FindTable(related);
  if (!source || !target) return FALSE;
  CStringArray fields, relatedFields;
  database->GetRelationFields(table, related, fields, relatedFields);
  COField* key = nullptr;
  const COField* indexed = nullptr;
  for (std::size_t i = 0; i < fields.size() && i < relatedFields.size() && !indexed; ++i) {
    COField* field = source->FindField(fields[i]);
    const COField* other = target->FindField(relatedFields[i]);
    if (field && other && IsTextFieldType(field->GetType()) && IsTextFieldType(other->GetType()) &&
        other->GetFormula().IsEmpty()) {
      key = field;
      indexed = other;
    }
  }
  if (!indexed) return FALSE;
  const int rows = target->GetRowCount(TRUE);
  if (static_cast<int>(indexed->m_cellTexts.size()) != rows) return FALSE;
  if (indexed != m_field || target != m_table || indexed->m_cellTexts.Stamp() != m_stamp)
    Build(target, indexed);

  const CString value = key->GetCellText(row, 0);
  const std::uint32_t hash = Hash(value.view());
  CCellTexts::Buffer buffer;
  std::vector<int> candidates;
  for (int r = m_heads[hash & (m_heads.size() - 1)]; r >= 0; r = m_next[static_cast<std::size_t>(r)]) {
    if (m_hashes[static_cast<std::size_t>(r)] == hash &&
        indexed->m_cellTexts.View(static_cast<std::size_t>(r), buffer) == value.view())
      candidates.push_back(r);
  }
  if (candidates.empty()) return TRUE;
  // The other pairs of the relation (and the text pair itself) decide, as the filter's.
  CConditionRows test(target, condition, candidates.front(), candidates.back(), false);
  for (const int r : candidates) {
    if (test.Holds(r)) out.push_back(r);
  }
  return TRUE;
}
