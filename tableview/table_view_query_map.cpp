// The command map of the view's summarising and query commands (table_view_query.cpp).

#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "platform/ui/cmd_ui.h"
#include "tableview/grid_view.h"
#include "tableview/table_view_ids.h"

// Registers the summarising and query commands with their enabling tests, which look only at the
// shown table and, for the cell formula, the focus cell. Group statistics is wrapped so that a
// table it builds is also filed in the tree.
void CGridView::MapQueryBodies() {
  auto tableTest = [this](CCmdUI* ui) { ui->Enable(m_pGrid->GetTableDef() != nullptr); };
  MapCommand(ID_GROUP_STATISTICS, [this] {
    // FALSE also covers a run that only sorted the shown table's rows.
    if (!OnGroupStatistics()) return;
    if (COTableDef* table = m_pGrid->GetTableDef()) FileNewTable(table, Filing::selectedFolder);
  });
  MapUpdate(ID_GROUP_STATISTICS, tableTest);
  MapCommand(ID_QUERY_WINDOW, this, &CGridView::OnQueryWindow);
  MapCommand(ID_DEFINE_RECORD_WINDOW, this, &CGridView::OnDefineRecordWindow);
  MapUpdate(ID_DEFINE_RECORD_WINDOW, tableTest);
  MapCommand(ID_COLUMN_FORMULA, this, &CGridView::OnColumnFormula);
  MapUpdate(ID_COLUMN_FORMULA, tableTest);
  MapCommand(ID_CELL_FORMULA, this, &CGridView::OnCellFormula);
  MapUpdate(ID_CELL_FORMULA, [this](CCmdUI* ui) {
    ui->Enable(m_pGrid->GetTableDef() != nullptr && m_pGrid->IsValid(m_pGrid->GetFocusCell()));
  });
}
