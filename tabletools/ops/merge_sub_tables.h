#pragma once
// Merging the sub-tables held in one sub-table column into one table.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

class COTableDef;

// A new table without a name, owned by the caller and in no database: first the listed
// owner fields (their types in `table`, list order, each once), then the fields of the
// sub-table structure (that of row 0's sub-table, else the column's template), without
// column formulas. For each row from `firstRow` to `lastRow` the rows of its sub-table are
// appended (only the columns the structure has with the same type receive values), each
// carrying that row's values of the owner fields; a row whose cell holds no table adds
// none. A first row outside the table counts as
// 0 and a last row outside it as the last row. nullptr when the table is missing or has
// no rows, `subTableField` is not a sub-table field of it, or no structure is found.
std::unique_ptr<COTableDef> MergeSubTables(COTableDef* table, const CString& subTableField,
                                           const CStringArray* ownerFields, int firstRow, int lastRow);
