// Row visibility and row locks of the formula's table (ROWVISIBLE, SHOWALL, SHOWROW,
// HIDEROW, LOCKALL, LOCKROW, UNLOCKROW) and the related row of another table
// (GETRELATIONROW). The condition functions set every row's flag, so each call replaces
// the state of all rows; the condition is parsed once per call.

#include "formula/builtin_helpers.h"
#include "formula/formula_batch.h"
#include "formula/row_condition.h"
#include "model/database.h"
#include "model/related_rows.h"
#include "model/table_def.h"

namespace formula_internal {
namespace {

constexpr short kFnRowVisible = 2116;
constexpr short kFnIsVisible = 2117;
constexpr short kFnGetRelationRow = 2140;
constexpr short kFnShowAll = 2141;
constexpr short kFnShowRow = 2142;
constexpr short kFnHideRow = 2143;
constexpr short kFnLockAll = 2144;
constexpr short kFnLockRow = 2145;
constexpr short kFnUnlockRow = 2146;

FormulaValue RowVisible(CDBExpression& expr, const FormulaNode* call) {
  COTableDef* table = nullptr;
  const int row = Truncate(ArgumentAndTable(expr, call, table).m_dNumber);
  if (!table) return FormulaValue::Number(1);
  // A row barred to the current user is not shown to him whatever its filter mark.
  return FormulaValue::Number(table->IsRowFiltered(row) || !IsReadableRow(table, row) ? 0 : 1);
}

// SHOWALL and LOCKALL do not evaluate their argument.
FormulaValue AllRows(CDBExpression& expr, const FormulaNode* call) {
  if (COTableDef* table = expr.m_pTableDef) {
    if (call->m_nCode == kFnShowAll)
      table->ShowAllRows(TRUE);
    else
      table->PickAllRows(1);
  }
  return FormulaValue::Number(0);
}

FormulaValue RowsByCondition(CDBExpression& expr, const FormulaNode* call) {
  const CString condition = EvaluateArgument(expr, call).m_strText;
  COTableDef* table = expr.m_pTableDef;
  if (!table) return FormulaValue::Number(0);
  const short code = call->m_nCode;
  CFormulaBatch batch;
  CRowCondition test(table, condition);
  const int rows = table->GetRowCount(TRUE);
  for (int row = 0; row < rows; ++row) {
    const bool holds = test.Holds(row);
    switch (code) {
      case kFnShowRow: table->SetRowsFiltered(row, row, holds ? 0 : 1); break;
      case kFnHideRow: table->SetRowsFiltered(row, row, holds ? 1 : 0); break;
      case kFnLockRow: table->SetRowsPicked(row, row, holds ? 1 : 0); break;
      default: table->SetRowsPicked(row, row, holds ? 0 : 1); break;  // UNLOCKROW
    }
  }
  return FormulaValue::Number(0);
}

// (otherTable, row[, nth]): the nth row (from 1) of the other table whose relation fields
// hold the values of `row` of the formula's table (COTableDef::FindRelatedRow, which
// relates no barred row and joins through no hidden column); -1 when none.
FormulaValue GetRelationRow(CDBExpression& expr, const FormulaNode* call) {
  const FormulaValue none = FormulaValue::Number(-1);
  if (!ListArguments(call) || !expr.m_pDatabase) return none;
  COTableDef* other = expr.m_pDatabase->FindTableToRead(ArgumentText(expr, call, 0));
  const int row = ArgumentInt(expr, call, 1);
  if (!other || row < 0 || !expr.m_pTableDef) return none;
  const int nth = ArgumentCount(call) >= 3 ? ArgumentInt(expr, call, 2) : 1;
  return FormulaValue::Number(expr.m_pTableDef->FindRelatedRow(other->GetName(), row, nth));
}

[[maybe_unused]] const bool g_builtinsRowsRegistered = [] {
  RegisterBuiltin(kFnRowVisible, RowVisible);
  RegisterBuiltin(kFnIsVisible, RowVisible);
  RegisterBuiltin(kFnShowAll, AllRows);
  RegisterBuiltin(kFnLockAll, AllRows);
  for (short code : {kFnShowRow, kFnHideRow, kFnLockRow, kFnUnlockRow})
    RegisterBuiltin(code, RowsByCondition);
  RegisterBuiltin(kFnGetRelationRow, GetRelationRow);
  return true;
}();

}  // namespace
}  // namespace formula_internal
