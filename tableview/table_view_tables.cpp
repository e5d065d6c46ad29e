// The view's table commands: columns deleted, the table designed, copied, summarised,
// its default data, sub-table template and relations; and the steps every command that
// builds a new table ends with.

#include <algorithm>

#include "grid/long_operation.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/model_strings.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tabletools/copy_table_dlg.h"
#include "tabletools/default_data_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/summary_mode_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/table_relation_dlg.h"
#include "tableview/grid_view.h"

namespace {

// Carries out the table commands of the view and finishes those that build a new table. Commands
// that alter the shown table get it from TableWithRight, which reports a refusal itself, then run
// a dialog or a question, and mark the document modified once the change is made. Where columns
// change, sub-tables on show are released beforehand. OnCopyTable instead builds a separate table
// and passes it to AddNewTable, which settles the name, stores it, shows it and returns TRUE so
// that the caller can file it.
constexpr UINT IDS_NO_DELETE_COLUMN_RIGHT = 34004;
constexpr UINT IDS_NO_DESIGN_RIGHT = 34007;
constexpr UINT IDS_NO_COPY_RIGHT = 34008;
constexpr UINT IDS_NO_SUMMARY_RIGHT = 34010;
constexpr UINT IDS_NO_DEFAULT_DATA_RIGHT = 34014;
constexpr UINT IDS_NO_SUB_TABLE_RIGHT = 34032;
constexpr UINT IDS_QUERY_TABLE_STRUCTURE = 34192;
constexpr UINT IDS_REALLY_DELETE = 34274;
constexpr UINT IDS_SET_NEW_TABLE_RIGHTS = 34342;
constexpr UINT IDS_DESIGN_SUB_TABLE = 33961;
constexpr UINT IDS_NEW_COLUMN = 34278;  // 列%d
constexpr int kTemplateColumns = 8;
constexpr int kTemplateColumnWidth = 80;

}  // namespace

// Calls the given COTableDef test on the shown table. A null result means either no table, which
// stays silent, or a refusal the user has already been told of, so callers simply return.
COTableDef* CGridView::TableWithRight(BOOL (COTableDef::*check)(const CString&), UINT refusal) const {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return nullptr;
  if (!(table->*check)(CString())) {
    AfxMessageBox(refusal);
    return nullptr;
  }
  return table;
}

// Goes by the name of the focus column, looked up in the table passed in, which must not be null.
// The result is null without a valid focus cell.
COField* CGridView::FocusFieldOf(COTableDef* table) const {
  const CCellID focus = m_pGrid->GetFocusCell();
  if (!m_pGrid->IsValid(focus)) return nullptr;
  return table->FindField(m_pGrid->GetCellFieldName(focus.row, focus.col));
}

// Drops undo and redo together, so that after a change of columns no recorded step is left that
// was made for the old layout.
void CGridView::ClearUndo() {
  m_pGrid->GetUndoManager().ClearUndo();
  m_pGrid->GetUndoManager().ClearRedo();
}

// Fills records with the record indexes of the selected rows, ascending and without repeats: rows
// showing 7, none, 3 and 7 give 3 and 7. FALSE means no valid selection; a selection of header
// rows alone gives TRUE and an empty list.
BOOL CGridView::GetSelectedRecords(std::vector<UINT>& records) const {
  records.clear();
  if (m_pGrid == nullptr) return FALSE;
  const CCellRange range = m_pGrid->GetSelectedCellRange();
  if (!range.IsValid()) return FALSE;
  // The range may reach past the last row: rows 5 to 40 in a grid of 20 rows are read as 5 to 19.
  const int last = std::min(range.GetMaxRow(), m_pGrid->GetRowCount() - 1);
  for (int row = range.GetMinRow(); row <= last; ++row) {
    // Header, summary and group rows show no record.
    const int record = m_pGrid->GetRecordIndex(row);
    if (record >= 0) records.push_back(static_cast<UINT>(record));
  }
  // Sorting has to come first, because std::unique removes only neighbouring repeats.
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  return TRUE;
}

void CGridView::ShowNewTable(COTableDef* table) { BindTable(table); }

// Takes ownership of the table and, on TRUE, leaves it stored in the database and shown in the
// grid. FALSE comes from a missing database or table, a cancelled name dialog or a failed or
// stopped store; the caller's table is given up in each case.
BOOL CGridView::AddNewTable(std::unique_ptr<COTableDef> table, bool focusFirstCell) {
  CODatabase* db = GetDatabase();
  if (db == nullptr || table == nullptr) return FALSE;
  if (db->HasTable(table->GetName())) {
    CNewTableNameDlg dlg(this);
    dlg.m_database = db;
    dlg.m_table = table.get();
    dlg.m_name = table->GetName();
    if (dlg.DoModal() != IDOK) return FALSE;
    table->SetTableName(dlg.m_name);
  }
  // Kept because the unique_ptr is empty after the move below; the pointer is used only once the
  // database has accepted the table.
  COTableDef* made = table.get();
  {
    // A database-backed document writes the new table's rows into its file, which for
    // the result of an engine can take long: shown and stoppable, and stopped it leaves
    // no table (CODatabase::AddNewTable).
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_SAVING_NEW_TABLE));
    if (!db->AddNewTable(std::move(table), operation.Progress())) return FALSE;
  }
  ShowNewTable(made);
  if (focusFirstCell) {
    m_pGrid->SetSelectedRange(1, 1, 1, 1, FALSE);
    m_pGrid->SetFocusCell(CCellID(1, 1));
  }
  SetModified(TRUE);
  // Asked last, when the table is already stored and shown, so either answer still returns TRUE.
  if (AfxMessageBox(IDS_SET_NEW_TABLE_RIGHTS, MB_YESNO | MB_ICONQUESTION) == IDYES)
    SendCommand(ID_TABLE_RIGHTS);
  return TRUE;
}

BOOL CGridView::CanDeleteColumn() const {
  return m_pGrid != nullptr && m_pGrid->GetTableDef() != nullptr && m_pGrid->GetSelectedCellRange().IsValid();
}

// Serves as menu test and as guard: OnDesignSubTable relies on TRUE here when it uses the focus
// field without a null test.
BOOL CGridView::CanDesignSubTable() const {
  if (m_pGrid == nullptr || m_pGrid->GetTableDef() == nullptr) return FALSE;
  const CCellID focus = m_pGrid->GetFocusCell();
  if (!m_pGrid->IsValid(focus)) return FALSE;
  const COField* field = m_pGrid->GetCellField(focus.row, focus.col);
  return field != nullptr && field->GetType() == kFieldSubTable;
}

void CGridView::OnDeleteColumn() {
  if (GetDatabase() == nullptr) return;
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_DELETE_COLUMN_RIGHT);
  if (table == nullptr) return;
  const CCellID focus = m_pGrid->GetFocusCell();
  const int index = m_pGrid->GetCellFieldIndex(focus.row, focus.col);
  // A column the user may only read, or may not see, keeps its values: he may not delete
  // it; nor one whose cells in rows barred to him would go with it (the gate's answer,
  // asked before the question).
  if (!table->CanUserWriteField(table->GetFieldName(index)) ||
      !table->WouldAllowWrite(TableWrite::RemoveField, table->GetField(index))) {
    AfxMessageBox(IDS_NO_DELETE_COLUMN_RIGHT);
    return;
  }
  if (AfxMessageBox(IDS_REALLY_DELETE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Comes after the refusals and the question, so a deletion that does not take place keeps the
  // undo history.
  ClearUndo();
  // Must precede DeleteField: a bar could otherwise still be showing a sub-table held by the
  // column that goes.
  ReleaseSubTables(table);
  m_pGrid->DeleteField(index);
  SetModified(TRUE);
  // TRUE accompanies a change of columns, here and in OnDesignTable; OnGroupStatistics passes
  // FALSE when only the row order changed.
  AnnounceTableChange(table, TRUE);
}

void CGridView::OnDesignTable() {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return;
  // A query's columns come from its statement, whoever asks.
  if (!table->m_queryText.IsEmpty()) {
    AfxMessageBox(IDS_QUERY_TABLE_STRUCTURE);
    return;
  }
  if (TableWithRight(&COTableDef::CanDesign, IDS_NO_DESIGN_RIGHT) == nullptr) return;
  // The focus column is read before the focus moves to cell (1, 1) below, so the dialog can open
  // on the column the user was in; without a usable cell it opens on 0.
  const CCellID focus = m_pGrid->GetFocusCell();
  int preselect = 0;
  if (m_pGrid->IsValid(focus) && m_pGrid->GetCell(focus.row, focus.col) != nullptr) {
    preselect = m_pGrid->GetCellFieldIndex(focus.row, focus.col);
  }
  m_pGrid->SetFocusCell(CCellID(1, 1));
  m_pGrid->SetSelectedRange(1, 1, 1, 1, FALSE);
  ReleaseSubTables(table);
  CTableDesignDlg dlg(this);
  dlg.m_pTableDef = table;
  dlg.m_nInitialSelection = preselect;
  if (dlg.DoModal() != IDOK) return;
  ClearUndo();
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
  table->SaveTableDef();
  AnnounceTableChange(table, TRUE);
}

BOOL CGridView::OnCopyTable() {
  CODatabase* db = GetDatabase();
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (db == nullptr || table == nullptr) return FALSE;
  // Copying asks for an administrator, not for the design right that the commands altering the
  // table ask for.
  if (!db->IsCurrentUserAdministrator()) {
    AfxMessageBox(IDS_NO_COPY_RIGHT);
    return FALSE;
  }
  CCopyTableDlg dlg(this);
  dlg.m_pDatabase = db;
  dlg.m_pTable = table;
  if (dlg.DoModal() != IDOK) return FALSE;
  if (!ScopeConditionUsable(table, dlg.m_scope, dlg.m_condition)) return FALSE;
  std::vector<UINT> rows;
  // Fails only without a valid selection; an empty record list goes on to the extraction.
  if (dlg.m_scope == kScopeListedRows && !GetSelectedRecords(rows)) return FALSE;
  std::unique_ptr<COTableDef> copy;
  {
    CWaitCursor wait;
    // The condition and the record list are each passed only for their own scope, so leftovers in
    // the dialog cannot narrow another one.
    copy = ExtractTableRows(table, dlg.m_scope, dlg.m_includeHidden,
                            dlg.m_scope == kScopeConditionRows ? dlg.m_condition : CString(),
                            dlg.m_scope == kScopeListedRows ? &rows : nullptr, nullptr);
  }
  if (copy == nullptr) return FALSE;
  copy->SetTableName(dlg.m_name);
  return AddNewTable(std::move(copy), true);
}

void CGridView::OnSummaryMode() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_SUMMARY_RIGHT);
  if (table == nullptr) return;
  CSummaryModeDlg dlg(this);
  dlg.m_pTable = table;
  // Nothing is copied back after OK: the dialog has the table itself through m_pTable, and what
  // remains is to save and redraw.
  if (dlg.DoModal() != IDOK) return;
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
}

void CGridView::OnDefaultData() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_DEFAULT_DATA_RIGHT);
  if (table == nullptr) return;
  const CCellID focus = m_pGrid->GetFocusCell();
  COField* field = m_pGrid->GetCellField(focus.row, focus.col);
  if (field == nullptr) return;
  CDefaultDataDlg dlg(this);
  dlg.m_pTable = table;
  // The dialog edits a copy of the text; the field gets it back only after OK.
  dlg.m_text = field->GetDefaultData();
  if (dlg.DoModal() != IDOK) return;
  field->SetDefaultData(dlg.m_text);
  table->SaveTableDef();
  SetModified(TRUE);
}

void CGridView::OnDesignSubTable() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_SUB_TABLE_RIGHT);
  if (table == nullptr || !CanDesignSubTable()) return;
  const CCellID focus = m_pGrid->GetFocusCell();
  COField* field = m_pGrid->GetCellField(focus.row, focus.col);
  // Taken before the template is created, when the pointer still tells. The unique_ptr inside the
  // block has the same name and hides this flag only there.
  const bool made = field->m_subTableTemplate == nullptr;
  if (made) {
    auto made = std::make_unique<COTableDef>(CString());
    // Counts from 1 because the number goes into the name: 列1 to 列8, each 80 wide.
    for (int i = 1; i <= kTemplateColumns; ++i) {
      CString name;
      name.Format(LoadResString(IDS_NEW_COLUMN).GetString(), i);
      made->AddField(name, kFieldText, TRUE);
      if (COField* column = made->FindField(name)) column->m_columnWidth = kTemplateColumnWidth;
    }
    // Structure only: an empty cell of the column reads as the template, with no rows.
    field->m_subTableTemplate = std::move(made);
  }
  // The design changes the fields of every sub-table of the column: the bars showing one
  // let go of it first, and show the focus record's again, with its new columns, after.
  ReleaseSubTables(table);
  CTableDesignDlg dlg(this);
  dlg.m_pTableDef = field->m_subTableTemplate.get();
  dlg.m_strCaption = LoadResString(IDS_DESIGN_SUB_TABLE);
  dlg.m_pOwnerTable = table;
  dlg.m_strSubTableField = field->GetName();
  const bool designed = dlg.DoModal() == IDOK;
  // A template made just now is saved even if the dialog was cancelled, since the field already
  // holds it.
  if (designed || made) table->SaveTableDef();
  const CCellID cell = m_pGrid->GetFocusCell();
  // Runs the same handler as a mouse click in OnGridNotify, with the focus cell in place of the
  // clicked one.
  OnCellClick(cell.row, cell.col);
}

// The shown table serves only to find the database for the dialog; TRUE means it was closed with
// OK.
BOOL CGridView::OnTableRelations() {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return FALSE;
  CTableRelationDlg dlg(this);
  dlg.m_pDatabase = table->GetDatabase();
  return dlg.DoModal() == IDOK;
}
