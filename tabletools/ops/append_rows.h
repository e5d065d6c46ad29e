#pragma once
// Appending every row of one table to another (merging tables, transferring data and
// merging sub-tables).

#include <vector>

#include "platform/base/types.h"

class COTableDef;

// Appends every row of `source` to `target`, copying each field of `source` into the
// field of the same name and type (a sub-table as a copy of its own), with write-through;
// fields the target lacks and values of another type are not written. With `addFields`,
// nothing happens (0) unless the tables share a field of equal name and type; then every
// field of `source` the target lacks is first added to the target as the target adds a
// field (a database column in a database-backed document) with `source`'s settings but
// without its column formula. 0 when either table is missing, the current user may not
// open `source` (COTableDef::IsClosedToUser) or the database refuses a column or a record
// (no row is left then), 1 when the rows are appended.
//
// The current user's rights hold for every row, all or nothing: the rows of `source`
// barred to him are not appended, a field hidden from him in `source` is neither read nor
// added; and before anything is written (-1, told, nothing changed) the append is
// refused when a row holds a value for a column of `target` he may not write, when
// fields would be added and he may not design `target`, or when `target`'s row-rights
// formula would bar one of the new rows (COTableDef::RowsBarredAsNew).
//
// In a database-backed document the rows are written in one transaction (the command's
// when one runs), under the program's progress window; stopped there, none stays (-1,
// nothing told).
//
// With `written`, one entry per row of `source`: the target row that holds it, read back
// (from its record in a database-backed document) with every value written, else -1
// (a row not appended, or not found as written).
int AppendTableRows(COTableDef* target, COTableDef* source, BOOL addFields,
                    std::vector<int>* written = nullptr);
