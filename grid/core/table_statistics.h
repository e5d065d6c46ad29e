#pragma once
// The texts of a table's summary rows and group-statistics rows, computed once per
// recalculation and kept until the next, so that painting and scrolling never compute a
// statistic: a million-row table pays for its sums once per change, not once per paint.

#include <vector>

#include "platform/base/cstring.h"

class COTableDef;

class CTableStatistics {
 public:
  // Computes every summary row's text for every field (over the rows no filter hides, as
  // the summary rows count) and every group row's statistic texts (over the group's
  // records, hidden ones included; first and last values of the group's own first and
  // last record). Group rows are those of the table's current descriptors. nullptr
  // clears.
  // With `rows` (the records a detail grid laid out from a list, without filtering the
  // table), the summary rows count those records alone.
  void Recalculate(COTableDef* table, const std::vector<int>* rows = nullptr);
  void Clear();

  // The text of summary row `index` (position in the table's list) for field `field`;
  // empty when the row has no statistic for it or nothing was computed.
  CString SummaryText(int index, int field) const;
  // TRUE and the text when field `field` is a statistic field of group row `key`.
  bool GroupText(int key, int field, CString& text) const;
  // Increases with every Recalculate and Clear.
  unsigned Generation() const { return m_generation; }

 private:
  std::vector<std::vector<CString>> m_summary;  // [summary index][field]
  std::vector<std::vector<CString>> m_groups;   // [-100 - key][field]
  std::vector<char> m_statFields;               // [field]: a statistic field of the group rows
  unsigned m_generation = 0;
};
