#pragma once
// What the table engines share to stay O(n log n) over large tables: per-row keys that
// compare and hash the way the model compares cells, a stable sort of whole rows, and
// removal of many rows in one pass. Internal to the library.
//
// Two equality rules are in use, and each has its key:
//   - the sort comparison of COField::CompareCells (numbers and dates by value, texts by
//     the custom sort order or ignoring ASCII case, pictures and sub-tables equal): union
//     duplicates, pivot merging, group breaks and sorts;
//   - value equality (FieldValue::IsEqual: type, null flag, then the exact value):
//     intersection, difference and join keys.

#include <string>
#include <vector>

#include "model/field_value.h"
#include "platform/base/cstring.h"

class COField;
class COTableDef;

namespace ops_internal {

// What COField::CompareCells looks at in one cell (without a date unit), read once.
struct SortKey {
  enum Kind : unsigned char { kNone, kNumber, kText };
  Kind kind = kNone;
  double number = 0;  // the number, date serial, or minus the custom sort position
  std::string text;   // lower-cased as CompareNoCase folds
};

// The key of `row` of `field` (formulas evaluated, as the comparison reads the cell).
SortKey MakeSortKey(COField* field, int row);
// -1, 0 or 1 in the order of COField::CompareCells.
int CompareSortKeys(const SortKey& a, const SortKey& b);
// Appends bytes that are equal for two keys exactly when CompareSortKeys gives 0.
void AppendSortKeyBytes(const SortKey& key, std::string& out);

// Appends bytes that are equal for two values exactly when FieldValue::IsEqual holds;
// false (nothing appended) for a value that equals nothing.
bool AppendEqualityBytes(const FieldValue& value, std::string& out);

// The keys of every row of `field`.
std::vector<SortKey> MakeColumnKeys(COField* field, int rows);

// Reorders the rows of `table` in memory: new row i is old row order[i]. `order` must be
// a permutation of 0 .. rows - 1. Cells, sub-table cells and row information move
// together; nothing is written to a database (the table's own in-memory order).
void ApplyRowOrder(COTableDef* table, const std::vector<int>& order);

// Removes, in memory, every row whose `keep` entry is 0, keeping the order of the others.
// `keep` has one entry per row. Returns the number removed.
int RemoveRowsInMemory(COTableDef* table, const std::vector<char>& keep);

// A stable order of rows 0 .. rows - 1 by the keys of the listed columns, compared one
// after the other; `ascending` FALSE reverses the comparison (ties keep their order).
std::vector<int> StableRowOrder(const std::vector<const std::vector<SortKey>*>& columns, int rows,
                                BOOL ascending);

// The stored number a double cell holds after `value` is written and read back: the
// cell keeps FormatNumber(value, -1), six decimals at most.
double StoredDouble(double value);

}  // namespace ops_internal
