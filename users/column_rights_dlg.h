#pragma once
// The finer rights below a table's: the column rights dialog (338, "列权限"), which sets
// per user whether a column may be changed, is read-only or is shown masked, and the
// row-rights formula dialog (391, "行授权公式"), whose formula decides which rows users
// other than the administrator see. EditColumnRights and EditRowRightsFormula are what
// the table view's commands 33197 and 33426 run.

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;
class CUser;

// Users (list 1493, every user in list order, the first highlighted at start) and the
// three rights (check list 1135: "修改", "只读", "隐藏"). Highlighting a user ticks that
// user's right for the column key; choosing a right ticks it alone and stores it in the
// user at once ("Modify" removes the key). "关闭" (1) closes; there is no cancel.
class CColumnRightsDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CColumnRightsDlg(QWidget* parent = nullptr);

  COwnedArray<CUser>* m_users = nullptr;  // not owned: the dialog writes into these users
  CODatabase* m_database = nullptr;       // not owned: it stores the rights and judges them
  CString m_key;                          // "table@field"
  BOOL m_changed = FALSE;                 // a user's right was changed

  // Shows the right of the highlighted user.
  void ShowUserRight();
  // Makes entry `index` (0 modify, 1 read-only, 2 hide) the only ticked one and stores it
  // for the highlighted user through CODatabase::SetUserColumnRight; nothing is stored
  // without one or without a database. A right the database refuses the current user
  // (his own, the administrator's, or one loosened) stays as it was, ticked again.
  void ChooseRight(int index);

 protected:
  BOOL OnInitDialog() override;

 private:
  int m_refusedChoice = -1;  // the user's row * 3 + right last refused, while highlighted
};

// The formula (edit 1079), "…" (3) to build it in the formula builder (on the table and
// its database), OK and Cancel. The text is not checked here.
class CRowRightsFormulaDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CRowRightsFormulaDlg(QWidget* parent = nullptr);

  COTableDef* m_table = nullptr;  // not owned
  CString m_formula;

  void OnBuild();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Command 33197 on column `field` of `table`: nothing (FALSE) without a table in a
// database or without a field; when the database has users, 34257 unless the current
// user may design the table; else the column rights dialog over the database's users.
// TRUE when a right changed: the caller then marks the document modified (and writes the
// database object of a database-backed document); it refreshes its grid in any case.
BOOL EditColumnRights(COTableDef* table, const CString& field, QWidget* parent = nullptr);
// Command 33426: the administrator only (34015); the dialog on the table's formula, and
// on OK the formula replaced and the definition stored (at once in a database-backed
// document). TRUE when the formula changed: the caller then marks the document modified.
BOOL EditRowRightsFormula(COTableDef* table, QWidget* parent = nullptr);
