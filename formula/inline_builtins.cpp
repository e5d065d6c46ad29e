/*
 * Decides by code whether a call is computed here, then offers it to the number, date and text
 * families in turn. The switch is the gate: a code missing from it never reaches a family through
 * CalculateInlineBuiltin, so a new function needs a case here as well as its computation.
 */
#include "formula/inline_builtins.h"

namespace formula_internal {

bool IsInlineBuiltin(short code) {
  switch (code) {
    // numbers
    case 2000:
    case 2005:
    case 2006:
    case 2007:
    case 2008:
    case 2009:
    case 2010:
    case 2011:
    case 2012:
    case 2013:
    case 2014:
    case 2015:
    case 2017:
    case 2019:
    case 2021:
    case 2022:
    case 2023:
    case 2024:
    case 2025:
    case 2026:
    case 2027:
    case 2028:
    case 2103:
    case 2096:
    case 2119:
    case 2120:
    case 2092:
    case 2093:
    // dates and Chinese numerals
    case 2029:
    case 2030:
    case 2031:
    case 2052:
    case 2053:
    case 2054:
    case 2081:
    case 2082:
    case 2032:
    case 2083:
    case 2033:
    case 2034:
    case 2035:
    case 2040:
    case 2041:
    case 2104:
    case 2105:
    case 2073:
    // texts
    case 2036:
    case 2037:
    case 2046:
    case 2079:
    case 2080:
    case 2084:
    case 2085:
    case 2086:
    case 2087:
    case 2088:
    case 2089:
    case 2090:
    case 2091:
    case 2121:
    case 2128: return true;
    default: return false;
  }
}

bool CalculateInlineBuiltin(CDBExpression& expr, const FormulaNode* call, FormulaValue& out) {
  // Other codes leave before a family runs, so out stays untouched.
  if (!IsInlineBuiltin(call->m_nCode)) return false;
  // The first family to return true ends the chain, so each must return false for codes it does
  // not compute.
  return CalculateNumberFunction(expr, call, out) || CalculateDateFunction(expr, call, out) ||
         CalculateTextFunction(expr, call, out);
}

}  // namespace formula_internal
