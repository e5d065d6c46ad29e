/*
 * Prompts for a separator; the exchange caps its length and OnOK refuses an empty text, so
 * together they leave exactly one character in m_separator when the dialog ends with IDOK.
 */
#include "tabletools/separator_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CSeparatorDlg::CSeparatorDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("请输入分隔符号：")));
  AddControl(row, kSeparator, MakeQtChild<QLineEdit>());
  layout->addWidget(CreateOkCancelButtons());
}

void CSeparatorDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSeparator, m_separator);
  DDV_MaxChars(dx, m_separator, 1);
}

void CSeparatorDlg::OnOK() {
  // The exchange must run before the test below, because until then m_separator holds the earlier
  // value, not the typed one.
  if (!UpdateData(TRUE)) return;
  if (m_separator.IsEmpty()) {
    ShowMessage(IDS_ENTER_SEPARATOR);
    return;
  }
  EndDialog(IDOK);
}
