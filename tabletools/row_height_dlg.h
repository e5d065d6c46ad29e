#pragma once
// CRowHeightDlg (dialog 176, "行高"): the header row height (edit 1018, 1 to 500) and the
// cell row height (edit 1019, 1 to 600).

#include "platform/ui/dialog.h"

class CRowHeightDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 176;
  static constexpr UINT kHeader = 1018, kCell = 1019;

  explicit CRowHeightDlg(QWidget* parent = nullptr);

  int m_headerHeight = 17;
  int m_cellHeight = 17;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
