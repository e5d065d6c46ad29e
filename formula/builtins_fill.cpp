// Functions that change whole tables: DSELECTFILL copies the rows of a source table
// that satisfy a condition into the formula's table, DCROSSFILL replaces the formula's
// table by a cross table of another, DFILTERFILL shows a view of a table and filters its
// rows. They work through the table's row operations.

#include <memory>
#include <vector>

#include "formula/builtin_helpers.h"
#include "formula/formula_batch.h"
#include "formula/row_condition.h"
#include "formula/table_services.h"
#include "model/field_value.h"
#include "model/table_def.h"

namespace formula_internal {
namespace {

constexpr short kFnDSelectFill = 2130;
constexpr short kFnDCrossFill = 2131;
constexpr short kFnDFilterFill = 2138;
constexpr UINT IDS_FILL_FAILED = 34186;  // 公式填充操作失败！

// True when `table` is `container` or sits in one of its cells, at any depth.
bool IsWithin(const COTableDef* table, const COTableDef* container) {
  for (; table; table = table->m_parentTable) {
    if (table == container) return true;
  }
  return false;
}

// (source, srcField1, dstField1[, srcField2, dstField2 ...][, condition or append flag]):
// with an even argument count the last argument is a condition, with an odd count it is
// the append flag (a number; the formula's table is emptied first unless it is not 0),
// which also ends the last pair. Rows equal to one already in the table are not added.
FormulaValue SelectFill(CDBExpression& expr, const FormulaNode* call) {
  const std::size_t n = ArgumentCount(call);
  COTableDef* target = expr.m_pTableDef;
  if (n < 3 || !target) return FormulaValue::Number(0);
  COTableDef* source = expr.FindTableByName(ArgumentText(expr, call, 0));
  if (!source) return FormulaValue::Number(0);
  std::vector<FormulaValue> arguments;
  for (std::size_t i = 1; i < n; ++i) arguments.push_back(Argument(expr, call, i));
  auto argument = [&](std::size_t i) -> const FormulaValue& { return arguments[i - 1]; };

  CString condition;
  int append = 0;
  if (n % 2 == 0) {
    condition = argument(n - 1).m_strText;
  } else if (argument(n - 1).m_nKind != kFormulaKindText) {
    append = Truncate(argument(n - 1).m_dNumber);
  }
  CStringArray sourceFields, targetFields;
  for (std::size_t i = 1; i < n - 1; i += 2) {
    const CString& from = argument(i).m_strText;
    const CString& to = argument(i + 1).m_strText;
    if (source->HasField(from) && target->HasField(to)) {
      sourceFields.push_back(from);
      targetFields.push_back(to);
    }
  }

  // Emptying the formula's table must not take the rows being copied with it: a source
  // that is that table, or a sub-table in one of its cells, is copied first.
  std::unique_ptr<COTableDef> copy;
  if (append == 0 && IsWithin(source, target)) {
    copy = source->Clone();
    if (!copy) return FormulaValue::Number(0);
    copy->SetDatabase(source->GetDatabase());
    source = copy.get();
  }
  const int rows = source->GetRowCount(TRUE);
  if (append == 0) target->DeleteAllRows();

  CFormulaBatch batch;
  CRowCondition test(source, condition);
  std::vector<FieldValue> values(sourceFields.size());
  for (int row = 0; row < rows; ++row) {
    if (!condition.IsEmpty() && !test.Holds(row)) continue;
    for (std::size_t i = 0; i < sourceFields.size(); ++i)
      source->GetCellValue(sourceFields[i], row, &values[i], 0);
    target->AppendRowWithValues(&targetFields, &values, FALSE);
  }
  return FormulaValue::Number(0);
}

// (ignored, source, rowField, columnField, valueField).
FormulaValue CrossFill(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) < 5) return FormulaValue::Number(0);
  Argument(expr, call, 0);
  COTableDef* source = expr.FindTableByName(ArgumentText(expr, call, 1));
  if (!source) return FormulaValue::Number(0);
  const CString rowField = ArgumentText(expr, call, 2);
  const CString columnField = ArgumentText(expr, call, 3);
  const CString valueField = ArgumentText(expr, call, 4);
  std::unique_ptr<COTableDef> pivot = CallBuildPivotTable(source, rowField, columnField, valueField);
  if (!pivot) {
    ShowFormulaMessage(IDS_FILL_FAILED);
    return FormulaValue::Number(0);
  }
  if (expr.m_pTableDef) expr.m_pTableDef->CopyFieldsAndRowsFrom(pivot.get());
  return FormulaValue::Number(0);
}

// (table, condition, view): the table as an object value.
FormulaValue FilterFill(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) < 3) return FormulaValue::Number(0);
  COTableDef* table = expr.FindTableByName(ArgumentText(expr, call, 0));
  if (!table) return FormulaValue::Number(0);
  const CString condition = ArgumentText(expr, call, 1);
  const CString view = ArgumentText(expr, call, 2);
  table->SelectView(view);
  table->FilterRowsByCondition(condition, TRUE);
  return ObjectValue(table);
}

[[maybe_unused]] const bool g_registered = [] {
  RegisterBuiltin(kFnDSelectFill, SelectFill);
  RegisterBuiltin(kFnDCrossFill, CrossFill);
  RegisterBuiltin(kFnDFilterFill, FilterFill);
  return true;
}();

}  // namespace
}  // namespace formula_internal
