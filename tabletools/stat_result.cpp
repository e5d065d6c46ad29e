/*
 * Shows a computed statistics table in a grid and stores a copy of it in the source table's
 * database. ShowStatResult binds the table and then widens columns to fit the measured texts;
 * SaveStatResult clones the table, asks for a name and hands the clone over, so the result itself
 * does not join the database.
 */
#include "tabletools/stat_result.h"

#include <algorithm>

#include "grid/grid_cell_base.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/ui/measure_dc.h"
#include "tabletools/dialog_util.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/tabletools_strings.h"

bool SaveStatResult(QWidget* parent, COTableDef* source, const COTableDef* result) {
  CODatabase* database = source != nullptr ? source->GetDatabase() : nullptr;
  if (database == nullptr) return false;
  if (result == nullptr) {
    ShowMessage(IDS_NO_QUERY_RESULT);
    return false;
  }
  std::unique_ptr<COTableDef> copy = result->Clone();
  if (!copy) return false;
  CNewTableNameDlg dlg(parent);
  dlg.m_database = database;
  // The prompt gets a plain pointer while copy keeps ownership; a cancel drops the clone when the
  // function returns.
  dlg.m_table = copy.get();
  // With 4 tables in the database the prompt proposes number 5.
  dlg.m_name = FormatResString(IDS_NEW_TABLE_NUMBERED, database->GetTableCount() + 1);
  if (dlg.DoModal() != IDOK) return false;
  copy->SetTableName(dlg.m_name);
  return database->AddNewTable(std::move(copy)) != FALSE;
}

void ShowStatResult(COTableDefCtrl* grid, COTableDef* result) {
  grid->SetTableDef(result, 0);
  if (result == nullptr) return;
  // Each text measured as its cell draws it (the heading in the heading's font): a cell's
  // extent is its field's width, not its text. The heading and the first rows, then the
  // summary rows below them.
  CMeasureDC dc(grid->viewport());
  const int rows = grid->GetRowCount();
  const int firstRows = std::min(rows, grid->GetFixedRowCount() + COTableDefCtrl::kAutoWidthRows);
  // The larger value keeps rows from being measured twice. With 30 rows, firstRows 20 and summary
  // rows from 28, rows 20 to 27 are skipped; if the summary rows began at 15, the second loop
  // would still start at 20.
  const int summaryFrom = std::max(firstRows, grid->GetLayout().FirstSummaryRow());
  for (int col = 1; col < grid->GetColumnCount(); ++col) {
    int width = 0;
    auto measure = [&](int row) {
      if (CGridCellBase* cell = grid->GetCell(row, col))
        width = std::max<int>(width, cell->GetTextExtent(cell->GetText(), &dc).cx);
    };
    for (int row = 0; row < firstRows; ++row) measure(row);
    for (int row = summaryFrom; row < rows; ++row) measure(row);
    // The cap comes before the comparison, so a very long text widens a column to kMaxAutoWidth at
    // most, and a column already wider keeps its width.
    width = std::min(width, COTableDefCtrl::kMaxAutoWidth);
    if (width > grid->GetColumnWidth(col)) grid->SetColumnWidth(col, width);
  }
}
