#pragma once
// CFreezeColsDlg (dialog 175): the number of frozen columns, 0 to 10 (edit 1018 with its
// up-down control 1507).

#include "platform/ui/dialog.h"

class CFreezeColsDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 175;
  static constexpr UINT kCount = 1018, kSpin = 1507;

  explicit CFreezeColsDlg(QWidget* parent = nullptr);

  int m_count = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
