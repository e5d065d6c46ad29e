#pragma once
// The administration of users: the user list (dialog 403, "用户列表") over working copies
// of the database's users, the user information dialog (402, "用户信息") that edits one of
// them, and EditUsers, which runs the list for the administrator and hands the copies
// back on OK.
//
// The first user is the administrator: the list keeps its order, never deletes its first
// row, and refuses a name that another user (ignoring case) or the administrator
// already has, because rights are looked up by name. Stored passwords are hashes and are
// never shown: the password boxes of a user who has one start with a stand-in text; left
// untouched they keep the password, emptied they remove it.

#include <memory>

#include "model/user.h"
#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CODatabase;
class QComboBox;
class QTreeWidgetItem;

class CUserInfoDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CUserInfoDlg(QWidget* parent = nullptr);

  // In: the department box lists these (not owned); the navigation window names; the
  // names of the other users, which the name may not take (the first is the
  // administrator's); whether the user has a stored password.
  const COwnedArray<CDepartmen>* m_departments = nullptr;
  CStringArray m_windowNames;
  CStringArray m_takenNames;
  BOOL m_hasPassword = FALSE;
  // In and out: the texts of the boxes.
  CString m_name;
  CString m_title;
  CString m_department;
  CString m_superior;
  CString m_navigationWindow;
  // Out after OK: TRUE when the password boxes were changed, and the password typed
  // (empty: none).
  BOOL m_passwordChanged = FALSE;
  CString m_password;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Refuses, in this order: an empty name (33855), a taken name (42401), changed
  // passwords that differ (33915).
  void OnOK() override;

 private:
  // Lists the heads of `department` (none for null) in box 1190, keeping the typed text.
  void FillSuperiors(const CDepartmen* department);
  CString m_verify;
};

class CUserListDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CUserListDlg(QWidget* parent = nullptr);

  // The working copies, in list order (owned).
  COwnedArray<CUser> m_users;
  // Borrowed: the database's departments (seen again after "设置部门" changed them) and
  // the database that button edits.
  const COwnedArray<CDepartmen>* m_departments = nullptr;
  CODatabase* m_database = nullptr;
  CStringArray m_windowNames;
  // Whether "设置部门" changed the database's departments (kept even when the list is
  // cancelled).
  BOOL m_departmentsChanged = FALSE;

  // The button handlers (also reached through their ids).
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnDepartments();

 protected:
  BOOL OnInitDialog() override;

 private:
  void ShowRow(QTreeWidgetItem* row, const CUser& user);
  // Fills `dlg` for the user at `row` (-1 for a new one).
  void PrepareInfo(CUserInfoDlg& dlg, int row) const;
  // Takes the texts of `dlg` after OK into `user` (its password only when changed).
  static void TakeInfo(const CUserInfoDlg& dlg, CUser& user);
};

// The user administration: the administrator only (34015 for anyone else, and FALSE);
// the list works on copies of the users; OK replaces the database's users by copies of
// them, in the list's order. When the administrator was the current user and renamed
// the first user, the database's current user takes the new name. OK counts as a change
// of the database's information. TRUE after OK, and
// also after a cancel when "设置部门" changed the departments meanwhile: the caller has
// them to store.
BOOL EditUsers(CODatabase* database, QWidget* parent = nullptr);
