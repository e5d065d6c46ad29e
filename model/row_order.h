#pragma once
// What the row operations need to stay O(n log n) on large tables: each cell's sort key
// read once (comparing as COField::CompareCells compares the cells, so a stable sort of
// the keys orders rows as the cell comparison does, and equal keys hash alike), moving
// rows by a permutation, and removing many rows in one pass. Cells, sub-table cells and
// row information always move together, so each row keeps its record.

#include <string>
#include <vector>

#include "platform/base/cstring.h"

class COField;
class COTableDef;

// What COField::CompareCells (without a date unit) looks at in one cell.
struct CellSortKey {
  enum Kind : unsigned char {
    kEqual,      // pictures, sub-tables, binary and other types: equal to every cell
    kNumber,     // numbers, dates, and texts with a custom sort order (minus the position)
    kText,       // texts, lower-cased as CString::CompareNoCase folds them
    kNotANumber  // a number that is NaN: equal to nothing; sorts after every number
  };
  Kind kind = kEqual;
  double number = 0;
  std::string text;
};

// The keys of rows `first` .. `last` of `field` (formulas evaluated, as the comparison
// reads the cells); key i belongs to row first + i.
std::vector<CellSortKey> MakeSortKeys(COField* field, int first, int last);
// The keys of the listed rows of `field`; key i belongs to rows[i], every row of which
// must exist.
std::vector<CellSortKey> MakeSortKeys(COField* field, const std::vector<int>& rows);

// -1, 0 or 1 as COField::CompareCells gives for the two cells. A strict weak order: a
// NaN compares equal to another NaN and greater than every number.
int CompareSortKeys(const CellSortKey& a, const CellSortKey& b);

// Appends bytes that are equal for two keys exactly when the cells compare equal;
// false for a key equal to nothing (NaN).
bool AppendSortKeyBytes(const CellSortKey& key, std::string& out);

// Rows `first` .. `first + order.size() - 1` in a new order: the row at first + i
// becomes the row that was at first + order[i]. `order` is a permutation of
// 0 .. order.size() - 1. Memory only.
void ReorderRows(COTableDef* table, int first, const std::vector<int>& order);

// Removes every row whose entry in `remove` is non-zero, keeping the order of the others;
// rows past the end of `remove` stay. Memory only. Returns the number removed.
int RemoveMarkedRows(COTableDef* table, const std::vector<char>& remove);
