#pragma once
// CQueryDlg (dialog 276, "查询"): searches the chosen table, or every table the current
// user may view, for the rows that satisfy up to three conditions joined by "与"/"或", and
// lists them in a table grid (1072). The result can be previewed and printed, saved as a
// new table ("保存查询结果", 3), or, when the caller shows "编辑选中行" (4), one row of the
// caller's table picked and handed back in m_nPickedRecord.
//
// Each condition row is either a field, a comparison and a typed value (the value always
// enters the formula as a literal, BuildFieldCondition) or, with "表达式" checked, a
// condition formula of its own. A condition is parsed once per table searched.

#include "platform/ui/dialog.h"

class COTableDef;
class COTableDefCtrl;

class CQueryDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 276;
  static constexpr UINT kOneTable = 1091, kTableList = 1092, kAllTables = 1093;
  // Per condition row: field box, comparison box, text, "…" button, "表达式" check box.
  static constexpr UINT kField[3] = {1524, 1526, 1528};
  static constexpr UINT kKind[3] = {1525, 1527, 1529};
  static constexpr UINT kText[3] = {1018, 1019, 1020};
  static constexpr UINT kBuilder[3] = {1557, 1558, 1559};
  static constexpr UINT kIsFormula[3] = {1555, 1556, 1560};
  static constexpr UINT kAnd2 = 1014, kOr2 = 1015, kAnd3 = 1016, kOr3 = 1017;
  static constexpr UINT kMatchedTables = 1090, kGrid = 1072, kRun = 1069, kSave = 3, kPick = 4,
                        kStatus = 1089, kPreview = 1561, kPrint = 1562, kPrintSetup = 1563;

  explicit CQueryDlg(QWidget* parent = nullptr);
  ~CQueryDlg() override;

  COTableDef* m_pTable = nullptr;  // set by the caller: the table offered first; not owned
  BOOL m_bAnd2 = TRUE;
  BOOL m_bAnd3 = TRUE;
  BOOL m_bShowPickButton = FALSE;
  int m_nPickedRecord = -1;  // out: valid after IDOK through "编辑选中行"
  BOOL m_bOneTable = TRUE;   // scope: the chosen table (TRUE) or all tables
  BOOL m_bIsFormula[3] = {FALSE, FALSE, FALSE};
  CString m_strText[3];
  CString m_strStatusText;

  // The condition of the three rows with field conditions built against `table` (read
  // from the controls first); "" without a table, for an empty first formula, or for an
  // empty first value its field's comparison has no form for. An empty value of a field
  // row compares as the empty text ("包含" then holds on every row).
  CString BuildCondition(COTableDef* table);

  // The buttons' handlers.
  void RunQuery();
  void SaveResultAsTable();
  void OnPick();
  void OnSelectTable();
  void OnSelectMatchedTable();
  void OnJoin(int row, BOOL conjunction);  // row 1 or 2 (conditions 2 and 3)
  void OnIsFormula(int row);
  void OnBuilder(int row);
  void OnPreview();
  void OnPrint();
  void OnPrintSetup();

  COTableDefCtrl* ResultGrid() const { return m_pGrid; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // The table of name `name` in the dialog table's database (the dialog's table without
  // one).
  COTableDef* TableNamed(const CString& name) const;
  COTableDef* ChosenTable() const;
  void FillFieldBoxes(COTableDef* table);
  // Binds the grid to `table` (columns, no rows) and lists its matches; their number.
  int ShowMatches(COTableDef* table, const CString& condition);
  void UpdateStatus();
  void EnableRow(int row, bool enable);
  void EnableFieldBoxes(int row);
  bool RefusedWhilePreviewing();

  COTableDefCtrl* m_pGrid = nullptr;
};
