#include "tabletools/ops/condition_rows.h"

#include "formula/formula_batch.h"
#include "model/formula_hook.h"
#include "model/table_def.h"

std::vector<int> RowsWhereConditionHolds(COTableDef* table, const CString& condition, std::size_t limit) {
  std::vector<int> rows;
  if (table == nullptr || condition.IsEmpty() || table->GetFieldCount() == 0) return rows;
  const int count = table->GetRowCount(TRUE);
  // One batch: a variable in the condition is asked once, not once per row.
  CFormulaBatch batch;
  CRowFormula test(table, CString(), condition);
  table->UpdateBarredRows();
  for (int row = 0; row < count && rows.size() < limit; ++row) {
    if (!table->IsRowBarred(row) && test.Holds(row)) rows.push_back(row);
  }
  return rows;
}
