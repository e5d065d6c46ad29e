// Dates and times, Chinese dates and Chinese numerals.

#include <cmath>

#include "formula/builtins.h"
#include "formula/inline_builtins.h"
#include "model/number_text.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"

namespace formula_internal {
namespace {

// Answers the date, clock and Chinese numeral functions of a formula from one switch on the node's
// code. Codes about the present take the time from FormulaNow, while the others evaluate the
// call's argument. The result goes into the caller's FormulaValue, and the returned flag tells
// whether the code belonged here.
constexpr UINT IDS_CHINESE_ZERO = 33940;  // 零

COleDateTime Now() { return COleDateTime(FormulaNow()); }

// The part of `date` a function names; -1 for a date outside the platform's range.
int DatePart(short code, const COleDateTime& date) {
  switch (code) {
    case 2029: return date.GetYear();
    case 2030: return date.GetMonth();
    case 2031: return date.GetDay();
    case 2052: return date.GetHour();
    case 2053: return date.GetMinute();
    // Code 2054 arrives here, as would any code without a case above.
    default: return date.GetSecond();
  }
}

// Parts are not padded with zeros, so five past nine reads 9:5:0. Codes 2032 and 2083 share the
// last branch and get the date alone.
CString NowText(short code, const COleDateTime& now) {
  CString text;
  if (code == 2081) {
    text.Format("%d-%d-%d %d:%d:%d", now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
                now.GetMinute(), now.GetSecond());
  } else if (code == 2082) {
    text.Format("%d:%d:%d", now.GetHour(), now.GetMinute(), now.GetSecond());
  } else {
    text.Format("%d-%d-%d", now.GetYear(), now.GetMonth(), now.GetDay());
  }
  return text;
}

CString CapitalNumeral(int n) { return FormatChineseNumber(FormatNumber(n, -1), 0); }

}  // namespace

// Outside the unnamed namespace because AGE in the calendar built-ins counts its days up to this
// moment too.
double FormulaNow() { return static_cast<double>(COleDateTime::GetCurrentTime()); }

// On false `out` is left untouched, so the caller must not read a result from it.
bool CalculateDateFunction(CDBExpression& expr, const FormulaNode* call, FormulaValue& out) {
  const short code = call->m_nCode;
  switch (code) {
    case 2029:
    case 2030:
    case 2031:
    case 2052:
    case 2053:
    case 2054: {
      COleDateTime date = HasNoArgument(call) ? Now() : COleDateTime(EvaluateArgument(expr, call).m_dNumber);
      out = FormulaValue::Number(DatePart(code, date));
      return true;
    }
    case 2081:
    case 2082:
    case 2032:
    case 2083: {  // NOW CURTIME CURDATE TODAY
      // Read once, so that the number and the text describe the same moment.
      COleDateTime now = Now();
      bool asText = !HasNoArgument(call) && EvaluateArgument(expr, call).m_dNumber == 1;
      // All four codes return the full serial, date and time together; only the text differs by
      // code.
      out = FormulaValue::Number(now.m_dt);
      out.m_strText = NowText(code, now);
      // An argument equal to 1 changes only the kind; the number stays in the value.
      if (asText) out.m_nKind = kFormulaKindText;
      return true;
    }
    case 2033:  // CHNYEAR
      out = FormulaValue::Text(ChineseYearDigits(FormatNumber(Now().GetYear(), -1), FALSE));
      return true;
    case 2034:  // CHNMONTH
      out = FormulaValue::Text(CapitalNumeral(Now().GetMonth()));
      return true;
    case 2035:  // CHNDAY
      out = FormulaValue::Text(CapitalNumeral(Now().GetDay()));
      return true;
    case 2040:    // CHECKMONTH
    case 2041: {  // CHECKDAY: a leading 零 below 10, as written on cheques
      int n = code == 2040 ? Now().GetMonth() : Now().GetDay();
      CString text = CapitalNumeral(n);
      if (n < 10) text = LoadResString(IDS_CHINESE_ZERO) + text;
      out = FormulaValue::Text(text);
      return true;
    }
    case 2104:    // CHNBIGDIGIT
    case 2105: {  // CHNSMALLDIGIT
      // Cutting the decimals and then the sign leaves bare digits to convert: -12.7 becomes -12,
      // then 12.
      CString digits = FormatNumber(std::trunc(EvaluateArgument(expr, call).m_dNumber), -1);
      digits.Remove('-');
      out = FormulaValue::Text(ChineseYearDigits(digits, code == 2105 ? TRUE : FALSE));
      return true;
    }
    case 2073:  // CHINAMONEY
      out = FormulaValue::Text(FormatChineseMoney(EvaluateArgument(expr, call).m_dNumber, 2));
      return true;
    default: return false;
  }
}

}  // namespace formula_internal
