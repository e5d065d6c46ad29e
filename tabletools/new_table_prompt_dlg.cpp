/*
 * Asks whether to design the new table and stops asking once the user has ticked the box.
 * ShouldAsk reads the profile entry before the dialog, the check box fills m_dontShowAgain while
 * it is open, and RememberChoice writes the entry afterwards; closing the dialog does not itself
 * touch the profile.
 */
#include "tabletools/new_table_prompt_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"
#include "tabletools/dialog_util.h"

CNewTablePromptDlg::CNewTablePromptDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("是否设计新数据表结构？")));
  AddControl(layout, kDontShowAgain, MakeQtChild<QCheckBox>(QStringLiteral("下次不再显示")));
  QLabel* hint = MakeLabel(QStringLiteral(
      "提示：用户可以通过选择菜单“数据表->设计数据表”来设计表结构。用户也可以通过文件菜单来打开以前设"
      "计好的青格舟文件。"));
  hint->setWordWrap(true);
  layout->addWidget(hint);
  QDialogButtonBox* buttons = CreateOkCancelButtons();
  GetDlgItem<QPushButton>(IDOK)->setText(ToQString(LoadResString(IDS_BUTTON_YES)));
  GetDlgItem<QPushButton>(IDCANCEL)->setText(ToQString(LoadResString(IDS_BUTTON_NO)));
  layout->addWidget(buttons);
  // Exchanged at each click, so m_dontShowAgain is already current whichever button closes the
  // dialog.
  connect(GetDlgItem<QCheckBox>(kDontShowAgain), &QCheckBox::clicked, this, [this] { UpdateData(TRUE); });
}

bool CNewTablePromptDlg::ShouldAsk() {
  CWinApp* app = AfxGetApp();
  // Without an application object there is no stored choice, so the question is asked.
  return app == nullptr || app->GetProfileInt(kSection, kEntry, 1) == 1;
}

void CNewTablePromptDlg::RememberChoice() const {
  // An unticked box leaves the entry as it was; 1 is never written back.
  if (m_dontShowAgain == 0) return;
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, kEntry, 0);
}

void CNewTablePromptDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kDontShowAgain, m_dontShowAgain); }
