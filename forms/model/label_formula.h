#pragma once
// What a label with a statistic formula shows: the formula's value for a record of the
// window's table.

#include "platform/base/cstring.h"

class COTableDef;

// The value of `formula` on `row` of `table` (references to other tables go through the
// table's database): a number as FormatNumber(value, -1), a text as it is, and "####"
// when the formula cannot be evaluated.
CString EvaluateLabelFormula(COTableDef* table, int row, const CString& formula);
