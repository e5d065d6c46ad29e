#pragma once
// CRenameDlg (dialog 168, "重命名"): one name (edit 1016, at most 50 characters), preset by
// the caller (tables, files kept in the database, reports). OK refuses an empty name
// (33855). When the caller names the table being renamed (m_pTable, with its database),
// the name must also suit a table: no refused character (34150), no "osys" prefix
// (40502), no other table of that name ignoring case (34260).

#include "platform/ui/dialog.h"

class COTableDef;

class CRenameDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 168;
  static constexpr UINT kName = 1016;
  static constexpr int kMaxName = 50;

  explicit CRenameDlg(QWidget* parent = nullptr);

  CString m_name;
  COTableDef* m_pTable = nullptr;  // a table being renamed; not owned

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
