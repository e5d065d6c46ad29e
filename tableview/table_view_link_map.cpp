// The command map of the commands that reach other tables and subsystems: relation
// jumps, business windows, reports, imports and printing. What the document's view does
// around a body (the tree rebuilt, the database information stored) goes through the
// view's virtual operations.

#include "forms/designer/design_window.h"
#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "tableview/grid_view.h"
#include "tableview/table_view_link_ids.h"

namespace {
constexpr UINT IDS_REALLY_DELETE = 34274;          // 真的要删除？
constexpr UINT IDS_NO_INPUT_WINDOW_RIGHT = 34276;  // 你无权修改或增加录入窗口。
}  // namespace

void CGridView::MapLinkBodies() {
  auto table = [this] { return m_pGrid->GetTableDef(); };
  auto tableTest = [table](CCmdUI* ui) { ui->Enable(table() != nullptr); };

  // Relation jumps; 33105 lies inside the range but is no jump.
  MapCommandRange(ID_JUMP_FIRST, ID_JUMP_LAST, [this](UINT id) {
    if (const int index = JumpIndexOf(id); index >= 0) JumpToRelated(index);
  });
  MapUpdateRange(ID_JUMP_FIRST, ID_JUMP_LAST, [this](CCmdUI* ui) { ui->Enable(CanJumpToRelated()); });

  // Business windows by index: shown, designed, deleted.
  const UINT windows = static_cast<UINT>(kMaxBusinessWindows);
  MapCommandRange(ID_SHOW_BUSINESS_WINDOW, ID_SHOW_BUSINESS_WINDOW + windows - 1, [this](UINT id) {
    AutoSaveNow();
    OnShowBusinessWindow(static_cast<int>(id - ID_SHOW_BUSINESS_WINDOW));
  });
  MapCommandRange(ID_DESIGN_BUSINESS_WINDOW, ID_DESIGN_BUSINESS_WINDOW + windows - 1, [this](UINT id) {
    OnDesignBusinessWindow(static_cast<int>(id - ID_DESIGN_BUSINESS_WINDOW));
    StoreDatabaseInfo();
    SetModified(TRUE);
    SendCommand(ID_UPDATE_FAVOURITES);
  });
  MapCommandRange(ID_DELETE_BUSINESS_WINDOW, ID_DELETE_BUSINESS_WINDOW + windows - 1, [this, table](UINT id) {
    if (table() == nullptr || AfxMessageBox(IDS_REALLY_DELETE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!OnDeleteBusinessWindow(static_cast<int>(id - ID_DELETE_BUSINESS_WINDOW))) return;
    RebuildTableTree();
  });
  // New windows: the table's show in the tree, the database's are stored with it.
  MapCommand(ID_NEW_INPUT_WINDOW, [this] {
    if (DesignBusinessWindow(nullptr, kExistingOrNewInputWindow)) RebuildTableTree();
  });
  MapCommand(ID_NEW_QUERY_WINDOW, [this] {
    if (DesignBusinessWindow(nullptr, kNewQueryWindow)) RebuildTableTree();
  });
  MapCommand(ID_NEW_NAVIGATION_WINDOW, [this] {
    if (DesignBusinessWindow(nullptr, kNavigationWindow)) StoreDatabaseInfo();
  });
  MapCommand(ID_DESIGN_INPUT_WINDOW, [this, table] {
    COTableDef* t = table();
    if (t == nullptr || t->GetDatabase() == nullptr) return;
    if (!t->CanDesign(CString())) {
      AfxMessageBox(IDS_NO_INPUT_WINDOW_RIGHT);
      return;
    }
    if (OnDesignInputWindow()) RebuildTableTree();
  });
  MapUpdate(ID_DESIGN_INPUT_WINDOW, tableTest);

  // Reports.
  MapCommand(ID_NEW_REPORT, [this] {
    if (!OnNewReport()) return;
    RebuildTableTree();
    SetModified(TRUE);
  });
  MapUpdate(ID_NEW_REPORT, tableTest);
  MapCommand(ID_REPORT_LIST, [this] {
    if (!OnReportList()) return;
    RebuildTableTree();
    SetModified(TRUE);
  });
  MapUpdate(ID_REPORT_LIST, tableTest);
  MapCommandRange(ID_REPORT_FIRST, ID_REPORT_LAST, [this](UINT id) { OnOpenReport(ReportIndexOf(id)); });
  MapUpdateRange(ID_REPORT_FIRST, ID_REPORT_LAST, tableTest);
  MapCommand(ID_PRINT_RECORD_REPORT, this, &CGridView::OnPrintRecordReport);

  // Imports and printing.
  MapCommand(ID_IMPORT_TEXT, this, &CGridView::OnImportText);
  MapCommand(ID_IMPORT_DATABASE, this, &CGridView::OnImportDatabase);
  for (UINT id : {ID_IMPORT_TEXT, ID_IMPORT_DATABASE}) MapUpdate(id, [](CCmdUI* ui) { ui->Enable(TRUE); });
  // The autosave file is written before anything goes to the printer.
  MapCommand(ID_FILE_PRINT, [this, table] {
    AutoSaveNow();
    if (table() != nullptr) m_pGrid->PrintGrid();
  });
  MapUpdate(ID_FILE_PRINT, tableTest);
  // Started from this view, the preview offers the grid's own options.
  MapCommand(ID_FILE_PRINT_PREVIEW, [this] {
    if (m_pGrid->GetTableDef() != nullptr) m_pGrid->StartPreview(true);
  });
  MapUpdate(ID_FILE_PRINT_PREVIEW, tableTest);
}
