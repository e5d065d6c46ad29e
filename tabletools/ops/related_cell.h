#pragma once
// The cell of another table that the database's relations tie to a row.

#include "platform/base/cstring.h"

class COTableDef;
struct FieldValue;

// Finds the row of `target` related to `row` of `source` and writes the value of
// `targetColumn` in that row into `out`; returns the row, or -1 with `out` untouched when
// either table is missing, the source belongs to no database, the row is not one of the
// source's rows, the target has no such column, no relation joins the two tables, the
// current column is the source's relation column itself, or no target row holds the
// source row's key.
//
// The relations are walked in stored order: with two or more, the first is passed over
// when it is built on `targetColumn` itself. Each end "table@field" sets the source or
// the target key by its table name. The target row is the first whose key cell equals
// the source row's key cell (same type and empty flag, then equal values). While a
// formula batch is open the target's keys are hashed once for the whole operation;
// outside one a key column of stored cells is looked up through its index
// (link_index.h), kept while its cells stay as they are, and a computed one is read row
// by row.
int GetRelatedCell(const CString& currentColumn, int row, COTableDef* source, COTableDef* target,
                   const CString& targetColumn, FieldValue* out);
