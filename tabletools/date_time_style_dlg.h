#pragma once
// CDateTimeStyleDlg (dialog 209, "日期时间样式"): the display style of a date-time column,
// one example per style in list 1493: "1999-01-29" (0), "1999年1月29日" (4), "17:06" (9)
// and "1月29日" (100). A style the list does not hold selects nothing and is returned
// unchanged.

#include "platform/ui/dialog.h"

class CDateTimeStyleDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 209;
  static constexpr UINT kList = 1493;

  explicit CDateTimeStyleDlg(QWidget* parent = nullptr);

  int m_style = 0;

 protected:
  BOOL OnInitDialog() override;
};
