#pragma once
// CColWidthDlg (dialog 177, "列宽"): a column width (edit 1018, not range-checked).
// "最佳列宽" (7) closes with IDOK and the width -1: the caller then sizes the column to
// its contents.

#include "platform/ui/dialog.h"

class CColWidthDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 177;
  static constexpr UINT kWidth = 1018, kBestFit = 7;

  explicit CColWidthDlg(QWidget* parent = nullptr);

  int m_width = 0;

  void OnBestFit();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
