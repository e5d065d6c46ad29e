#pragma once
// CRelatedRowsIndex: the rows of one table related to a row of another, found without
// examining every row. A detail grid that follows a master record (a related-table tab
// beside a clicked row) asks on every click; the related table may hold a million rows,
// while each click wants the few whose link field holds the master's value.
//
// The rows come from the related field's index (link_index.h), shared with every other
// lookup of that field and remade only when its cells change. Each candidate it finds is
// confirmed with the whole relation condition, so the rows found are exactly those
// FilterTableByValue would leave shown.

#include <vector>

#include "platform/base/cstring.h"

class CODatabase;

class CRelatedRowsIndex {
 public:
  // Fills `out` with the rows of `related` (ascending) that are related to row `row` of
  // `table`, whether filtered out or not. FALSE, with `out` empty, when the index cannot
  // answer: no relation condition can be written (see BuildMatchExpression), or no
  // joined pair's related field can be indexed by what its clause compares (a text
  // field against a text field, a number or date field against a number or date field,
  // the related field's cells stored, not computed). The caller then filters the table
  // itself.
  BOOL FindRelatedRows(CODatabase* database, const CString& table, int row, const CString& related,
                       std::vector<int>& out);

  // How many times a lookup of this object had to make an index (a test sees a click
  // reuse it).
  int BuildCount() const { return m_builds; }

 private:
  int m_builds = 0;
};
