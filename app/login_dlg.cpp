/*
 * Runs the login and password-change dialogs and lets OK close them only after their checks pass.
 * Each OnOK first moves the controls into the members, then tests them; a failed test shows a
 * message and returns without EndDialog, so the user can try again. AskLogin reduces the login
 * dialog's outcome to a user index or -1.
 */
#include "app/login_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/dialog_controls.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

CLoginDlg::CLoginDlg(QWidget* parent) : CDialog(IDD_LOGIN, parent) {
  setWindowTitle(DialogText(IDD_LOGIN, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  auto* users = MakeQtChild<QComboBox>();
  SetControlId(users, 1105);
  form->addRow(DialogText(IDD_LOGIN, 1105), users);
  form->addRow(DialogText(IDD_LOGIN, 1582), MakeEdit(1582, true));
  auto* hint = MakeQtChild<QPlainTextEdit>();
  hint->setReadOnly(true);
  hint->setMaximumHeight(60);
  SetControlId(hint, 1569);
  form->addRow(DialogText(IDD_LOGIN, 1569), hint);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CLoginDlg::OnInitDialog() {
  auto* users = GetDlgItem<QComboBox>(1105);
  users->clear();
  if (m_users != nullptr) {
    // A null entry still gets a row, with empty text, so that the combo box index stays equal to
    // the index in *m_users.
    for (const auto& user : *m_users) users->addItem(ToQString(user ? user->m_name : CString()));
  }
  // The members are set before the base call, which moves them into the controls; set later, they
  // would not be shown.
  m_user = users->count() > 0 ? 0 : -1;
  m_password.Empty();
  CDialog::OnInitDialog();
  // The user is chosen already; the password is what is typed.
  GetDlgItem(1582)->setFocus();
  return FALSE;  // the focus is set
}

void CLoginDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, 1105, m_user);
  DDX_Text(dx, 1582, m_password);
  DDX_Text(dx, 1569, m_hint);
}

void CLoginDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Cleared at each attempt and set again only after the password matched.
  m_chosen = -1;
  if (m_users != nullptr && !m_users->empty()) {
    // The range test also covers -1, the index when nothing is selected. A null user is handled
    // like a wrong password.
    const CUser* user =
        m_user >= 0 && m_user < static_cast<int>(m_users->size()) ? (*m_users)[m_user].get() : nullptr;
    if (user == nullptr || !user->VerifyPassword(m_password)) {
      AfxMessageBox(IDS_WRONG_LOGIN, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    m_chosen = m_user;
  }
  EndDialog(IDOK);
}

CChangePasswordDlg::CChangePasswordDlg(QWidget* parent) : CDialog(IDD_CHANGE_PASSWORD, parent) {
  setWindowTitle(DialogText(IDD_CHANGE_PASSWORD, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  auto* name = MakeQtChild<QLineEdit>();
  name->setReadOnly(true);
  SetControlId(name, 1585);
  form->addRow(DialogText(IDD_CHANGE_PASSWORD, 1585), name);
  for (UINT id : {1597u, 1020u, 1021u}) form->addRow(DialogText(IDD_CHANGE_PASSWORD, id), MakeEdit(id, true));
  layout->addWidget(CreateOkCancelButtons());
}

void CChangePasswordDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1585, m_userName);
  DDX_Text(dx, 1597, m_oldPassword);
  DDX_Text(dx, 1020, m_newPassword);
  DDX_Text(dx, 1021, m_verify);
}

void CChangePasswordDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Without a user there is no password to compare with, so only an empty old password is
  // accepted.
  bool oldMatches =
      m_user != nullptr ? m_user->VerifyPassword(m_oldPassword) != FALSE : m_oldPassword.IsEmpty();
  if (!oldMatches) {
    AfxMessageBox(IDS_WRONG_OLD_PASSWORD, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Reached only when the old password was right. Nothing is stored here; the new password is left
  // in m_newPassword.
  if (m_newPassword != m_verify) {
    AfxMessageBox(IDS_PASSWORD_MISMATCH, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

// Returns -1 when the dialog is cancelled and also when OK was pressed with an empty user list, as
// m_chosen then keeps -1.
int CDialogLoginPrompt::AskLogin(const COwnedArray<CUser>& users, const CString& hint) {
  CLoginDlg dlg;
  dlg.m_users = &users;
  dlg.m_hint = hint;
  if (dlg.DoModal() != IDOK) return -1;
  return dlg.m_chosen;
}
