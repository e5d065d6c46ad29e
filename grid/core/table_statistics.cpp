/*
 * Computes the texts of summary and group rows in one run and afterwards only hands them out. The
 * summary texts come from the summary rows themselves; for the groups, each statistic column is
 * read once and then evaluated over the record span of every group. Group texts are stored under
 * kFirstGroupKey - key, the same slot rule the layout uses, so the key found in a grid row leads
 * straight to its texts.
 */
#include "grid/core/table_statistics.h"

#include "grid/core/group_rows.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "tabletools/ops/group_statistic.h"

// Recalculate passes through here, so one run raises the generation once, even when it stops
// early.
void CTableStatistics::Clear() {
  m_summary.clear();
  m_groups.clear();
  m_statFields.clear();
  ++m_generation;
}

void CTableStatistics::Recalculate(COTableDef* table, const std::vector<int>* rows) {
  Clear();
  if (!table) return;
  const int fields = table->GetFieldCount();
  CFormulaOperation operation;
  for (const auto& summary : table->m_summaryRows) {
    std::vector<CString> texts(static_cast<std::size_t>(fields));
    if (summary) {
      for (int f = 0; f < fields; ++f) {
        // Only the fields the row has a statistic for cost anything.
        const CString name = table->GetFieldName(f);
        for (const auto& item : summary->m_statements) {
          if (item && item->m_fieldName == name) {
            // The text is asked for by field name, not by item, so one call per field is enough.
            summary->GetItemText(texts[static_cast<std::size_t>(f)], table, name, rows);
            break;
          }
        }
      }
    }
    // A null summary still adds a row of empty texts, so that positions match the table's list.
    m_summary.push_back(std::move(texts));
  }

  // Fields and kinds are parallel lists; if their lengths differ the summary texts stay, and
  // GroupText returns false because m_statFields is empty.
  if (table->m_groupStatRows.empty() || table->m_statFields.size() != table->m_statKinds.size()) return;
  const int records = table->GetRowCount(TRUE);
  m_statFields.assign(static_cast<std::size_t>(fields), 0);
  std::vector<GroupStatColumn> columns;
  std::vector<int> columnField;
  for (std::size_t i = 0; i < table->m_statFields.size(); ++i) {
    const int field = table->GetFieldIndex(table->m_statFields[i]);
    // A column hidden from the user has no statistic for him.
    if (field < 0 || !MayReadColumn(table, table->GetField(field))) continue;
    // Read outside the group loop, so the column is not read again for each group; columns and
    // columnField grow together and share the index c.
    columns.push_back(ReadGroupStatColumn(table, table->m_statFields[i], table->m_statKinds[i], records));
    columnField.push_back(field);
    m_statFields[static_cast<std::size_t>(field)] = 1;
  }
  for (const auto& info : table->m_groupStatRows) {
    if (!info || info->m_rowKey > kFirstGroupKey) continue;
    const std::size_t slot = static_cast<std::size_t>(kFirstGroupKey - info->m_rowKey);
    if (slot >= m_groups.size()) m_groups.resize(slot + 1);
    std::vector<CString>& texts = m_groups[slot];
    texts.assign(static_cast<std::size_t>(fields), CString());
    // Items of one field follow each other; the last one shows, as it is written last.
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const double value = GroupStatistic(columns[c], info->m_firstRow, info->m_lastRow);
      texts[static_cast<std::size_t>(columnField[c])] =
          CCollectStatement::StatisticText(table->GetField(columnField[c]), value);
    }
  }
}

CString CTableStatistics::SummaryText(int index, int field) const {
  if (index < 0 || index >= static_cast<int>(m_summary.size())) return CString();
  const auto& texts = m_summary[static_cast<std::size_t>(index)];
  if (field < 0 || field >= static_cast<int>(texts.size())) return CString();
  return texts[static_cast<std::size_t>(field)];
}

// On false, `text` is left untouched. An empty slot is a key that no group row had in the last
// run.
bool CTableStatistics::GroupText(int key, int field, CString& text) const {
  if (key > kFirstGroupKey || field < 0 || field >= static_cast<int>(m_statFields.size()) ||
      !m_statFields[static_cast<std::size_t>(field)])
    return false;
  const std::size_t slot = static_cast<std::size_t>(kFirstGroupKey - key);
  if (slot >= m_groups.size() || m_groups[slot].empty()) return false;
  text = m_groups[slot][static_cast<std::size_t>(field)];
  return true;
}
