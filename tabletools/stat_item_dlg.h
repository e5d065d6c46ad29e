#pragma once
// CStatItemDlg (dialog 328, "统计项目设置"): one item of the universal statistics: its
// name (1127), its condition (1080, "…" 1532 opens the formula builder) and, for a
// column item, whether it counts (1014 "计数") or sums (1015 "汇总") the double field
// chosen in 1126. In row mode the kind is not asked. OK refuses an empty name (33855)
// and a column item without a condition (33857); a sum without a chosen field keeps the
// dialog open.

#include "platform/ui/dialog.h"

class COTableDef;

class CStatItemDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 328;
  static constexpr UINT kName = 1127, kCondition = 1080, kBuilder = 1532, kCount = 1014, kSum = 1015,
                        kSumField = 1126;

  explicit CStatItemDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;  // not owned; its double fields fill 1126
  CString m_strKind = "COUNT";     // "COUNT" or "SUM"
  CString m_strSumField;
  BOOL m_bRowMode = FALSE;
  CString m_strCondition;
  CString m_strName;

  void OnBuilder();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
