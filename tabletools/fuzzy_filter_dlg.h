#pragma once
// CFuzzyFilterDlg (dialog 262, "模糊筛选"): a text (edit 1531) and whether the focused
// column must contain it (mode 0, "包含") or not (1, "不包含"; drop list 1032).

#include "platform/ui/dialog.h"

class CFuzzyFilterDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 262;
  static constexpr UINT kText = 1531, kMode = 1032;

  explicit CFuzzyFilterDlg(QWidget* parent = nullptr);

  CString m_text;
  int m_mode = -1;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
