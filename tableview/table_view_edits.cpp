// The view's commands that edit cells or column rules through a dialog: code fill,
// folder names in file cells, merging another table in, the natural join, validation
// formulas, candidate lists, date-time and logical styles; and pausing calculation.

#include <algorithm>

#include "grid/grid_defs.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tabletools/candidate_list_dlg.h"
#include "tabletools/code_fill_dlg.h"
#include "tabletools/date_time_style_dlg.h"
#include "tabletools/dialog_util.h"
#include "tabletools/directory_name_dlg.h"
#include "tabletools/merge_table_dlg.h"
#include "tabletools/natural_join_dlg.h"
#include "tabletools/ops/append_rows.h"
#include "tabletools/ops/table_algebra.h"
#include "tableview/grid_view.h"

namespace {

// Runs the commands that mostly ask through a dialog and then change cells, rows or a column's
// rules. Each checks its right or the grid first, then its target, and only then opens the dialog,
// so Cancel leaves the table alone. Commands that change rows or columns end by refreshing the
// grid and announcing the change, while those that set a column rule save the table's definition.
// Pausing calculation and moving to a row need no dialog and act on the grid directly.
constexpr UINT IDS_ONE_LINE_OF_CELLS = 34195;
constexpr UINT IDS_NO_JOIN_RIGHT = 34280;
constexpr UINT IDS_JOIN_PROMPT = 34281;
constexpr UINT IDS_NO_SUCH_TABLE = 34282;
constexpr UINT IDS_NO_COMMON_KEY = 34283;
constexpr UINT IDS_NO_CANDIDATE_RIGHT = 34287;
constexpr UINT IDS_CANDIDATE_EDIT_ONLY = 34288;
constexpr UINT IDS_CANDIDATE_PROMPT = 34289;
constexpr UINT IDS_NO_DATE_STYLE_RIGHT = 34290;
constexpr UINT IDS_NO_VALIDATION_RIGHT = 34295;
constexpr UINT IDS_VALIDATION_PROMPT = 34296;
constexpr UINT IDS_NO_FOLDER_NAME_RIGHT = 34297;
constexpr UINT IDS_NO_CODE_FILL_RIGHT = 34304;
constexpr UINT IDS_NO_MERGE_TABLE_RIGHT = 34305;
constexpr UINT IDS_MERGE_TABLE_FAILED = 34306;
constexpr UINT IDS_FORMULA_WRONG = 59394;
constexpr short kEditBox = 0;
constexpr short kComboBox = 1;
constexpr short kTablePickList = 8;

// The resource text serves as the format and must hold exactly one string placeholder. GetString
// is needed because a printf-style call takes character pointers, not CString objects.
CString Formatted(UINT id, const CString& text) {
  CString out;
  out.Format(LoadResString(id).GetString(), text.GetString());
  return out;
}

}  // namespace

void CGridView::OnCodeFill() {
  if (TableWithRight(&COTableDef::CanModify, IDS_NO_CODE_FILL_RIGHT) == nullptr) return;
  const CCellRange range = m_pGrid->GetSelectedCellRange();
  if (!range.IsValid()) return;
  // Both conditions are needed. Rows 2 to 4 of one column pass; a single cell is a line but not
  // several, and rows 2 to 4 by columns 1 to 3 are several but not a line, so both of those get
  // the message.
  const bool line = range.GetMinRow() == range.GetMaxRow() || range.GetMinCol() == range.GetMaxCol();
  const bool several = range.GetMinRow() != range.GetMaxRow() || range.GetMinCol() != range.GetMaxCol();
  if (!line || !several) {
    AfxMessageBox(IDS_ONE_LINE_OF_CELLS);
    return;
  }
  CCodeFillDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  CFillSeries().CodeFill(m_pGrid->FillGrid(), dlg.m_pattern, dlg.m_start, dlg.m_step);
  SetModified(TRUE);
}

void CGridView::OnInsertFolderName() {
  COTableDef* table = TableWithRight(&COTableDef::CanModify, IDS_NO_FOLDER_NAME_RIGHT);
  if (table == nullptr) return;
  COField* field = m_pGrid->GetFocusField();
  // The text is read and written by record index, not by grid row. A negative index means the
  // focus is on no record.
  const int record = m_pGrid->GetFocusRecordIndex();
  if (field == nullptr || record < 0) return;
  if (field->GetType() != kFieldExternalFile && field->GetType() != kFieldPicture) return;
  CDirectoryNameDlg dlg(this);
  dlg.m_directoryName = field->GetCellText(record, 0);
  if (dlg.DoModal() != IDOK) return;
  table->SetCellText(field->GetName(), record, dlg.m_directoryName, 0);
  // SetCellText writes to the table directly, so the grid has to be told which field and record
  // changed.
  m_pGrid->OnCellChanged(table->GetFieldIndex(field->GetName()), record);
  SetModified(TRUE);
}

void CGridView::OnMergeTable() {
  COTableDef* table = TableWithRight(&COTableDef::CanModify, IDS_NO_MERGE_TABLE_RIGHT);
  CODatabase* db = GetDatabase();
  if (table == nullptr || db == nullptr) return;
  CMergeTableDlg dlg(this);
  dlg.m_pDatabase = db;
  if (dlg.DoModal() != IDOK) return;
  COTableDef* other = db->FindTableToRead(dlg.m_tableName);
  // A table cannot be merged into itself; that choice ends silently, as does a table that is not
  // found.
  if (other == nullptr || other == table) return;
  // Counted beforehand because the merge may add columns. If 5 fields have become 6, the
  // announcement at the end carries TRUE; if only rows came in, FALSE.
  const size_t fields = table->m_fields.size();
  int appended = 0;
  {
    CWaitCursor wait;
    appended = AppendTableRows(table, other, TRUE);
  }
  // Refused and told (-1): nothing was written.
  if (appended <= 0) {
    // Only 0 needs a message from here, since a negative result has already been explained to the
    // user.
    if (appended == 0) AfxMessageBox(IDS_MERGE_TABLE_FAILED);
    return;
  }
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
  AnnounceTableChange(table, table->m_fields.size() != fields);
}

void CGridView::OnNaturalJoin() {
  CODatabase* db = GetDatabase();
  if (db == nullptr) return;
  COTableDef* table = TableWithRight(&COTableDef::CanModify, IDS_NO_JOIN_RIGHT);
  if (table == nullptr) return;
  CNaturalJoinDlg dlg(this);
  dlg.m_pDatabase = db;
  dlg.m_pTable = table;
  dlg.m_prompt = Formatted(IDS_JOIN_PROMPT, table->GetName());
  if (dlg.DoModal() != IDOK) return;
  // A table he may not open is none to him: refused as a name no table bears.
  COTableDef* other = db->FindTableToRead(dlg.m_joinTable);
  if (other == nullptr) {
    AfxMessageBox(Formatted(IDS_NO_SUCH_TABLE, dlg.m_joinTable));
    return;
  }
  CStringArray common;
  // The two tables must share at least one field, since the join needs a key.
  if (!GetCommonFields(table, other, &common, nullptr) || common.empty()) {
    AfxMessageBox(IDS_NO_COMMON_KEY);
    return;
  }
  // Placed after the last refusal, so a join that is turned down keeps the undo history.
  ClearUndo();
  BOOL joined = FALSE;
  {
    CWaitCursor wait;
    // Only the first common field serves as the key here, even when the tables share several.
    joined = NaturalJoinTables(table, other, common[0]);
  }
  if (!joined) return;
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
  AnnounceTableChange(table, TRUE);
}

void CGridView::OnValidationFormula() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_VALIDATION_RIGHT);
  if (table == nullptr) return;
  COField* field = m_pGrid->GetFocusField();
  if (field == nullptr) return;
  // A copy for the builder to work on; the field keeps its rule until SetValidationFormula accepts
  // the new one.
  CString formula = field->m_validationFormula;
  if (!RunFormulaBuilder(this, table, GetDatabase(), Formatted(IDS_VALIDATION_PROMPT, field->GetName()),
                         formula, field->GetName())) {
    return;
  }
  // Trimming comes first so that a formula of blanks alone counts as empty and removes the rule.
  formula.Trim();
  // A wrong formula keeps the rule there was; an empty one removes the rule.
  if (!formula.IsEmpty() &&
      !CheckFormulaText(table, GetDatabase(), formula, CString(), IDS_FORMULA_WRONG, false)) {
    return;
  }
  // The field has the last word: if it refuses the formula, the definition is not saved.
  if (!field->SetValidationFormula(formula)) return;
  table->SaveTableDef();
}

void CGridView::OnCandidateList() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_CANDIDATE_RIGHT);
  if (table == nullptr) return;
  COField* field = m_pGrid->GetFocusField();
  if (field == nullptr) return;
  // Only these three edit styles may have a candidate list; a column with another style gets the
  // message and no dialog.
  if (field->m_editStyle != kEditBox && field->m_editStyle != kComboBox &&
      field->m_editStyle != kTablePickList) {
    AfxMessageBox(IDS_CANDIDATE_EDIT_ONLY);
    return;
  }
  CCandidateListDlg dlg(this);
  dlg.m_pDatabase = GetDatabase();
  dlg.m_pTable = table;
  // The dialog receives the field itself, and nothing is copied back after OK. This method only
  // saves and redraws.
  dlg.m_pField = field;
  dlg.m_prompt = Formatted(IDS_CANDIDATE_PROMPT, field->GetName());
  if (dlg.DoModal() != IDOK) return;
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
}

void CGridView::OnDateTimeStyle() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_DATE_STYLE_RIGHT);
  if (table == nullptr) return;
  COField* field = m_pGrid->GetFocusField();
  if (field == nullptr) return;
  CDateTimeStyleDlg dlg(this);
  dlg.m_style = field->m_dateStyle;
  if (dlg.DoModal() != IDOK) return;
  field->m_dateStyle = static_cast<short>(dlg.m_style);
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
}

void CGridView::OnLogicStyle() {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  // SetLogicStyle does the work in the grid; when it returns FALSE nothing is saved or marked
  // modified.
  if (table == nullptr || !m_pGrid->SetLogicStyle()) return;
  table->SaveTableDef();
  SetModified(TRUE);
}

void CGridView::OnPauseCalculation() {
  if (m_pGrid == nullptr) return;
  const BOOL paused = m_pGrid->IsCalcPaused() ? FALSE : TRUE;
  m_pGrid->SetCalcPaused(paused);
  // The table keeps the same state as the grid, so both have to change together.
  if (COTableDef* table = m_pGrid->GetTableDef()) table->m_pauseCalculation = paused;
  // Only resuming sends the recalculation command; pausing leaves the values as they stand.
  if (!paused) m_pGrid->CCmdTarget::SendCommand(ID_RECALC_GRID);
}

void CGridView::GoToRow(int row) {
  // With no row beyond the fixed ones there is nowhere to go. This also keeps the lower limit of
  // the clamp below from exceeding the upper one.
  if (m_pGrid == nullptr || m_pGrid->GetRowCount() <= m_pGrid->GetFixedRowCount()) return;
  const CCellID focus = m_pGrid->GetFocusCell();
  // The move stays in the focus column; without a valid focus it takes the first column after the
  // fixed ones.
  const int col = m_pGrid->IsValid(focus) ? focus.col : m_pGrid->GetFixedColumnCount();
  if (col >= m_pGrid->GetColumnCount()) return;
  // Out-of-range rows are drawn in to the nearest data row. With 1 fixed row and 10 rows in all, 0
  // becomes 1 and 50 becomes 9.
  row = std::max(m_pGrid->GetFixedRowCount(), std::min(row, m_pGrid->GetRowCount() - 1));
  m_pGrid->SetFocusCell(CCellID(row, col));
  m_pGrid->SetSelectedRange(row, col, row, col, TRUE);
  m_pGrid->EnsureVisible(row, col);
}
