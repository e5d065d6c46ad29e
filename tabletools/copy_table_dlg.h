#pragma once
// CCopyTableDlg (dialog 170, "复制数据表"): the name of the copy (edit 1018), which rows it
// takes (the row scope: 1526 all, 1527 the selected rows, 1528 the summary rows, 1529 none,
// 1530 the rows where the condition 1531 holds), and whether hidden rows count (1533).
// OK refuses an empty name (33856); the condition is not checked here.

#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;

class CCopyTableDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 170;
  static constexpr UINT kName = 1018, kAll = 1526, kSelected = 1527, kSummary = 1528, kEmpty = 1529,
                        kWhere = 1530, kCondition = 1531, kBuild = 1532, kIncludeHidden = 1533;

  explicit CCopyTableDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned
  COTableDef* m_pTable = nullptr;     // not owned
  CString m_name;
  int m_scope = 0;  // 0 all, 1 selected, 2 summary rows, 3 structure only, 4 condition
  int m_includeHidden = 0;
  CString m_condition;

  void OnBuildCondition();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
