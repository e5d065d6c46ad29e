#pragma once
// Built-in functions. The evaluator computes the functions of one number, dates, Chinese
// numerals, texts, page counters and random numbers itself (builtins_*.cpp); every other
// function of the table is installed here by the library that implements it. A code
// with nothing installed behaves like a name without an operation: a message box with
// "公式有误！" (once per batch) and the number 0.
//
// Contract of a built-in: it receives the expression and its call node and returns a
// FormulaValue. Its argument is call->m_pLeft: one expression, an argument list (code
// 1004) whose elements it evaluates with CDBExpression::Calculate, or empty parentheses
// (1006). It may read the expression's table, row, column, database, include-filtered
// flag and page numbers, and set m_nStatus. A message it shows (a wrong argument count)
// goes through ShowFormulaMessage (formula_batch.h), so an operation over many rows shows
// it once.

#include "formula/db_expression.h"
#include "formula/formula_value.h"

using BuiltinFunction = FormulaValue (*)(CDBExpression& expr, const FormulaNode* call);

// Installs `function` for `code` (2000 to 2149), replacing an earlier one. Codes the
// evaluator computes itself, and codes outside the table, are refused (FALSE).
BOOL RegisterBuiltin(short code, BuiltinFunction function);
// The installed function of `code`, or null.
BuiltinFunction FindBuiltin(short code);

// Helpers for built-ins.
// True when the call has no argument or empty parentheses.
bool HasNoArgument(const FormulaNode* call);
// The elements of the call's argument list, or null when the argument is no list.
const COwnedArray<FormulaNode>* ListArguments(const FormulaNode* call);
// The argument evaluated as one expression: a list shows "公式有误！" and gives 0,
// empty parentheses give 0.
FormulaValue EvaluateArgument(CDBExpression& expr, const FormulaNode* call);
