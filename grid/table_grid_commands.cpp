// The table grid's command map, editability and sizes, the pinned cells of edits,
// filters, sorting, views and the fill engine's grid.
#include <algorithm>

#include "formula/db_expression.h"
#include "formula/formula_variables.h"
#include "grid/core/fill_series.h"
#include "grid/data_cell.h"
#include "grid/grid_cell_base.h"
#include "grid/grid_dialogs.h"
#include "grid/grid_ids.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/measure_dc.h"

namespace {
// Binds command ids to handlers that change the bound table definition and then lay the grid out
// again from it. A filter or sort handler reads the focused field, and where needed its record,
// changes m_pTableDef and ends in RefreshGrid; filters get there through RefreshKeepingFilters,
// which does without a reload. Typed edits and fills are first tested by CanChangeCell, with
// m_layout translating grid rows and columns into records and fields. Since body cells are
// composed on demand, m_pinned holds real cell objects while an edit or its handlers run, and
// m_editPin names the one cell whose edit box is open.
constexpr UINT IDS_DATE_FILTER_ONLY = 33986;  // 此筛选方式只对日期型有效！
constexpr UINT IDS_NOT_DONE_YET = 33987;      // 此功能有待完成！
constexpr UINT IDS_FILTER_PROMPT = 33857;     // 请输入筛选条件:
constexpr UINT IDS_NETWORK_ONLY = 34171;      // 此网络版功能在开发中！
// Compared with "greater than" in CanChangeCell: a text of length 36 still opens in the cell, one
// of 37 does not.
constexpr int kMaxTextEditBytes = 36;
}  // namespace

// The fill engine writes as typed edits through the grid; one fill is one undo action.
class COTableDefCtrl::FillAdapter : public IFillGrid {
 public:
  explicit FillAdapter(COTableDefCtrl& grid) : m_grid(grid) {}
  // On false the four outputs are left as the caller set them, so they may be read only after
  // true.
  bool GetSelectedRange(int& minRow, int& minCol, int& maxRow, int& maxCol) override {
    const CCellRange range = m_grid.GetSelectedCellRange();
    if (!m_grid.IsValidRange(range)) return false;
    minRow = range.GetMinRow(), minCol = range.GetMinCol(), maxRow = range.GetMaxRow(),
    maxCol = range.GetMaxCol();
    return true;
  }
  // The qualified call goes straight to CGridCtrl's version, past any override in the classes
  // between.
  CString GetItemText(int row, int col) override { return m_grid.CGridCtrl::GetItemText(row, col); }
  void SetCellTextAsEdited(int row, int col, const CString& text) override {
    // A text equal to the present one is skipped, so filling a cell with its own value adds
    // nothing to the undo block and does not mark the document modified.
    if (!m_grid.IsCellEditable(row, col) || m_grid.GetItemText(row, col) == text) return;
    // Must come before the write: the snapshot is what undo puts back, so it has to hold the old
    // content.
    m_grid.SnapshotCell(row, col, m_saved);
    m_grid.CGridCtrl::SetCellTextAsEdited(row, col, text);
    m_changed = true;
  }
  COField* GetCellField(int row, int col) override { return m_grid.GetCellField(row, col); }
  int GetRecordIndex(int row, int) override { return m_grid.GetLayout().RecordOfRow(row); }
  void SetCellDateAsEdited(int row, int col, double date) override {
    COField* field = m_grid.GetCellField(row, col);
    const int record = GetRecordIndex(row, col);
    // The date is written by field name and record, so a row whose record is negative has nowhere
    // to store it and is passed over.
    if (!field || !field->GetTableDef() || record < 0 || !m_grid.IsCellEditable(row, col)) return;
    m_grid.SnapshotCell(row, col, m_saved);
    // Through to the record: a fill must survive a reload.
    field->GetTableDef()->SetCellDouble(field->GetName(), record, date, 1);
    // The value went into the table and not through the grid's text, so the cell is redrawn here.
    m_grid.RedrawCell(row, col);
    m_changed = true;
  }
  // Opens a fill. The result of Take is dropped, which clears cells left from before, so the undo
  // block recorded by EndFill holds this fill only.
  void BeginFill() override {
    m_saved.Take();
    m_changed = false;
  }
  // Closes what BeginFill opened. The cells collected by both setters go to the undo manager in a
  // single Record call; the document is marked once, and only if a cell was written.
  void EndFill() override {
    if (!m_saved.IsEmpty()) m_grid.GetUndoManager().Record(1, m_saved.Take());
    if (m_changed) m_grid.NotifyDocumentModified();
  }
  void SendCommand(unsigned id) override { m_grid.CCmdTarget::SendCommand(id); }

 private:
  // The grid keeps this adapter in m_fill, so the reference stays valid as long as the adapter is
  // reached through FillGrid.
  COTableDefCtrl& m_grid;
  CSavedCells m_saved;
  bool m_changed = false;
};

// Here, where the fill adapter is complete.
COTableDefCtrl::~COTableDefCtrl() { LetGoOfAddedRows(); }

// Made on first use and then kept: the saved cells and the changed flag must last from BeginFill
// to EndFill, across separate calls of this method.
IFillGrid& COTableDefCtrl::FillGrid() {
  if (!m_fill) m_fill = std::make_unique<FillAdapter>(*this);
  return *m_fill;
}

// The lambdas capture this grid, so the map must not be used after the grid is gone. Loop
// variables such as id are captured by value, which lets one loop body serve several commands.
void COTableDefCtrl::MapTableCommands() {
  MapCommand(ID_RECALC_GRID, [this] { RecalcGrid(); });
  // The grid sends itself the refill after its own edits, pastes, fills and undos, all
  // written through: memory and records agree, so the refill does not reload the rows.
  MapCommand(ID_FILL_GRID_DATA, [this] {
    m_bReload = FALSE;
    RefreshGrid();
  });
  // An undo or redo puts back typed values only: what is computed from them follows.
  MapCommand(ID_EDIT_UNDO, [this] {
    Undo();
    RecalcGrid();
  });
  MapCommand(ID_EDIT_REDO, [this] {
    Redo();
    RecalcGrid();
  });
  MapCommand(ID_FILE_PRINT, [this] { PrintGrid(); });
  MapCommand(ID_FILE_PRINT_PREVIEW, [this] {
    if (m_pTableDef) StartPreview();
  });
  MapCommand(ID_PRINT_SETTINGS, this, &COTableDefCtrl::OnPrintSettings);
  MapCommand(ID_ADD_ROW, this, &COTableDefCtrl::OnAddRow);
  MapCommand(ID_INSERT_ROW, this, &COTableDefCtrl::OnInsertRow);
  MapCommand(ID_DELETE_ROWS, this, &COTableDefCtrl::OnDeleteRows);
  MapCommand(ID_ADD_ROWS, this, &COTableDefCtrl::OnAddRows);
  MapCommand(ID_INSERT_ROWS, this, &COTableDefCtrl::OnInsertRows);
  // Captured by copy in the update handlers below, because they run long after this local has gone
  // out of scope. Rows may be added or inserted only while the table has no query text.
  const auto noQuery = [this] { return m_pTableDef && m_pTableDef->m_queryText.IsEmpty(); };
  MapUpdate(ID_ADD_ROW, [noQuery](CCmdUI* ui) { ui->Enable(noQuery()); });
  MapUpdate(ID_ADD_ROWS, [noQuery](CCmdUI* ui) { ui->Enable(noQuery()); });
  MapUpdate(ID_INSERT_ROWS, [noQuery](CCmdUI* ui) { ui->Enable(noQuery()); });
  MapUpdate(ID_INSERT_ROW, [this, noQuery](CCmdUI* ui) {
    const CCellRange range = GetSelectedCellRange();
    // Inserting needs a place as well: the selection must start at a non-negative row and column
    // and must not be inverted.
    ui->Enable(noQuery() && range.GetMinRow() >= 0 && range.GetMinCol() >= 0 &&
               range.GetMinRow() <= range.GetMaxRow() && range.GetMinCol() <= range.GetMaxCol());
  });
  const auto record = [this](CCmdUI* ui) { ui->Enable(HasDataFocus()); };
  MapUpdate(ID_DELETE_ROWS, record);
  MapCommandRange(ID_FILTER_EQUAL, ID_FILTER_NOT_LESS, this, &COTableDefCtrl::OnValueFilter);
  // Starts one past ID_FILTER_EQUAL, which gets a stricter handler of its own just below: it also
  // asks for a focused record to take the value from.
  MapUpdateRange(ID_FILTER_EQUAL + 1, ID_FILTER_NOT_LESS, record);
  MapUpdate(ID_FILTER_EQUAL,
            [this](CCmdUI* ui) { ui->Enable(HasDataFocus() && GetFocusRecordIndex() >= 0); });
  MapCommand(ID_FILTER_MAX, [this] { OnExtremeFilter(ID_FILTER_MAX); });
  MapCommand(ID_FILTER_MIN, [this] { OnExtremeFilter(ID_FILTER_MIN); });
  // The extremes are taken over the whole column, so a focused field is enough and no record is
  // asked for.
  MapUpdate(ID_FILTER_MAX, [this](CCmdUI* ui) { ui->Enable(GetFocusField() != nullptr); });
  MapUpdate(ID_FILTER_MIN, [this](CCmdUI* ui) { ui->Enable(GetFocusField() != nullptr); });
  for (UINT id : {ID_FILTER_SAME_YEAR, ID_FILTER_SAME_QUARTER, ID_FILTER_SAME_MONTH, ID_FILTER_SAME_WEEK,
                  ID_FILTER_SAME_DAY})
    MapCommand(id, [this, id] { OnPeriodFilter(id); });
  // Quarter and week are mapped above but get no update handler here; for them the type is tested
  // in OnPeriodFilter, which answers with a message.
  for (UINT id : {ID_FILTER_SAME_YEAR, ID_FILTER_SAME_MONTH, ID_FILTER_SAME_DAY}) {
    MapUpdate(id, [this](CCmdUI* ui) {
      const COField* field = GetFocusField();
      ui->Enable(field && field->GetType() == kFieldDateTime);
    });
  }
  MapCommand(ID_FILTER_FUZZY, this, &COTableDefCtrl::OnFuzzyFilter);
  MapUpdate(ID_FILTER_FUZZY, [this](CCmdUI* ui) {
    const COField* field = GetFocusField();
    // Without a focused field the type becomes 0, which is none of the four accepted below, so the
    // command is disabled.
    const FieldType type = field ? field->GetType() : 0;
    ui->Enable(type == 10 || type == 12 || type == 25 || type == 26);
  });
  MapCommand(ID_FILTER_BLANK, [] { AfxMessageBox(IDS_NOT_DONE_YET); });
  MapCommand(ID_FILTER_NOT_BLANK, [] { AfxMessageBox(IDS_NOT_DONE_YET); });
  MapCommand(ID_FILTER_CONDITION, this, &COTableDefCtrl::OnConditionFilter);
  MapCommand(ID_FILTER_NAMED, this, &COTableDefCtrl::OnNamedFilter);
  MapCommand(ID_CANCEL_FILTER, [this] { CancelFilter(); });
  MapCommand(ID_SORT_ASCENDING, [this] { OnSort(ID_SORT_ASCENDING); });
  MapCommand(ID_SORT_DESCENDING, [this] { OnSort(ID_SORT_DESCENDING); });
  MapUpdate(ID_SORT_ASCENDING, record);
  MapUpdate(ID_SORT_DESCENDING, record);
  MapCommand(ID_CANCEL_SORT, this, &COTableDefCtrl::OnCancelSort);
  MapUpdate(ID_CANCEL_SORT,
            [this](CCmdUI* ui) { ui->Enable(m_pTableDef && !m_pTableDef->m_sortText.IsEmpty()); });
  MapCommand(ID_ADVANCED_SORT, this, &COTableDefCtrl::OnAdvancedSort);
  MapCommand(ID_MANAGE_VIEWS, this, &COTableDefCtrl::OnManageViews);
  MapCommand(ID_MERGE_MODE, this, &COTableDefCtrl::OnMergeMode);
  MapCommand(ID_COLUMN_WIDTH, this, &COTableDefCtrl::OnColumnWidth);
  MapCommand(ID_LOCK_COLUMN, this, &COTableDefCtrl::OnLockColumn);
  MapUpdate(ID_LOCK_COLUMN, [this](CCmdUI* ui) { ui->SetCheck(IsFocusColumnLocked()); });
  MapCommand(ID_SHOW_INPUT_WINDOW, this, &COTableDefCtrl::OnShowInputWindow);
  MapUpdate(ID_SHOW_INPUT_WINDOW, [this](CCmdUI* ui) {
    ui->Enable(m_pTableDef && m_pTableDef->GetInputWindow(0, FALSE) != nullptr);
  });
  for (UINT id : {ID_ONE_DIM_STATISTICS, ID_TWO_DIM_STATISTICS, ID_UNIVERSAL_STATISTICS}) {
    MapCommand(id, [this, id] {
      if (m_pTableDef) GridDialogs().ShowStatistics(this, m_pTableDef, id);
    });
  }
  MapCommand(ID_SHOW_RELATED_TABLES, [this] {
    // Cancel leaves before the save, so the definition is not written and the document is not
    // marked.
    if (!m_pTableDef || !GridDialogs().ShowRelatedTables(this, m_pTableDef)) return;
    // The list is part of the table's definition: kept like any other change of it.
    m_pTableDef->SaveTableDef();
    NotifyDocumentModified();
  });
  MapCommand(ID_COLUMN_RIGHTS, [this] { OnColumnRights(); });
  MapCommand(ID_FILL_FORMULA, this, &COTableDefCtrl::OnFillFormula);
  MapCommand(ID_QUERY_TEXT, this, &COTableDefCtrl::OnQueryText);
  MapUpdate(ID_MERGE_MODE, [this](CCmdUI* ui) {
    ui->Enable(m_pTableDef != nullptr);
    // The same test against 1 that OnMergeMode uses to switch, so the check mark and the next
    // choice agree.
    ui->SetCheck(m_pTableDef && m_pTableDef->m_displayMode == 1);
  });
}

// ---- Editability, sizes, pinned edits --------------------------------------------------------

BOOL COTableDefCtrl::IsCellEditable(int row, int col) const { return CanChangeCell(row, col, true); }

// Differs from IsCellEditable in one rule only: the length limit on single-line texts does not
// apply, so a long text can still be cleared.
BOOL COTableDefCtrl::IsCellWritable(int row, int col) const { return CanChangeCell(row, col, false); }

// Tests run from the column to the single cell, and the first refusal wins. Rows in the fixed area
// below row 0 count as record -1: they skip the tests that need a record but still pass those of
// the field. A column without a field depends on IsEditable alone.
BOOL COTableDefCtrl::CanChangeCell(int row, int col, bool inPlace) const {
  COTableDef* table = m_pTableDef;
  if (row <= 0 || col <= 0 || !table) return FALSE;
  COField* field = table->GetField(m_layout.FieldOfColumn(col));
  const int record = row < GetFixedRowCount() ? -1 : m_layout.RecordOfRow(row);
  if (field) {
    const CString right = table->GetFieldRight(field->GetName());
    if (right == "ReadOnly" || right == "StarHide") return FALSE;
    if (field->GetFlags() & COField::kLockedColumnFlag) return FALSE;
    // Such a field can be filled once: an empty cell is open to input, and a cell with content is
    // refused from then on.
    if (field->m_lockAfterInput && record >= 0 && !field->IsCellEmpty(record)) return FALSE;
    // Fields with a formula hold computed values, so typing into them is refused for the whole
    // column; a formula of one cell is tested further down.
    if (!field->GetFormula().IsEmpty()) return FALSE;
    const FieldType type = field->GetType();
    if (type == kFieldBinary || type == kFieldSubTable || type == kFieldInternalFile) return FALSE;
    // The two ranges together cover everything from -2 downwards. Record -1 passes, as do real
    // records from 0.
    if (record <= -100 || (record >= -99 && record <= -2)) return FALSE;
    if (record >= 0 && !field->GetCellFormula(record).IsEmpty()) return FALSE;
    // A long text goes to the text editor rather than the edit box; a clear still empties it.
    if (inPlace && record >= 0 && (type == kFieldText || type == kFieldMemo) && !field->m_multiLine &&
        field->GetCellText(record, 0).GetLength() > kMaxTextEditBytes)
      return FALSE;
    // A locked row refuses all field types except text and memo, which stay open to edits.
    if (record >= 0 && type != kFieldText && type != kFieldMemo && table->IsRowLocked(record)) return FALSE;
  }
  // Passing the cell's own tests is not enough: the switch for the whole grid has the last word.
  return IsEditable();
}

// Runs fn while the cell is held in m_pinned. The return type is deduced, so this definition has
// to stand above its callers in the file.
template <class Fn>
auto COTableDefCtrl::WithPinnedCell(int row, int col, Fn fn) {
  // A message box inside the handler repaints: the pinned cell keeps this cell's field
  // and record whatever the repaint composes meanwhile.
  const std::pair<int, int> key{row, col};
  // Only the call that put the pin in takes it out. When handlers nest, or the cell is already
  // pinned for its open edit box, the inner call finds the key and leaves it alone.
  const bool owner = m_pinned.find(key) == m_pinned.end();
  if (owner && row >= GetFixedRowCount()) {
    // The object passes from one owner to the next through release and reset. The cast is
    // unchecked, so CellClassFor must name a class derived from CGridCellBase.
    std::unique_ptr<CObject> object = CellClassFor(row, col)->CreateObject();
    m_pinned[key].reset(static_cast<CGridCellBase*>(object.release()));
  }
  // The destructor unpins on every way out, exceptions included, and after fn's result has been
  // made. For a heading row nothing was pinned, and erasing the absent key does nothing.
  struct Unpin {
    COTableDefCtrl* grid;
    std::pair<int, int> key;
    bool owner;
    ~Unpin() {
      if (owner) grid->m_pinned.erase(key);
    }
  } unpin{this, key, owner};
  return fn();
}

BOOL COTableDefCtrl::ValidateEdit(int row, int col, const CString& text) {
  return WithPinnedCell(row, col, [&] { return CODatabaseGridCtrl::ValidateEdit(row, col, text); });
}

// Works in a fixed order: end the edit in another cell, pin this one, let the base class open the
// box, and drop the pin again if no box came up.
void COTableDefCtrl::OnEditCell(int row, int col, CPoint point, UINT ch) {
  // Every fetch of a body cell composes a scratch cell that knows no edit box: the cell
  // that opens one stays pinned until its edit ends, so that ending the edit, a scroll
  // and a menu Paste find the box.
  const std::pair<int, int> key{row, col};
  if (m_editPin && *m_editPin != key) {
    // Another cell's box is still open: it ends first (its end unpins it).
    const std::pair<int, int> other = *m_editPin;
    // Ending the edit can lead into OnEndEditCell, which resets m_editPin and erases the map
    // entry. That is why the key was copied to other first, and why the iterator is not used after
    // EndEdit.
    if (auto old = m_pinned.find(other); old != m_pinned.end() && old->second->IsEditing())
      old->second->EndEdit();
    // Still set if the edit had already ended or its end did not unpin it; cleared here because
    // there is only one m_editPin for the new cell to take.
    if (m_editPin == other) {
      m_pinned.erase(other);
      m_editPin.reset();
    }
  }
  // False when the same cell is edited again: its pin is already there and must stay, since
  // replacing the object would lose the open box.
  const bool pin = !m_editPin && row >= GetFixedRowCount() && m_pTableDef && IsValid(row, col) &&
                   m_pinned.find(key) == m_pinned.end();
  if (pin) {
    std::unique_ptr<CObject> object = CellClassFor(row, col)->CreateObject();
    m_pinned[key].reset(static_cast<CGridCellBase*>(object.release()));
    m_editPin = key;
  }
  CODatabaseGridCtrl::OnEditCell(row, col, point, ch);
  // The base class may refuse to open a box, or the edit may be over before it returns. The pin is
  // removed only if this call set it.
  if (pin && m_editPin == key && !IsCellEditing(row, col)) {
    m_pinned.erase(key);
    m_editPin.reset();
  }
}

// The cell stays pinned through the base handler, including any validation that asks for it.
// Afterwards the edit pin goes, unless the cell is editing again.
void COTableDefCtrl::OnEndEditCell(int row, int col, const CString& text) {
  WithPinnedCell(row, col, [&] { CODatabaseGridCtrl::OnEndEditCell(row, col, text); });
  const std::pair<int, int> key{row, col};
  if (m_editPin == key) {
    if (auto pinned = m_pinned.find(key); pinned == m_pinned.end() || !pinned->second->IsEditing()) {
      m_pinned.erase(key);
      m_editPin.reset();
    }
  }
}

// Where the height is kept depends on the row: a record's row stores it in its row info, and row 0
// stores it as the table's m_rowHeight. Any other row changes on screen only. A negative height is
// refused, while 0 is accepted.
BOOL COTableDefCtrl::SetRowHeight(int row, int height) {
  if (row < 0 || row >= GetRowCount() || height < 0) return FALSE;
  CODatabaseGridCtrl::SetRowHeight(row, height);
  ResetScrollBars();
  if (!m_pTableDef || GetColumnCount() < 2) return TRUE;
  const int record = row < GetFixedRowCount() ? -1 : m_layout.RecordOfRow(row);
  if (record >= 0) {
    if (CORowInfo* info = m_pTableDef->GetRowInfo(record)) info->m_height = height;
  } else if (row == 0) {
    // The table's height never falls below 1: a height of 0 given for row 0 is stored as 1.
    m_pTableDef->m_rowHeight = static_cast<WORD>(std::max(1, height));
  }
  return TRUE;
}

// The field takes over the width only after the base class accepted it. Column 0 is left out, so
// its width is not stored in a field.
BOOL COTableDefCtrl::SetColumnWidth(int col, int width, BOOL resetScrollBars) {
  if (!CODatabaseGridCtrl::SetColumnWidth(col, width, resetScrollBars)) return FALSE;
  if (m_pTableDef && col > 0) {
    if (COField* field = m_pTableDef->GetField(m_layout.FieldOfColumn(col)))
      field->m_columnWidth = std::max(width, 0);
  }
  return TRUE;
}

static_assert(COTableDefCtrl::kMaxAutoWidth == CDataCell::kMaxExtentWidth,
              "a column sized to its contents keeps to the cells' own bound");

BOOL COTableDefCtrl::AutoSizeTableColumn(int col) {
  if (!m_pTableDef || col < 1 || col >= GetColumnCount()) return FALSE;
  // The header and the first 1,000 rows: measuring every row of a large table would take
  // as long as the table is, for a width its top rows show as well.
  const int last = std::min(GetRowCount() - 1, GetFixedRowCount() + kAutoWidthRows - 1);
  CMeasureDC dc(viewport());
  int width = 0;
  // With one heading row and the limit of 1,000, rows 0 to 1000 are measured; in a grid of 50 rows
  // in all, rows 0 to 49.
  for (int row = 0; row <= last; ++row) {
    if (CGridCellBase* cell = GetCell(row, col)) width = std::max<int>(width, cell->GetCellExtent(&dc).cx);
  }
  // Set through SetColumnWidth, so the field remembers the measured width too.
  return SetColumnWidth(col, std::min(width, kMaxAutoWidth));
}

// After the base class has sized the columns, each from 1 on is brought into bounds: a width of 0
// becomes 20, so the column does not vanish, and one above kMaxAutoWidth is cut to it. Going
// through SetColumnWidth also stores the result in the field.
void COTableDefCtrl::AutoSize(UINT style, BOOL resetScrollBars) {
  CODatabaseGridCtrl::AutoSize(style, resetScrollBars);
  if (!m_pTableDef) return;
  for (int col = 1; col < GetColumnCount(); ++col) {
    const int width = GetColumnWidth(col);
    SetColumnWidth(col, width < 1 ? 20 : std::min(width, kMaxAutoWidth), FALSE);
  }
}

// Adds columns first if the grid has fewer than count. The focus is dropped when it would end up
// in the fixed part: with count 3, a focus in column 2 is cleared and one in column 3 stays. The
// selection is reset in either case.
BOOL COTableDefCtrl::SetFixedColumnCount(int count) {
  if (count == GetFixedColumnCount()) return TRUE;
  if (GetColumnCount() < count && !SetColumnCount(count)) return FALSE;
  if (GetFocusCell().col < count) SetFocusCell(CCellID(-1, -1));
  ResetSelectedRange();
  // Body cells are composed: the frozen look follows the fixed column count when drawn.
  const BOOL result = CODatabaseGridCtrl::SetFixedColumnCount(count);
  viewport()->update();
  return result;
}

// ---- Filters -------------------------------------------------------------------------

bool COTableDefCtrl::FocusField(COField** field, int* record) {
  setFocus();
  *field = GetFocusField();
  *record = GetFocusRecordIndex();
  // Only the field decides the answer: the record can still be negative when this returns true.
  return *field != nullptr;
}

// The last step of each filter handler, called after the table has its new filter. m_bReload is
// cleared so that the refill works on the rows in memory, where that filter was just applied.
void COTableDefCtrl::RefreshKeepingFilters() {
  ++m_filterChanges;
  m_bReload = FALSE;
  RefreshGrid();
}

void COTableDefCtrl::OnValueFilter(UINT id) {
  COField* field = nullptr;
  int record = -1;
  if (!FocusField(&field, &record)) return;
  // Relies on the filter ids being consecutive: ID_FILTER_EQUAL gives 1, the id after it 2, and so
  // on up to ID_FILTER_NOT_LESS.
  const short kind = static_cast<short>(id - ID_FILTER_EQUAL + 1);
  const FieldType type = field->GetType();
  // These types are compared by the cell's text, the rest by its number.
  if (type == 10 || type == 12 || type == 25 || type == 26 || type == 28) {
    CString text;
    GetCellText(field->GetName(), record, &text);
    m_pTableDef->FilterRowsByText(field->GetName(), text, kind);
  } else {
    m_pTableDef->FilterRowsByNumber(field->GetName(), field->GetCellNumber(record, 0), kind);
  }
  RefreshKeepingFilters();
}

void COTableDefCtrl::OnExtremeFilter(UINT id) {
  COField* field = nullptr;
  int record = -1;
  if (!FocusField(&field, &record)) return;
  const int last = m_pTableDef->GetRowCount(TRUE) - 1;
  const double value = id == ID_FILTER_MAX ? m_pTableDef->MaxColumn(field->GetName(), 0, last, FALSE)
                                           : m_pTableDef->MinColumn(field->GetName(), 0, last, FALSE);
  // Kind 1 is what OnValueFilter passes for ID_FILTER_EQUAL, so all rows that tie for the extreme
  // stay, not just one.
  m_pTableDef->FilterRowsByNumber(field->GetName(), value, 1);
  RefreshKeepingFilters();
}

void COTableDefCtrl::OnPeriodFilter(UINT id) {
  COField* field = nullptr;
  int record = -1;
  if (!FocusField(&field, &record)) return;
  if (field->GetType() != kFieldDateTime) {
    AfxMessageBox(IDS_DATE_FILTER_ONLY);
    return;
  }
  // The start value serves ID_FILTER_SAME_DAY, the one mapped period that has no case below.
  short kind = 15;
  switch (id) {
    case ID_FILTER_SAME_YEAR: kind = 10; break;
    case ID_FILTER_SAME_QUARTER: kind = 11; break;
    case ID_FILTER_SAME_MONTH: kind = 12; break;
    case ID_FILTER_SAME_WEEK: kind = 13; break;
    default: break;
  }
  m_pTableDef->FilterRowsByNumber(field->GetName(), field->GetCellNumber(record, 0), kind);
  RefreshKeepingFilters();
}

void COTableDefCtrl::OnFuzzyFilter() {
  COField* field = nullptr;
  int record = -1;
  if (!FocusField(&field, &record)) return;
  CString text;
  int mode = 0;
  if (!GridDialogs().AskFuzzyFilter(this, text, mode)) return;
  // Mode 0 (contains) becomes kind 7, any other mode kind 8.
  m_pTableDef->FilterRowsByText(field->GetName(), text, mode == 0 ? 7 : 8);
  RefreshKeepingFilters();
}

void COTableDefCtrl::OnConditionFilter() {
  if (!m_pTableDef) return;
  // Emptied before the formula is built, so nothing cached for an earlier one carries over into
  // this condition.
  FormulaVariableCache::RemoveAll();
  CString formula;
  if (!GridDialogs().EditCellFormula(this, m_pTableDef, CString(), LoadResString(IDS_FILTER_PROMPT), formula))
    return;
  // A condition naming a column the table lacks would hide every row without a word.
  if (!CheckFilterCondition(m_pTableDef, formula)) return;
  m_pTableDef->FilterRowsByCondition(formula, FALSE);
  RefreshKeepingFilters();
}

void COTableDefCtrl::OnNamedFilter() {
  if (!m_pTableDef) return;
  // A copy and not a reference: the dialog edits this same map, and the comparison below needs its
  // former state.
  const CMapStringToString before = m_pTableDef->m_namedConditions;
  if (GridDialogs().EditNamedFilters(this, m_pTableDef)) RefreshKeepingFilters();
  // The dialog edits the stored conditions whichever way it ends; a list only looked at
  // (or a filter chosen from it) changes nothing the document stores.
  if (!(m_pTableDef->m_namedConditions == before)) m_pTableDef->SaveTableDef();
}

// ---- Sorting and views -----------------------------------------------------------------

void COTableDefCtrl::OnSort(UINT id) {
  setFocus();
  COField* field = GetFocusField();
  if (!m_pTableDef || !field) return;
  // Undo entries can name their cells by record number, and a sort changes which row has that
  // number; both lists go before the order does.
  m_UndoManager.ClearUndo();
  m_UndoManager.ClearRedo();
  const BOOL ascending = id == ID_SORT_ASCENDING;
  CODatabase* database = m_pTableDef->GetDatabase();
  // With a connection the order is kept as text, for example a field Price gives "Price ASC", and
  // saved with the definition. Otherwise the rows themselves are sorted in memory below.
  if (database && !database->m_connectionString.IsEmpty()) {
    m_pTableDef->m_sortText = field->GetName() + (ascending ? " ASC" : " DESC");
    m_pTableDef->SaveTableDef();
    RefreshGrid();
    return;
  }
  m_pTableDef->SortRows(field->GetName(), 0, m_pTableDef->GetRowCount(TRUE) - 1, ascending);
  RefreshGrid();
}

void COTableDefCtrl::OnCancelSort() {
  if (!m_pTableDef) return;
  m_pTableDef->m_sortText.Empty();
  m_pTableDef->SaveTableDef();
  RefreshGrid();
}

void COTableDefCtrl::OnAdvancedSort() {
  if (!m_pTableDef) return;
  CODatabase* database = m_pTableDef->GetDatabase();
  if (database && !database->m_connectionString.IsEmpty()) {
    AfxMessageBox(IDS_NETWORK_ONLY);
    return;
  }
  CString keys[3];
  BOOL ascending[3] = {TRUE, TRUE, TRUE};
  // Leaves before anything is sorted when the dialog is cancelled or the first key is empty.
  if (!GridDialogs().AskSortKeys(this, m_pTableDef, keys, ascending) || keys[0].IsEmpty()) return;
  m_pTableDef->SortRows(keys[0], 0, m_pTableDef->GetRowCount(TRUE) - 1, ascending[0]);
  // The second key orders rows only where the first is equal: (B,1), (A,2), (A,1) becomes (A,2),
  // (A,1), (B,1) after the first sort and (A,1), (A,2), (B,1) after this step. A third key counts
  // only if a second was given.
  if (!keys[1].IsEmpty()) {
    m_pTableDef->SortWithinGroups(keys[0], keys[1], ascending[1]);
    if (!keys[2].IsEmpty()) m_pTableDef->SortWithinGroups(keys[1], keys[2], ascending[2]);
  }
  RefreshGrid();
  NotifyDocumentModified();
  m_pTableDef->SaveTableDef();
}

void COTableDefCtrl::OnManageViews() {
  if (!m_pTableDef) return;
  // The design right is asked for only when the table belongs to a database; without one the
  // dialog opens directly.
  if (m_pTableDef->GetDatabase() && !m_pTableDef->CanDesign(CString())) {
    AfxMessageBox(IDS_NO_RIGHT);
    return;
  }
  CString chosen;
  if (!GridDialogs().ChooseView(this, m_pTableDef, m_pTableDef->m_currentView, chosen)) return;
  m_pTableDef->SelectView(chosen);
  m_pTableDef->SaveTableDef();
  RefreshGrid();
}

// Any mode other than 1 counts as off: 0 or 2 becomes 1, and 1 becomes 0.
void COTableDefCtrl::OnMergeMode() {
  if (!m_pTableDef) return;
  // A switch, as its check mark says: chosen again, the table is shown normally.
  m_pTableDef->m_displayMode = m_pTableDef->m_displayMode == 1 ? 0 : 1;
  m_pTableDef->SaveTableDef();
  RefreshGrid();
}
