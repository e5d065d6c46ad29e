/*
 * Translates function names to codes and back by position in one fixed table. LookupFunctionCode
 * scans it from the start with an upper-cased copy of the name, while FunctionName indexes it
 * directly. "SUM" stands at index 1, so it gives 2001, and 2001 gives "SUM" again. A name put in
 * the middle would shift each later code; a new one goes at the end, with kFunctionCount and
 * kLastFunctionCode raised together.
 */
#include "formula/function_table.h"

#include <cstring>

// The order is the codes' order and is part of the language: never reorder.
// clang-format off
const char FormulaFunctionTable[kFunctionCount][kFunctionNameBytes] = {
    "ATAN", "SUM", "AVERAGE", "MAX", "MIN", "ABS", "SIN", "COS", "EXP", "SQRT",          // 2000
    "LOG", "TAN", "CTAN", "ASIN", "ACOS", "INT", "PRODUCT", "SIGN", "POWER", "FACTOR",   // 2010
    "MOD", "SINH", "COSH", "TANH", "FLOOR", "LN", "DEGREES", "RADIANS", "PI", "YEAR",    // 2020
    "MONTH", "DAY", "CURDATE", "CHNYEAR", "CHNMONTH", "CHNDAY", "UPPER", "LOWER", "IF",  // 2030
    "DIGIT", "CHECKMONTH", "CHECKDAY", "", "CURPAGEINDEX", "LEFT", "RIGHT", "LEN", "MID",  // 2039
    "SLN", "SYD", "NPER", "PMT", "HOUR", "MINUTE", "SECOND", "DATE", "TIME", "DAYS",     // 2048
    "YEARS", "WEEKDAY", "DCOUNT", "DSUM", "DMAX", "DMIN", "DAVERAGE", "DPRODUCT",        // 2058
    "DCOUNTIF", "DSUMIF", "DMAXIF", "DMINIF", "DAVERAGEIF", "DPRODUCTIF", "CELL",        // 2066
    "CHINAMONEY", "DFIRSTINDEXIF", "PAGESUM", "FIND", "CELLINTABLE", "TOPAGESUM",        // 2073
    "TEXTTOVALUE", "VALUETOTEXT", "NOW", "CURTIME", "TODAY", "CONCATENATE", "COMPARE",   // 2079
    "COMPARENOCASE", "TRIM", "REPLACEALL", "TRIMLEFT", "TRIMRIGHT", "INSERT",            // 2086
    "PAGECOUNT", "TOTALPAGECOUNT", "AND", "OR", "NOT", "NULL", "READBIRTHDAY", "AGE",    // 2092
    "MONTHS", "ITAX", "SUBCELL", "CEIL", "CHNBIGDIGIT", "CHNSMALLDIGIT", "ROUND",        // 2100
    "NULLCOUNT", "DSUMFOR", "DCOUNTFOR", "DAVERAGEFOR", "DMAXFOR", "DMINFOR",            // 2107
    "DPRODUCTFOR", "DFINDTEXT", "DFINDROW", "ROWVISIBLE", "ISVISIBLE", "ISBLANK",        // 2113
    "RAND", "RANDBETWEEN", "LIKE", "DSUBSUM", "DSUBCOUNT", "DSUBMAX", "DSUBMIN",         // 2119
    "DSUBPRODUCT", "DSUBAVERAGE", "FIRSTSPELLFIND", "DLISTFOR", "DSELECTFILL",           // 2126
    "DCROSSFILL", "DSUMFOR2", "DCOUNTFOR2", "DMAXFOR2", "DMINFOR2", "DPRODUCTFOR2",      // 2131
    "DAVERAGEFOR2", "DFILTERFILL", "AUTOCODE", "GETRELATIONROW", "SHOWALL", "SHOWROW",   // 2137
    "HIDEROW", "LOCKALL", "LOCKROW", "UNLOCKROW", "DINDEXFOR", "GROUPCOUNT",             // 2143
    "FINDINSUBTABLE",                                                                    // 2149
};
// clang-format on

short LookupFunctionCode(const CString& name) {
  // An entry holds at most 14 characters and its closing zero, so a name of 15 or more cannot
  // match. An empty name has to stop here, or it would equal the empty entry at index 42.
  if (name.IsEmpty() || name.GetLength() >= kFunctionNameBytes) return kNotAFunction;
  // The table is in upper case, so the copy is raised to match: "sum" finds "SUM".
  CString upper = name;
  upper.MakeUpper();
  for (int i = 0; i < kFunctionCount; ++i) {
    // Comparing the whole padded entry makes "SUMX" differ from "SUM" and never
    // matches the empty entry, since the name is not empty.
    if (std::strncmp(FormulaFunctionTable[i], upper.GetString(), kFunctionNameBytes) == 0) {
      // "IF" at index 38 becomes 2038, which is kFnIf.
      return static_cast<short>(kFirstFunctionCode + i);
    }
  }
  return kNotAFunction;
}

CString FunctionName(short code) {
  // Keeps the index within 0 to 149; operator codes and kNotAFunction fall outside. Code 2042
  // passes but also gives an empty name, so an empty result does not prove the code out of range.
  if (code < kFirstFunctionCode || code > kLastFunctionCode) return CString();
  return CString(FormulaFunctionTable[code - kFirstFunctionCode]);
}
