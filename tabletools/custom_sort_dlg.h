#pragma once
// CCustomSortDlg (dialog 282, "自定义排序"): the sort list of a column (multi-line edit
// 1023), items between "|", under the caller's prompt (static 1075; the custom sort
// command sets 34035 with the column's name).

#include "platform/ui/dialog.h"

class CCustomSortDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 282;
  static constexpr UINT kList = 1023, kPrompt = 1075;

  explicit CCustomSortDlg(QWidget* parent = nullptr);

  CString m_sortList;
  CString m_prompt;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
