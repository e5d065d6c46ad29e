#pragma once
// The table of built-in function names. An entry's index i gives the function the code
// 2000 + i, which the parser stores in a call node and the evaluator dispatches on.

#include "platform/base/cstring.h"

constexpr int kFunctionCount = 150;
constexpr int kFunctionNameBytes = 15;
constexpr short kFirstFunctionCode = 2000;
constexpr short kLastFunctionCode = 2149;
// The code of an identifier that names no built-in function.
constexpr short kNotAFunction = 1999;

// 150 upper-case ASCII names, each padded with zero bytes; entry 42 is empty.
extern const char FormulaFunctionTable[kFunctionCount][kFunctionNameBytes];

// The code of `name` compared without regard to ASCII case, or kNotAFunction. The empty
// entry never matches.
short LookupFunctionCode(const CString& name);

// The upper-case name of a function code; empty for a code outside the table.
CString FunctionName(short code);

// Codes the evaluator treats specially.
constexpr short kFnIf = 2038;
constexpr short kFnDigit = 2039;
constexpr short kFnEmptyEntry = 2042;
constexpr short kFnCurPageIndex = 2043;
