#pragma once
// CTableArithmeticDlg (dialog 269, "层叠运算"): what the cascade arithmetic of two tables
// needs: table 1 (list 1055), the operation (list 1056: 0 加, 1 减, 2 乘, 3 除), table 2
// (list 1058), the double fields to combine (check list 1057) and the new table's name
// (edit 1052, "层叠表" at first). Once both tables are chosen the fields of table 1 are
// offered when the two are related and of the same structure (else 33923 or 33924 says
// why not). OK refuses no checked field (33921) and an empty name (33922); the name is
// not compared with other tables here.

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CODatabase;
class QListWidget;

class CTableArithmeticDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 269;
  static constexpr UINT kTable1 = 1055, kOperation = 1056, kTable2 = 1058, kNewName = 1052, kFields = 1057;

  explicit CTableArithmeticDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned
  short m_operation = 0;
  CString m_table1;
  CString m_table2;
  CStringArray m_fields;  // out: the checked fields, in list order
  CString m_newTableName;

  // The user chose a table in either list: the field list is emptied and, when both
  // lists have a choice, filled again from table 1 (or the reason it cannot be is shown).
  void OnTableChosen();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
