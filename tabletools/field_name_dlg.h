#pragma once
// CFieldNameDlg (dialog 178, "字段名称"): the name of a field (edit 1018). OK refuses an
// empty name (34159) and, when the caller names the table the field joins, a name that
// table cannot take: refused characters (34153), "ORowInfo" (34158), the "osys" prefix
// (40502), or the name of another of its fields ignoring case (34128).

#include "platform/ui/dialog.h"

class COTableDef;

class CFieldNameDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 178;
  static constexpr UINT kName = 1018;

  explicit CFieldNameDlg(QWidget* parent = nullptr);

  CString m_name;
  COTableDef* m_pTable = nullptr;  // not owned; may be null

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
