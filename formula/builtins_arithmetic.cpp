// SUM, AVERAGE, MAX, MIN and PRODUCT over their arguments, POWER, MOD, ROUND and DIGIT.
// Only the numbers of the arguments count. A range [a]:[b] is never evaluated: alone it
// gives the neutral value, inside a list it contributes nothing (but AVERAGE counts it).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "formula/builtin_helpers.h"
#include "formula/formula_batch.h"
#include "formula/function_table.h"
#include "model/number_sum.h"
#include "model/number_text.h"

namespace formula_internal {
namespace {

constexpr short kFnSum = 2001;
constexpr short kFnAverage = 2002;
constexpr short kFnMax = 2003;
constexpr short kFnMin = 2004;
constexpr short kFnProduct = 2016;
constexpr short kFnPower = 2018;
constexpr short kFnMod = 2020;
constexpr short kFnRound = 2106;
constexpr UINT IDS_DIGIT_ARGUMENT_COUNT = 34118;  // If函数里的参数数目不为2！

bool IsRange(const FormulaNode* node) { return node && node->m_nCode == kOpRange; }

// The list family. MAX starts from its first argument like MIN: starting from 0 made the
// largest of negative numbers 0.
FormulaValue ListAggregate(CDBExpression& expr, const FormulaNode* call) {
  const short code = call->m_nCode;
  if (IsRange(call->m_pLeft.get())) return FormulaValue::Number(code == kFnProduct ? 1 : 0);
  const auto* list = ListArguments(call);
  if (!list) return FormulaValue::Number(EvaluateArgument(expr, call).m_dNumber);
  double result = code == kFnProduct ? 1 : 0;
  CNumberSum sum;
  bool first = true;
  for (const auto& element : *list) {
    if (IsRange(element.get())) continue;
    const double x = expr.Calculate(element.get()).m_dNumber;
    switch (code) {
      case kFnSum:
      case kFnAverage: sum.Add(x); break;
      case kFnProduct: result *= x; break;
      case kFnMax:
        if (first || x >= result) result = x;
        break;
      default:  // MIN
        if (first || x <= result) result = x;
        break;
    }
    first = false;
  }
  if (code == kFnSum || code == kFnAverage) result = sum.Value();
  if (code == kFnAverage) result /= static_cast<double>(list->size());
  return FormulaValue::Number(result);
}

FormulaValue Power(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Number(1);
  const double x = ArgumentNumber(expr, call, 0);
  const double y = ArgumentNumber(expr, call, 1);
  return FormulaValue::Number(x == 0 ? 0 : std::pow(x, y));
}

// The magnitude is |a| mod |c|; the sign is negative exactly when one of them is.
FormulaValue Mod(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) != 2) return FormulaValue::Number(0);
  const std::int64_t a = Truncate(ArgumentNumber(expr, call, 0));
  const std::int64_t c = Truncate(ArgumentNumber(expr, call, 1));
  if (c == 0) return FormulaValue::Number(0);
  const std::int64_t r = a % c;
  return FormulaValue::Number(static_cast<double>(c > 0 ? r : -r));
}

// `x` with its decimal point moved `shift` places to the right, read from the shortest
// decimal text of x: the number as it was typed and is shown, not its binary neighbour.
double ShiftDecimal(double x, int shift) {
  if (!std::isfinite(x) || x == 0) return x;
  char digits[64];
  auto written = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::scientific);
  std::string text(digits, written.ptr);
  const std::size_t e = text.find('e');
  const long exponent = std::strtol(text.c_str() + e + 1, nullptr, 10) + shift;
  text = text.substr(0, e) + "e" + std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr);
}

// Rounds half away from zero at `digits` decimals of the number as written: ROUND(2.345, 2)
// is 2.35 although the nearest double to 2.345 lies just below it. Negative digits round
// to tens, hundreds, ... (ROUND(1250, -2) is 1300, ROUND(-1250, -2) is -1300).
double RoundNumber(double x, int digits) {
  if (!std::isfinite(x) || x == 0) return x;
  if (digits < -2 * std::numeric_limits<double>::max_exponent10) return 0;
  const double scaled = ShiftDecimal(x, digits);
  if (!std::isfinite(scaled)) return x;  // more decimals than a double holds
  const double whole = std::round(scaled);
  return whole == 0 ? 0 : ShiftDecimal(whole, -digits);
}

FormulaValue Round(CDBExpression& expr, const FormulaNode* call) {
  // One argument: to a whole number, also beyond the 32-bit range.
  if (!ListArguments(call)) return FormulaValue::Number(RoundNumber(EvaluateArgument(expr, call).m_dNumber, 0));
  const double x = ArgumentNumber(expr, call, 0);
  return FormulaValue::Number(RoundNumber(x, ArgumentInt(expr, call, 1)));
}

FormulaValue Digit(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Number(0);
  if (ArgumentCount(call) != 2) {
    ShowFormulaMessage(IDS_DIGIT_ARGUMENT_COUNT);
    return FormulaValue::Number(0);
  }
  const CString text = FormatNumber(ArgumentNumber(expr, call, 0), -1);
  const std::int64_t position = ArgumentInt(expr, call, 1);
  const int point = text.Find('.');
  const CString integerPart = point < 0 ? text : text.Left(point);
  const CString fractionPart = point < 0 ? CString() : text.Mid(point + 1);
  CString picked;
  if (position >= 0) {
    std::int64_t index = integerPart.GetLength() - position - 1;
    if (index < 0) index = 0;
    if (index < integerPart.GetLength()) picked = CString(integerPart[static_cast<int>(index)], 1);
  } else if (-position - 1 < fractionPart.GetLength()) {
    picked = CString(fractionPart[static_cast<int>(-position - 1)], 1);
  }
  double number = 0;
  if (picked.IsEmpty() || TextToValue(picked, &number) == 0) number = 0;
  return NumberWithText(number, picked);
}

[[maybe_unused]] const bool g_builtinsArithmeticRegistered = [] {
  for (short code : {kFnSum, kFnAverage, kFnMax, kFnMin, kFnProduct}) RegisterBuiltin(code, ListAggregate);
  RegisterBuiltin(kFnPower, Power);
  RegisterBuiltin(kFnMod, Mod);
  RegisterBuiltin(kFnRound, Round);
  RegisterBuiltin(kFnDigit, Digit);
  return true;
}();

}  // namespace
}  // namespace formula_internal
