// Business windows and reports of the shown table: designing, deleting and opening them
// through the window designer and the report designer. The designers are the forms and
// reports subsystems'; these bodies make and register the designs and store the result.

#include <algorithm>
#include <memory>

#include "forms/designer/design_window.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/model/wnd_design_data.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/definitions.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "reports/model/reporter_data.h"
#include "reports/print/report_printer.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"
#include "reports/ui/report_list_dlg.h"
#include "tabletools/rename_dlg.h"
#include "tableview/grid_view.h"
#include "tableview/table_view_link_ids.h"

namespace {

constexpr UINT IDS_NO_RIGHT = 34145;                // 你无权进行此操作！
constexpr UINT IDS_NO_DELETE_WINDOW_RIGHT = 34012;  // 你没有权限删除录入窗口！
constexpr UINT IDS_NO_DESIGN_RIGHT = 34007;         // 你无权进行数据表设计。
constexpr UINT IDS_REPORT_NAME = 34293;             // 报表%d

// The report designer over `report` of `table`, with the rows `grid` shows; the edited
// copy replaces the report when the user closed it keeping the changes, which is what it
// tells (a save inside the designer stores the table itself).
bool RunReportDesigner(QWidget* parent, COTableDefCtrl* grid, COTableDef* table, CReporterData* report,
                       BOOL newReport) {
  CReportDesignDlg dialog(parent);
  dialog.m_pStoredReport = report;
  dialog.m_pWorkingCopy = report->Clone();
  dialog.m_pTableDef = table;
  dialog.m_filesFolder = grid->GetFilesFolder();
  dialog.UseGridLayout(grid);
  std::vector<int> rows;
  grid->GetRowRecordIndexes(rows);  // data rows only
  dialog.m_shownRecords.assign(rows.begin(), rows.end());
  dialog.m_currentRecord = std::max(grid->GetFocusRecordIndex(), 0);
  dialog.m_bAskAutoReport = newReport;
  dialog.DoModal();
  // Records printed by a condition, or as the grid showed them, stay the table's filter:
  // the grid shows it at once.
  if (dialog.GetCanvas()->HasFilteredTable()) grid->RefreshGrid();
  if (!dialog.m_bSaveOnClose || !dialog.m_pWorkingCopy) return false;
  report->TakeEdited(*dialog.m_pWorkingCopy, table->GetDatabase());
  return true;
}

}  // namespace

BOOL CGridView::DesignBusinessWindow(CWndDesignData* window, int kind) {
  COTableDef* table = m_pGrid->GetTableDef();
  if (table == nullptr) return FALSE;
  if (!::DesignBusinessWindow(this, table, window, kind, m_pGrid->GetFilesFolder())) return FALSE;
  if (kind != kNavigationWindow) m_pGrid->RefreshGrid();
  SetModified(TRUE);
  return TRUE;
}

std::vector<CGridView::BusinessWindowItem> CGridView::BusinessWindows() const {
  std::vector<BusinessWindowItem> items;
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return items;
  const auto room = static_cast<std::size_t>(kMaxBusinessWindows);
  if (CODatabase* db = table->GetDatabase()) {
    for (int i = 0; i < static_cast<int>(db->m_navigationWindows.size()) && items.size() < room; ++i)
      items.push_back({db->GetNavigationWindow(i), true, i});
  }
  for (int j = 0; j < static_cast<int>(table->m_inputWindows.size()) && items.size() < room; ++j)
    items.push_back({table->GetInputWindow(j, FALSE), false, j});
  return items;
}

void CGridView::OnDesignBusinessWindow(int index) {
  if (m_pGrid->GetTableDef() == nullptr || index < 0) return;
  const std::vector<BusinessWindowItem> windows = BusinessWindows();
  if (index >= static_cast<int>(windows.size())) {
    // A place past the table's windows makes a new input window.
    DesignBusinessWindow(nullptr, kExistingOrNewInputWindow);
    return;
  }
  const BusinessWindowItem& item = windows[static_cast<std::size_t>(index)];
  auto* window = DynamicDowncast<CWndDesignData>(item.window);
  if (window == nullptr) return;
  DesignBusinessWindow(window, item.shared ? kNavigationWindow : kExistingOrNewInputWindow);
}

BOOL CGridView::OnShowBusinessWindow(int index) {
  const std::vector<BusinessWindowItem> windows = BusinessWindows();
  if (index < 0 || index >= static_cast<int>(windows.size())) return FALSE;
  return m_pGrid->ShowInputWindowDesign(windows[static_cast<std::size_t>(index)].window);
}

BOOL CGridView::OnDeleteBusinessWindow(int index) {
  COTableDef* table = m_pGrid->GetTableDef();
  const std::vector<BusinessWindowItem> windows = BusinessWindows();
  if (table == nullptr || index < 0 || index >= static_cast<int>(windows.size())) return FALSE;
  const BusinessWindowItem& item = windows[static_cast<std::size_t>(index)];
  if (item.shared) {
    CODatabase* db = table->GetDatabase();
    if (!db->IsCurrentUserAdministrator()) {
      AfxMessageBox(IDS_NO_RIGHT);
      return FALSE;
    }
    db->DeleteNavigationWindow(item.index);
    StoreDatabaseInfo();
    // The document has to be saved for the deletion to last.
    SetModified(TRUE);
    return TRUE;
  }
  if (!table->CanDesign(CString())) {
    AfxMessageBox(IDS_NO_DELETE_WINDOW_RIGHT);
    return FALSE;
  }
  if (!table->DeleteInputWindow(item.index)) return FALSE;
  table->SaveTableDef();
  SetModified(TRUE);
  return TRUE;
}

BOOL CGridView::OnDesignInputWindow() {
  COTableDef* table = m_pGrid->GetTableDef();
  if (table == nullptr) return FALSE;
  // The window and its formulas are part of the table's definition: designing them needs
  // the right to design the table, as the message says.
  if (!table->CanDesign(CString())) {
    AfxMessageBox(IDS_NO_DESIGN_RIGHT);
    return FALSE;
  }
  CWndDesignDataBase* base = table->GetInputWindow(0, FALSE);
  auto* window = DynamicDowncast<CWndDesignData>(base);
  // A new window joins the table once the designer has closed, so that nothing is noted
  // to be written while the user is waited for.
  std::unique_ptr<CWndDesignData> made;
  if (base == nullptr) {
    made = std::make_unique<CWndDesignData>();
    made->SetAuthor(SessionAuthor(table->GetDatabase()));
    made->SetTable(table);
    window = made.get();
    window->GenerateInputWindow();
  }
  if (window == nullptr) return FALSE;
  window->m_filesFolder = m_pGrid->GetFilesFolder();
  RunWindowDesigner(this, table, window);
  if (made) table->AddInputWindow(std::move(made));
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
  return TRUE;
}

BOOL CGridView::OnNewReport() {
  COTableDef* table = m_pGrid->GetTableDef();
  if (table == nullptr) return FALSE;
  if (!table->CanDesign(CString())) {
    AfxMessageBox(IDS_NO_RIGHT);
    return FALSE;
  }
  const CString preset =
      FormatString(LoadResString(IDS_REPORT_NAME).GetString(), static_cast<int>(table->m_reports.size()) + 1);
  CRenameDlg prompt(this);
  prompt.m_name = preset;
  if (prompt.DoModal() != IDOK) return FALSE;
  auto made = std::make_unique<CReporterData>();
  made->SetAuthor(SessionAuthor(table->GetDatabase()));
  made->CreateDefaultBands();
  made->SetName(prompt.m_name.IsEmpty() ? preset : prompt.m_name);
  CReporterData* report = made.get();
  table->AddReport(std::move(made));
  RunReportDesigner(this, m_pGrid, table, report, TRUE);
  // The new report stays, with its default bands when the design was not saved.
  table->SaveTableDef();
  SetModified(TRUE);
  return TRUE;
}

void CGridView::OnOpenReport(int index) {
  COTableDef* table = m_pGrid->GetTableDef();
  if (table == nullptr || index < 0) return;
  auto* report = DynamicDowncast<CReporterData>(table->GetReport(index));
  if (report == nullptr) return;
  // The designer edits a copy: a user who may not design the table keeps nothing of it,
  // and a report closed unchanged leaves the document as it was.
  const std::unique_ptr<CReporterData> stored = report->Clone();
  CODatabase* database = table->GetDatabase();
  const std::uint64_t before = database != nullptr ? database->GetChangeGeneration() : 0;
  const bool kept = RunReportDesigner(this, m_pGrid, table, report, FALSE);
  const bool storedInside = database != nullptr && database->GetChangeGeneration() != before;
  if (!table->CanDesign(CString())) {
    report->CopyFrom(*stored);
    // A save inside the designer stored the table: the report as it was goes back there.
    if (storedInside) table->SaveTableDef();
    return;
  }
  if (!kept) return;
  table->SaveTableDef();
  SetModified(TRUE);
}

BOOL CGridView::OnReportList() {
  COTableDef* table = m_pGrid->GetTableDef();
  if (table == nullptr) return FALSE;
  if (!table->CanDesign(CString())) {
    AfxMessageBox(IDS_NO_DELETE_WINDOW_RIGHT);
    return FALSE;
  }
  CReportListDlg dialog(this);
  dialog.m_pTableDef = table;
  dialog.DoModal();
  if (!dialog.m_changed) return FALSE;
  table->SaveTableDef();
  return TRUE;
}

void CGridView::OnPrintRecordReport() {
  COTableDef* table = m_pGrid->GetTableDef();
  auto* report = table != nullptr ? DynamicDowncast<CReporterData>(table->GetReport(0)) : nullptr;
  if (report == nullptr) return;
  CReportPrinter printer;
  printer.SetReportData(report);
  printer.SetTableDef(table);
  // Pictures the report names lie in the document's files folder, as in the designer.
  printer.SetFilesFolder(m_pGrid->GetFilesFolder());
  printer.SetCurrentRecord(std::max(m_pGrid->GetFocusRecordIndex(), 0));
  printer.PrintReport(nullptr, TRUE, this);
  if (printer.HasFilteredTable()) m_pGrid->RefreshGrid();
}
