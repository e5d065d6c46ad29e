#pragma once
// CInputWndListDlg (dialog 400, "录入窗口列表"): the input windows of a table (list 1184)
// for a table whose rows change only through one of them. OK, or a double click, without
// a chosen line says 34337 and stays open; otherwise the chosen name is m_name.

#include "platform/ui/dialog.h"

class COTableDef;

class CInputWndListDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 400;
  static constexpr UINT kList = 1184;

  explicit CInputWndListDlg(QWidget* parent = nullptr);

  COTableDef* m_pTableDef = nullptr;  // not owned
  CString m_name;                     // out

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
