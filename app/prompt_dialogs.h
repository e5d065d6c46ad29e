#pragma once
// The question for a formula variable's value (130).

#include "platform/ui/dialog.h"

// "青格舟" with the question in static 1588 ("请输入变量:" until the caller sets
// m_strPrompt) and the answer in edit 1587; OK and Cancel beside them.
class CVariablePromptDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CVariablePromptDlg(QWidget* parent = nullptr);
  CString m_strValue;
  CString m_strPrompt;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Makes formula variables ask through CVariablePromptDlg (nullptr parent); `install`
// false gives the question back to the UI sink.
void InstallVariablePrompt(bool install);
