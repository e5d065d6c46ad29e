#pragma once
// The two smaller rights dialogs: folder rights (409, "目录权限"), who sees a favourite
// folder of the table tree, and general rights (411, "综合权限"): the login hint, the
// client-only rule and the users who may delete tables.

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CDepartmen;
class CFolder;
class CODatabase;
class CUser;

// The departments with the right (1192, add 1182, remove 1183) and the users who have it
// as exceptions (1193, add 1184, remove 1185). OK replaces the two arrays by the boxes.
class CCatalogRightDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CCatalogRightDlg(QWidget* parent = nullptr);

  CString m_folderName;
  CString m_creator;
  CStringArray m_rightDepartments;
  CStringArray m_rightUsers;
  const COwnedArray<CUser>* m_users = nullptr;             // not owned
  const COwnedArray<CDepartmen>* m_departments = nullptr;  // not owned

  void OnAddDepartments();
  void OnAddUsers();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// The login hint (1590), the client-only flag (1211) and the users who may delete tables
// (1212, add 1213, remove 1214). OK replaces the database's list at once and closes;
// without a database it does nothing.
class CGeneralRightDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CGeneralRightDlg(QWidget* parent = nullptr);

  CODatabase* m_database = nullptr;  // not owned
  CString m_hint;
  int m_clientOnly = 0;

  void OnAddUsers();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// The folder's rights: the administrator and the folder's creator (ignoring case) only,
// 34015 for anyone else (FALSE); on OK the folder's two arrays are replaced. TRUE then.
BOOL EditFolderRights(CFolder& folder, CODatabase& database, QWidget* parent = nullptr);
// The general rights: the administrator only (34015, FALSE); on OK the database's flag
// and deletion list and `hint` take the dialog's values. TRUE then.
BOOL EditGeneralRights(CODatabase& database, CString& hint, QWidget* parent = nullptr);
