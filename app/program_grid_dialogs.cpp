/*
 * Answers the grids' requests for user input by running dialogs. The usual path is to build a
 * dialog on the stack, fill its members from the arguments, block in DoModal and copy the edited
 * members back only when it returned IDOK, so a cancelled dialog leaves the caller's variables as
 * they were. Some dialogs work directly on the table or database they are handed, and there the
 * result comes from flags the dialog sets rather than from the button that closed it. The class
 * holds no state, so calls do not depend on one another. A small adapter lets the formula and
 * refresh dialogs reach back into the grid while they are still open.
 */
#include "app/program_grid_dialogs.h"

#include <utility>

#include "app/program_business_windows.h"
#include "formula/builder/formula_builder_dlg.h"
#include "grid/database_grid_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/dibmap.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "tabletools/browse_picture_dlg.h"
#include "tabletools/col_width_dlg.h"
#include "tabletools/dialog_util.h"
#include "tabletools/field_name_dlg.h"
#include "tabletools/freeze_cols_dlg.h"
#include "tabletools/fuzzy_filter_dlg.h"
#include "tabletools/grid_dialog_runs.h"
#include "tabletools/input_wnd_list_dlg.h"
#include "tabletools/logic_style_dlg.h"
#include "tabletools/named_filter_dlg.h"
#include "tabletools/refresh_col_dlg.h"
#include "tabletools/row_count_dlg.h"
#include "tabletools/separator_dlg.h"
#include "tabletools/show_related_tables_dlg.h"
#include "tabletools/sort_dlg.h"
#include "tabletools/sql_statement_dlg.h"
#include "tabletools/summary_mode_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/table_grid_find.h"
#include "tabletools/text_edit_dlg.h"
#include "tabletools/trigger_list_dlg.h"
#include "tabletools/view_manage_dlg.h"
#include "users/column_rights_dlg.h"
#include "tableview/sub_table_dlg.h"
#include "users/table_rights_dlg.h"

namespace {

// Shows `Dialog` holding `value` in its `member`; OK hands the edited value back.
template <class Dialog, class Value>
bool EditInDialog(QWidget* parent, Value Dialog::*member, Value& value) {
  // Both template types are deduced from the member pointer and the variable, so the two must have
  // exactly the same value type: &CColWidthDlg::m_width goes with an int, &CTextEditDlg::m_text
  // with a CString.
  Dialog dlg(parent);
  dlg.*member = value;
  if (dlg.DoModal() != IDOK) return false;
  value = dlg.*member;
  return true;
}

}  // namespace

bool CProgramGridDialogs::EditCellFormula(QWidget* parent, COTableDef* table, const CString& field,
                                          const CString& prompt, CString& formula) {
  return RunFormulaBuilder(parent, table, nullptr, prompt, formula, field) != FALSE;
}

bool CProgramGridDialogs::BrowsePicture(QWidget* parent, std::unique_ptr<CDibmap>& picture) {
  CBrowsePictureDlg dlg(parent);
  // Ownership moves into the dialog, so the caller's pointer is empty while the dialog runs. The
  // result is kept in a local so that the picture can be moved back on both OK and Cancel;
  // otherwise it would be destroyed together with the dialog.
  dlg.m_picture = std::move(picture);
  const bool ok = dlg.DoModal() == IDOK;
  // On Cancel the caller's picture comes back as it was.
  picture = std::move(dlg.m_picture);
  return ok;
}

bool CProgramGridDialogs::DesignTable(QWidget* parent, COTableDef* table, const CString& caption,
                                      COTableDef* owner, const CString& subTableField) {
  CTableDesignDlg dlg(parent);
  dlg.m_pTableDef = table;
  dlg.m_strCaption = caption;
  dlg.m_pOwnerTable = owner;
  dlg.m_strSubTableField = subTableField;
  // Only OK counts as true; the caption, owner and field are inputs, and nothing is written back
  // through the parameters.
  return dlg.DoModal() == IDOK;
}

// Without a field or a sub-table no window opens and the default result is returned. The outer
// table is only passed on, not checked here.
IGridDialogs::SubTableResult CProgramGridDialogs::ShowSubTable(QWidget* parent, COTableDef* table,
                                                               COField* field, COTableDef* subTable,
                                                               bool canModify) {
  SubTableResult result;
  if (field == nullptr || subTable == nullptr) return result;
  CSubTableDlg dlg(parent);
  dlg.m_pSubTableField = field;
  dlg.m_pOwnerTable = table;
  dlg.m_pSubTable = subTable;
  dlg.m_columnName = field->GetName();
  dlg.m_subTableName = subTable->GetName();
  dlg.m_bEditable = canModify ? TRUE : FALSE;
  // Files and pictures of the sub-table live where the outer grid keeps its own.
  if (auto* outer = qobject_cast<CODatabaseGridCtrl*>(parent)) {
    dlg.GetGrid()->SetDocumentPath(outer->GetDocumentPath());
    dlg.GetGrid()->SetFilesFolder(outer->GetFilesFolder());
  }
  // How the window was closed is ignored on purpose: the structure change, the name and the
  // request for the designer are reported through the dialog's members, so they reach the caller
  // even when the window was not closed with OK.
  dlg.DoModal();
  result.changed = dlg.m_bStructureChanged != FALSE;
  // The dialog was given the sub-table's present name, so this is that same name unless the dialog
  // changed it.
  result.name = dlg.m_subTableName;
  result.designRequested = dlg.m_bDesignRequested != FALSE;
  return result;
}

bool CProgramGridDialogs::EditText(QWidget* parent, CString& text) {
  return EditInDialog(parent, &CTextEditDlg::m_text, text);
}

bool CProgramGridDialogs::ChooseInputWindow(QWidget* parent, COTableDef* table, CString& name) {
  // The incoming name is not handed to the dialog, so it does not influence what is preselected;
  // it is purely an output, written on OK.
  CInputWndListDlg dlg(parent);
  dlg.m_pTableDef = table;
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.m_name;
  return true;
}

bool CProgramGridDialogs::EditTableRights(QWidget* parent, COTableDef* table) {
  // The leading :: is needed: without it the name would resolve to this method, which takes its
  // arguments in the opposite order, and the call would not compile.
  return ::EditTableRights(table, parent) != FALSE;
}

bool CProgramGridDialogs::AskRowCount(QWidget* parent, bool databaseBacked, int& count) {
  (void)databaseBacked;  // the dialog has one limit for every document
  CRowCountDlg dlg(parent);
  if (dlg.DoModal() != IDOK) return false;
  count = dlg.m_count;
  return true;
}

bool CProgramGridDialogs::AskFieldName(QWidget* parent, CString& name) {
  return EditInDialog(parent, &CFieldNameDlg::m_name, name);
}

// The text goes both ways, but the mode is output only: the dialog opens with its own default mode
// whatever the caller had in it.
bool CProgramGridDialogs::AskFuzzyFilter(QWidget* parent, CString& text, int& mode) {
  CFuzzyFilterDlg dlg(parent);
  dlg.m_text = text;
  if (dlg.DoModal() != IDOK) return false;
  text = dlg.m_text;
  mode = dlg.m_mode;
  return true;
}

bool CProgramGridDialogs::AskSortKeys(QWidget* parent, COTableDef* table, CString keys[3],
                                      BOOL ascending[3]) {
  CSortDlg dlg(parent);
  dlg.m_pTable = table;
  if (dlg.DoModal() != IDOK) return false;
  // Both arrays must have room for three elements, since an array parameter is just a pointer and
  // the loop writes indexes 0 to 2. The previous contents are not shown in the dialog; the
  // direction is normalised to TRUE or FALSE.
  for (std::size_t i = 0; i < 3; ++i) {
    keys[i] = dlg.m_fields[i];
    ascending[i] = dlg.m_ascending[i] != 0 ? TRUE : FALSE;
  }
  return true;
}

bool CProgramGridDialogs::ChooseView(QWidget* parent, COTableDef* table, const CString& current,
                                     CString& chosen) {
  CViewManageDlg dlg(parent);
  dlg.m_pTable = table;
  dlg.m_selectedView = current;
  if (dlg.DoModal() != IDOK) return false;
  // The current view only sets the initial selection; the caller's chosen name is written on OK
  // alone, so it keeps its old value after Cancel.
  chosen = dlg.m_selectedView;
  return true;
}

void CProgramGridDialogs::ShowStatistics(QWidget* parent, COTableDef* table, UINT command) {
  RunStatisticsDialog(parent, table, command);
}

bool CProgramGridDialogs::AskColumnWidth(QWidget* parent, int& width) {
  return EditInDialog(parent, &CColWidthDlg::m_width, width);
}

bool CProgramGridDialogs::EditLogicStyle(QWidget* parent, CString& text) {
  return EditInDialog(parent, &CLogicStyleDlg::m_style, text);
}

bool CProgramGridDialogs::EditColumnRights(QWidget* parent, CODatabase* database, const CString& columnKey) {
  if (database == nullptr) return false;
  CColumnRightsDlg dlg(parent);
  // The dialog gets the address of the database's own user list, not a copy, so the database must
  // outlive it. That is also why the answer is the dialog's changed flag and not its return code.
  dlg.m_users = &database->m_users;
  dlg.m_database = database;
  dlg.m_key = columnKey;
  dlg.DoModal();
  return dlg.m_changed != FALSE;
}

bool CProgramGridDialogs::EditNamedFilters(QWidget* parent, COTableDef* table) {
  CNamedFilterDlg dlg(parent);
  dlg.m_pTable = table;
  // The table is dereferenced here, so it must not be null. The result tells whether the dialog
  // reports having filtered, whichever button closed it.
  dlg.m_pDatabase = table->GetDatabase();
  dlg.DoModal();
  return dlg.m_filtered != FALSE;
}

bool CProgramGridDialogs::ShowRelatedTables(QWidget* parent, COTableDef* table) {
  CShowRelatedTablesDlg dlg(parent);
  dlg.m_pDatabase = table->GetDatabase();
  dlg.m_pTableDef = table;
  return dlg.DoModal() == IDOK;
}

bool CProgramGridDialogs::EditQueryText(QWidget* parent, CODatabase* database, CString& text) {
  CSqlStatementDlg dlg(parent);
  dlg.m_pDatabase = database;
  dlg.m_statement = text;
  if (dlg.DoModal() != IDOK) return false;
  text = dlg.m_statement;
  return true;
}

void CProgramGridDialogs::ShowFindReplace(COTableDefCtrl* grid, const CString& field) {
  ShowTableGridFind(grid, field);
}

bool CProgramGridDialogs::AskSeparator(QWidget* parent, CString& separator) {
  CSeparatorDlg dlg(parent);
  dlg.m_separator = separator;
  if (dlg.DoModal() != IDOK) return false;
  separator = dlg.m_separator;
  return true;
}

void CProgramGridDialogs::EditTriggers(QWidget* parent, CODatabase* database) {
  CTriggerListDlg dlg(parent);
  dlg.m_pDatabase = database;
  dlg.DoModal();
}

bool CProgramGridDialogs::EditRowRightsFormula(QWidget* parent, COTableDef* table, CString& formula) {
  CRowRightsFormulaDlg dlg(parent);
  dlg.m_table = table;
  dlg.m_formula = formula;
  if (dlg.DoModal() != IDOK) return false;
  formula = dlg.m_formula;
  return true;
}

bool CProgramGridDialogs::AskFrozenColumns(QWidget* parent, int& count) {
  CFreezeColsDlg dlg(parent);
  // The count is not shown to the dialog first; it is written only on OK.
  if (dlg.DoModal() != IDOK) return false;
  count = dlg.m_count;
  return true;
}

bool CProgramGridDialogs::EditSummaryMode(QWidget* parent, COTableDef* table) {
  CSummaryModeDlg dlg(parent);
  dlg.m_pTable = table;
  return dlg.DoModal() == IDOK;
}

namespace {
// The refresh dialog's "apply" fills through the grid it came from, and the formula
// builder's Apply refreshes it.
class CRefreshTarget : public IRefreshColumnGrid {
 public:
  // The grid is borrowed, not owned, and must be non-null and outlive this object, because both
  // methods use it without a check.
  explicit CRefreshTarget(COTableDefCtrl* grid) : m_grid(grid) {}
  void RefreshGrid() override {
    // The reload flag is cleared before the refresh so that the refresh already runs with it off;
    // swapping the two lines would refresh under the old setting.
    m_grid->SetReloadFlag(FALSE);
    m_grid->RefreshGrid();
  }
  // Translates the selected rows into record numbers and appends them without clearing the vector.
  // Rows whose record is negative are skipped: if rows 3 to 5 map to records 7, -1 and 2, then 7
  // and 2 are added. True therefore means there was a valid range, not that a record was found.
  bool GetSelectedRecords(std::vector<UINT>* records) override {
    const CCellRange range = m_grid->GetSelectedCellRange();
    if (!m_grid->IsValidRange(range) || range.GetMinRow() > range.GetMaxRow()) return false;
    for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row) {
      const int record = m_grid->GetLayout().RecordOfRow(row);
      if (record >= 0) records->push_back(static_cast<UINT>(record));
    }
    return true;
  }

 private:
  COTableDefCtrl* m_grid;
};
}  // namespace

bool CProgramGridDialogs::EditFieldFormula(QWidget* parent, COTableDefCtrl* grid, COTableDef* table,
                                           const CString& field, bool cellMode, const CString& prompt,
                                           CString& formula) {
  // For a single cell, or when there is no grid to refresh, the plain builder is run, with no
  // refresh target attached.
  if (cellMode || grid == nullptr) return RunFormulaBuilder(parent, table, nullptr, prompt, formula, field) != FALSE;
  // A column's formula may not name the column itself; Apply stores it without closing.
  CRefreshTarget target(grid);
  CFormulaBuilderDlg dlg(parent);
  dlg.m_pTableDef = table;
  dlg.m_pDatabase = table->GetDatabase();
  dlg.m_strColumn = dlg.m_strCheckColumn = field;
  dlg.m_strPrompt = prompt;
  dlg.m_strFormula = formula;
  // The dialog keeps only a pointer to the target. The target is declared before the dialog, so it
  // is destroyed after it and stays valid for as long as the dialog exists.
  dlg.m_pGrid = &target;
  dlg.m_bHideApply = FALSE;
  // False means only that the caller's formula was not replaced; a formula stored earlier with
  // Apply is not undone here.
  if (dlg.DoModal() != IDOK) return false;
  formula = dlg.m_strFormula;
  return true;
}


// The grid serves both as the dialog's parent and as the target its apply works through, so unlike
// in EditFieldFormula it may not be null. Of the answer only the formula is an input; scope,
// condition and the hidden-rows choice are filled in on OK.
bool CProgramGridDialogs::AskRefreshColumn(COTableDefCtrl* grid, COTableDef* table, const CString& field,
                                           const CString& prompt, RefreshColumnAnswer& answer) {
  CRefreshTarget target(grid);
  CRefreshColDlg dlg(grid);
  dlg.m_pTable = table;
  dlg.m_pDatabase = table->GetDatabase();
  dlg.m_pGrid = &target;
  dlg.m_column = field;
  dlg.m_prompt = prompt;
  dlg.m_formula = answer.formula;
  if (dlg.DoModal() != IDOK) return false;
  answer.formula = dlg.m_formula;
  answer.scope = dlg.m_scope;
  answer.condition = dlg.m_condition;
  answer.includeHidden = dlg.m_includeHidden ? TRUE : FALSE;
  return true;
}

// The dialog works on a GroupStatChoice copied from the settings, and the copy is written back
// only after it was accepted, so Cancel cannot leave the settings half changed. A field added to
// one structure has to be copied in both directions here.
bool CProgramGridDialogs::EditGroupStatistics(QWidget* parent, COTableDef* table,
                                              GroupStatSettings& settings) {
  GroupStatChoice choice;
  choice.groupFields = settings.groupFields;
  for (int unit : settings.dateUnits) choice.dateUnits.push_back(static_cast<UINT>(unit));
  choice.statFields = settings.statFields;
  choice.statKeywords = settings.statKinds;
  choice.sortMode = settings.sort;
  choice.subtotalCaption = settings.subtotalLabel;
  choice.totalCaption = settings.totalLabel;
  if (!EditGroupStatChoice(parent, table, choice)) return false;
  settings.groupFields = choice.groupFields;
  // The old units must go before the new ones are appended: with 1, 2 in the settings and 1, 3
  // chosen, the list would otherwise end up as 1, 2, 1, 3.
  settings.dateUnits.clear();
  for (UINT unit : choice.dateUnits) settings.dateUnits.push_back(static_cast<int>(unit));
  settings.statFields = choice.statFields;
  settings.statKinds = choice.statKeywords;
  settings.sort = choice.sortMode;
  settings.subtotalLabel = choice.subtotalCaption;
  settings.totalLabel = choice.totalCaption;
  return true;
}

void CProgramGridDialogs::ShowQueryWindow(QWidget* parent, COTableDef* table) {
  RunQueryDialog(parent, table);
}

void CProgramGridDialogs::ShowRecordWindow(COTableDefCtrl* grid, COTableDef* table, int start) {
  RunRecordWindow(grid, grid, table, start);
}

void CProgramGridDialogs::RunInputWindow(QWidget* parent, CODatabase* database, COTableDef* table,
                                         CWndDesignDataBase* design, int record) {
  // The window's pictures and file fields live in the files folder of the grid's document.
  auto* grid = dynamic_cast<CODatabaseGridCtrl*>(parent);
  // When the parent is null or not a database grid the cast yields null and an empty folder is
  // passed; RunBusinessWindow then leaves the folder already set in the design untouched.
  RunBusinessWindow(parent, database, table, design, record, grid ? grid->GetFilesFolder() : CString());
}
