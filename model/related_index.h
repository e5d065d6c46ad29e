#pragma once
// CRelatedRowsIndex: the rows of one table related to a row of another, found without
// examining every row. A detail grid that follows a master record (a related-table tab
// beside a clicked row) asks on every click; the related table may hold a million rows,
// while each click wants the few whose link field holds the master's value.
//
// The index hashes the stored texts of one text link field of the related table and is
// rebuilt only when that field's cells changed (their stamp, cell_texts.h). Each
// candidate it finds is confirmed with the whole relation condition, so the rows found
// are exactly those FilterTableByValue would leave shown.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"

class CODatabase;
class COField;
class COTableDef;

class CRelatedRowsIndex {
 public:
  // Fills `out` with the rows of `related` (ascending) that are related to row `row` of
  // `table`, whether filtered out or not. FALSE, with `out` empty, when the index cannot
  // answer: no relation condition can be written (see BuildMatchExpression), or no
  // joined pair links a text field to a text field of `related` without a column
  // formula. The caller then filters the table itself.
  BOOL FindRelatedRows(CODatabase* database, const CString& table, int row, const CString& related,
                       std::vector<int>& out);

  // How many times the index was built (a test sees a click reuse it).
  int BuildCount() const { return m_builds; }

 private:
  // Hashes every row of `field` (a field of `table`) into the chains.
  void Build(const COTableDef* table, const COField* field);
  static std::uint32_t Hash(std::string_view text);

  const COTableDef* m_table = nullptr;  // observed; compared, never read through
  const COField* m_field = nullptr;     // observed; compared, never read through
  std::uint64_t m_stamp = 0;
  std::vector<int> m_heads;  // bucket -> first row, -1 none
  std::vector<int> m_next;   // row -> next row of its bucket, ascending
  std::vector<std::uint32_t> m_hashes;
  int m_builds = 0;
};
