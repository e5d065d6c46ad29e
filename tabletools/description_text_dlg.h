#pragma once
// CDescriptionTextDlg (dialog 255, "说明字符"): a table's description (multi-line edit
// 1029) and whether its window shows (check 1030, off at first).

#include "platform/ui/dialog.h"

class CDescriptionTextDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 255;
  static constexpr UINT kText = 1029, kShowWindow = 1030;

  explicit CDescriptionTextDlg(QWidget* parent = nullptr);

  CString m_text;
  int m_showWindow = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
