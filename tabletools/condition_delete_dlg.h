#pragma once
// CConditionDeleteDlg (dialog 302, "条件删除行"): which rows of the current table the
// command deletes: all (1526), the selected rows (1527, the start) or the rows where the
// condition 1531 holds (1530). OK takes the choice unchecked.

#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;

class CConditionDeleteDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 302;
  static constexpr UINT kAll = 1526, kSelected = 1527, kWhere = 1530, kCondition = 1531, kBuild = 1532,
                        kIncludeHidden = 1533;

  explicit CConditionDeleteDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned
  COTableDef* m_pTable = nullptr;     // not owned
  int m_scope = 1;                    // 0 all, 1 selected, 4 condition
  int m_includeHidden = 1;
  CString m_condition;

  void OnBuild();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
