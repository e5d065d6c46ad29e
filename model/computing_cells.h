#pragma once
// What code outside the model may ask about the cells being computed on this thread
// (compute_guard.h keeps them).

class COTableDef;

// Whether a cell of `table`, or of a table held in one of its cells, is being computed
// on this thread. The table's fields and rows must then stay as they are: an operation
// that would replace or empty them while a formula of the table runs refuses.
bool IsComputingCellOf(const COTableDef* table);
