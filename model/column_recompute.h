#pragma once
// Bringing a column formula's results up to date over many rows at once, for callers
// outside the model that recompute computed cells (the table grid's recalculation).

class COField;

// Computes and writes back the results of rows `first` .. `last` of `column` exactly as
// column->GetCellNumber(row, 0) does for each row in turn (filtered-out rows included),
// a block of rows at a time where the formula is arithmetic over number cells. Nothing
// for a missing column, a column without a formula or an empty range; the rows must
// exist. Callers hold a CFormulaOperation, so the formula is parsed once.
void RecomputeColumnRows(COField* column, int first, int last);
