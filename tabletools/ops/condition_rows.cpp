#include "tabletools/ops/condition_rows.h"

#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "model/formula_hook.h"
#include "model/table_def.h"

std::vector<int> RowsWhereConditionHolds(COTableDef* table, const CString& condition, std::size_t limit) {
  std::vector<int> rows;
  if (table == nullptr || condition.IsEmpty() || table->GetFieldCount() == 0) return rows;
  const int count = table->GetRowCount(TRUE);
  // One batch: a variable in the condition is asked once, not once per row.
  CFormulaBatch batch;
  table->UpdateBarredRows();
  // The user's condition: a column hidden from him is none (an unknown reference fails).
  CDBExpression test(table, 0);
  test.m_pDatabase = table->GetDatabase();
  for (int row = 0; row < count && rows.size() < limit; ++row) {
    if (table->IsRowBarred(row)) continue;
    test.m_nRow = row;
    FormulaValue value;
    if (test.Evaluate(condition, value) && value.IsNumber() && value.m_dNumber == 1) rows.push_back(row);
  }
  return rows;
}
