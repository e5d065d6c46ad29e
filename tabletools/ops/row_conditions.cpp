/*
 * Runs a condition formula on table rows and reduces each outcome to flags through one classifier;
 * the many-row form opens its own formula batch, the one-row form leaves that to its caller.
 */
#include "tabletools/ops/row_conditions.h"

#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "model/table_def.h"

namespace ops_internal {

namespace {

// A failed evaluation sets no flag, whatever `value` holds; the number 1 sets both flags, 2 only
// kConditionTrue, 0 neither.
ConditionResult Classify(int ok, const FormulaValue& value) {
  if (!ok) return 0;
  ConditionResult result = 0;
  if (value.IsNumber() && value.m_dNumber == 1) result |= kConditionHolds;
  if (value.m_dNumber != 0) result |= kConditionTrue;
  return result;
}

}  // namespace

ConditionResult EvaluateOnRow(COTableDef* table, const CString& condition, int row) {
  CDBExpression expression(table, row);
  expression.m_pDatabase = table->GetDatabase();
  FormulaValue value;
  return Classify(expression.Evaluate(condition, value), value);
}

std::vector<ConditionResult> EvaluateOnRows(COTableDef* table, const CString& condition, int rows,
                                            const OpsProgress& progress) {
  CFormulaBatch batch;
  std::vector<ConditionResult> results;
  results.reserve(static_cast<std::size_t>(rows > 0 ? rows : 0));
  CDBExpression expression(table, 0);
  expression.m_pDatabase = table->GetDatabase();
  CProgressTicker ticker(progress, static_cast<std::uint64_t>(rows > 0 ? rows : 0));
  for (int row = 0; row < rows; ++row) {
    // A stop leaves fewer results than rows, which is how DeleteRowsByScope knows to delete
    // nothing.
    if (!ticker.Tick(static_cast<std::uint64_t>(row))) break;
    expression.m_nRow = row;
    FormulaValue value;
    results.push_back(Classify(expression.Evaluate(condition, value), value));
  }
  return results;
}

}  // namespace ops_internal
