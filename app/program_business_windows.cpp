#include "app/program_business_windows.h"

#include <QApplication>

#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_runtime.h"
#include "forms/runtime/field_editors.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "reports/model/reporter_data.h"
#include "reports/print/report_printer.h"
#include "reports/ui/report_design_dlg.h"
#include "tabletools/grid_dialog_runs.h"

namespace {

QWidget* ActiveWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// The current record, as every record report prints: on the printer the print dialog
// picks, pictures from the document's files folder.
void PrintRecord(COTableDef* table, CReporterDataBase* report, int record, const CString& filesFolder) {
  if (!table || !DynamicDowncast<CReporterData>(report)) return;
  PrintCurrentRecordReport(table, report->GetName(), record, filesFolder, ActiveWindow());
}

// The report designer on a copy of the report, in print preview over the rows of the
// window's result grid; the copy's changes are kept when the user may design the table
// and answered Yes to keeping them.
void PreviewRows(COTableDef* table, CReporterDataBase* base, const CString& filesFolder,
                 const std::vector<int>& rows, int focusRecord) {
  auto* report = DynamicDowncast<CReporterData>(base);
  if (!table || !report) return;
  CReportDesignDlg dialog(ActiveWindow());
  dialog.m_pStoredReport = report;
  dialog.m_pWorkingCopy = report->Clone();
  dialog.m_pTableDef = table;
  dialog.m_filesFolder = filesFolder;
  dialog.m_currentRecord = focusRecord;
  dialog.m_shownRecords.assign(rows.begin(), rows.end());
  dialog.m_bPreviewAtStart = TRUE;
  dialog.m_presetPrintRange = kPrintShown;
  DesignStoredReport(dialog);
}

// The record picked in the query dialog over `table`, -1 when none was picked.
int PickRecordByQuery(QWidget* parent, COTableDef* table) {
  int picked = -1;
  return RunQueryDialog(parent, table, &picked) ? picked : -1;
}

// The text of the cell chosen in the candidate picker; false when the user cancelled or
// chose no cell (an empty table or no focus cell).
bool PickCandidateText(QWidget* parent, COTableDef* table, const CString& view, CString* text) {
  int record = -1;
  CString field;
  if (!PickTableCandidate(parent, table, view, &record, &field) || record < 0 || field.IsEmpty())
    return false;
  table->GetCellText(field, record, text, 0);
  return true;
}

}  // namespace

void RunBusinessWindow(QWidget* parent, CODatabase* database, COTableDef* table, CWndDesignDataBase* design,
                       int record, const CString& filesFolder) {
  auto* window = DynamicDowncast<CWndDesignData>(design);
  if (!window) return;
  (void)table;  // the design carries its own table (none for a navigation window)
  if (!filesFolder.IsEmpty()) window->m_filesFolder = filesFolder;
  window->m_record = record;
  CWndRunDlg host(parent);
  host.m_database = database;
  host.m_design = window;
  host.DoModal();
}

BOOL ShowGridInputWindow(COTableDefCtrl* grid, const CString& name) {
  return grid != nullptr && grid->ShowInputWindowByName(name);
}

void InstallBusinessWindowReports(bool install) {
  if (!install) {
    SetWndReportHooks({});
    return;
  }
  CWndReportHooks hooks;
  hooks.printRecord = PrintRecord;
  hooks.previewRows = PreviewRows;
  SetWndReportHooks(std::move(hooks));
}

void InstallBusinessWindowDialogs(bool install) {
  SetWndQueryDialog(install ? WndQueryDialog(PickRecordByQuery) : WndQueryDialog());
  SetTablePickDialog(install ? TablePickDialog(PickCandidateText) : TablePickDialog());
}
