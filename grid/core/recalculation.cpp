#include "grid/core/recalculation.h"

#include "formula/formula_variables.h"
#include "grid/core/table_layout.h"
#include "grid/core/table_statistics.h"
#include "model/column_recompute.h"
#include "model/table_def.h"
#include "model/user.h"

namespace {

// Whether FormatCellText(record, TRUE) of `field` computes and writes back exactly what
// GetCellNumber(record, 0) does: a number or date column (the texts it makes are not
// kept), of a table whose results stay in memory (no record to write through), that the
// user may see (a hidden one shows stars and computes nothing).
bool ComputesAsNumber(COTableDef* table, COField* field) {
  const FieldType type = field->GetType();
  return (IsNumberFieldType(type) || type == kFieldDateTime) && !table->IsDatabaseBacked() &&
         table->GetFieldRight(field->GetName()) != kRightStarHide;
}

// Computes the column formula of `field` on the records of the rows first .. end - 1 in
// row order: each run of consecutive records at once (a block of rows at a time where it
// can), as computing them one by one would.
void ComputeRecordRuns(COField* field, const CTableLayout& layout, int first, int end) {
  int runFirst = -1, runLast = -2;
  for (int row = first; row < end; ++row) {
    const int record = layout.RecordOfRow(row);
    if (record < 0) continue;
    if (record == runLast + 1) {
      runLast = record;
      continue;
    }
    RecomputeColumnRows(field, runFirst, runLast);
    runFirst = runLast = record;
  }
  RecomputeColumnRows(field, runFirst, runLast);
}

}  // namespace

bool RecalculateTable(COTableDef* table, const CTableLayout& layout, CTableStatistics& statistics,
                      bool computeCells) {
  if (!table || table->m_pauseCalculation) return false;
  FormulaVariableCache::RemoveAll();
  if (computeCells) {
    const int firstSummary = layout.FirstSummaryRow();
    CFormulaOperation operation;
    for (int col = 1; col < layout.ColumnCount(); ++col) {
      COField* field = table->GetField(layout.FieldOfColumn(col));
      if (!field || field->GetFormula().IsEmpty()) continue;
      if (ComputesAsNumber(table, field)) {
        ComputeRecordRuns(field, layout, layout.HeaderRows(), firstSummary);
        continue;
      }
      for (int row = layout.HeaderRows(); row < firstSummary; ++row) {
        const int record = layout.RecordOfRow(row);
        if (record >= 0) field->FormatCellText(record, TRUE);
      }
    }
    // Cell formulas live in the rows' information; only rows that have some are visited.
    for (int row = layout.HeaderRows(); row < firstSummary; ++row) {
      const int record = layout.RecordOfRow(row);
      if (record < 0 || !table->HasRowAttributes(record, TRUE)) continue;
      for (int col = 1; col < layout.ColumnCount(); ++col) {
        COField* field = table->GetField(layout.FieldOfColumn(col));
        if (field && !field->GetCellFormula(record).IsEmpty()) field->FormatCellText(record, FALSE);
      }
    }
    table->EvaluateHiddenRowFormulas();
  }
  statistics.Recalculate(table, layout.FromRecordList() ? &layout.BodyRecords() : nullptr);
  return true;
}
