/*
 * Forwards cell reads and display rounding to the column's field.
 */
#include "formula/cell_access.h"

#include "model/field.h"

namespace formula_internal {

CString ReadCellText(COField* field, int row) { return field->GetCellText(row, 0); }

double ReadCellNumber(COField* field, int row) {
  double number;
  // number starts uninitialised, so it is read only when GetPlainNumber returns true.
  return field->GetPlainNumber(row, &number) ? number : field->GetCellNumber(row, 0);
}

double RoundByDisplayFormat(const COField* field, double number) {
  return field ? field->RoundAsShown(number) : number;
}

}  // namespace formula_internal
