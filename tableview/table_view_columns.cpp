// The view's column, row, fill and appearance commands. Each differs from its
// neighbours in the right it checks and in what it stores afterwards: some save the
// definition without marking the document modified, others the reverse.

#include <ctime>

#include "grid/grid_cell.h"
#include "grid/table_def_ctrl.h"
#include "model/condition_format.h"
#include "model/display_format.h"
#include "model/field.h"
#include "model/row_info.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/font_dialog.h"
#include "tabletools/condition_format_dlg.h"
#include "tabletools/custom_sort_dlg.h"
#include "tabletools/row_height_dlg.h"
#include "tableview/grid_view.h"

namespace {

// Runs the table view's commands on the focus cell, the focus column or the whole table, and
// answers the tests that go with them. A command first obtains the table, either through
// TableWithRight, which is given the right to check and the refusal text, or by a plain null test;
// a null result ends it before anything changes. It then alters the grid or the COField and
// COTableDef objects in place. What it calls afterwards is its own choice among SaveTableDef,
// RefreshGrid or update, and SetModified, so a new command should be modelled on the neighbour
// whose storing it shares.
constexpr UINT IDS_NO_FILL_RIGHT = 34005;
constexpr UINT IDS_ADMIN_ONLY = 34015;
constexpr UINT IDS_NO_MERGE_ROWS_RIGHT = 34019;
constexpr UINT IDS_CHOOSE_SORT_COLUMN = 34033;
constexpr UINT IDS_TEXT_COLUMNS_ONLY = 34034;
constexpr UINT IDS_SORT_LIST_PROMPT = 34035;
constexpr UINT IDS_NO_RIGHT = 34145;
constexpr UINT IDS_NO_STYLE_RIGHT = 34291;
constexpr short kEditBox = 0;
constexpr short kMoneyLedger = 7;
constexpr int kDefaultFontSize = 105;

// The local time as `format` writes it.
CString LocalTimeText(const char* format) {
  // localtime_r fills the caller's own struct, so no buffer shared with other time calls is
  // involved.
  const std::time_t now = CalendarNow();
  std::tm local{};
  localtime_r(&now, &local);
  // The two formats in use give 10 characters ("2024-05-31") and 8 ("09:30:00"). A format whose
  // result needs more than 31 characters makes strftime return 0 and leaves the buffer's content
  // unspecified, so enlarge it first.
  char text[32] = {};
  std::strftime(text, sizeof text, format, &local);
  return CString(text);
}

// Puts `text` into the focus cell the road of a typed text takes: validated, converted,
// written through, undoable.
void TypeIntoFocusCell(COTableDefCtrl& grid, const CString& text) {
  const CCellID focus = grid.GetFocusCell();
  // Tested before the selection is touched, so a cell that cannot be edited leaves the user's
  // range as it was.
  if (!grid.IsCellEditable(focus.row, focus.col)) return;
  // The text goes to the focus cell alone, as typed: a cell that refuses it says why,
  // which the cell keeps quiet about while a range is selected (fills write ranges).
  grid.SetSelectedRange(focus.row, focus.col, focus.row, focus.col);
  // OnEndEditCell does the writing and runs only for a text that ValidateEdit accepted.
  if (grid.ValidateEdit(focus.row, focus.col, text)) grid.OnEndEditCell(focus.row, focus.col, text);
}

}  // namespace

// ---- Update tests ----

BOOL CGridView::CanFill() const {
  // Stricter than CanInsertDateTime: the focus cell must also have a field behind it, not merely
  // be a valid cell.
  if (m_pGrid == nullptr) return FALSE;
  const CCellID focus = m_pGrid->GetFocusCell();
  return m_pGrid->IsValid(focus) && m_pGrid->GetCellField(focus.row, focus.col) != nullptr;
}

// Judges by position and does not ask IsValid: the table needs at least one row, and the focus
// must lie outside row 0 and column 0.
BOOL CGridView::CanUseFocusCell() const {
  if (m_pGrid == nullptr || m_pGrid->GetTableDef() == nullptr) return FALSE;
  const CCellID focus = m_pGrid->GetFocusCell();
  return m_pGrid->GetTableDef()->GetRowCount(TRUE) > 0 && focus.row >= 1 && focus.col >= 1;
}

// The row is not tested here; a focus cell for which GetCellField finds no field simply yields
// FALSE.
BOOL CGridView::IsLockAfterInput() const {
  if (m_pGrid == nullptr || m_pGrid->GetTableDef() == nullptr) return FALSE;
  const CCellID focus = m_pGrid->GetFocusCell();
  if (focus.col < 1) return FALSE;
  const COField* field = m_pGrid->GetCellField(focus.row, focus.col);
  return field != nullptr && field->m_lockAfterInput != 0;
}

// OnInsertDate and OnInsertTime rely on this test before they dereference m_pGrid, so the null
// checks must stay in it.
BOOL CGridView::CanInsertDateTime() const {
  return m_pGrid != nullptr && m_pGrid->GetTableDef() != nullptr && m_pGrid->IsValid(m_pGrid->GetFocusCell());
}

// The answer 0 means either that the column's alignment is 0 or that there is no usable focus
// cell; a caller cannot tell the two apart.
int CGridView::IsColumnAlignment() const {
  if (m_pGrid == nullptr || m_pGrid->GetTableDef() == nullptr) return 0;
  const CCellID focus = m_pGrid->GetFocusCell();
  if (!m_pGrid->IsValid(focus)) return 0;
  const COField* field = m_pGrid->GetCellField(focus.row, focus.col);
  return field != nullptr ? field->m_cellAlignment : 0;
}

int CGridView::IsTableFontSize() const {
  const COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  return table != nullptr ? table->m_fontSize : kDefaultFontSize;
}

// ---- Fill ----

void CGridView::OnAutoFill() {
  // Only the null test of the result matters here. A table that comes back also vouches for
  // m_pGrid, which the next line uses unchecked.
  if (TableWithRight(&COTableDef::CanModify, IDS_NO_FILL_RIGHT) == nullptr) return;
  CFillSeries().AutoFill(m_pGrid->FillGrid());
  SetModified(TRUE);
}

void CGridView::OnRepeatFill() {
  if (TableWithRight(&COTableDef::CanModify, IDS_NO_FILL_RIGHT) == nullptr) return;
  const CCellRange range = m_pGrid->GetSelectedCellRange();
  if (!range.IsValid()) return;
  // The range must be one line of at least two cells. Row 3 with columns 2 to 5 passes as oneRow;
  // a single cell or a block of two rows by two columns passes neither test, and the command ends
  // without a message.
  const bool oneRow = range.GetMinRow() == range.GetMaxRow() && range.GetMinCol() < range.GetMaxCol();
  const bool oneColumn = range.GetMinCol() == range.GetMaxCol() && range.GetMinRow() < range.GetMaxRow();
  if (!oneRow && !oneColumn) return;
  // The top or left end of the line supplies the text to repeat. If that cell is empty nothing is
  // filled and the document is not marked modified.
  CString text = m_pGrid->GetItemText(range.GetMinRow(), range.GetMinCol());
  if (text.IsEmpty()) return;
  text.Trim(' ');
  CFillSeries().RepeatFill(m_pGrid->FillGrid(), text);
  SetModified(TRUE);
}

void CGridView::OnArithmeticFill() {
  if (TableWithRight(&COTableDef::CanModify, IDS_NO_FILL_RIGHT) == nullptr) return;
  CFillSeries().ArithmeticFill(m_pGrid->FillGrid());
  SetModified(TRUE);
}

void CGridView::OnGeometricFill() {
  if (TableWithRight(&COTableDef::CanModify, IDS_NO_FILL_RIGHT) == nullptr) return;
  CFillSeries().GeometricFill(m_pGrid->FillGrid());
  SetModified(TRUE);
}

void CGridView::OnInsertDate() {
  if (CanInsertDateTime()) TypeIntoFocusCell(*m_pGrid, LocalTimeText("%Y-%m-%d"));
}

void CGridView::OnInsertTime() {
  if (CanInsertDateTime()) TypeIntoFocusCell(*m_pGrid, LocalTimeText("%H:%M:%S"));
}

// ---- Columns ----

void CGridView::OnHideColumn() {
  if (m_pGrid == nullptr || m_pGrid->GetTableDef() == nullptr) return;
  const CCellID focus = m_pGrid->GetFocusCell();
  if (!m_pGrid->IsValid(focus) || m_pGrid->GetCell(focus.row, focus.col) == nullptr) return;
  const CString name = m_pGrid->GetCellFieldName(focus.row, focus.col);
  // HideField is given the column by its field name, so a cell without one offers nothing to hide.
  if (name.IsEmpty()) return;
  m_pGrid->setFocus();
  m_pGrid->HideField(name);
  SetModified(TRUE);
}

void CGridView::OnLockAfterInput() {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return;
  // The owner alone, by the exact name.
  if (GetCurrentUserName().Compare(GetOwnerName()) != 0) {
    AfxMessageBox(IDS_ADMIN_ONLY);
    return;
  }
  m_pGrid->setFocus();
  const CCellID focus = m_pGrid->GetFocusCell();
  COField* field = m_pGrid->GetCellField(focus.row, focus.col);
  if (field == nullptr) return;
  // A toggle: any non-zero value counts as locked and goes to 0, and 0 goes to 1.
  field->m_lockAfterInput = field->m_lockAfterInput == 0 ? 1 : 0;
  table->SaveTableDef();
  SetModified(TRUE);
}

void CGridView::OnCancelFreeze() {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return;
  // The model and the grid count differently. With nothing frozen the table holds 0 while the grid
  // still has 1 fixed column, so both have to be set, each with its own number.
  table->m_frozenColumns = 0;
  m_pGrid->SetFixedColumnCount(1);
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
}

// Edits the focus column's own sort order as one text of items between "|" signs. The stored list
// is turned into that text for the dialog and cut up again after OK; Cancel leaves it untouched.
void CGridView::OnCustomSort() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_RIGHT);
  if (table == nullptr) return;
  COField* field = m_pGrid->GetFocusField();
  if (field == nullptr) {
    AfxMessageBox(IDS_CHOOSE_SORT_COLUMN);
    return;
  }
  const FieldType type = field->GetType();
  if (type != kFieldText && type != kFieldExternalFile && type != kFieldPicture &&
      type != kFieldInternalFile) {
    AfxMessageBox(IDS_TEXT_COLUMNS_ONLY);
    return;
  }
  CCustomSortDlg dlg(this);
  dlg.m_prompt.Format(LoadResString(IDS_SORT_LIST_PROMPT).GetString(), field->GetName().GetString());
  if (!field->m_customSortOrder.empty()) {
    // The leading sign matters, since items are counted between separators: the items a and b
    // become "|a|b|".
    dlg.m_sortList = "|";
    for (const CString& item : field->m_customSortOrder) dlg.m_sortList += item + "|";
  }
  if (dlg.DoModal() != IDOK) return;
  field->m_customSortOrder.clear();
  // Items stand between separators: "a|b" holds none, "|a|b|" two.
  const int separators = CountListSeparators(dlg.m_sortList);
  // The loop stops one short of the separator count. "|a|b|" has three, so items 1 and 2 are read;
  // a text with fewer than two separators reads none and leaves the custom order empty.
  for (int i = 1; i < separators; ++i) field->m_customSortOrder.push_back(GetListItem(dlg.m_sortList, i));
  table->SaveTableDef();
}

// The dialog works on clones of the field's conditions, so Cancel has nothing to undo in the
// model. The field changes only when SetConditionFormats accepts the list that was kept.
void CGridView::OnConditionFormat() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_RIGHT);
  if (table == nullptr) return;
  COField* field = FocusFieldOf(table);
  if (field == nullptr) return;
  COwnedArray<CConditionFormat> working;
  for (const auto& format : field->m_conditionFormats) working.push_back(format->Clone());
  CConditionFormatDlg dlg(this);
  dlg.m_pTable = table;
  dlg.m_conditions = &working;
  dlg.m_initialFont = m_pGrid->GetDefaultCell(FALSE, FALSE)->GetFont();
  if (dlg.DoModal() == IDOK) {
    // A condition whose text was cleared is dropped.
    COwnedArray<CConditionFormat> kept;
    for (auto& format : working) {
      // The move leaves a null pointer behind in working, which must not be read for its
      // conditions after this loop.
      if (format != nullptr && !format->GetCondition().IsEmpty()) kept.push_back(std::move(format));
    }
    // The model judges the conditions: all of them are stored, or none.
    if (field->SetConditionFormats(std::move(kept))) table->SaveTableDef();
  }
  // Reached after Cancel and after a refused list as well, not only when something was stored.
  m_pGrid->RefreshGrid();
}

void CGridView::OnNumberStyle(UINT id) {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return;
  BOOL changed = FALSE;
  // These numbers are the range from ID_CURRENCY_STYLE to ID_FEWER_DECIMALS in table_view_ids.h
  // and must be kept in step with it. An id outside the range leaves changed at FALSE.
  switch (id) {
    case 32834: changed = m_pGrid->ToggleCurrencyStyle(); break;
    case 32835: changed = m_pGrid->TogglePercentStyle(); break;
    case 32836: changed = m_pGrid->ToggleThousandsStyle(); break;
    case 32837: changed = m_pGrid->IncreaseDecimals(); break;
    case 32838: changed = m_pGrid->DecreaseDecimals(); break;
    default: break;
  }
  // The grid's methods do the change and report it; when they report none, nothing is saved or
  // marked modified.
  if (!changed) return;
  table->SaveTableDef();
  SetModified(TRUE);
}

// The focus column's numeric field for a style command; null (after the refusal when
// the design right is missing) when there is none.
static COField* NumericStyleField(COTableDefCtrl* grid) {
  COTableDef* table = grid->GetTableDef();
  if (table == nullptr) return nullptr;
  if (!table->CanDesign(CString())) {
    AfxMessageBox(IDS_NO_STYLE_RIGHT);
    return nullptr;
  }
  COField* field = grid->GetFocusField();
  // A column of another type gives null without a message, unlike the missing right above.
  return field != nullptr && field->GetType() == kFieldDouble ? field : nullptr;
}

// Works as a switch: choosing the numeral style the column already has removes it, any other
// replaces it. If the format in place has m_style 2, mode 2 sets a null format and mode 1 installs
// a new one.
void CGridView::SetChineseNumeral(short mode) {
  COField* field = m_pGrid != nullptr ? NumericStyleField(m_pGrid) : nullptr;
  if (field == nullptr) return;
  // The cast gives null for a column with no format or with one of another kind, and the style is
  // then simply set. The pointer belongs to the format about to be replaced, so it must not be
  // used after SetNumberFormat.
  const auto* current = dynamic_cast<const CAttrib_Special*>(field->GetNumberFormat());
  field->SetNumberFormat(
      current != nullptr && current->m_style == mode ? nullptr : std::make_unique<CAttrib_Special>(mode));
  m_pGrid->GetTableDef()->SaveTableDef();
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
}

void CGridView::OnMoneyLedgerStyle() {
  COField* field = m_pGrid != nullptr ? NumericStyleField(m_pGrid) : nullptr;
  if (field == nullptr) return;
  // The ledger look is an edit style and not a number format, so the format is cleared beside it.
  field->m_editStyle = kMoneyLedger;
  field->SetNumberFormat(nullptr);
  m_pGrid->GetTableDef()->SaveTableDef();
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
}

void CGridView::OnNormalStyle() {
  COField* field = m_pGrid != nullptr ? NumericStyleField(m_pGrid) : nullptr;
  if (field == nullptr) return;
  // Only the ledger style goes back to the edit box; a column with another edit style keeps it and
  // loses just its number format.
  if (field->m_editStyle == kMoneyLedger) field->m_editStyle = kEditBox;
  field->SetNumberFormat(nullptr);
  m_pGrid->GetTableDef()->SaveTableDef();
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
}

// ---- Rows ----

void CGridView::OnReverseFilter() {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return;
  // The grid holds what its last filter left shown; the table's marks are spent by then.
  const CTableLayout& layout = m_pGrid->GetLayout();
  const int rows = table->GetRowCount(TRUE);
  // RowOfRecord gives a negative number for a record that is not shown. If records 1 and 3 of 0 to
  // 3 are shown, those two get the mark 1 and records 0 and 2 get 0, which swaps shown and hidden.
  // The loop reads the grid's live layout, so it has to finish before RefreshGrid.
  for (int row = 0; row < rows; ++row) table->SetRowsFiltered(row, row, layout.RowOfRecord(row) < 0 ? 0 : 1);
  m_pGrid->SetReloadFlag(FALSE);
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
}

void CGridView::OnRowHeight() {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return;
  CRowHeightDlg dlg(this);
  dlg.m_headerHeight = table->m_rowHeight;
  // The first row's height stands for all rows in the dialog. A table without row infos leaves the
  // dialog's own starting value.
  if (CORowInfo* first = table->GetRowInfo(0)) dlg.m_cellHeight = first->m_height;
  if (dlg.DoModal() != IDOK) return;
  if (dlg.m_headerHeight != table->m_rowHeight) table->SetRowHeight(static_cast<WORD>(dlg.m_headerHeight));
  const int rows = table->GetRowInfoCount();
  for (int row = 0; row < rows; ++row) {
    CORowInfo* info = table->GetRowInfo(row);
    if (info == nullptr) break;
    // Rows that had heights of their own lose them: OK gives one height to every row info reached,
    // even if the number was not changed.
    info->m_height = dlg.m_cellHeight;
  }
  table->SaveTableDef();
  // The row infos are stored by a call of their own, apart from the definition saved just before.
  table->StoreRowInfo(-1);
  SetModified(TRUE);
  m_pGrid->RefreshGrid();
}

void CGridView::OnMergeEqualRows() {
  COTableDef* table = TableWithRight(&COTableDef::CanDeleteRows, IDS_NO_MERGE_ROWS_RIGHT);
  if (table == nullptr) return;
  // The undo history is emptied before the outcome is known, so it is gone even when no duplicate
  // is found.
  ClearUndo();
  BOOL deleted = FALSE;
  {
    CWaitCursor wait;
    deleted = table->DeleteDuplicateRows();
  }
  if (deleted) {
    m_pGrid->RefreshGrid();
    // FALSE because only rows have gone. OnMergeTable passes in this place whether the number of
    // fields changed.
    AnnounceTableChange(table, FALSE);
  }
  SetModified(TRUE);
}

// ---- Appearance ----

void CGridView::SetGridLines(short mode) {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr) return;
  // The mode is held twice, in the table's definition and in the grid that draws the lines, and
  // the two must agree.
  table->m_gridLines = mode;
  m_pGrid->SetGridLines(mode);
  m_pGrid->update();
  SetModified(TRUE);
}

// Taking a pointer to member lets the four colour commands share one picker. The caller must
// already have made sure of m_pGrid and its table, and must save and refresh itself; on Cancel the
// result is FALSE and the colour stays.
BOOL CGridView::PickTableColour(COLORREF COTableDef::*member) {
  COTableDef* table = m_pGrid->GetTableDef();
  const std::optional<COLORREF> colour = PickColor(table->*member, this);
  if (!colour) return FALSE;
  table->*member = *colour;
  return TRUE;
}

void CGridView::OnAlternateRowColour() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_RIGHT);
  // The order of the two tests counts: the picker dereferences the grid and opens a dialog, so it
  // may run only once the table is known.
  if (table == nullptr || !PickTableColour(&COTableDef::m_alternateRowColour)) return;
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
}

void CGridView::OnSummaryRowColour() {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr || !PickTableColour(&COTableDef::m_summaryRowColour)) return;
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
}

void CGridView::OnGroupRowColour() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_RIGHT);
  if (table == nullptr || !PickTableColour(&COTableDef::m_groupRowColour)) return;
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
}

void CGridView::OnBackgroundColour() {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (table == nullptr || !PickTableColour(&COTableDef::m_backgroundColour)) return;
  // The background takes the alternate and summary rows along; group rows keep theirs.
  table->m_alternateRowColour = table->m_backgroundColour;
  table->m_summaryRowColour = table->m_backgroundColour;
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
}

void CGridView::OnHeaderFont() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_RIGHT);
  if (table == nullptr) return;
  CGridDefaultCell* title = m_pGrid->GetDefaultCell(TRUE, FALSE);
  // The table's own header font goes first, and the grid's title cell stands in when there is
  // none. It is a copy, so Cancel changes neither.
  LOGFONT font = table->m_headerFont != nullptr ? *table->m_headerFont : *title->GetFont();
  if (!ChooseFont(&font, this)) return;
  // The title cell is what the open grid uses and the table is what gets saved, so the font goes
  // to both.
  title->SetFont(&font);
  table->SetFont(&font);
  table->SaveTableDef();
  m_pGrid->update();
}

void CGridView::OnColumnFont() {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_RIGHT);
  if (table == nullptr) return;
  COField* field = FocusFieldOf(table);
  if (field == nullptr) return;
  FontChoice initial;
  initial.font =
      field->m_font != nullptr ? *field->m_font : *m_pGrid->GetDefaultCell(FALSE, FALSE)->GetFont();
  initial.colour = field->m_textColour;
  const std::optional<FontChoice> chosen = ChooseFontAndColour(initial, this);
  // One dialog returns font and colour together; Cancel leaves both as they were.
  if (!chosen) return;
  field->SetFont(&chosen->font);
  field->m_textColour = chosen->colour;
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
}

void CGridView::SetColumnAlignment(int alignment) {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_RIGHT);
  if (table == nullptr) return;
  COField* field = FocusFieldOf(table);
  if (field == nullptr) return;
  // Choosing the alignment the column already has aligns its title too.
  if (field->m_cellAlignment == alignment) field->m_headerAlignment = alignment;
  // Must come after the comparison, which would otherwise always hold. With cells at 0 and title
  // at 0, choosing 2 moves the cells only; choosing 2 again moves the title to 2.
  field->m_cellAlignment = alignment;
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
}

void CGridView::SetTableFontSize(int size) {
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_RIGHT);
  if (table == nullptr) return;
  // The size is stored as given, with no range check, and IsTableFontSize reports the same number
  // back.
  table->m_fontSize = size;
  table->SaveTableDef();
  m_pGrid->RefreshGrid();
}
