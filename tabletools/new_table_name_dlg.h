#pragma once
// CNewTableNameDlg (dialog 326): the name of a new table (edit 1079), asked by every
// command that creates one. OK refuses an empty name (33855); with database and table
// set, a name a table of the database's own store has exactly (34260; a store that cannot
// be read skips this), and a name another table of the database has ignoring case
// (34260), begins with "osys" (40502) or that holds a refused character (34150). The
// table's own name passes. The dialog does not rename the table.

#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;

class CNewTableNameDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 326;
  static constexpr UINT kName = 1079;

  explicit CNewTableNameDlg(QWidget* parent = nullptr);

  CODatabase* m_database = nullptr;  // not owned
  COTableDef* m_table = nullptr;     // the new table; not owned
  CString m_name;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
