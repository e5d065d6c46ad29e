#pragma once
// Logging in to a document's database (dialog 244) and changing one's password (245).
// Passwords are checked against the stored hashes; no dialog ever shows a stored password.

#include "document/login_prompt.h"
#include "platform/ui/dialog.h"

class CUser;

// "登陆": the users (combo 1105, the first selected), the password (1582) and the
// read-only login hint (1569). OK with a wrong password says 33913 and stays open; with
// the right one m_chosen is the user's index in the list.
class CLoginDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CLoginDlg(QWidget* parent = nullptr);
  const COwnedArray<CUser>* m_users = nullptr;  // not owned
  CString m_hint;
  CString m_password;
  int m_user = 0;     // the index chosen in the combo box
  int m_chosen = -1;  // after OK: the index of the user who logged in; -1 for none

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// "修改用户密码": the current user (1585, read-only), the old password (1597), the new
// one (1020) and its repetition (1021). OK needs the old password to match m_user's
// (33914) and the two new ones to agree (33915); then m_newPassword holds the new one.
class CChangePasswordDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CChangePasswordDlg(QWidget* parent = nullptr);
  CString m_userName;
  const CUser* m_user = nullptr;  // whose password the old one must match; null: none
  CString m_oldPassword;
  CString m_newPassword;
  CString m_verify;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// The login the document unit asks for while it reads a document: the login dialog.
class CDialogLoginPrompt : public ILoginPrompt {
 public:
  int AskLogin(const COwnedArray<CUser>& users, const CString& hint) override;
};
