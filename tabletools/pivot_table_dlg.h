#pragma once
// CPivotTableDlg (dialog 190, "生成透视表"): the three columns of a pivot table: the row
// field (editable combo 1601), the column field (1602) and the summed value field (1569),
// read as typed. OK refuses any two equal texts (33877), two empty ones included.

#include "platform/ui/dialog.h"

class COTableDef;

class CPivotTableDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 190;
  static constexpr UINT kRowField = 1601, kColumnField = 1602, kValueField = 1569;

  explicit CPivotTableDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;  // not owned
  CString m_rowField;
  CString m_columnField;
  CString m_valueField;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
