#pragma once
// The built-in functions the evaluator computes itself: functions of one number, dates
// and times, Chinese dates and numerals, texts, page counters and random numbers.
// Internal to the formula library.

#include "formula/db_expression.h"

namespace formula_internal {

// True for the codes computed here.
bool IsInlineBuiltin(short code);
// Computes the call when its code is one of these; false (out untouched) otherwise.
bool CalculateInlineBuiltin(CDBExpression& expr, const FormulaNode* call, FormulaValue& out);

// The families, each answering false for a code of another family.
bool CalculateNumberFunction(CDBExpression& expr, const FormulaNode* call, FormulaValue& out);
bool CalculateDateFunction(CDBExpression& expr, const FormulaNode* call, FormulaValue& out);
bool CalculateTextFunction(CDBExpression& expr, const FormulaNode* call, FormulaValue& out);

// The program's pi, as the formulas have always used it.
constexpr double kFormulaPi = 3.14159265359;

}  // namespace formula_internal

namespace formula_internal {

// The current local date and time as a date serial, from the calendar clock (a test
// fixes it with SetCalendarClock).
double FormulaNow();
// Makes RAND draw its sequence from `seed` from now on, as a test does before each of the
// runs it compares; without it the sequence starts from the clock.
void SeedFormulaRandom(unsigned seed);

}  // namespace formula_internal
