#pragma once
// CShowRelatedTablesDlg (dialog 363, "显示关联表"): which of the tables related to a table
// the table view shows beside it (check list 1142). The list offers every table a
// relation ties to the table, by exact name, in the database's order, checked when the
// table's list of related tables to show holds the name exactly; a table the current
// user may not open is not offered. OK replaces that list with the checked names in list
// order, so a name whose relation is gone drops out; the names of tables closed to him
// stay, after them.

#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;

class CShowRelatedTablesDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 363;
  static constexpr UINT kList = 1142;

  explicit CShowRelatedTablesDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned
  COTableDef* m_pTableDef = nullptr;  // changed on OK; not owned

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
