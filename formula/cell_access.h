#pragma once
// How the evaluator reads a cell of a column: its value with the column's or the cell's
// own formula evaluated, and a number rounded the way the column shows it. Internal to
// the formula library.

#include "platform/base/cstring.h"

class COField;

namespace formula_internal {

CString ReadCellText(COField* field, int row);
double ReadCellNumber(COField* field, int row);
// `number` written with the field's display decimals and read back; unchanged when the
// field has no display format.
double RoundByDisplayFormat(const COField* field, double number);

}  // namespace formula_internal
