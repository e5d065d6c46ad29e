#pragma once
// Rights of one table: the table rights dialog (407, "表权限") with its user view dialog
// (408, "用户视图"), the rights setting dialog (410, "权限设置") through which the
// administrator reaches every table, and EditTableRights, which runs the first on a table
// and stores what it gives back.

#include "model/table_right_lists.h"
#include "platform/base/collections.h"
#include "platform/base/string_map.h"
#include "platform/ui/dialog.h"

class CDepartmen;
class CODatabase;
class COTableDef;
class CUser;
class QListWidget;

// "用户视图": a user (editable combo 1207) and a view (1208), offered from the lists.
class CUserViewDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CUserViewDlg(QWidget* parent = nullptr);
  CStringArray m_userNames;
  CStringArray m_viewNames;
  CString m_user;
  CString m_view;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

// "表权限": eight name lists, each with an add button that offers candidates through the
// list chooser (names already listed are not added twice) and a remove button, and the
// user-view pairs. OK replaces m_rights by the boxes in their order and the map by the
// rows from top to bottom (a later row for a user wins); Cancel changes nothing.
class CTableRightDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CTableRightDlg(QWidget* parent = nullptr);

  CString m_tableName;
  CString m_creator;
  CStringArray m_viewNames;
  const COwnedArray<CUser>* m_users = nullptr;             // not owned
  const COwnedArray<CDepartmen>* m_departments = nullptr;  // not owned
  CTableRightLists m_rights;

  // The candidates the add button `addId` offers, from the boxes as they stand.
  CStringArray Candidates(UINT addId) const;
  // The add buttons (1182 ... 1204), the remove buttons (1183 ... 1205) and the view
  // pair buttons 1207 and 1208.
  void OnAdd(UINT addId);
  void OnRemove(UINT removeId);
  void OnAddView();
  void OnRemoveView();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  QListWidget* Box(UINT listId) const;
  // Appends the members of each department of the database, in its order, that box 1192
  // holds and box `exceptBox` (0: none) does not, leaving out the names box 1194 holds
  // when `notBarredFromView`.
  void AppendMembers(CStringArray& out, UINT exceptBox, bool notBarredFromView) const;
};

// "权限设置": the database's tables (list 1209); "设置权限" (3) or a double-click runs
// EditTableRights on the highlighted one (34337 "请选择！" without one); "关闭" (1)
// closes. m_changed tells whether any table's rights were replaced.
class CRightSettingDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CRightSettingDlg(QWidget* parent = nullptr);
  CODatabase* m_database = nullptr;  // not owned
  BOOL m_changed = FALSE;

  void OnSetRights();

 protected:
  BOOL OnInitDialog() override;
};

// The id of the table rights dialog's box that edits the name list `names` of the rights
// value; 0 for a list the dialog does not show.
UINT TableRightsListBox(CStringArray CTableRightLists::*names);
// The rights of `table`: nothing (FALSE) without a table or its database; 34145 "你无权
// 进行此操作！" when the current user may not design it; else the table rights dialog on
// copies of its lists, and on OK the lists replaced and the definition stored (at once
// in a database-backed document) when COTableDef::ChangeRightLists allows it (anyone but
// the administrator only narrows the others' rights; else 34257, nothing changes). TRUE
// when the rights were replaced.
BOOL EditTableRights(COTableDef* table, QWidget* parent = nullptr);
// Command 33455: the administrator only (34015, FALSE); the rights setting dialog over
// the database. TRUE when any table's rights were replaced: the caller then marks the
// document modified.
BOOL EditRightSettings(CODatabase* database, QWidget* parent = nullptr);
