/*
 * Builds three small dialogs that collect the login or password data for a database connection or
 * export. Edits are made with numeric ids, and each DoDataExchange uses the same numbers to fill
 * the members. In the export dialog the radios write m_useTypedPassword directly, and only the
 * typed text goes through the exchange.
 */
#include "tabletools/db_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"

namespace {
// The returned edit has no parent yet; adding it to a form or layout gives it one.
QLineEdit* MakeEdit(UINT id, bool password = false) {
  auto* edit = MakeQtChild<QLineEdit>();
  CDialog::SetControlId(edit, id);
  if (password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}
}  // namespace

CSqlServerLoginDlg::CSqlServerLoginDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("登陆SQL服务器 "));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  form->addRow(QStringLiteral("用  户:"), MakeEdit(1021));
  form->addRow(QStringLiteral("密  码:"), MakeEdit(1018, true));
  form->addRow(QStringLiteral("服务器:"), MakeEdit(1081));
  form->addRow(QStringLiteral("初始数据库:"), MakeEdit(1082));
  layout->addWidget(CreateOkCancelButtons());
  // Must follow CreateOkCancelButtons, because the button is looked up by its id.
  GetDlgItem<QPushButton>(IDOK)->setText(QStringLiteral("登陆"));
}

void CSqlServerLoginDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1021, m_user);
  DDX_Text(dx, 1018, m_password);
  DDX_Text(dx, 1081, m_server);
  DDX_Text(dx, 1082, m_initialCatalog);
}

CDbPasswordPromptDlg::CDbPasswordPromptDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("数据库的密码不是系统密码，请输入密码：")));
  layout->addWidget(MakeEdit(1018, true));
  layout->addWidget(CreateOkCancelButtons());
}

// Id 1018 is also the password edit of the login dialog; ids need to be unique only within one
// dialog.
void CDbPasswordPromptDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1018, m_password); }

CSetDbPasswordDlg::CSetDbPasswordDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("设置数据库密码"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* typed = AddControl(layout, 1014, MakeQtChild<QRadioButton>(QStringLiteral("用户自定数据库密码:")));
  QLineEdit* edit = MakeEdit(1079, true);
  layout->addWidget(edit);
  auto* fixed = AddControl(layout, 1015, MakeQtChild<QRadioButton>(QStringLiteral("青格舟系统数据库密码")));
  layout->addWidget(
      MakeLabel(QStringLiteral("注意:如导出的Access文件专用于青格舟，建议你使用青格舟系统密码。")));
  layout->addWidget(CreateOkCancelButtons());
  connect(typed, &QRadioButton::clicked, this, [this, edit] {
    m_useTypedPassword = 1;
    edit->setEnabled(true);
  });
  connect(fixed, &QRadioButton::clicked, this, [this, edit] {
    // Disabling the edit does not clear it, so m_typedPassword may hold text although the fixed
    // password was chosen. The caller has to test m_useTypedPassword first.
    m_useTypedPassword = 0;
    edit->setEnabled(false);
  });
}

BOOL CSetDbPasswordDlg::OnInitDialog() {
  // The choice the dialog starts with shows as chosen: with neither radio marked, OK
  // would still take the typed password, an empty one too, unseen.
  GetDlgItem<QRadioButton>(m_useTypedPassword != 0 ? 1014 : 1015)->setChecked(true);
  // The handlers are connected to clicked, which setChecked does not emit, so the edit's state has
  // to be set here as well. With the flag at 0, radio 1015 is marked and the edit starts disabled.
  GetDlgItem(1079)->setEnabled(m_useTypedPassword != 0);
  return CDialog::OnInitDialog();
}

// The radios are absent here because their handlers have already stored the choice.
void CSetDbPasswordDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1079, m_typedPassword); }
