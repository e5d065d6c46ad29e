#pragma once
// CTextEditDlg (dialog 215, "文本编辑"): a long text in a multi-line edit (1018, Enter
// starts a new line) in a resizable window; the layout grows the edit with the window.

#include "platform/ui/dialog.h"

class CTextEditDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 215;
  static constexpr UINT kText = 1018;

  explicit CTextEditDlg(QWidget* parent = nullptr);

  CString m_text;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
