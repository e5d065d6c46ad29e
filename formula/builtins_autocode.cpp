// AUTOCODE(pattern, number): a code text such as 00042 made from a number. The pattern
// comes from the formula, so only a pattern with exactly one numeric conversion is used
// (code_pattern.h); any other gives the empty text.

#include "formula/builtin_helpers.h"
#include "formula/code_pattern.h"
#include "model/number_text.h"

namespace formula_internal {
namespace {

constexpr short kFnAutoCode = 2139;

// Trailing zeros of the number's decimals go, and then a bare point ("3.50" -> "3.5",
// "3.00" -> "3"), but only where the number ends the code and its decimals are plain
// digits: an exponent ("1.0e+10") or a point in the pattern's own text is left alone.
void TrimNumberDecimals(CString& number) {
  const int point = number.Find('.');
  if (point < 0) return;
  for (int i = point + 1; i < number.GetLength(); ++i) {
    if (number[i] < '0' || number[i] > '9') return;
  }
  TrimZeroDecimals(number);
}

FormulaValue AutoCode(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Text(CString());
  const CString patternText = ArgumentText(expr, call, 0);
  const double number = ArgumentNumber(expr, call, 1);
  CodePattern pattern;
  if (!ParseCodePattern(patternText, &pattern)) return FormulaValue::Text(CString());
  CString digits = FormatCodeNumber(pattern, number);
  if (pattern.suffix.IsEmpty()) TrimNumberDecimals(digits);
  CString code = pattern.prefix + digits + pattern.suffix;
  code.Replace(' ', '0');
  return FormulaValue::Text(code);
}

[[maybe_unused]] const bool g_builtinsAutocodeRegistered = [] {
  RegisterBuiltin(kFnAutoCode, AutoCode);
  return true;
}();

}  // namespace
}  // namespace formula_internal
