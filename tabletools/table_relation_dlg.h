#pragma once
// CTableRelationDlg (dialog 261, "表间关联"): the relations between the tables of a
// database, one per row of the grid (1303): table 1 and its field, table 2 and its field,
// and whether deleting a row of table 1 deletes the related rows of table 2. "添加" (3)
// appends a row on the first table, "删除" (4) deletes the focus row. OK replaces the
// database's relations by the rows that join two different existing tables by fields of
// one type, once each (either way round); other rows are dropped without a word. Cancel
// changes nothing.

#include "platform/ui/dialog.h"

class CGridCtrl;
class CODatabase;

class CTableRelationDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 261;
  static constexpr UINT kGrid = 1303, kAdd = 3, kDelete = 4;
  enum Column { kTable1 = 0, kField1 = 1, kTable2 = 2, kField2 = 3, kCascade = 4 };

  explicit CTableRelationDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned

  void OnAdd();
  void OnDelete();
  // A table was chosen in `row`, column kTable1 or kTable2: its field cell is emptied and
  // offers that table's fields.
  void OnTableChosen(int row, int col);
  CGridCtrl* Grid() const { return m_pGrid; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // Fills `row` as a new relation on the first table.
  void PrepareRow(int row);
  // Table-name options in cell (row, col), the field options (with an empty entry) of
  // `table` in the cell to its right, and the check cell.
  void SetTableCell(int row, int col, const CString& table);
  void SetFieldOptions(int row, int col, const CString& table);
  void SetCheckCell(int row, bool checked);

  CGridCtrl* m_pGrid = nullptr;
};
