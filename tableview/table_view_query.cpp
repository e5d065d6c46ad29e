// The view's commands that summarise or query the shown table: the group statistics
// table, the query window, the record window's columns, and the formula commands whose
// right the view checks before the grid runs them.

#include <memory>
#include <vector>

#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tabletools/grid_dialog_runs.h"
#include "tabletools/ops/group_stat_table.h"
#include "tableview/grid_view.h"
#include "grid/long_operation.h"

namespace {

constexpr UINT IDS_NO_RECORD_WINDOW_RIGHT = 34011;
constexpr UINT IDS_NO_FORMULA_RIGHT = 34016;
constexpr UINT IDS_OPERATION_FAILED = 34301;
constexpr UINT IDS_GROUP_STATISTICS_RUNNING = 34312;  // 正在分组......

// The dialog's lists start as copies of the table's group statistics settings; the
// command never writes them back.
GroupStatChoice ChoiceOf(const COTableDef& table) {
  GroupStatChoice choice;
  choice.groupFields = table.m_groupFields;
  for (int unit : table.m_dateUnits) choice.dateUnits.push_back(static_cast<UINT>(unit));
  choice.statFields = table.m_statFields;
  choice.statKeywords = table.m_statKinds;
  choice.sortMode = table.m_groupSort;
  choice.subtotalCaption = table.m_subtotalLabel;
  choice.totalCaption = table.m_totalLabel;
  return choice;
}

}  // namespace

BOOL CGridView::OnGroupStatistics() {
  CODatabase* db = GetDatabase();
  COTableDef* table = m_pGrid->GetTableDef();
  if (db == nullptr || table == nullptr) return FALSE;
  GroupStatChoice choice = ChoiceOf(*table);
  if (!EditGroupStatChoice(this, table, choice)) return FALSE;
  if (choice.statFields.empty()) {
    // Nothing to count: the rows are only put in group order, always ascending (the
    // dialog's order only says whether to sort). The table is not saved for it.
    if (choice.sortMode == -1 || choice.groupFields.empty()) return FALSE;
    table->SortRows(choice.groupFields[0], 0, -1, TRUE);
    for (std::size_t i = 1; i < choice.groupFields.size(); ++i)
      table->SortWithinGroups(choice.groupFields[i - 1], choice.groupFields[i], TRUE);
    m_pGrid->RefreshGrid();
    AnnounceTableChange(table, FALSE);
    return FALSE;
  }
  std::unique_ptr<COTableDef> result;
  bool cancelled = false;
  {
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_GROUP_STATISTICS_RUNNING));
    result = BuildGroupStatTable(table, &choice.groupFields, &choice.dateUnits, &choice.statFields,
                                 &choice.statKeywords, choice.subtotalCaption, choice.totalCaption,
                                 choice.sortMode, operation.Progress());
    cancelled = operation.WasCancelled();
  }
  // A sorting build has put the shown table's rows in group order (also when it was
  // cancelled while it read the groups).
  const bool sorted = choice.sortMode != -1;
  if (cancelled) {
    if (sorted) AnnounceTableChange(table, FALSE);
    if (sorted && m_pGrid->GetTableDef() == table) m_pGrid->RefreshGrid();
    return FALSE;
  }
  if (result == nullptr) {
    AfxMessageBox(IDS_OPERATION_FAILED);
    return FALSE;
  }
  if (sorted) AnnounceTableChange(table, FALSE);
  if (AddNewTable(std::move(result))) return TRUE;
  if (sorted && m_pGrid->GetTableDef() == table) m_pGrid->RefreshGrid();
  return FALSE;
}

void CGridView::OnQueryWindow() {
  COTableDef* table = m_pGrid->GetTableDef();
  if (table == nullptr) return;
  RunQueryDialog(this, table);
  // Whatever the window did (it edits rows and may save a query as a table).
  if (m_pGrid->GetTableDef() == table) m_pGrid->RefreshGrid();
}

void CGridView::OnDefineRecordWindow() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_RECORD_WINDOW_RIGHT);
  if (table == nullptr || !DefineRecordWindow(this, table)) return;
  table->SaveTableDef();
  SetModified(TRUE);
}

void CGridView::OnColumnFormula() {
  if (TableWithRight(&COTableDef::CanDesign, IDS_NO_FORMULA_RIGHT) == nullptr) return;
  const std::uint64_t before = ChangeCount();
  m_pGrid->CCmdTarget::SendCommand(ID_COLUMN_FORMULA);
  if (ChangeCount() != before) SetModified(TRUE);
}

void CGridView::OnCellFormula() {
  if (TableWithRight(&COTableDef::CanDesign, IDS_NO_FORMULA_RIGHT) == nullptr) return;
  m_pGrid->CCmdTarget::SendCommand(ID_CELL_FORMULA);
}
