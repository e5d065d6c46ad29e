#pragma once
// The rows of a table on which a condition formula holds: what the query dialog lists.

#include <cstddef>
#include <limits>
#include <vector>

#include "platform/base/cstring.h"

class COTableDef;

// Every row of `table`, rows a filter hid included (never those barred to the current
// user), in table order, on which `condition`
// evaluates to the number exactly 1. The condition is parsed once for the whole table. A
// condition that does not parse, names a field the table lacks or fails on a row matches
// nothing there; an empty condition, a missing table or a table without fields matches
// no row. The search stops after `limit` rows (1: does any row match?).
std::vector<int> RowsWhereConditionHolds(COTableDef* table, const CString& condition,
                                         std::size_t limit = std::numeric_limits<std::size_t>::max());
