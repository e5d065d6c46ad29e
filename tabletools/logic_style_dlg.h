#pragma once
// CLogicStyleDlg (dialog 210, "逻辑样式"): how a logical column shows its values: a check
// box (the empty text), the word pairs 真/假, 是/否, 开/关, 男/女, or a pair typed as
// "a/b" (edit 1018). The radio of the current text is checked on opening; OK returns what
// the edit holds.

#include "platform/ui/dialog.h"

class CLogicStyleDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 210;
  static constexpr UINT kCheckBox = 1515, kTrueFalse = 1516, kYesNo = 1517, kOnOff = 1519, kMaleFemale = 1518,
                        kCustom = 1520, kText = 1018;

  explicit CLogicStyleDlg(QWidget* parent = nullptr);

  CString m_style;

  void OnRadio(UINT id);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
