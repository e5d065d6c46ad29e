#pragma once
// What the table engines add to the model's row keys (model/row_order.h) to stay
// O(n log n) over large tables: value-equality keys and a stable sort of whole rows by
// several columns. Internal to the library.
//
// Two equality rules are in use, and each has its key:
//   - the sort comparison of COField::CompareCells (numbers and dates by value, texts by
//     the custom sort order or ignoring ASCII case, pictures and sub-tables equal): union
//     duplicates, pivot merging, group breaks and sorts;
//   - value equality (FieldValue::IsEqual: type, null flag, then the exact value):
//     intersection, difference and join keys.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/cell_keys.h"
#include "model/field_value.h"
#include "model/row_order.h"
#include "platform/base/cstring.h"
#include "tabletools/ops/ops_progress.h"

namespace ops_internal {

// Appends bytes that are equal for two values exactly when FieldValue::IsEqual holds;
// false (nothing appended) for a value that equals nothing.
bool AppendEqualityBytes(const FieldValue& value, std::string& out);

// A stable order of rows 0 .. rows - 1 by the keys of the listed columns, compared one
// after the other; `ascending` FALSE reverses the comparison (ties keep their order).
std::vector<int> StableRowOrder(const std::vector<const std::vector<CellSortKey>*>& columns, int rows,
                                BOOL ascending);

// Rows of one field by their sort keys, as whole numbers: two rows' ranks compare as
// CompareSortKeys compares their keys (a NaN key is one rank, after every number).
struct SortRanks {
  std::vector<std::uint32_t> ranks;  // one per row
  std::uint32_t count = 0;           // the ranks are 0 .. count - 1
  // The rank of NaN numbers (UINT32_MAX when none): as keys they are equal, but two NaN
  // cells never compare equal (COField::CompareCells).
  std::uint32_t nan = UINT32_MAX;
};

// The ranks of rows 0 .. rows - 1 of `field` (which must exist). A field that reads its
// stored cells is hashed cell by cell and only its distinct keys are made and sorted;
// any other has every key made once (formulas evaluated, as MakeSortKeys does).
SortRanks MakeSortRanks(COField* field, int rows);
// The same into `out`, `progress` hearing the rows; FALSE when it stopped the run (`out`
// is then incomplete).
bool MakeSortRanks(COField* field, int rows, const OpsProgress& progress, SortRanks& out);

// ForEachHashedRow over rows 0 .. rows - 1 in slices, asking `progress` (rows) before
// each; FALSE when it stopped the run.
template <class Visit>
bool ForEachHashedRowAsked(const CRowKeys& keys, int rows, const CRowSet& set, const OpsProgress& progress,
                           Visit visit) {
  return ForEachSlice(progress, static_cast<std::uint64_t>(std::max(rows, 0)),
                      [&](std::uint64_t first, std::uint64_t end) {
                        ForEachHashedRow(keys, static_cast<int>(first), static_cast<int>(end), set, visit);
                      });
}

// StableRowOrder by ranks (each column's ranks of the same rows), in time linear in
// the rows and the ranks.
std::vector<int> StableRowOrder(const std::vector<const SortRanks*>& columns, int rows, BOOL ascending);

// The stored number a double cell holds after `value` is written and read back: the
// cell keeps FormatNumber(value, -1), six decimals at most.
double StoredDouble(double value);

}  // namespace ops_internal
