#pragma once
// CRefreshColDlg (dialog 205, "刷新列"): a formula written into every row of one column
// (editable combo 1027, offering the column's remembered refresh formulas), over a row
// scope: all rows (1526), the grid's selected rows (1527) or the rows where the condition
// 1531 holds (1530); hidden rows too when 1533 is checked. OK checks the condition (33886)
// and the formula (59394) and closes; the caller fills the column. "&A应用" (4) fills it
// at once through the grid and keeps the dialog open.

#include <vector>

#include "formula/builder/grid_refresh.h"
#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;

// What the dialog asks of the table grid it was opened from.
class IRefreshColumnGrid : public IGridRefresh {
 public:
  // The records of the selected grid rows, first to last; false (nothing to fill) when
  // there is no valid selection.
  virtual bool GetSelectedRecords(std::vector<UINT>* records) = 0;
};

class CRefreshColDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 205;
  static constexpr UINT kAll = 1526, kSelected = 1527, kWhere = 1530, kCondition = 1531, kFormula = 1027,
                        kPrompt = 1514, kIncludeHidden = 1533, kFormulaButton = 1534, kConditionButton = 1552,
                        kApply = 4;

  explicit CRefreshColDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;      // not owned
  COTableDef* m_pTable = nullptr;         // not owned
  IRefreshColumnGrid* m_pGrid = nullptr;  // not owned; null hides nothing but makes Apply inert
  CString m_column;
  int m_scope = 0;  // 0 all, 1 selected, 2 where the condition holds
  CString m_condition;
  CString m_formula;
  CString m_prompt;
  int m_includeHidden = 1;

  void OnApply();
  void OnBuild(bool condition);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  // Reads the controls and checks the condition (scope 2) and the formula.
  bool ReadAndCheck();
};
