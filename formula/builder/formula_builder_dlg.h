#pragma once
// CFormulaBuilderDlg (dialog 165, "公式生成器"): composes a formula from the columns of
// the current table (and its special names), the columns of the other tables, a
// catalogue of functions by category with a tip each, function templates and a keypad.
// OK verifies the formula before it closes; Apply (shown on request) stores it into the
// column being edited without closing.
//
//   CFormulaBuilderDlg dlg(parent);
//   dlg.m_pTableDef = table;  dlg.m_pDatabase = table->GetDatabase();
//   dlg.m_strColumn = dlg.m_strCheckColumn = column;  dlg.m_strFormula = old;
//   if (dlg.DoModal() == IDOK) use(dlg.m_strFormula);  // trimmed

#include "formula/builder/grid_refresh.h"
#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class CFormulaBuilderDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 165;
  static constexpr UINT kFormulaEdit = 1018;
  static constexpr UINT kColumnList = 1496;
  static constexpr UINT kCategoryList = 1493;
  static constexpr UINT kFunctionList = 1495;
  static constexpr UINT kTipEdit = 1052;
  static constexpr UINT kPrompt = 1509;
  static constexpr UINT kApply = 4;

  explicit CFormulaBuilderDlg(QWidget* parent = nullptr);

  // The text a function of the catalogue inserts, and how far the caret then moves left
  // (names compare with their letter case).
  static CString FunctionTemplate(const CString& name, int* caretBack);

  // Double-click actions, for the list items and tests.
  void InsertColumn(int row);
  void InsertFunction(int row);
  void PressKey(UINT id);
  void SelectCategory(int row);
  void SelectFunction(int row);
  void OnApply();

  COTableDef* m_pTableDef = nullptr;
  CString m_strColumn;
  CODatabase* m_pDatabase = nullptr;
  IGridRefresh* m_pGrid = nullptr;
  BOOL m_bHideApply = TRUE;
  CString m_strCheckColumn;
  CString m_strFormula;
  CString m_strPrompt;
  CString m_strTip;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  // Replaces the edit's selection (undoable), focuses the edit and moves the caret left.
  void InsertText(const CString& text, int caretBack);
  // Reads the edit; FALSE (and the user told) when it holds characters the program's
  // code page cannot keep.
  bool TakeFormula();
  // Steps 1 to 3 of OK and Apply; FALSE when the text cannot be kept or the check
  // refused the formula (`errorShown` tells whether the check showed a message).
  bool CheckFormula(bool* refused, bool* errorShown);

  CString m_catalog;
  QLineEdit* m_edit = nullptr;
  QListWidget* m_columns = nullptr;
  QListWidget* m_categories = nullptr;
  QListWidget* m_functions = nullptr;
};
