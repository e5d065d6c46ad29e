#pragma once
// What a label with a statistic formula shows: the formula's value for a record of the
// window's table.

#include "platform/base/cstring.h"

class COTableDef;

// The value of `formula` on `row` of `table` (references to other tables go through the
// table's database), read as the current user and no more than `author`, who stored it
// (model/definitions.h), may: a number as FormatNumber(value, -1), a text as it is, and
// "####" when the formula cannot be evaluated. Empty for a row the row-rights formula
// bars to either. The formula writes nothing, whatever it calls.
CString EvaluateLabelFormula(COTableDef* table, int row, const CString& formula, const CString& author);

// The record a designer previews a label on: the first row, or the user's first visible
// row when the first row is barred to him; -1 when he has none.
int LabelPreviewRow(COTableDef* table);
