#pragma once
// CFillSeriesDlg (dialog 169, "填充序列"): shows the fill's built-in series (strings 34223
// to 34237) and the description of the year-month-day fill (34238) in list 1336, as they
// stand with their "|" separators. Only "关闭" (IDOK) closes it: Escape and the close box
// do nothing, as its template's hidden add, delete and edit buttons (2, 5, 10) do nothing.
// Nothing in it changes a series.

#include "platform/ui/dialog.h"

class CFillSeriesDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 169;
  static constexpr UINT kList = 1336;
  static constexpr UINT kFirstText = 34223, kLastText = 34238;

  explicit CFillSeriesDlg(QWidget* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  // Escape and the close box end here: the dialog stays.
  void OnCancel() override {}
};
