#pragma once
// The dialogs of database-backed documents: the SQL Server login (360), the password of
// a database the fixed password did not open (357) and the password of an exported
// database (358). None checks its input.

#include "platform/ui/dialog.h"

// "登陆SQL服务器 ": user (1021), password (1018), server (1081), initial database (1082).
class CSqlServerLoginDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 360;
  explicit CSqlServerLoginDlg(QWidget* parent = nullptr);
  CString m_user;
  CString m_password;
  CString m_server;
  CString m_initialCatalog;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "数据库的密码不是系统密码，请输入密码：" with the password (1018).
class CDbPasswordPromptDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 357;
  explicit CDbPasswordPromptDlg(QWidget* parent = nullptr);
  CString m_password;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "设置数据库密码": a typed password (radio 1014, edit 1079) or the fixed database password
// (radio 1015, which disables the edit). The typed password is the starting choice, and
// shows as chosen.
class CSetDbPasswordDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 358;
  explicit CSetDbPasswordDlg(QWidget* parent = nullptr);
  int m_useTypedPassword = 1;
  CString m_typedPassword;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
