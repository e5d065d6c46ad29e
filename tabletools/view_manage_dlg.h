#pragma once
// CViewManageDlg (dialog 211, "视图管理"): the table's saved views under the built-in
// "原始视图" (all columns): new (13), edit (8) and delete (11) change the table at once,
// whatever ends the dialog; OK returns the selected view's name. The built-in entry can be
// neither edited (33894) nor deleted (33895); view names stay unique ignoring case.

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class COTableDef;
class QListWidget;

class CViewManageDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 211;
  static constexpr UINT kList = 1493, kNew = 13, kEdit = 8, kDelete = 11;

  explicit CViewManageDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;  // not owned
  CString m_selectedView;          // in: the current view; out: the chosen one

  void OnNew();
  void OnEdit();
  void OnDelete();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void FillList(const CString& select);
  // The names the view at `except` (-1: none) may not take.
  CStringArray TakenNames(int except) const;
  QListWidget* m_list = nullptr;
};
