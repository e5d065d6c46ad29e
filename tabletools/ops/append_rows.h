#pragma once
// Appending every row of one table to another (merging tables, transferring data and
// merging sub-tables).

#include "platform/base/types.h"

class COTableDef;

// Appends every row of `source` to `target`, copying each field of `source` into the
// field of the same name (a sub-table as a copy of its own), with write-through; fields
// the target lacks and values of another type are not written. With `addFields`, nothing
// happens (0) unless the tables share a field of equal name and type; then every field
// of `source` the target lacks is first added to the target's definition (no database
// column) as a copy without its column formula. 0 when either table is missing or the
// current user may not open `source` (COTableDef::IsClosedToUser), else 1.
// For the current user the rows of `source` barred to him are not appended, and a field
// is neither read where his right hides it in `source` (nor added) nor written where it
// is "ReadOnly" or hidden in `target`: new rows keep their new-row values there.
int AppendTableRows(COTableDef* target, COTableDef* source, BOOL addFields);
