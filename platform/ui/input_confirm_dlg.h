#pragma once
// CInputConfirmDlg (dialog 306): before a value is stored into a column whose values
// cannot be changed after input, asks whether the value is right ("是" is IDOK, "否"
// IDCANCEL). Its check box 1094 writes Settings\ShowRemindModifyInputedDlg at every
// click (1 checked), so the data cell stops asking once the user said so.

#include "platform/ui/dialog.h"

class CInputConfirmDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 306;
  static constexpr UINT kDontShowAgain = 1094;
  static constexpr char kSection[] = "Settings";
  static constexpr char kEntry[] = "ShowRemindModifyInputedDlg";

  explicit CInputConfirmDlg(QWidget* parent = nullptr);

  // Whether the data cell asks: while the profile value is 0 (its default).
  static bool ShouldAsk();

  int m_dontShowAgain = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
