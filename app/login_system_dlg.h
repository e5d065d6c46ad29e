#pragma once
// Logging in to a system (dialog 372): the systems are the database links of DBLink.dbl;
// the link editor (434) adds, changes and deletes them. Two setting pages (107, 375)
// keep lists of SQL Server and Access systems in tvsystem.ini.

#include "model/db_link.h"
#include "platform/ui/dialog.h"

// "欢迎": bitmap 373 (drawn) across the top, then the system (combo 1146), user name
// (1021) and password (1018). "登陆" (1) writes the user name as LastUser into
// tvsystem.ini and needs a system (34371); then the chosen link's connection text, kind
// and name are the results. "选项..." (3) opens the link editor.
class CLoginSystemDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CLoginSystemDlg(QWidget* parent = nullptr);

  // DBLink.dbl into m_links and m_listText; an unreadable file changes nothing.
  void LoadLinks();
  // m_links and m_listText into DBLink.dbl (34301 when it cannot be written).
  BOOL SaveLinks();
  void OnOptions();

  COwnedArray<CDBLink> m_links;
  CString m_listText;
  CString m_connection;  // results
  CString m_kind;
  CString m_name;
  CString m_userName;
  CString m_password;
  int m_system = -1;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void FillSystems();
};

// "数据库连接": the link editor over copies of the links. Name (combo 1229), connection
// text (1052), the kind kept with the link, the hidden list text (1018); "新增" 1230,
// "保存" 1231, "删除" 1232, "文件" 1288 (a document or database file), "连接" 1183 (a
// connection string typed in).
class CDbLinkDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CDbLinkDlg(QWidget* parent = nullptr);

  void OnNew();
  void OnSave();
  void OnDelete();
  void OnFile();
  void OnConnect();
  void OnSelect(int index);

  COwnedArray<CDBLink> m_links;
  CString m_listText;
  CString m_name;
  CString m_connection;
  CString m_kind;

 protected:
  BOOL OnInitDialog() override;

 private:
  void ReadControls();
  void ShowValues();
  void FillNames(int select);
};

// "MS SQL数据库配置" (107) and "Access数据库配置" (375): the systems listed under
// MSSQLName (AccessName) in tvsystem.ini, with their server name, address and system
// database (their file). Offered by nothing yet; the login goes through the links.
class CLoginSettingPage : public CDialog {
  Q_OBJECT
 public:
  enum class Kind { sqlServer, access };
  CLoginSettingPage(Kind kind, QWidget* parent = nullptr);

  void OnSelect();
  void OnSaveSystem();
  void OnNewSystem();
  void OnDeleteSystem();
  void OnBrowse();

  CString m_name;
  CString m_server;    // 1151 (SQL Server)
  CString m_address;   // 1083 (SQL Server)
  CString m_database;  // 1082 (SQL Server)
  CString m_file;      // 1018 (Access)

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  const char* ListKey() const;
  void FillList(bool selectName);
  Kind m_kind;
  UINT m_comboId;
};
