#pragma once
// What the table operations share: the structure test and the rule by which a cell, or
// a row, is copied into another table.

#include <vector>

#include "model/field_value.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "tabletools/ops/ops_progress.h"

class COField;
class COTableDef;

// TRUE when both tables exist, have as many fields, and every field of `a` has a field
// of `b` with the same name and type (in any order); TRUE for two tables without fields.
BOOL HaveSameStructure(const COTableDef* a, const COTableDef* b);

// The names of the fields of `table`, in order.
CStringArray TableFieldNames(const COTableDef* table);

// Copies each named field of row `row` of `source` into the field of the same name in row
// `targetRow` of `target` by COTableDef::SetCellValueCopy (a sub-table cell gets a
// copy of its own).
void CopyRowInto(COTableDef* source, const CStringArray& names, int row, COTableDef* target, int targetRow,
                 int writeThrough);

// CopyRowInto for each pair rows[k] -> targetRows[k] in order (the lists are as long).
// When nothing is computed on the way (the source's fields read stored cells, the target
// gives new rows no values of their own and writes no records), the cells go column by
// column straight between the stored texts, with the same result. `progress` hears the
// rows copied one by one, or the columns copied whole; FALSE when it stopped the copy,
// which leaves `target` holding part of the cells.
bool CopyRowsInto(COTableDef* source, const CStringArray& names, const std::vector<int>& rows,
                  COTableDef* target, const std::vector<int>& targetRows, int writeThrough,
                  const OpsProgress& progress = {});

// For each listed row of `source` in order, appends a row to `target` (AppendRow(-1))
// and copies the named fields into it (CopyRowInto); all rows at once, column by
// column, when new rows are plain and nothing is computed on the way.
void AppendRowsFrom(COTableDef* source, const CStringArray& names, const std::vector<int>& rows,
                    COTableDef* target, int writeThrough);

// Whether row `row` of `table` holds, in each of `names` that `source` has, the value row
// `sourceRow` of `source` holds (FieldValue::IsEqual; sub-table and binary cells are not
// compared): a copy made by CopyRowInto, read back.
bool RowHoldsValuesOf(COTableDef* table, int row, COTableDef* source, int sourceRow,
                      const CStringArray& names);

// Stores `number` into the cell of `field` (a field of a result table being built) at
// `row`, a row the table has already, as COTableDef::SetCellDouble stores it: through the
// field, as a setter naming the field looks at every field of the table for each cell,
// which a result of many columns pays for with the square of them. Nothing for nullptr
// or a field that holds no numbers.
void StoreResultNumber(COField* field, int row, double number);

// Whether new rows of `table` are plain empty rows that no record, default formula or
// master row gives values (CopyRowsInto then copies stored cells column by column).
bool GrowsPlainRows(const COTableDef* table, int writeThrough);

// The rows first .. first + count - 1.
std::vector<int> RowRange(int first, int count);
