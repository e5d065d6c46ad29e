/*
 * Holds one function pointer per function code and classifies the argument of a call node.
 * Libraries fill the table through RegisterBuiltin, and FindBuiltin returns null for codes left
 * unfilled.
 */
#include <array>

#include "formula/builtins.h"
#include "formula/function_table.h"
#include "formula/inline_builtins.h"

namespace {

std::array<BuiltinFunction, kFunctionCount>& Table() {
  // A local static is built on first use, so registrations run by static initialisers of other
  // source files work in whatever order those run.
  static std::array<BuiltinFunction, kFunctionCount> table{};
  return table;
}

}  // namespace

BOOL RegisterBuiltin(short code, BuiltinFunction function) {
  if (code < kFirstFunctionCode || code > kLastFunctionCode) return FALSE;
  if (formula_internal::IsInlineBuiltin(code) || code == kFnEmptyEntry || code == kFnCurPageIndex)
    return FALSE;
  // Codes start at 2000, so 2061 goes to index 61.
  Table()[static_cast<std::size_t>(code - kFirstFunctionCode)] = function;
  return TRUE;
}

BuiltinFunction FindBuiltin(short code) {
  if (code < kFirstFunctionCode || code > kLastFunctionCode) return nullptr;
  return Table()[static_cast<std::size_t>(code - kFirstFunctionCode)];
}

bool HasNoArgument(const FormulaNode* call) {
  return !call || !call->m_pLeft || call->m_pLeft->m_nCode == kOpEmptyParens;
}

const COwnedArray<FormulaNode>* ListArguments(const FormulaNode* call) {
  // A single expression and empty parentheses both give null here; HasNoArgument tells them apart.
  if (!call || !call->m_pLeft || call->m_pLeft->m_nCode != kOpList) return nullptr;
  return call->m_pLeft->m_pArgs.get();
}

FormulaValue EvaluateArgument(CDBExpression& expr, const FormulaNode* call) {
  return expr.Calculate(call ? call->m_pLeft.get() : nullptr);
}
