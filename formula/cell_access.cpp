#include "formula/cell_access.h"

#include "model/display_format.h"
#include "model/field.h"
#include "model/number_text.h"

namespace formula_internal {

CString ReadCellText(COField* field, int row) { return field->GetCellText(row, 0); }

double ReadCellNumber(COField* field, int row) {
  double number;
  return field->GetPlainNumber(row, &number) ? number : field->GetCellNumber(row, 0);
}

double RoundByDisplayFormat(const COField* field, double number) {
  const CCell_Attrib* format = field ? field->GetNumberFormat() : nullptr;
  if (!format) return number;
  double shown = 0;
  TextToValue(FormatNumber(number, format->GetDecimals()), &shown);
  return shown;
}

}  // namespace formula_internal
