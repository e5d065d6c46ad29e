/*
 * Builds a column comparison as formula text, choosing the value's literal by kind and testing
 * finiteness before a number literal is written.
 */
#include "formula/condition_text.h"

#include <cmath>

#include "model/formula_hook.h"

CString ComparisonCondition(const CString& column, const CString& op, const FormulaValue& value) {
  const CString condition = "[" + column + "]" + op;
  if (value.m_nKind == kFormulaKindText) return condition + FormulaTextLiteral(value.m_strText);
  if (!std::isfinite(value.m_dNumber)) return condition + "(1/0)";
  return condition + FormulaNumberLiteral(value.m_dNumber, false);
}
