#pragma once
// CDefaultDataDlg (dialog 174): a column's default data, the value or formula new rows
// get (multi-line edit 1018; "…" 1053 builds it). With a table, OK checks the trimmed
// text as a formula of that table and refuses a wrong one with 33869 (after the
// checker's own message): a plain text default must be written as a formula text in
// double quotes. Without a table the text is taken unchecked.

#include "platform/ui/dialog.h"

class COTableDef;

class CDefaultDataDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 174;
  static constexpr UINT kText = 1018, kBuild = 1053;

  explicit CDefaultDataDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;  // not owned; may be null
  CString m_text;

  void OnBuild();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
