#pragma once
// CNamedFilterDlg (dialog 226, "命名筛选条件"): the table's named filter conditions: add
// (1529), edit (1530) and delete (1549) change the table at once; "筛选" (1528) filters
// the table with the selected condition (every formula variable asked again) and closes
// with IDCANCEL, after which the caller refreshes its grid; "关闭" is IDOK.

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;
class QListWidget;

class CNamedFilterDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 226;
  static constexpr UINT kList = 1493, kShown = 1550, kAdd = 1529, kDelete = 1549, kEdit = 1530, kFilter = 1528;

  explicit CNamedFilterDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;     // not owned
  CODatabase* m_pDatabase = nullptr;  // not owned
  CString m_shownCondition;
  BOOL m_filtered = FALSE;  // set when "筛选" filtered the table (its close box ends with IDCANCEL too)

  void OnSelect();
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnFilter();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void EnableEditing();
  // The row of the list showing `name` (compared exactly, as the table keeps names),
  // other than `except`; -1 when none.
  int RowOf(const CString& name, int except) const;
  QListWidget* m_list = nullptr;
};
