#pragma once
// CSeparatorDlg (dialog 323): the separator of an exported text file (edit 1079, ","
// at first, one character at most). OK refuses an empty separator (34107).

#include "platform/ui/dialog.h"

class CSeparatorDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 323;
  static constexpr UINT kSeparator = 1079;

  explicit CSeparatorDlg(QWidget* parent = nullptr);

  CString m_separator = ",";

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
