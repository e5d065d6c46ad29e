#pragma once
// CCodeFillDlg (dialog 236, "编码填充"): how the code fill numbers cells: the pattern
// (edit 1006), the start (1007, 1.0) and the step (1008, 1.0). A start or step that is
// not a number keeps the dialog open with the standard message.

#include "platform/ui/dialog.h"

class CCodeFillDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 236;
  static constexpr UINT kPattern = 1006, kStart = 1007, kStep = 1008;

  explicit CCodeFillDlg(QWidget* parent = nullptr);

  CString m_pattern;
  float m_start = 1.0f;
  float m_step = 1.0f;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
