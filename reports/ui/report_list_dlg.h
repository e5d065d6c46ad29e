#pragma once
// CReportListDlg ("删除报表", 188): the reports of a table, renamed and deleted at once.
// The caller checks the design right before and stores the table afterwards.

#include "platform/ui/dialog.h"

class COTableDef;
class CReporterDataBase;

class CReportListDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 188;
  static constexpr UINT kList = 1493, kRename = 1026, kDelete = 33667, kClose = 1;

  explicit CReportListDlg(QWidget* parent = nullptr);

  COTableDef* m_pTableDef = nullptr;  // observed; its reports change at once
  BOOL m_changed = FALSE;             // set when a report was renamed or deleted

  // The buttons, as the dialog runs them.
  void OnDelete();
  void OnRename();

 protected:
  BOOL OnInitDialog() override;

 private:
  // One line per report of the table, in the table's order.
  void FillList();
  // The report of the chosen line; null (and 34115 shown) when no line is chosen.
  CReporterDataBase* ChosenReport() const;
};
