#pragma once
// What the table commands do with a scope of rows: build a new table from it, delete it,
// or fill one column of it by a formula.

#include <memory>
#include <vector>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

class COTableDef;

// Scope codes shared by the three operations (each accepts the subset it names).
constexpr int kScopeAllRows = 0;
constexpr int kScopeListedRows = 1;   // the grid's selection, by row number
constexpr int kScopeSummaryRows = 2;  // for FillColumnByFormula: the condition rows
constexpr int kScopeStructure = 3;    // no rows
constexpr int kScopeConditionRows = 4;

// A condition holds on a row when it evaluates there, on an expression of the table and
// that row with the table's database, without failure to the number exactly 1. Rows a
// filter hid take part only with `includeHidden` (where the operation says so). Rows the
// row-rights formula bars to the current user take part in none of them, whatever the
// scope, list or flag: they are not read, copied, deleted or written for him.

// A new table owned by the caller and in no database:
//   0  a clone of the source (with its name), without the hidden rows unless
//      `includeHidden`;
//   1  the source's definition (no name) with source row rows[i] copied into row i; a row
//      number outside the source writes nothing there (an empty row when a later entry
//      follows, no row when it is the last); hidden rows are not looked at;
//   2  the source's definition (no name, no column formulas) with a first text field
//      "汇总类型" (34054) and one row per summary row: its caption there, and in each
//      field the summary row's text for it (texts unchanged, other types the number the
//      text reads as, 0 when empty);
//   3  the source's definition without rows;
//   4  the definition with every row where `condition` holds, in order (hidden rows only
//      with `includeHidden`).
// With `fields`, every field of the result not named there (exactly) is removed; a field
// hidden from the current user is always removed. With `sourceRows`, the source row each
// row of the result was copied from (-1 for a row copied from none: summary rows, the
// empty rows of scope 1).
// nullptr when the source is missing, the scope is unknown, `fields` is given empty,
// scope 1 has no list or scope 4 no condition.
std::unique_ptr<COTableDef> ExtractTableRows(COTableDef* source, int scope, BOOL includeHidden,
                                             const CString& condition, const std::vector<UINT>* rows,
                                             const CStringArray* fields,
                                             std::vector<int>* sourceRows = nullptr);

// Deletes from `table` through its row deletion (records, deletion triggers and cascades
// included): 0 every row; 1 the listed rows, one after the other from the last entry to
// the first (so a later entry's number counts in the table as the earlier deletions left
// it); 4 every row where `condition` holds, judged on the table as it was (hidden rows
// only with `includeHidden`). Other scopes, a missing table, a missing list or an empty
// condition delete nothing.
void DeleteRowsByScope(COTableDef* table, int scope, BOOL includeHidden, const CString& condition,
                       const std::vector<UINT>* rows);

// Writes the result of `formula`, evaluated on each row, into `column` for the rows of the
// scope, in order: 0 every row, 1 the listed rows, 2 the rows where `condition` holds
// (hidden rows skipped unless `includeHidden`). Nothing is written into a column whose
// right is "ReadOnly" or "StarHide" for the current user. Text columns (10, 12, 25, 26) take the
// result text, or the number as FormatNumber writes it when the result has no text;
// number and date columns take the number (whole-number types truncate it towards
// zero); other columns are not written. A row whose formula fails is left alone. Written
// through to a database-backed table, in one transaction, under the program's progress
// window when it takes long. Nothing for a missing table or column, an empty formula or
// another scope. FALSE when the rows were not filled after all: the user stopped the work
// (nothing of it stays), a row was refused or a write failed.
bool FillColumnByFormula(COTableDef* table, const CString& column, int scope, const CString& formula,
                         BOOL includeHidden, const CString& condition, const std::vector<UINT>* rows);
