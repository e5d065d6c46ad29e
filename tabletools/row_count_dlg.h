#pragma once
// CRowCountDlg (dialog 247): how many rows to add or insert (edit 1020, 3 at first). A
// text that is not a whole number from 1 to 1000 keeps the dialog open with the standard
// message and the focus on the edit.

#include "platform/ui/dialog.h"

class CRowCountDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 247;
  static constexpr UINT kCount = 1020;
  static constexpr int kMaxRows = 1000;

  explicit CRowCountDlg(QWidget* parent = nullptr);

  int m_count = 3;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
