#pragma once
// Reading the numbers of many cells of one column, as statistics do. Internal to the
// model.

#include <functional>

class COField;

// Hands `take` what column->GetCellNumber(row, 0) gives for each row `first` .. `last`
// in order (rows filtered out of the column's table only with `includeFiltered`), with
// the same effects: computed results are written back. A column formula of arithmetic
// over number cells is computed a block of rows at a time. The rows must exist; callers
// hold a CFormulaOperation, so the formula is parsed once.
void ReadColumnNumbers(COField* column, int first, int last, bool includeFiltered,
                       const std::function<void(double)>& take);
