#pragma once
// CPageRangeDlg (dialog 1538, "打印"): which pages of a printout to print, asked where no
// printer's own dialog asks it (the PDF printer, when no printer is installed): all pages
// (1056 "全部") or the pages from 1152 to 1153 (1058 "页码范围"). The page count is known
// only once the source lays the job out: any range may be asked for, and the page loop
// keeps to the pages there are.

#include "platform/ui/dialog.h"

class QPrinter;

class CPageRangeDlg : public CDialog {
  Q_OBJECT

 public:
  static constexpr UINT IDD = 1538;
  static constexpr UINT kAll = 1056;
  static constexpr UINT kRange = 1058;
  static constexpr UINT kFrom = 1152;
  static constexpr UINT kTo = 1153;

  explicit CPageRangeDlg(QWidget* parent = nullptr);

  // Fills the dialog from the range `printer` is set to, and after OK sets it to the
  // range chosen (QPrinter::AllPages, or PageRange with its first and last page).
  void ReadFrom(const QPrinter& printer);
  void WriteTo(QPrinter& printer) const;

  int m_range = 0;  // 0 all pages, 1 the pages from m_from to m_to
  int m_from = 1;
  int m_to = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void EnableRange();
};
