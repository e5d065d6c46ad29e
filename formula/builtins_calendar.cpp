// DATE, TIME, DAYS, YEARS, MONTHS, WEEKDAY, READBIRTHDAY and AGE. Dates are OLE date
// serials; a date is valid for the years 100 to 9999 only.

#include <cmath>

#include "formula/builtin_helpers.h"
#include "formula/inline_builtins.h"
#include "model/number_text.h"
#include "platform/base/date_time.h"

namespace formula_internal {
namespace {

constexpr short kFnDate = 2055;
constexpr short kFnTime = 2056;
constexpr short kFnDays = 2057;
constexpr short kFnYears = 2058;
constexpr short kFnWeekday = 2059;
constexpr short kFnReadBirthday = 2098;
constexpr short kFnAge = 2099;
constexpr short kFnMonths = 2100;

// Argument `index` truncated, 0 when the list is shorter.
int OptionalInt(CDBExpression& expr, const FormulaNode* call, std::size_t index) {
  return index < ArgumentCount(call) ? ArgumentInt(expr, call, index) : 0;
}

FormulaValue DateOrTime(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Number(0);
  const int a = OptionalInt(expr, call, 0);
  const int b = OptionalInt(expr, call, 1);
  const int c = OptionalInt(expr, call, 2);
  const bool isDate = call->m_nCode == kFnDate;
  COleDateTime when;
  const int failed = isDate ? when.SetDateTime(a, b, c, 0, 0, 0) : when.SetDateTime(1900, 1, 1, a, b, c);
  if (failed) return FormulaValue::Number(0);
  return NumberWithText(when.m_dt, when.Format(isDate ? "%Y-%m-%d" : "%H:%M:%S"));
}

// Whole days from `start` to `end`, continuous also across day 0.
int DaysBetween(double start, double end) {
  return Truncate((COleDateTime(end) - COleDateTime(start)).GetTotalDays());
}

FormulaValue DaySpan(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Number(0);
  const double start = ArgumentNumber(expr, call, 0);
  const int d = DaysBetween(start, ArgumentNumber(expr, call, 1));
  switch (call->m_nCode) {
    case kFnDays: return FormulaValue::Number(d);
    case kFnYears: return FormulaValue::Number(d / 365);
    default: return FormulaValue::Number((d - 5 * (d / 365)) / 30);  // a year is 12 x 30 days + 5
  }
}

// The forms (date, mode) and (date), the second with `mode` left as it is.
double ReadDateAndMode(CDBExpression& expr, const FormulaNode* call, int& mode) {
  if (!ListArguments(call)) return EvaluateArgument(expr, call).m_dNumber;
  const double date = ArgumentNumber(expr, call, 0);
  mode = ArgumentInt(expr, call, 1);
  return date;
}

FormulaValue Weekday(CDBExpression& expr, const FormulaNode* call) {
  int mode = 1;
  const double date = ReadDateAndMode(expr, call, mode);
  const int day = COleDateTime(date).GetDayOfWeek();  // 1 Sunday .. 7 Saturday, -1 invalid
  if (day < 0) return FormulaValue::Number(-1);
  if (mode == 2) return FormulaValue::Number(day == 1 ? 7 : day - 1);
  if (mode == 3) return FormulaValue::Number(day == 1 ? 6 : day - 2);
  return FormulaValue::Number(day);
}

// The birthday inside an identity number of 18 (or, with a two-digit year, 15) bytes.
FormulaValue ReadBirthday(CDBExpression& expr, const FormulaNode* call) {
  CString id;
  bool asText = false;
  if (ListArguments(call)) {
    id = ArgumentText(expr, call, 0);
    asText = ArgumentInt(expr, call, 1) != 0;
  } else {
    id = EvaluateArgument(expr, call).m_strText;
  }
  CString year, month, day;
  if (id.GetLength() == 18) {
    year = id.Mid(6, 4);
    month = id.Mid(10, 2);
    day = id.Mid(12, 2);
  } else if (id.GetLength() == 15) {
    year = "19" + id.Mid(6, 2);
    month = id.Mid(8, 2);
    day = id.Mid(10, 2);
  } else {
    return FormulaValue::Number(0);
  }
  auto number = [](const CString& piece) {
    double value = 0;
    return TextToValue(piece, &value) ? Truncate(value) : 0;
  };
  COleDateTime birthday;
  // Pieces that form no date give the number 0, never the current date.
  const double serial = birthday.SetDate(number(year), number(month), number(day)) ? 0 : birthday.m_dt;
  FormulaValue value(serial, year + "-" + month + "-" + day);
  value.m_nKind = asText ? kFormulaKindText : kFormulaKindNumber;
  return value;
}

FormulaValue Age(CDBExpression& expr, const FormulaNode* call) {
  int mode = 0;
  const double birth = ReadDateAndMode(expr, call, mode);
  const int days = DaysBetween(birth, FormulaNow());
  // The single-precision value nearest to 1/365, as ages have always been computed.
  static const double kYearsPerDay = static_cast<double>(static_cast<float>(1.0 / 365.0));
  if (mode == 1) return FormulaValue::Number(RoundToInt(days * kYearsPerDay));
  if (mode == 2) return FormulaValue::Number(days * kYearsPerDay);
  return FormulaValue::Number(days / 365);
}

[[maybe_unused]] const bool g_builtinsCalendarRegistered = [] {
  RegisterBuiltin(kFnDate, DateOrTime);
  RegisterBuiltin(kFnTime, DateOrTime);
  RegisterBuiltin(kFnDays, DaySpan);
  RegisterBuiltin(kFnYears, DaySpan);
  RegisterBuiltin(kFnMonths, DaySpan);
  RegisterBuiltin(kFnWeekday, Weekday);
  RegisterBuiltin(kFnReadBirthday, ReadBirthday);
  RegisterBuiltin(kFnAge, Age);
  return true;
}();

}  // namespace
}  // namespace formula_internal
