#pragma once
// The cascade table of two tables of the same structure: their double columns combined
// row by row, matched by a key column, with one arithmetic operation.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/progress.h"

class COTableDef;

// Operation codes: the order of the list the table arithmetic dialog offers.
constexpr short kCascadeAdd = 0;
constexpr short kCascadeSubtract = 1;
constexpr short kCascadeMultiply = 2;
constexpr short kCascadeDivide = 3;

constexpr UINT IDS_CASCADE_TABLE_NAME = 34057;  // %s和%s的层叠表

// A new table, owned by the caller and in no database, named by 34057 from the two
// names, holding `key` and the listed columns: first every row of `a`, then each row of
// `b` combined into the row with its key (new value = a's value op b's value; a cell
// empty before stays empty; dividing by zero or by an empty cell empties the cell; an
// unknown operation leaves the value) or, when no row has its key, appended with an
// empty key. `columns` loses (in the caller's list) every name that is not a double
// field of `a`. Null when either table is missing or closed to the current user
// (COTableDef::IsClosedToUser), the structures differ, no column is
// left, or the key is missing from either table or repeats in either; and when
// `progress` (rows of both tables done) stopped it.
std::unique_ptr<COTableDef> BuildCascadeTable(COTableDef* a, COTableDef* b, CStringArray* columns,
                                              const CString& key, short operation,
                                              const OpsProgress& progress = {});
