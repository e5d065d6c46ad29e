#pragma once
// CNameConditionDlg (dialog 227, "命名条件"): one named filter condition: the name (edit
// 1018) and the condition formula (multi-line edit 1019; "…" 1551 builds it). OK refuses
// an empty name (33907) and an empty condition (33908). A name another condition has is
// taken: the caller stores the condition under it, in place of the other one.

#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;

class CNameConditionDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 227;
  static constexpr UINT kName = 1018, kCondition = 1019, kBuild = 1551;

  explicit CNameConditionDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;     // not owned
  CODatabase* m_pDatabase = nullptr;  // not owned
  CString m_name;
  CString m_condition;

  void OnBuild();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
