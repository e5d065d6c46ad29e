#pragma once
// CListSelectDlg (dialog 406, "列表"): a check list of names with which the rights
// dialogs and the workflow's design dialogs pick names, and ListBoxContainsText, which
// keeps their lists free of repeated names.

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CUser;
class QListWidget;

// TRUE when the list box holds an entry equal to `text` ignoring case; FALSE for no list
// box or an empty text.
BOOL ListBoxContainsText(const QListWidget* list, const CString& text);

// The check list 1191 shows the candidates in their order, a name that differs only in
// case from an earlier one left out (empty names always shown), with the entries equal
// (ignoring case) to a name of m_checked ticked. OK, or a double-click on an entry, needs
// a highlighted entry while m_requireHighlight is set (34337 "请选择！" otherwise); it
// then sets m_highlighted to that entry and m_checked to the ticked entries in list
// order. Cancel leaves both as they were.
class CListSelectDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CListSelectDlg(QWidget* parent = nullptr);

  CStringArray m_candidates;
  CStringArray m_checked;
  CString m_highlighted;
  BOOL m_requireHighlight = TRUE;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// Runs the chooser over `candidates` (a highlighted entry required) and appends to
// `target` every ticked name it does not hold yet (ListBoxContainsText). FALSE when
// cancelled.
BOOL AddCheckedNames(QWidget* parent, const CStringArray& candidates, QListWidget* target);

// The users but the first whose department field names no entry of `departments`, in
// list order: the candidates for rights given to single users beside departments.
CStringArray UsersOutsideListedDepartments(const COwnedArray<CUser>* users, const QListWidget* departments);
