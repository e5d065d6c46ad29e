#pragma once
// CJudgeOpinionDlg (433 "审批意见"): the opinion on the current step of a flow, one
// multi-line text.

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CJudgeOpinionDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CJudgeOpinionDlg(QWidget* parent = nullptr);

  CString m_opinion;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
