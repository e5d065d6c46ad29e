#pragma once
// Department business menus: the business menu dialog (376, "定制业务菜单"), which edits
// the menu of one department at a time as a tree of pop-ups and command entries, and the
// menu item dialog (377, "编辑菜单子项") that names one entry and its auto command.
// EditRoleMenu is what the table view's command 33405 runs.

#include <memory>

#include "platform/ui/dialog.h"

class CODatabase;
class COMenuItem;
class COTableDef;
class QTreeWidget;
class QTreeWidgetItem;

// Inserts `item` as the last child of `parent` (the top level for null): its caption
// with image 0, then its children in order, then one entry per property key with image
// 1; every entry carries the pop-up it belongs to. An entry is expanded when
// `expandAll` is set or its text equals `reveal` (ignoring case), and then, when it
// equals `reveal`, so are its ancestors. Nothing for a null tree or item.
void InsertMenuItemTree(QTreeWidget* tree, COMenuItem* item, QTreeWidgetItem* parent, BOOL expandAll,
                        const CString& reveal);
// The pop-up an entry belongs to (the pop-up itself for a pop-up entry); null for none.
COMenuItem* MenuItemOfEntry(const QTreeWidgetItem* entry);
// TRUE for a pop-up entry, FALSE for a command entry.
BOOL IsPopupEntry(const QTreeWidgetItem* entry);

// "编辑菜单子项": the name (edit 1127) and the auto command (editable combo 1620, listing
// "OpenTable(t)", "OpenInputWnd(t,w)" and "OpenReport(t,r)" table by table; disabled
// for a pop-up). OK needs a name (33855).
class CMenuItemEditDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CMenuItemEditDlg(QWidget* parent = nullptr);

  BOOL m_popup = FALSE;
  CODatabase* m_database = nullptr;  // not owned; null lists no commands
  CString m_name;
  CString m_command;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// The departments (drop-down list 1159) and the menu of the one chosen (tree 1156),
// edited through the tree's context menu 378. The dialog edits a working copy; choosing
// another department writes the copy into the department shown before at once (this
// stays even when the dialog is cancelled); OK gives it to the department chosen.
class CRoleMenuDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CRoleMenuDlg(QWidget* parent = nullptr);
  ~CRoleMenuDlg() override;

  CODatabase* m_database = nullptr;  // not owned
  CString m_tableName;
  // TRUE once a department's menu was replaced (by a change of department or by OK).
  BOOL m_changed = FALSE;

  // Commits the working copy to the department shown before and shows the chosen one.
  void OnDepartmentChanged();
  // The context menu's commands 33406, 33407, 33409 and 33408.
  void OnAddPopup();
  void OnAddItem();
  void OnModify();
  void OnDelete();

  // The working copy (null when the department shown has no menu).
  COMenuItem* WorkingMenu() const { return m_menu.get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // The highlighted entry of the tree; null when none.
  QTreeWidgetItem* Highlighted() const;
  // Refills the tree from the working copy and highlights the pop-up entry of `item`.
  void Rebuild(const COMenuItem* item);
  void ShowContextMenu(const QPoint& pos);

  std::unique_ptr<COMenuItem> m_menu;
  CString m_shownDepartment;
};

// Command 33405 with the view's `table`: nothing (FALSE) without a table in a database;
// a database without departments first gets "Public"; then the administrator only
// (34015); runs the business menu dialog. TRUE when a department's menu changed: the
// caller then rebuilds the document's menu bar, writes the database object of a
// database-backed document and marks the document modified.
BOOL EditRoleMenu(COTableDef* table, QWidget* parent = nullptr);
