#pragma once
// The program's answers to the table-bound grids' dialogs (IGridDialogs): the formula
// builder, the picture browser, the table design dialog, the text editor, the input
// window chooser, the table rights dialog, the table grid's questions (row count, field
// name, fuzzy filter, sort keys, views, the statistics dialogs, the column dialogs), the
// business window host and the sub-table window, installed once at start-up.

#include "grid/grid_dialogs.h"

class CProgramGridDialogs : public IGridDialogs {
 public:
  bool EditCellFormula(QWidget* parent, COTableDef* table, const CString& field, const CString& prompt,
                       CString& formula) override;
  bool BrowsePicture(QWidget* parent, std::unique_ptr<CDibmap>& picture) override;
  bool DesignTable(QWidget* parent, COTableDef* table, const CString& caption, COTableDef* owner,
                   const CString& subTableField) override;
  SubTableResult ShowSubTable(QWidget* parent, COTableDef* table, COField* field, COTableDef* subTable,
                              bool canModify) override;
  bool EditText(QWidget* parent, CString& text) override;
  bool ChooseInputWindow(QWidget* parent, COTableDef* table, CString& name) override;
  bool EditTableRights(QWidget* parent, COTableDef* table) override;
  bool AskRowCount(QWidget* parent, bool databaseBacked, int& count) override;
  bool AskFieldName(QWidget* parent, CString& name) override;
  bool AskFuzzyFilter(QWidget* parent, CString& text, int& mode) override;
  bool AskSortKeys(QWidget* parent, COTableDef* table, CString keys[3], BOOL ascending[3]) override;
  bool ChooseView(QWidget* parent, COTableDef* table, const CString& current, CString& chosen) override;
  void ShowStatistics(QWidget* parent, COTableDef* table, UINT command) override;
  // The column dialogs (width, logical style, rights), the related tables to show and
  // the statement of a query table.
  bool AskColumnWidth(QWidget* parent, int& width) override;
  bool EditLogicStyle(QWidget* parent, CString& text) override;
  bool EditColumnRights(QWidget* parent, CODatabase* database, const CString& columnKey) override;
  bool EditNamedFilters(QWidget* parent, COTableDef* table) override;
  bool ShowRelatedTables(QWidget* parent, COTableDef* table) override;
  bool EditQueryText(QWidget* parent, CODatabase* database, CString& text) override;
  // The table grid's find window, export separator, and table, column and formula
  // commands.
  void ShowFindReplace(COTableDefCtrl* grid, const CString& field) override;
  bool AskSeparator(QWidget* parent, CString& separator) override;
  void EditTriggers(QWidget* parent, CODatabase* database) override;
  bool EditRowRightsFormula(QWidget* parent, COTableDef* table, CString& formula) override;
  bool AskFrozenColumns(QWidget* parent, int& count) override;
  bool EditSummaryMode(QWidget* parent, COTableDef* table) override;
  bool EditFieldFormula(QWidget* parent, COTableDefCtrl* grid, COTableDef* table, const CString& field,
                        bool cellMode, const CString& prompt, CString& formula) override;
  bool EditGroupStatistics(QWidget* parent, COTableDef* table, GroupStatSettings& settings) override;
  void ShowQueryWindow(QWidget* parent, COTableDef* table) override;
  void ShowRecordWindow(COTableDefCtrl* grid, COTableDef* table, int start) override;
  bool AskRefreshColumn(COTableDefCtrl* grid, COTableDef* table, const CString& field, const CString& prompt,
                        RefreshColumnAnswer& answer) override;
  void RunInputWindow(QWidget* parent, CODatabase* database, COTableDef* table, CWndDesignDataBase* design,
                      int record) override;
};
