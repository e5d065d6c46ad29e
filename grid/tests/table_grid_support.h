/*
 * Binds a table to a real grid control inside a test host and answers the grid's dialogs from
 * preset fields. A test sets the answer fields first, runs the grid command, then reads what the
 * dialog was offered from the m_shown fields. Show hands the table to the fixture and goes on to
 * ShowBound, which builds the grid, installs the scripted dialogs and binds m_table. From then on
 * m_grid and m_tableGrid point to the same control.
 */
#pragma once
// A table grid in a host for the tests, its dialogs answered from a script.

#include <optional>

#include "grid/grid_dialogs.h"
#include "grid/table_def_ctrl.h"
#include "grid/tests/bound_grid_support.h"
#include "platform/ui/qt_owned.h"

// Scripted answers of the table grid's dialogs; every call is counted by name.
class CScriptedTableDialogs : public CScriptedGridDialogs {
 public:
  bool AskRowCount(QWidget*, bool, int& count) override {
    // A count of 0, the default, stands for a cancelled dialog.
    count = m_rowCount;
    return m_rowCount > 0;
  }
  bool AskFieldName(QWidget*, CString& name) override {
    name = m_fieldName;
    return !name.IsEmpty();
  }
  bool EditCellFormula(QWidget*, COTableDef*, const CString&, const CString&, CString& formula) override {
    // No value means cancelled, while a set but empty formula is a valid answer.
    // EditRowRightsFormula reads the same field.
    if (!m_formula) return false;
    formula = *m_formula;
    return true;
  }
  bool AskFuzzyFilter(QWidget*, CString& text, int& mode) override {
    text = m_fuzzy;
    mode = 0;
    return !text.IsEmpty();
  }
  bool AskSortKeys(QWidget*, COTableDef*, CString keys[3], BOOL ascending[3]) override {
    // Only the first key is answered; the other two entries keep what the caller put there.
    keys[0] = m_sortKey;
    ascending[0] = TRUE;
    return !m_sortKey.IsEmpty();
  }
  bool ChooseView(QWidget*, COTableDef*, const CString&, CString& chosen) override {
    // This dialog cannot be cancelled: with nothing scripted it accepts an empty view name.
    chosen = m_view;
    return true;
  }
  bool EditLogicStyle(QWidget*, CString& text) override {
    // The offered text is saved before the answer overwrites it, as text is both input and output.
    m_shownLogic = text;
    text = m_logic;
    return true;
  }
  bool AskColumnWidth(QWidget*, int& width) override {
    m_shownWidth = width;
    width = m_width;
    return true;
  }
  void RunInputWindow(QWidget*, CODatabase*, COTableDef*, CWndDesignDataBase* design, int record) override {
    m_ranWindow = design;
    m_ranRecord = record;
  }
  bool EditQueryText(QWidget*, CODatabase*, CString& text) override {
    text = m_query;
    return true;
  }
  bool AskSeparator(QWidget*, CString& separator) override {
    if (!m_separator) return false;
    separator = *m_separator;
    return true;
  }
  bool AskFrozenColumns(QWidget*, int& count) override {
    count = m_frozen;
    // Zero frozen columns is a real answer, so a negative count, the default, means cancelled.
    return m_frozen >= 0;
  }
  bool EditRowRightsFormula(QWidget*, COTableDef*, CString& formula) override {
    if (!m_formula) return false;
    formula = *m_formula;
    return true;
  }
  bool EditGroupStatistics(QWidget*, COTableDef*, GroupStatSettings& settings) override {
    if (!m_groups) return false;
    settings = *m_groups;
    return true;
  }
  bool AskRefreshColumn(COTableDefCtrl*, COTableDef*, const CString&, const CString& prompt,
                        RefreshColumnAnswer& answer) override {
    // Prompt and formula are recorded before the possible refusal, so a test can check them after
    // a cancel too.
    m_shownPrompt = prompt;
    m_shownRefresh = answer.formula;
    if (!m_refresh) return false;
    answer = *m_refresh;
    return true;
  }
  void ShowFindReplace(COTableDefCtrl*, const CString& field) override { m_findField = field; }
  void ShowRecordWindow(COTableDefCtrl*, COTableDef*, int start) override { m_recordStart = start; }
  std::optional<CString> m_separator;
  int m_frozen = -1;
  std::optional<GroupStatSettings> m_groups;
  std::optional<RefreshColumnAnswer> m_refresh;
  CString m_shownPrompt, m_shownRefresh, m_findField;
  int m_recordStart = 0;
  int m_rowCount = 0;
  CString m_fieldName, m_fuzzy, m_sortKey, m_view, m_logic, m_shownLogic, m_query;
  std::optional<CString> m_formula;
  int m_width = 0, m_shownWidth = 0;
  CWndDesignDataBase* m_ranWindow = nullptr;
  int m_ranRecord = -1;
};

class TableGridTest : public BoundGridTest {
 protected:
  // `table` joins a new database and is shown in a new table grid.
  COTableDefCtrl& Show(std::unique_ptr<COTableDef> table, QSize size = QSize(600, 300)) {
    Adopt(std::move(table), size);
    return ShowBound(size);
  }
  // Shows m_table, which already belongs to m_database, in a new table grid.
  COTableDefCtrl& ShowBound(QSize size = QSize(600, 300)) {
    // The host is made once per test; a second call only hides the grid before it and adds a new
    // one to the same host.
    if (!m_host) MakeGrid(0, 0, 0, 0, size);
    if (m_grid) m_grid->hide();
    m_tableGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0, m_host.get());
    m_tableGrid->Create(CRect(0, 0, size.width(), size.height()), m_host.get(), 1000);
    SetGridDialogs(&m_tableDialogs);
    m_tableGrid->SetTableDef(m_table);
    m_grid = m_tableGrid;
    ProcessEvents();
    return *m_tableGrid;
  }
  void TypeInto(int row, int col, const CString& text) {
    // Opens no edit box: the text goes straight to the handler that ends an edit.
    m_tableGrid->SetFocusCell(CCellID(row, col));
    m_tableGrid->OnEndEditCell(row, col, text);
    ProcessEvents();
  }
  // Gives the text as shown, after formatting, which can differ from the stored value.
  CString At(int row, int col) { return m_tableGrid->GetItemText(row, col); }

  COTableDefCtrl* m_tableGrid = nullptr;
  CScriptedTableDialogs m_tableDialogs;
};
