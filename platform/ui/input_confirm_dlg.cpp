/*
 * Asks the user to confirm a value, and remembers in the application's profile whether to ask
 * again. The check box writes the choice at once, whichever button closes the dialog, and
 * ShouldAsk reads it back before the next question.
 */
#include "platform/ui/input_confirm_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

CInputConfirmDlg::CInputConfirmDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeQtChild<QLabel>(QStringLiteral("输入后的数据不能再修改，输入的数据是否准确？")));
  auto* check = MakeQtChild<QCheckBox>(QStringLiteral("下次不再显示本对话框"));
  SetControlId(check, kDontShowAgain);
  layout->addWidget(check);
  QDialogButtonBox* buttons = CreateOkCancelButtons();
  // Looks the buttons up by id, so CreateOkCancelButtons has to run first.
  GetDlgItem<QPushButton>(IDOK)->setText(ToQString(LoadResString(IDS_BUTTON_YES)));
  GetDlgItem<QPushButton>(IDCANCEL)->setText(ToQString(LoadResString(IDS_BUTTON_NO)));
  layout->addWidget(buttons);
  connect(check, &QCheckBox::clicked, this, [this] {
    // Moves the box's state into m_dontShowAgain through DoDataExchange; without it the old value
    // would be written.
    UpdateData(TRUE);
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, kEntry, m_dontShowAgain != 0 ? 1 : 0);
  });
}

bool CInputConfirmDlg::ShouldAsk() {
  CWinApp* app = AfxGetApp();
  // Without an application there is no profile to read, so the question is asked.
  return app == nullptr || app->GetProfileInt(kSection, kEntry, 0) == 0;
}

void CInputConfirmDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kDontShowAgain, m_dontShowAgain); }
