#pragma once
// CAlarmDlg (dialog 396, "报警设置"): one alarm of a trigger: the condition over the passive
// table (edit 1181; "…" 1168 builds it when a table is given) and the text shown when it
// holds (edit 1081). Neither is checked.

#include "platform/ui/dialog.h"

class COTableDef;

class CAlarmDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 396;
  static constexpr UINT kCondition = 1181, kText = 1081, kBuild = 1168;

  explicit CAlarmDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;  // the passive table; not owned; may be null
  CString m_condition;
  CString m_text;

  void OnBuild();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
