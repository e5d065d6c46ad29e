/*
 * Lists the reports of one table and lets the user rename or delete them straight in that table.
 * FillList writes one line per report in index order, so a line's row is also the report's index,
 * and ChosenReport relies on that to turn the current row back into a report. OnDelete and
 * OnRename both start from ChosenReport, change the table at once and set m_changed, which the
 * caller can read after the dialog closes.
 */
#include "reports/ui/report_list_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "model/design_links.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "reports/ui/report_dialogs.h"
#include "reports/ui/report_ui_ids.h"
#include "tabletools/rename_dlg.h"

namespace {

constexpr UINT IDS_CHOOSE_REPORT = 34115;  // 请选择报表！

}  // namespace

CReportListDlg::CReportListDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(ReportUiText(IDD, "caption"));
  auto* grid = MakeQtChild<QGridLayout>(this);
  grid->addWidget(MakeQtChild<QLabel>(ReportUiText(IDD, kList)), 0, 0);
  auto* list = MakeQtChild<QListWidget>(this);
  SetControlId(list, kList);
  grid->addWidget(list, 1, 0, 4, 1);
  int row = 1;
  for (UINT id : {kRename, kDelete, kClose}) {
    auto* button = MakeQtChild<QPushButton>(ReportUiText(IDD, id), this);
    SetControlId(button, id);
    grid->addWidget(button, row++, 1);
  }
  // The list spans rows 1 to 4 and the buttons take 1 to 3, so the stretch on row 4 puts spare
  // height below the buttons.
  grid->setRowStretch(4, 1);
  connect(GetDlgItem<QPushButton>(kRename), &QPushButton::clicked, this, [this] { OnRename(); });
  connect(GetDlgItem<QPushButton>(kDelete), &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(GetDlgItem<QPushButton>(kClose), &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
  resize(360, 260);
}

void CReportListDlg::FillList() {
  auto* list = GetDlgItem<QListWidget>(kList);
  list->clear();
  if (!m_pTableDef) return;
  // GetReport returns null past the last report, which ends the loop.
  for (int i = 0; CReporterDataBase* report = m_pTableDef->GetReport(i); ++i)
    list->addItem(ToQString(report->GetName()));
}

BOOL CReportListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillList();
  auto* list = GetDlgItem<QListWidget>(kList);
  if (list->count() > 0) list->setCurrentRow(0);
  GetDlgItem(kDelete)->setEnabled(list->count() > 0);
  return TRUE;
}

CReporterDataBase* CReportListDlg::ChosenReport() const {
  const int row = GetDlgItem<QListWidget>(kList)->currentRow();
  // A row of -1 means that no line is current and must not reach GetReport.
  CReporterDataBase* report = m_pTableDef && row >= 0 ? m_pTableDef->GetReport(row) : nullptr;
  if (!report) AfxMessageBox(IDS_CHOOSE_REPORT, MB_OK | MB_ICONEXCLAMATION);
  return report;
}

void CReportListDlg::OnDelete() {
  CReporterDataBase* report = ChosenReport();
  if (!report) return;
  auto* list = GetDlgItem<QListWidget>(kList);
  const int row = list->currentRow();
  if (AfxMessageBox(IDS_REALLY_DELETE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_pTableDef->DeleteReport(report);
  m_changed = TRUE;
  // takeItem gives up the list's ownership of the item, so the temporary unique_ptr deletes it.
  std::unique_ptr<QListWidgetItem>(list->takeItem(row));  // the line goes with its report
  if (list->count() == 0) GetDlgItem(kDelete)->setEnabled(false);
}

void CReportListDlg::OnRename() {
  CReporterDataBase* report = ChosenReport();
  if (!report) return;
  auto* list = GetDlgItem<QListWidget>(kList);
  const int row = list->currentRow();
  CRenameDlg rename(this);
  rename.m_name = report->GetName();
  if (rename.DoModal() != IDOK || rename.m_name.IsEmpty() || rename.m_name == report->GetName()) return;
  report->SetName(rename.m_name);
  m_changed = TRUE;
  // Refilling clears the list and its selection, so the remembered row is selected again; renaming
  // does not move the report.
  FillList();
  list->setCurrentRow(row);
}
