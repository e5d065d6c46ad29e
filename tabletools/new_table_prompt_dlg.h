#pragma once
// CNewTablePromptDlg (dialog 252): "是否设计新数据表结构？" after a new document or table;
// "是" is IDOK, "否" IDCANCEL. The check box 1024 "下次不再显示" only sets
// m_dontShowAgain: the caller writes Settings\ShowDesTableRemindDlg = 0 when it is set,
// and shows the dialog only while that value is 1 (ShouldAsk).

#include "platform/ui/dialog.h"

class CNewTablePromptDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 252;
  static constexpr UINT kDontShowAgain = 1024;
  static constexpr char kSection[] = "Settings";
  static constexpr char kEntry[] = "ShowDesTableRemindDlg";

  explicit CNewTablePromptDlg(QWidget* parent = nullptr);

  // Whether to ask: while the profile value is 1 (its default).
  static bool ShouldAsk();
  // After the dialog: stops the question when the user ticked the box.
  void RememberChoice() const;

  int m_dontShowAgain = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
