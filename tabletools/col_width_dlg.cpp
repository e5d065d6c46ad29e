/*
 * Asks for one whole-number width, and gives the caller the marker -1 when the best-fit button
 * ends the dialog instead of OK.
 */
#include "tabletools/col_width_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"

CColWidthDlg::CColWidthDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("列宽"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("列宽:")));
  AddControl(row, kWidth, MakeQtChild<QLineEdit>());
  auto* best = AddControl(row, kBestFit, MakeQtChild<QPushButton>(QStringLiteral("最佳列宽")));
  connect(best, &QPushButton::clicked, this, [this] { OnBestFit(); });
  layout->addWidget(CreateOkCancelButtons());
}

void CColWidthDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kWidth, m_width); }

void CColWidthDlg::OnBestFit() {
  // The member and the edit both get -1 before the dialog ends, so a later read of the edit would
  // not bring back the number typed before.
  m_width = -1;
  UpdateData(FALSE);
  EndDialog(IDOK);
}
