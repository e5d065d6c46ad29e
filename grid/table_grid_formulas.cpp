// The table grid's commands on its table, columns and formulas: unique input, triggers,
// the row-rights formula, frozen columns, group statistics and summary modes, column and
// cell formulas, automatic column widths, the query and record windows, refreshing a
// column. Each returns at once without a bound table; what a command changes in the
// table definition is saved and marks the document modified.

#include <QApplication>
#include <algorithm>

#include "formula/db_expression.h"
#include "grid/grid_cell_base.h"
#include "grid/grid_dialogs.h"
#include "grid/grid_ids.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "tabletools/ops/row_scopes.h"

namespace {
constexpr UINT IDS_ADMINISTRATOR_ONLY = 34015;     // 只有管理员才有权进行此操作。
constexpr UINT IDS_COLUMN_FORMULA_PROMPT = 33854;  // 请输入[%s]的计算公式
constexpr UINT IDS_NO_CELL_FORMULA_HERE = 34126;  // 汇总行、统计行等的表元不能设置表元公式。
constexpr UINT IDS_CELL_FORMULA_PROMPT = 34125;  // 请输入当前表元的计算公式
constexpr UINT IDS_NO_REFRESH_RIGHT = 33966;     // 你无权刷新列。
constexpr UINT IDS_FORMULA_COLUMN = 33977;       // 不能刷新[%s]！ ... (=%s)
constexpr UINT IDS_REFRESH_PROMPT = 33978;       // 将[%s]刷新为:

// Both corners must be non-negative and in order. Row 0 and column 0 pass, so a selection lying in
// the headings still counts as valid.
bool IsValidSelection(const CCellRange& range) {
  return range.GetMinRow() >= 0 && range.GetMinCol() >= 0 && range.GetMinRow() <= range.GetMaxRow() &&
         range.GetMinCol() <= range.GetMaxCol();
}

// Trimmed `formula` checked on `table` at `record`; false (after 59394) when faulty.
bool FormulaPasses(COTableDef* table, int record, CString& formula) {
  // Trims the caller's own string, so the callers go on to store the trimmed text. An empty result
  // passes unchecked, which is how a formula is removed.
  formula.Trim();
  if (formula.IsEmpty()) return true;
  CDBExpression check(table, record);
  check.m_bCheckSelfReference = TRUE;
  // CheckFormula returns -1 when it finds no fault; any other result ends in the message and
  // false, and the callers then keep the old formula.
  if (check.CheckFormula(formula) == -1) return true;
  AfxMessageBox(IDS_FORMULA_ERROR);
  return false;
}
}  // namespace

void COTableDefCtrl::MapFormulaCommands() {
  MapCommand(ID_UNIQUE_INPUT, this, &COTableDefCtrl::OnUniqueInput);
  MapUpdate(ID_UNIQUE_INPUT, [this](CCmdUI* ui) {
    // The flag is inverted: 0 in m_duplicatesAllowed means unique and shows the check mark.
    // Without a focused field the item is left as it is.
    if (const COField* field = GetFocusField()) ui->SetCheck(field->m_duplicatesAllowed == 0);
  });
  MapCommand(ID_TRIGGERS, this, &COTableDefCtrl::OnTriggers);
  MapCommand(ID_TABLE_ROW_RIGHTS, this, &COTableDefCtrl::OnRowRightsFormula);
  MapCommand(ID_FREEZE_COLUMNS, this, &COTableDefCtrl::OnFreezeColumns);
  MapCommand(ID_GROUP_STAT_MODE, this, &COTableDefCtrl::OnGroupStatMode);
  MapUpdate(ID_GROUP_STAT_MODE,
            [this](CCmdUI* ui) { ui->SetCheck(m_pTableDef && m_pTableDef->m_displayMode == 2); });
  MapCommand(ID_SUMMARY_MODE, this, &COTableDefCtrl::OnSummaryMode);
  MapCommand(ID_COLUMN_FORMULA, this, &COTableDefCtrl::OnColumnFormula);
  MapCommand(ID_CELL_FORMULA, this, &COTableDefCtrl::OnCellFormula);
  MapCommand(ID_AUTO_COLUMN_WIDTH, this, &COTableDefCtrl::OnAutoColumnWidth);
  MapUpdate(ID_AUTO_COLUMN_WIDTH,
            [this](CCmdUI* ui) { ui->Enable(IsValidSelection(GetSelectedCellRange())); });
  MapCommand(ID_QUERY_WINDOW, this, &COTableDefCtrl::OnQueryWindow);
  MapCommand(ID_RECORD_WINDOW, this, &COTableDefCtrl::OnRecordWindow);
  MapUpdate(ID_RECORD_WINDOW, [this](CCmdUI* ui) { ui->Enable(m_pTableDef != nullptr); });
  MapCommand(ID_REFRESH_COLUMN, this, &COTableDefCtrl::OnRefreshColumn);
  MapUpdate(ID_REFRESH_COLUMN, [this](CCmdUI* ui) {
    ui->Enable(m_pTableDef != nullptr && IsValidSelection(GetSelectedCellRange()));
  });
  MapCommand(ID_FIND_REPLACE, this, &COTableDefCtrl::OnFindReplace);
  MapCommand(ID_EXPORT_TO_FILE, this, &COTableDefCtrl::ExportToFile);
}

void COTableDefCtrl::OnUniqueInput() {
  COField* field = m_pTableDef ? GetFocusField() : nullptr;
  if (!field) return;
  // Flips between 0 and 1; any other stored value, such as 2, also becomes 0.
  field->m_duplicatesAllowed = field->m_duplicatesAllowed == 0 ? 1 : 0;
  // The mark is part of the stored definition: the document has it to keep.
  m_pTableDef->NoteDefinitionChange();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnTriggers() {
  CODatabase* database = m_pTableDef ? m_pTableDef->GetDatabase() : nullptr;
  if (!database) return;
  if (!database->IsCurrentUserAdministrator()) {
    AfxMessageBox(IDS_NO_RIGHT);
    return;
  }
  GridDialogs().EditTriggers(this, database);
  // Every grid showing a table of this database, in any window, follows the new triggers.
  for (QWidget* widget : QApplication::allWidgets()) {
    // allWidgets returns every widget of the application, so the cast picks out the grids. A grid
    // without a table is dropped before its database is asked for.
    auto* grid = dynamic_cast<COTableDefCtrl*>(widget);
    if (grid && grid->GetTableDef() && grid->GetTableDef()->GetDatabase() == database)
      grid->ApplyTriggerLock();
  }
}

void COTableDefCtrl::OnRowRightsFormula() {
  COTableDef* table = m_pTableDef;
  if (!table) return;
  CODatabase* database = table->GetDatabase();
  // A table outside any database gets the same message as a user who is not an administrator.
  if (!database || !database->IsCurrentUserAdministrator()) {
    AfxMessageBox(IDS_ADMINISTRATOR_ONLY);
    return;
  }
  // The dialog edits a copy, so cancelling leaves m_userFilter untouched.
  CString formula = table->m_userFilter;
  if (!GridDialogs().EditRowRightsFormula(this, table, formula)) return;
  // Kept with the table definition, so that the rows stay hidden after reopening.
  table->m_userFilter = formula;
  table->SaveTableDef();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnFreezeColumns() {
  COTableDef* table = m_pTableDef;
  if (!table) return;
  int count = table->m_frozenColumns;
  if (!GridDialogs().AskFrozenColumns(this, count)) return;
  table->m_frozenColumns = std::max(0, count);
  table->SaveTableDef();
  RefreshGrid();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnGroupStatMode() {
  COTableDef* table = m_pTableDef;
  if (!table) return;
  // The dialog works on this copy of the table's grouping. Cancelling drops it, and the table
  // changes only through the assignments further down.
  IGridDialogs::GroupStatSettings settings;
  settings.groupFields = table->m_groupFields;
  settings.dateUnits = table->m_dateUnits;
  settings.statFields = table->m_statFields;
  settings.statKinds = table->m_statKinds;
  settings.sort = table->m_groupSort;
  settings.totalLabel = table->m_totalLabel;
  settings.subtotalLabel = table->m_subtotalLabel;
  if (!GridDialogs().EditGroupStatistics(this, table, settings)) return;
  // Cleared as soon as the dialog is confirmed and before the paths part, so older undo steps
  // survive neither a sort nor a new grouping.
  m_UndoManager.ClearUndo();
  m_UndoManager.ClearRedo();
  if (settings.statFields.empty()) {
    // No statistics: the rows are only sorted by the chosen group fields.
    if (settings.sort == -1 || settings.groupFields.empty()) return;
    const BOOL ascending = settings.sort == 1;
    // The first field orders the whole table, then each later field is sorted inside the groups of
    // the one before it. For fields A, B, C the calls are SortRows(A), SortWithinGroups(A, B),
    // SortWithinGroups(B, C). This path returns before the assignments below, so the stored
    // grouping and m_displayMode stay as they were.
    table->SortRows(settings.groupFields[0], 0, -1, ascending);
    for (std::size_t i = 1; i < settings.groupFields.size(); ++i)
      table->SortWithinGroups(settings.groupFields[i - 1], settings.groupFields[i], ascending);
    RefreshGrid();
    return;
  }
  table->m_groupFields = settings.groupFields;
  table->m_dateUnits = settings.dateUnits;
  table->m_statFields = settings.statFields;
  table->m_statKinds = settings.statKinds;
  table->m_groupSort = settings.sort;
  table->m_totalLabel = settings.totalLabel;
  table->m_subtotalLabel = settings.subtotalLabel;
  // Mode 2, which the menu item's check mark tests, needs all three lists filled. The statistics
  // fields are known to be non-empty by now, so a missing group field or statistic kind is what
  // gives 0.
  table->m_displayMode =
      !table->m_groupFields.empty() && !table->m_statFields.empty() && !table->m_statKinds.empty() ? 2 : 0;
  table->SaveTableDef();
  RefreshGrid();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnSummaryMode() {
  if (!m_pTableDef) return;
  // The dialog receives the table itself, so no settings are carried back here; a false result
  // skips the refresh and the modified mark.
  if (!GridDialogs().EditSummaryMode(this, m_pTableDef)) return;
  RefreshGrid();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnColumnFormula() {
  COTableDef* table = m_pTableDef;
  COField* field = table ? GetFocusField() : nullptr;
  if (!field) return;
  const CString name = field->GetName();
  CString prompt;
  prompt.Format(LoadResString(IDS_COLUMN_FORMULA_PROMPT).GetString(), name.GetString());
  CString formula = field->GetFormula();
  if (!GridDialogs().EditFieldFormula(this, this, table, name, false, prompt, formula)) return;
  // A column formula belongs to no single record, so it is checked at record 0. A faulty one ends
  // the command before anything is set or saved.
  if (!FormulaPasses(table, 0, formula)) return;
  field->SetFormula(formula);
  table->SaveTableDef();
  // The values last computed stay in the records as data.
  if (formula.IsEmpty() && table->IsDatabaseBacked()) table->StoreColumn(field);
  RefreshGrid();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnCellFormula() {
  COTableDef* table = m_pTableDef;
  COField* field = table ? GetFocusField() : nullptr;
  if (!field) return;
  const int record = GetFocusRecordIndex();
  // Rows that stand for no record give a negative index, and a cell formula is kept per record, so
  // there would be nothing to attach it to.
  if (record < 0) {
    AfxMessageBox(IDS_NO_CELL_FORMULA_HERE);
    return;
  }
  CString formula = field->GetCellFormula(record);
  if (!GridDialogs().EditFieldFormula(this, this, table, field->GetName(), true,
                                      LoadResString(IDS_CELL_FORMULA_PROMPT), formula))
    return;
  if (!FormulaPasses(table, record, formula)) return;
  field->SetCellFormula(record, formula);
  table->SaveTableDef();
  // The formula belongs to one record, so besides the definition only that record's row
  // information is stored.
  table->StoreRowInfo(record);
  RefreshGrid();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnAutoColumnWidth() {
  setFocus();
  COTableDef* table = m_pTableDef;
  const CCellRange range = GetSelectedCellRange();
  if (!table || !IsValidSelection(range)) return;
  for (int col = range.GetMinCol(); col <= range.GetMaxCol(); ++col) {
    const CGridCellBase* header = GetCell(0, col);
    // The heading cell in row 0 tells which field the column shows. Column 0 is never looked up,
    // and the first column without a field ends the loop, leaving those to its right alone.
    COField* field = header && col > 0 ? table->GetField(header->GetFieldIndex()) : nullptr;
    if (!field) break;
    field->m_columnWidth = -1;
    AutoSizeTableColumn(col);
  }
  viewport()->update();
  table->SaveTableDef();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnQueryWindow() {
  if (!m_pTableDef) return;
  GridDialogs().ShowQueryWindow(this, m_pTableDef);
  RefreshGrid();
}

void COTableDefCtrl::OnRecordWindow() {
  COTableDef* table = m_pTableDef;
  if (!table) return;
  const int before = table->GetRowCount(TRUE);
  // The window takes a record number counted from 1: focus index 4 is passed as 5, and a focus on
  // no record (-1) gives 0, raised to 1.
  GridDialogs().ShowRecordWindow(this, table, std::max(1, GetFocusRecordIndex() + 1));
  // The pointers are compared first, so the old table is not touched if the grid was given another
  // one while the window was open. An unchanged row count needs no refresh.
  if (m_pTableDef == table && table->GetRowCount(TRUE) != before) RefreshGrid();
}

void COTableDefCtrl::OnRefreshColumn() {
  COTableDef* table = m_pTableDef;
  if (!table) return;
  // With a database the table's own rights decide; a table without one follows the grid's editable
  // state.
  const bool canModify = table->GetDatabase() ? table->CanModify(CString()) != FALSE : IsEditable() != FALSE;
  if (!canModify) {
    AfxMessageBox(IDS_NO_REFRESH_RIGHT);
    return;
  }
  COField* field = GetFocusField();
  if (!field) return;
  const CString name = field->GetName();
  if (!field->GetFormula().IsEmpty()) {
    CString message;
    message.Format(LoadResString(IDS_FORMULA_COLUMN).GetString(), name.GetString(),
                   field->GetFormula().GetString());
    AfxMessageBox(message);
    return;
  }
  IGridDialogs::RefreshColumnAnswer answer;
  // The suggested formula is the column itself, so a column Price starts with [Price] and the user
  // extends it.
  answer.formula = "[" + name + "]";
  CString prompt;
  prompt.Format(LoadResString(IDS_REFRESH_PROMPT).GetString(), name.GetString());
  if (!GridDialogs().AskRefreshColumn(this, table, name, prompt, answer)) return;
  std::vector<UINT> records;
  if (answer.scope == 1) {
    const CCellRange range = GetSelectedCellRange();
    if (!IsValidSelection(range)) return;
    for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row) {
      // Selected rows are grid rows, while the fill wants records. Heading and other rows without
      // a record map to a negative number and are left out.
      const int record = m_layout.RecordOfRow(row);
      if (record >= 0) records.push_back(static_cast<UINT>(record));
    }
  }
  // Only scope 1 passes a record list; the other scopes pass null and leave the choice of rows to
  // the scope, the condition and includeHidden.
  const bool filled = FillColumnByFormula(table, name, answer.scope, answer.formula, answer.includeHidden,
                                          answer.condition, answer.scope == 1 ? &records : nullptr);
  // Stopped, refused or failed, the column is as it was, and so is its list of formulas.
  if (filled && m_pTableDef == table && table->FindField(name) == field) {
    // The field pointer dates from before the dialog and the fill. It is used only if the grid
    // still has the same table and the name still leads to the same field, so a column replaced or
    // deleted meanwhile is not written to.
    field->AddRefreshFormula(answer.formula);
    table->SaveTableDef();
  }
  m_bReload = FALSE;
  RefreshGrid();
  NotifyDocumentModified();
}
