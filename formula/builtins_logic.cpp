// IF, AND, OR and the emptiness test NULL / ISBLANK. Each evaluates only the arguments
// it needs: IF the chosen branch, OR stops after the first true argument (from the
// second on). IF counts a number above 0 as true; AND and OR a number whose integer part
// is not 0.

#include <cmath>

#include "formula/builtin_helpers.h"
#include "formula/formula_batch.h"
#include "formula/function_table.h"
#include "model/field.h"
#include "model/table_def.h"

namespace formula_internal {
namespace {

constexpr short kFnAnd = 2094;
constexpr short kFnOr = 2095;
constexpr short kFnNull = 2097;
constexpr short kFnIsBlank = 2118;
constexpr UINT IDS_IF_ARGUMENT_COUNT = 34119;  // If函数里的参数数目不为3！

bool IsTrue(double x) { return std::trunc(x) != 0; }

FormulaValue If(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Number(0);
  if (ArgumentCount(call) != 3) {
    ShowFormulaMessage(IDS_IF_ARGUMENT_COUNT);
    return FormulaValue::Number(0);
  }
  return Argument(expr, call, ArgumentNumber(expr, call, 0) > 0 ? 1 : 2);
}

FormulaValue And(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return EvaluateArgument(expr, call);
  bool truth = IsTrue(ArgumentNumber(expr, call, 0));
  for (std::size_t i = 1; i < ArgumentCount(call); ++i) {
    const bool argument = IsTrue(ArgumentNumber(expr, call, i));
    truth = truth && argument;
  }
  return FormulaValue::Number(truth ? 1 : 0);
}

FormulaValue Or(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return EvaluateArgument(expr, call);
  bool truth = IsTrue(ArgumentNumber(expr, call, 0));
  for (std::size_t i = 1; i < ArgumentCount(call); ++i) {
    truth = IsTrue(ArgumentNumber(expr, call, i)) || truth;
    if (truth) break;
  }
  return FormulaValue::Number(truth ? 1 : 0);
}

FormulaValue IsNull(CDBExpression& expr, const FormulaNode* call) {
  COTableDef* table = expr.m_pTableDef;
  CString column;
  int row = expr.m_nRow;
  if (!ListArguments(call)) {
    column = EvaluateArgument(expr, call).m_strText;
  } else {
    column = ArgumentText(expr, call, 0);
    row = ArgumentInt(expr, call, 1);
    if (row == -1) row = expr.m_nRow;
    if (ArgumentCount(call) >= 3) table = expr.FindTableByName(ArgumentText(expr, call, 2));
  }
  COField* field = ReadableField(table, column);
  const bool ownRow = table == expr.m_pTableDef && row == expr.m_nRow;
  if (!field || (!ownRow && !IsReadableRow(table, row))) return FormulaValue::Number(0);
  return FormulaValue::Number(field->IsCellEmpty(row) ? 1 : 0);
}

[[maybe_unused]] const bool g_builtinsLogicRegistered = [] {
  RegisterBuiltin(kFnIf, If);
  RegisterBuiltin(kFnAnd, And);
  RegisterBuiltin(kFnOr, Or);
  RegisterBuiltin(kFnNull, IsNull);
  RegisterBuiltin(kFnIsBlank, IsNull);
  return true;
}();

}  // namespace
}  // namespace formula_internal
