#pragma once
// Condition formulas written from values: the built-ins that compare a column with a
// value (DSUMFOR, DCOUNTFOR2, ...) write "[column]operator value" and let the table
// evaluate it on every row. A value is outside input (a cell, an answer), so it is
// always written through the model's literal functions (model/formula_hook.h): a text
// never ends its literal early, whatever quotation marks or backslashes it holds.

#include "formula/formula_value.h"
#include "platform/base/cstring.h"

// "[column]operator" followed by the value: a text value (kind text) as a text literal,
// any other value as a number literal of six decimals ("[C]>5.000000", 1/3 as
// 0.333333; a negative number in parentheses). The operator is used as written. A number that is not finite has no
// literal and is written (1/0), which fails on every row.
CString ComparisonCondition(const CString& column, const CString& op, const FormulaValue& value);
