#include "tabletools/ops/candidate_values.h"

#include <unordered_set>

#include "model/field.h"

CString ExtractDistinctValues(COField* field) {
  CString list("|");
  if (field == nullptr) return list;
  std::unordered_set<CString> seen;
  FieldValue value;
  const int rows = field->GetValueCount();
  for (int row = 0; row < rows; ++row) {
    field->GetCellValue(row, &value, 0);
    CString text = value.ToText();
    if (!seen.insert(text).second) continue;
    list += text;
    list += '|';
  }
  return list;
}
