/*
 * Builds a one-line name prompt in code and checks the answer in two stages: the data exchange
 * moves the edit's text into m_name and limits its length, then OnOK refuses names by content.
 * Each refusal returns before EndDialog, so the dialog stays open for another try.
 */
#include "tabletools/rename_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/design_names.h"
#include "tabletools/tabletools_strings.h"

CRenameDlg::CRenameDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("重命名"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("名称:")));
  AddControl(row, kName, MakeQtChild<QLineEdit>())->setMaxLength(kMaxName);
  layout->addWidget(MakeLabel(QStringLiteral("注：如出现手形，请按右键。")));
  layout->addWidget(CreateOkCancelButtons());
}

void CRenameDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kName, m_name);
  DDV_MaxChars(dx, m_name, kMaxName);
}

void CRenameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    ShowMessage(IDS_ENTER_NAME);
    return;
  }
  if (m_pTable != nullptr) {
    // The result is both flag and message: zero lets the name pass, any other value goes to
    // ShowNameMessage together with the name.
    if (UINT refusal = CheckTableName(m_pTable->GetDatabase(), m_pTable, m_name)) {
      ShowNameMessage(refusal, m_name);
      return;
    }
  }
  EndDialog(IDOK);
}
