#include "grid/core/recalculation.h"

#include "formula/formula_variables.h"
#include "grid/core/table_layout.h"
#include "grid/core/table_statistics.h"
#include "model/table_def.h"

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
  statistics.Recalculate(table);
  return true;
}
