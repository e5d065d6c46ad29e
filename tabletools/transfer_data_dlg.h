#pragma once
// CTransferDataDlg (dialog 300, "转移数据"): where rows of the current table go: another
// table of the database (drop list 1088; one sharing no field of the same name and type
// is refused with 34099), which rows (1526 all, 1527 selected, 1528 summary rows, 1530
// the rows where the condition 1531 holds) and which fields (check list 1501). OK
// refuses no target (34100). The command moves the data.

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;

class CTransferDataDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 300;
  static constexpr UINT kTarget = 1088, kAll = 1526, kSelected = 1527, kSummary = 1528, kWhere = 1530,
                        kCondition = 1531, kBuild = 1532, kFields = 1501, kIncludeHidden = 1533;

  explicit CTransferDataDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned
  COTableDef* m_pSource = nullptr;    // not owned
  CString m_targetName;
  int m_scope = 0;  // 0 all, 1 selected, 2 summary rows, 4 condition
  CStringArray m_fields;
  int m_includeHidden = 1;
  CString m_condition;

  void OnTargetChosen(int index);
  void OnBuild();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
