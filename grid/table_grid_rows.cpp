// Rows, records, fields, typed access, messages and the row commands of the table grid.
#include <QMetaObject>
#include <algorithm>

#include "grid/grid_cell_base.h"
#include "grid/grid_dialogs.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {
constexpr UINT IDS_NO_RIGHT_ADD_ROWS = 34279;     // 你无权增加新行。
constexpr UINT IDS_NO_RIGHT_DELETE_ROWS = 33964;  // 你无权删除当前行。
constexpr UINT IDS_ASK_DELETE_ROWS = 33965;       // 真的要删除选定行？
constexpr UINT IDS_OPERATION_FAILED = 34301;      // 操作失败！
}  // namespace

// ---- Rows, records and fields ----------------------------------------------------------

int COTableDefCtrl::GetFocusRecordIndex() const {
  // Returns -1 without a valid focus cell, but other negative values also come back: RecordOfRow
  // gives rows that are not data rows a negative key. Callers must test for record >= 0 rather
  // than compare with -1.
  const CCellID focus = GetFocusCell();
  if (!IsValid(focus)) return -1;
  return m_layout.RecordOfRow(focus.row);
}

COField* COTableDefCtrl::GetFocusField() const {
  const CCellID focus = GetFocusCell();
  if (!m_pTableDef || !IsValid(focus)) return nullptr;
  return m_pTableDef->GetField(m_layout.FieldOfColumn(focus.col));
}

// The sign and size of the key choose the lookup. Values from 0 up are records, values of -100 and
// below are group keys, and those between are searched for among the rows from the first summary
// row on. So -100 goes to RowOfGroupKey, while -99 is compared row by row. The column is only
// checked for range and plays no part in finding the row.
int COTableDefCtrl::FindRowOfRecord(int record, int col) const {
  if (col < 0 || col >= GetColumnCount()) return -1;
  if (record >= 0) return m_layout.RowOfRecord(record);
  if (record <= -100) return m_layout.RowOfGroupKey(record);
  for (int row = m_layout.FirstSummaryRow(); row < m_layout.RowCount(); ++row) {
    if (m_layout.RecordOfRow(row) == record) return row;
  }
  // Key -1 falls back to row 0 when no summary row carries it and the grid has rows. Other keys
  // that were not found give -1.
  return record == -1 && GetRowCount() > 0 ? 0 : -1;
}

int COTableDefCtrl::FindColumnByFieldName(const CString& name) const {
  if (!m_pTableDef || GetColumnCount() < 2) return -1;
  const int field = m_pTableDef->GetFieldIndex(name);
  return field < 0 ? -1 : m_layout.ColumnOfField(field);
}

int COTableDefCtrl::GetFieldCount() const { return m_pTableDef ? m_pTableDef->GetFieldCount() : 0; }

BOOL COTableDefCtrl::AddFieldAndRefresh(const CString& name, short type) {
  if (!m_pTableDef) return FALSE;
  const BOOL added = m_pTableDef->AddField(name, static_cast<FieldType>(type), FALSE);
  if (added) RefreshGrid();
  return added;
}

// Row 0 and column 0 do not count as data, so a focus there gives false even when the table has
// rows.
BOOL COTableDefCtrl::HasDataFocus() const {
  const CCellID focus = GetFocusCell();
  return m_pTableDef && m_pTableDef->GetRowCount(TRUE) > 0 && focus.row > 0 && focus.col > 0;
}

// Record -1 asks for the end of the table. AddRecords has already refreshed the grid when it
// succeeds, so FocusAddedRow looks the new row up in a current layout.
BOOL COTableDefCtrl::AppendRecord() {
  if (!m_pTableDef) return FALSE;
  setFocus();
  if (AddRecords(-1, 1) < 0) return FALSE;
  FocusAddedRow();
  return TRUE;
}

void COTableDefCtrl::InsertRecord(int record) { InsertRecords(record, 1); }

void COTableDefCtrl::InsertRecords(int record, int count) {
  if (!m_pTableDef) return;
  setFocus();
  // A database-backed table appends instead: the focus goes with the rows to the end.
  const int added = AddRecords(record, count);
  // The returned position tells whether the rows went where they were asked for. An insert at 3
  // that returns 3 leaves the focus alone; one that returns 10 went elsewhere, and the focus
  // follows. A negative result means nothing was added.
  if (added >= 0 && added != record) FocusAddedRow();
}

int COTableDefCtrl::AddRecords(int record, int count) {
  COTableDef* table = m_pTableDef;
  if (!table) return -1;
  const int added = table->AddRowsFor(this, record, count);
  if (added < 0) {
    // Stopped or refused: what the table holds now is shown.
    RefreshGrid();
    return -1;
  }
  // Must stand before the refresh so that its scope covers it: MayLeaveRow lets moves pass while
  // m_placingFocus is above zero, and a focus change made by the grid itself must not count as
  // leaving an added row.
  const CPlacingFocus placing(this);
  RefreshGrid();
  return added;
}

// The new row is normally the last one above the summary rows. Where row rights apply, the last
// record may not be this grid's, so the records are searched backwards for the newest one this
// grid added. If the layout does not show that record, the last row is kept.
void COTableDefCtrl::FocusAddedRow() {
  COTableDef* table = m_pTableDef;
  if (!table) return;
  int row = m_layout.FirstSummaryRow() - 1;
  if (table->RowRightsApply()) {
    for (int record = table->GetRowCount(FALSE) - 1; record >= 0; --record) {
      if (table->RowAddedBy(record) != this) continue;
      if (const int at = m_layout.RowOfRecord(record); at >= 0) row = at;
      break;
    }
  }
  // Column 0 holds no data, so a focus column of -1 or 0 becomes 1.
  const int col = std::max(1, GetFocusCell().col);
  if (!IsValid(row, col)) return;
  const CPlacingFocus placing(this);
  SetFocusCellAt(row, col);
  SetSelectedRange(row, col, row, col);
  EnsureVisible(row, col);
}

// Answers whether the focus may go from one row to another. Moves made by the grid itself, rows
// outside the current layout, rows without a record and moves within the same record pass without
// asking the table. Only a refusal by the table holds the focus back.
bool COTableDefCtrl::MayLeaveRow(int row, int to) {
  COTableDef* table = m_pTableDef;
  if (!table || m_placingFocus > 0 || row >= m_layout.RowCount() || to >= m_layout.RowCount()) return true;
  const int record = m_layout.RecordOfRow(row);
  if (record < 0 || record == m_layout.RecordOfRow(to)) return true;
  // With false the table just reports an abandoned row, and the grid withdraws it later through
  // the queued call. Withdrawing it here would renumber the rows in the middle of the move. The
  // grid is the context object of that call, so Qt drops it if the grid is destroyed first.
  switch (table->LeaveAddedRow(record, this, false)) {
    case COTableDef::AddedRowLeaving::kRefused: return false;
    case COTableDef::AddedRowLeaving::kAbandoned:
      // Withdrawn once the move is over: the rows below it move up.
      QMetaObject::invokeMethod(
          this, [this] { WithdrawLeftRows(); }, Qt::QueuedConnection);
      return true;
    default: return true;
  }
}

// Unlike MayLeaveRow, this settles the row at once by passing true, so the table may lose the row
// during the call. The row count before and after shows whether that happened and a refresh is
// needed. Without a focused record there is nothing to settle and the answer is true.
bool COTableDefCtrl::LeaveFocusRow() {
  COTableDef* table = m_pTableDef;
  const int record = GetFocusRecordIndex();
  if (!table || record < 0) return true;
  const int rows = table->GetRowCount(FALSE);
  if (table->LeaveAddedRow(record, this, true) == COTableDef::AddedRowLeaving::kRefused) return false;
  if (table->GetRowCount(FALSE) != rows) {
    const CPlacingFocus placing(this);
    RefreshGrid();
  }
  return true;
}

// Runs from the event loop after the move, so the table and the focus are read afresh instead of
// being carried over from MayLeaveRow.
void COTableDefCtrl::WithdrawLeftRows() {
  COTableDef* table = m_pTableDef;
  if (!table) return;
  const CCellID focus = GetFocusCell();
  const int record = IsValid(focus) && focus.row < m_layout.RowCount() ? m_layout.RecordOfRow(focus.row) : -1;
  const int rows = table->GetRowCount(FALSE);
  // The table returns the number the focused record has afterwards. If record 3 is withdrawn while
  // the focus is on 5, that record becomes 4, and the focus is put back on it by its new number
  // after the refresh.
  const int kept = table->WithdrawLeftRows(this, record);
  if (table->GetRowCount(FALSE) == rows) return;
  const CPlacingFocus placing(this);
  RefreshGrid();
  const int row = kept >= 0 ? m_layout.RowOfRecord(kept) : -1;
  if (row >= 0 && IsValid(row, focus.col)) {
    SetFocusCellAt(row, focus.col);
    SetSelectedRange(row, focus.col, row, focus.col);
  }
}

void COTableDefCtrl::LetGoOfAddedRows() {
  if (m_pTableDef) m_pTableDef->EndRowsAddedBy(this);
}

// Takes an inclusive range of grid rows. Rows with a negative key are deleted one at a time by
// that key, heading rows excepted, while data records are gathered and deleted in one call, so
// that no deletion shifts the numbers of records still to go.
void COTableDefCtrl::DeleteGridRows(int first, int last) {
  if (!m_pTableDef || first < 0 || first > last || last >= GetRowCount()) return;
  CDWordArray records;
  for (int row = first; row <= last; ++row) {
    const int record = m_layout.RecordOfRow(row);
    if (record >= 0) {
      records.push_back(static_cast<DWORD>(record));
    } else if (row >= GetFixedRowCount()) {
      m_pTableDef->DeleteRow(record, TRUE);
    }
  }
  // The grid may show records in another order than the table keeps them. Rows showing records 7,
  // 1 and 4 are passed on as 1, 4, 7.
  std::sort(records.begin(), records.end());
  if (!records.empty()) m_pTableDef->DeleteRows(&records);
  InvalidateValueIndexes();
  RefreshGrid();
}

void COTableDefCtrl::HideField(const CString& name) {
  if (!m_pTableDef) return;
  setFocus();
  if (COField* field = m_pTableDef->FindField(name)) field->m_hidden = 1;
  RefreshGrid();
}

// A column is out of sight in two ways, by its hidden flag or by a width of 0, and both count
// here. ShowHiddenFields undoes the same two.
bool COTableDefCtrl::HasHiddenColumns() const {
  if (!m_pTableDef) return false;
  return std::any_of(m_pTableDef->m_fields.begin(), m_pTableDef->m_fields.end(), [](const auto& field) {
    return field && (field->IsHidden() || field->m_columnWidth == 0);
  });
}

void COTableDefCtrl::ShowHiddenFields() {
  if (!m_pTableDef) return;
  setFocus();
  bool any = false;
  for (auto& field : m_pTableDef->m_fields) {
    if (field && field->IsHidden()) {
      field->m_hidden = 0;
      any = true;
    }
    // A column narrowed to nothing comes back at the default width.
    if (field && field->m_columnWidth == 0) {
      field->m_columnWidth = -1;
      any = true;
    }
  }
  if (any) RefreshGrid();
}

BOOL COTableDefCtrl::DeleteField(int index) {
  if (!m_pTableDef || index < 0 || index >= m_pTableDef->GetFieldCount()) return FALSE;
  if (!m_pTableDef->RemoveFieldAt(index)) {
    AfxMessageBox(IDS_OPERATION_FAILED);
    return FALSE;
  }
  RefreshGrid();
  return TRUE;
}

// Falls back to 0 for an invalid cell or one without a field, so a caller cannot tell these from
// the first field.
int COTableDefCtrl::GetCellFieldIndex(int row, int col) const {
  const CGridCellBase* cell = IsValid(row, col) ? GetCell(row, col) : nullptr;
  return cell && cell->GetFieldIndex() >= 0 ? cell->GetFieldIndex() : 0;
}

int COTableDefCtrl::GetRowCount(BOOL load) const { return m_pTableDef ? m_pTableDef->GetRowCount(load) : 0; }

// The bounds are grid rows, both inclusive. With one fixed row, bounds 3 and 5 filter out rows 1,
// 2 and everything from 6 on. Rows without a record are left alone.
void COTableDefCtrl::HideRowsOutside(int first, int last) {
  if (!m_pTableDef || GetColumnCount() < 2) return;
  setFocus();
  for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
    if (row >= first && row <= last) continue;
    const int record = m_layout.RecordOfRow(row);
    if (record >= 0) m_pTableDef->SetRowsFiltered(record, record, 1);
  }
  m_bReload = FALSE;
  RefreshGrid();
}

void COTableDefCtrl::HideSelectedRows() {
  if (!m_pTableDef) return;
  setFocus();
  const CCellRange range = GetSelectedCellRange();
  if (!IsValidRange(range)) return;
  // The selected rows themselves, whatever the order the grid shows them in.
  for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row) {
    const int record = m_layout.RecordOfRow(row);
    if (record >= 0) m_pTableDef->SetRowsFiltered(record, record, 1);
  }
  m_bReload = FALSE;
  RefreshGrid();
}

void COTableDefCtrl::CancelFilter() {
  if (!m_pTableDef) return;
  setFocus();
  // The rows are shown before their information is stored, so that what is stored already has the
  // filter lifted.
  m_pTableDef->ShowAllRows(TRUE);
  m_pTableDef->StoreRowInfo(-1);
  ++m_filterChanges;
  RefreshGrid();
}

// ---- Typed access ------------------------------------------------------------------------

// Setters keep the value in memory (no write-through); getters read it with flag 0.
void COTableDefCtrl::SetCellByte(const CString& field, int row, BYTE value) {
  if (m_pTableDef) m_pTableDef->SetCellByte(field, row, value, 0);
}
void COTableDefCtrl::SetCellNumber(const CString& field, int row, double value) {
  if (m_pTableDef) m_pTableDef->SetCellDouble(field, row, value, 0);
}
void COTableDefCtrl::SetCellFloat(const CString& field, int row, float value) {
  if (m_pTableDef) m_pTableDef->SetCellFloat(field, row, value, 0);
}
void COTableDefCtrl::SetCellLong(const CString& field, int row, LONG value) {
  if (m_pTableDef) m_pTableDef->SetCellLong(field, row, value, 0);
}
// The value is a 16-bit short, so a larger int is narrowed at the call: 40000 arrives as -25536.
void COTableDefCtrl::SetCellInt(const CString& field, int row, short value) {
  if (m_pTableDef) m_pTableDef->SetCellShort(field, row, value, 0);
}
void COTableDefCtrl::SetCellText(const CString& field, int row, const CString& text) {
  if (m_pTableDef) m_pTableDef->SetCellText(field, row, text, 0);
}
// Without a table the getters return without touching the output, so callers should give it a
// starting value.
void COTableDefCtrl::GetCellByte(const CString& field, int row, BYTE* out) const {
  if (m_pTableDef) m_pTableDef->GetCellByte(field, row, out, 0);
}
void COTableDefCtrl::GetCellNumber(const CString& field, int row, double* out) const {
  if (m_pTableDef) m_pTableDef->GetCellDouble(field, row, out, 0);
}
void COTableDefCtrl::GetCellFloat(const CString& field, int row, float* out) const {
  if (m_pTableDef) m_pTableDef->GetCellFloat(field, row, out, 0);
}
void COTableDefCtrl::GetCellLong(const CString& field, int row, LONG* out) const {
  if (m_pTableDef) m_pTableDef->GetCellLong(field, row, out, 0);
}
void COTableDefCtrl::GetCellInt(const CString& field, int row, short* out) const {
  if (m_pTableDef) m_pTableDef->GetCellShort(field, row, out, 0);
}
void COTableDefCtrl::GetCellText(const CString& field, int row, CString* out) const {
  if (m_pTableDef) m_pTableDef->GetCellText(field, row, out, 0);
}

// ---- Messages ------------------------------------------------------------------------------

void COTableDefCtrl::OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GRID_CELLCHANGED: OnCellChanged(static_cast<int>(wParam), static_cast<int>(lParam)); return;
    case WM_GRID_GOTORECORD: OnGotoRecord(static_cast<int>(wParam)); return;
    case WM_GRID_HEADERTIP: OnHeaderTip(static_cast<int>(wParam)); return;
    case WM_GRID_STOREVALUE: OnStoreValue(static_cast<int>(wParam), static_cast<int>(lParam)); return;
    // A dragged size is the table's to keep: the heights of data rows live in the rows'
    // information (written at once to a database), the heading row's and the widths in
    // the definition; either way the document has a change to store.
    case WM_GRID_ROWINFOCHANGED:
      if (m_pTableDef) {
        m_pTableDef->StoreRowInfo(static_cast<int>(lParam));
        m_pTableDef->NoteDefinitionChange();
      }
      return;
    case WM_GRID_COLUMNSIZED:
      if (m_pTableDef) m_pTableDef->NoteDefinitionChange();
      return;
    default: CODatabaseGridCtrl::OnGridMessage(message, wParam, lParam);
  }
}

void COTableDefCtrl::OnCellChanged(int field, int record) {
  // Cells are composed from the table when drawn: redrawing the one cell shows the value.
  const int col = m_layout.ColumnOfField(field);
  const int row = m_layout.RowOfRecord(record);
  // A field without a data column or a record without a row has nothing to redraw.
  if (!m_pTableDef || col < 1 || row < 0) return;
  RedrawCell(row, col);
}

void COTableDefCtrl::OnGotoRecord(int record) {
  // Needs at least one cell beyond the fixed rows and columns; otherwise the message is ignored
  // and the focus stays as it was.
  if (!m_pTableDef || !IsValid(GetFixedRowCount(), GetFixedColumnCount())) return;
  const int row = m_layout.RowOfRecord(record);
  const int col = GetFocusCell().col;
  if (row >= 0 && IsValid(row, col)) {
    SetFocusCellAt(row, col);
    SetSelectedRange(row, col, row, col, TRUE);
    EnsureVisible(row, col);
    return;
  }
  // A record the grid does not show leaves no focus row (the focus column stays).
  ResetSelectedRange();
  // Only the row is cleared, directly in the member, so a later jump to a shown record can reuse
  // the column.
  m_idCurrentCell.row = -1;
  viewport()->update();
}

// ---- Row commands --------------------------------------------------------------------------

bool COTableDefCtrl::CanChangeRows(bool deleting) {
  COTableDef* table = m_pTableDef;
  if (table->GetDatabase()) {
    return deleting ? table->CanDeleteRows(CString()) : table->CanModify(CString());
  }
  return IsEditable();
}

// Shared entry check of the four add and insert commands; false means the command must stop. The
// undo and redo lists are cleared last, so a refused command leaves them intact.
bool COTableDefCtrl::PassAddGate() {
  COTableDef* table = m_pTableDef;
  if (!table) return false;
  CODatabase* database = table->GetDatabase();
  if (database && database->HasTrigger(table->GetName())) {
    // Rows of a watched table come through its default input window.
    ShowWatchedTableInputWindow();
    return false;
  }
  if (!CanChangeRows(false)) {
    AfxMessageBox(IDS_NO_RIGHT_ADD_ROWS);
    return false;
  }
  if (!LeaveFocusRow()) return false;
  m_UndoManager.ClearUndo();
  m_UndoManager.ClearRedo();
  return true;
}

bool COTableDefCtrl::EnsureFirstField() {
  if (m_pTableDef->GetFieldCount() > 0) return true;
  CString name;
  // Cancelling the dialog and entering an empty name both stop the command.
  if (!GridDialogs().AskFieldName(this, name) || name.IsEmpty()) return false;
  AddFieldAndRefresh(name, kFieldText);
  return true;
}

void COTableDefCtrl::OnAddRow() {
  if (!PassAddGate() || !EnsureFirstField()) return;
  AppendRecord();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnInsertRow() {
  if (!PassAddGate()) return;
  if (m_pTableDef->GetFieldCount() == 0) {
    if (EnsureFirstField()) AppendRecord();
    return;
  }
  const int record = GetFocusRecordIndex();
  // A focus on row 0, on a summary row or nowhere gives no record to insert at, so the row is
  // appended.
  if (GetFocusCell().row > 0 && record >= 0) {
    InsertRecord(record);
    NotifyDocumentModified();
  } else {
    AppendRecord();
  }
}

void COTableDefCtrl::OnAddRows() {
  if (!PassAddGate() || !EnsureFirstField()) return;
  int count = 0;
  // A database object alone is not enough: a document without a connection string counts as not
  // database-backed for the dialog.
  const bool database =
      m_pTableDef->GetDatabase() && !m_pTableDef->GetDatabase()->m_connectionString.IsEmpty();
  if (!GridDialogs().AskRowCount(this, database, count)) return;
  AddRecords(-1, count);
  FocusAddedRow();
  NotifyDocumentModified();
}

void COTableDefCtrl::OnInsertRows() {
  if (!PassAddGate()) return;
  int count = 0;
  const bool database =
      m_pTableDef->GetDatabase() && !m_pTableDef->GetDatabase()->m_connectionString.IsEmpty();
  // The count is asked before the first field is created, so cancelling here leaves a table
  // without fields unchanged.
  if (!GridDialogs().AskRowCount(this, database, count)) return;
  if (m_pTableDef->GetFieldCount() == 0) {
    if (!EnsureFirstField()) return;
    for (int i = 0; i < count; ++i) AppendRecord();
    return;
  }
  const int record = GetFocusRecordIndex();
  if (GetFocusCell().row > 0 && record >= 0) {
    InsertRecords(record, count);
    NotifyDocumentModified();
  } else {
    for (int i = 0; i < count; ++i) AppendRecord();
  }
}

void COTableDefCtrl::OnDeleteRows() {
  if (!m_pTableDef) return;
  if (!CanChangeRows(true)) {
    AfxMessageBox(IDS_NO_RIGHT_DELETE_ROWS);
    return;
  }
  const CCellRange range = GetSelectedCellRange();
  if (!IsValidRange(range)) return;
  if (AfxMessageBox(IDS_ASK_DELETE_ROWS, MB_YESNO) != IDYES) return;
  // Cleared only after the user has confirmed, so answering no keeps the undo history.
  m_UndoManager.ClearUndo();
  m_UndoManager.ClearRedo();
  const int col = GetFocusCell().col;
  DeleteGridRows(range.GetMinRow(), range.GetMaxRow());
  // The focus goes to the row that moved up into the gap, or to the last row if the end was
  // deleted. With 11 rows, deleting 8 to 10 leaves 8 rows, and min(8, 7) gives row 7; deleting 3
  // to 4 gives row 3.
  const int row = std::min(range.GetMinRow(), GetRowCount() - 1);
  if (IsValid(row, col)) {
    SetFocusCellAt(row, col);
    SetSelectedRange(row, col, row, col);
    EnsureVisible(row, col);
  }
  NotifyDocumentModified();
}
