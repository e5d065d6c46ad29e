// Binding, building and composing the cells of the table grid.
#include "grid/table_def_ctrl.h"

#include <algorithm>

#include "formula/db_expression.h"
#include "formula/formula_variables.h"
#include "grid/core/cell_content.h"
#include "grid/core/header_names.h"
#include "grid/core/merge_blocks.h"
#include "grid/core/recalculation.h"
#include "grid/data_cell.h"
#include "grid/grid_cell.h"
#include "grid/table_cells.h"
#include "grid/table_grid_images.h"
#include "model/database.h"
#include "model/number_text.h"
#include "model/related_rows.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/ui/measure_dc.h"

namespace {

constexpr COLORREF kGridLineColour = 0xD2D2D2;
constexpr int kDefaultCellHeight = 17;
// COLORREF holds blue in its high byte, so this is red 255, green 217, blue 179: a light orange.
constexpr COLORREF kFrozenBackground = 0xB3D9FF;
constexpr UINT kDataFormatBase = DT_VCENTER;
constexpr UINT kHeaderFormatBits = DT_VCENTER | DT_WORDBREAK;

// Alignment 1 centres, 2 aligns right, and any other value falls to the left. Word break and
// single line exclude each other, so whichever flag is set, the other is masked out.
UINT DataFormat(const COField* field) {
  UINT format = static_cast<UINT>(field->m_cellAlignment == 1   ? DT_CENTER
                                  : field->m_cellAlignment == 2 ? DT_RIGHT
                                                                : DT_LEFT) |
                kDataFormatBase;
  if (field->m_multiLine) return (format | DT_WORDBREAK) & ~static_cast<UINT>(DT_SINGLELINE);
  return (format | DT_SINGLELINE) & ~static_cast<UINT>(DT_WORDBREAK);
}

// The fallback differs from DataFormat: only 0 means left and 2 right, so 1 or an unexpected value
// centres the header.
UINT HeaderFormat(const COField* field) {
  const UINT align = field->m_headerAlignment == 0   ? DT_LEFT
                     : field->m_headerAlignment == 2 ? DT_RIGHT
                                                     : DT_CENTER;
  return align | kHeaderFormatBits;
}

// Both tests are needed: edit style 7 on a field that is not a double gets no ledger cell.
bool IsMoneyField(const COField* field) {
  return field->GetType() == kFieldDouble && field->m_editStyle == 7;
}

}  // namespace

// The size arguments reach only the base class; the grid is then cut to one header row and one
// row-header column, and takes its real size when a table is built.
COTableDefCtrl::COTableDefCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : CODatabaseGridCtrl(rows, cols, fixedRows, fixedCols, parent) {
  SetVirtualMode(TRUE);
  SetRowCount(1);
  SetColumnCount(1);
  SetFixedRowCount(1);
  SetFixedColumnCount(1);
  SetGridLineColor(kGridLineColour);
  for (BOOL fixedRow : {FALSE, TRUE}) {
    for (BOOL fixedCol : {FALSE, TRUE}) GetDefaultCell(fixedRow, fixedCol)->SetHeight(kDefaultCellHeight);
  }
  SetFixedRowSelection(TRUE);
  SetFixedColumnSelection(TRUE);
  SetDefaultCellType(RUNTIME_CLASS(CDataCell));
  SetCellMenuId(134);
  // Every table grid shows a locked column's padlock, wherever it is placed.
  SetImageList(TableGridImages());
  MapTableCommands();
  MapFormulaCommands();
}

// Body cells are not kept per row: there is one scratch object per cell class plus one per pinned
// position, so the count does not grow with the records. Header cells are stored by the base class
// and are not counted.
int COTableDefCtrl::GetComposedCellObjectCount() const {
  return static_cast<int>(m_scratch.size() + m_pinned.size());
}

// ---- Binding -------------------------------------------------------------------------

void COTableDefCtrl::SetTableDef(COTableDef* table, short mode, const CString& viewName) {
  m_bCalcPaused = FALSE;
  ForgetLetGo();
  // A sub-table the user may not see (its column hidden from him or closed to him by its
  // content viewers) binds as none, whichever window asked: the sub-table bar, the
  // 格中表 windows and dialog, an input window's grid.
  if (table && !table->MayViewContents()) table = nullptr;
  if (!table) {
    SetFindWindow(nullptr);
    LetGoOfAddedRows();
    LetGoOfTable();
    return;
  }
  setFocus();
  // Asking again for the columns of the table already bound returns here, which keeps its layout,
  // undo history and selection.
  if (table == m_pTableDef && mode == 1) return;
  if (table != m_pTableDef) {
    LetGoOfAddedRows();
    // The preview shows the table the grid showed: it goes with it.
    DropPreview();
  }
  // Mode 2 builds exactly as mode 0 does, with rows; any other mode lays out the columns only, and
  // rows are then added through AppendRecordRow.
  if (mode == 2) mode = 0;
  // Must run before m_pTableDef is overwritten below, the last moment the old table can be reached
  // through it. Binding the same table again leaves its recordset open.
  if (table != m_pTableDef && m_pTableDef) m_pTableDef->m_recordset.Close();
  // The find window belongs to the table it searched.
  if (table != m_pTableDef) SetFindWindow(nullptr);
  m_UndoManager.ClearUndo();
  m_UndoManager.ClearRedo();
  if (mode == 0) SetRowCount(1);
  // Two pointers are kept because RefreshGrid may point m_pTableDef at the table a fill formula
  // yields, while m_pSourceTable stays on the one bound here.
  m_pTableDef = table;
  m_pSourceTable = table;
  // Found again by name only when the database holds it under that name: a sub-table
  // (which reaches its owner's database) may share its name with a table of it.
  CODatabase* database = table->GetDatabase();
  m_pSourceDatabase = database && database->FindTable(table->GetName()) == table ? database : nullptr;
  m_bCalcPaused = table->m_pauseCalculation;
  m_strTableName = table->GetName();
  // A view named by the caller wins over the one kept for the current user. It is selected before
  // the build because the layout is made from the rows the view leaves.
  if (!viewName.IsEmpty()) {
    table->SelectView(viewName);
  } else if (database) {
    table->SelectView(table->GetUserView(CurrentUser()));
  }
  // A table without print settings prints with the defaults, not with another table's.
  m_printSettings = CGridPrintData();
  if (table->m_printData) m_printSettings.CopyFrom(table->m_printData.get());
  if (mode == 0) {
    RefreshGrid();
  } else {
    LayoutColumns();
    NoteTableShown();
  }
  // Fails for a table without columns, or when the grid has no row below row 0, as with a single
  // header row and no records; focus and selection are then left alone.
  if (IsValid(1, 1)) {
    SetFocusCellAt(1, 1);
    SetSelectedRange(1, 1, 1, 1);
  }
  // Editing needs both the right to modify and a table without a trigger. A table without a
  // database leaves the editable state as it was.
  if (database) SetEditable(table->CanModify(CString()) && !database->HasTrigger(table->GetName()));
}

void COTableDefCtrl::LetGoOfTable() {
  DropPreview();
  // From here GetCell sees no table and answers from the base class, so nothing composes a cell
  // from the table while the rest is torn down.
  m_pTableDef = nullptr;
  m_pSourceTable = nullptr;
  m_pSourceDatabase = nullptr;
  if (m_pFindWindow) {
    // Deletion waits for the event loop, so this may run from inside one of the find window's own
    // handlers; the pointer is cleared at once.
    m_pFindWindow->deleteLater();
    m_pFindWindow = nullptr;
  }
  m_UndoManager.ClearUndo();
  m_UndoManager.ClearRedo();
  InvalidateValueIndexes();
  m_layout.Clear();
  m_statistics.Clear();
  DeleteAllItems();
  viewport()->update();
}

// Works one way only: it switches editing off when the table has a trigger and does not switch it
// back on. SetTableDef is where editing is decided afresh.
void COTableDefCtrl::ApplyTriggerLock() {
  COTableDef* table = m_pTableDef;
  CODatabase* database = table ? table->GetDatabase() : nullptr;
  if (database && database->HasTrigger(table->GetName())) SetEditable(FALSE);
}

// ---- Building ------------------------------------------------------------------------

void COTableDefCtrl::ApplyFont() {
  COTableDef* table = m_pTableDef;
  LOGFONT font = *GetDefaultCell(FALSE, FALSE)->GetFont();
  const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  // The font size is in tenths of a point, 720 to the inch, and adding 360 rounds to the nearest
  // pixel. At 96 dpi a size of 105 gives (10080 + 360) / 720 = 14, so lfHeight is -14; negative
  // means character height, not line height.
  int height = -(table->m_fontSize * dpi + 360) / 720;
  // Keeps the text at least 12 pixels high: a size of 80 at 96 dpi works out at -11 and becomes
  // -12.
  if (height > -12) height = -12;
  font.lfHeight = height;
  GetDefaultCell(FALSE, FALSE)->SetFont(&font);
  GetDefaultCell(TRUE, FALSE)->SetFont(table->m_headerFont ? table->m_headerFont.get() : &font);
}

// Measures the record count, the longest number the column can need, and adds 12 pixels. A 30
// pixel number gives 42; the result stays within 18 to 80.
int COTableDefCtrl::RowHeaderWidth(int records) const {
  CMeasureDC dc(viewport());
  const CSize size = dc.GetTextExtent(IntToText(records));
  return std::clamp(static_cast<int>(size.cx) + 12, 18, 80);
}

void COTableDefCtrl::EmptyGrid() {
  m_layout.Clear();
  DeleteAllItems();
  SetRowCount(1);
  SetColumnCount(1);
}

// The lookup by name finds the current table object even if the database has replaced it since
// binding. A table for which SetTableDef kept no database, such as a sub-table, comes back by
// pointer.
COTableDef* COTableDefCtrl::GetSourceTable() const {
  if (m_pSourceDatabase) {
    if (COTableDef* table = m_pSourceDatabase->FindTable(m_strTableName)) return table;
  }
  return m_pSourceTable;
}

// The order matters: rows are loaded, the fill formula may swap the table, filters and the group
// sort settle which records show and in what order, and only then is m_layout built. Row and
// column counts, headers, merges and heights all read that layout, so they follow it.
void COTableDefCtrl::RefreshGrid() {
  // Every build starts from the bound table, found again by name: a table its fill
  // formula gave last time may have gone with a reload of the records that held it.
  COTableDef* table = GetSourceTable();
  if (!table) {
    // The table went by a road that left the grid bound to its name.
    DropPreview();
    m_pTableDef = nullptr;
    EmptyGrid();
    return;
  }
  m_pTableDef = table;
  FormulaVariableCache::RemoveAll();
  // The reload flag is set back to TRUE further down, so a caller's SetReloadFlag(FALSE) spares
  // the reading for one build only. A table with a query text is read every time regardless.
  if (m_bReload || !table->m_rowsLoaded || !table->m_queryText.IsEmpty()) {
    if (table->IsDatabaseBacked()) table->LoadRows();
    table->m_rowsLoaded = 1;
  }
  bool substituted = false;
  if (!table->m_fillFormula.IsEmpty()) {
    // A fill formula that yields a table shows that table; any other result, or a
    // failure, leaves the bound table in place.
    COTableDef* other = table->RunFillFormula();
    if (other && other != table) {
      table = other;
      m_pTableDef = other;
      substituted = true;
    }
  }
  CODatabase* database = table->GetDatabase();
  const bool rowRights =
      !table->m_userFilter.IsEmpty() && database && !database->IsCurrentUserAdministrator();
  if (rowRights) {
    table->ApplyUserFilter();
  } else {
    table->UpdateBarredRows();  // marks left by another user of this session go
  }
  // Narrows the grid to the rows related to its master record. A record list from
  // RefreshShowingRecords is taken as it stands and skips this.
  if (database && m_nMasterRecord >= 0 && !m_strMasterTableName.IsEmpty() && !m_pShownRecords)
    FilterTableByValue(database, m_strMasterTableName, m_nMasterRecord, table->GetName(), TRUE);
  // The pending condition serves one build: it filters on the first field and is then emptied, so
  // the next refresh does not apply it again.
  if (!m_strPendingCondition.IsEmpty() && table->GetFieldCount() > 0) {
    table->FilterRowsByText(table->GetFieldName(0), m_strPendingCondition, 14);
    m_strPendingCondition.Empty();
  }
  // Taken before the rows and columns are rebuilt; the focus is put back near the end if the cell
  // still exists.
  const CCellID focus = GetFocusCell();
  m_bReload = TRUE;
  // Group rows need equal values side by side, so the sort precedes the layout. With group fields
  // A, B, C the rows are sorted by A, then by B within A, then by C within B. A group sort of -1
  // keeps the present order, 1 is ascending, anything else descending.
  if (table->m_displayMode == 2 && table->m_groupSort != -1 && !table->m_groupFields.empty()) {
    const BOOL ascending = table->m_groupSort == 1;
    table->SortRows(table->m_groupFields[0], 0, -1, ascending);
    for (std::size_t i = 1; i < table->m_groupFields.size(); ++i)
      table->SortWithinGroups(table->m_groupFields[i - 1], table->m_groupFields[i], ascending);
  }
  const int records = table->GetRowCount(TRUE);
  // Merge mode is left out whatever its size, since BuildMergeRuns needs the texts of the body
  // cells to find equal runs.
  m_bOnDemand = table->m_displayMode != 1 && records > kOnDemandRecords && table->IsDatabaseBacked();

  if (m_pShownRecords) {
    m_layout.BuildRecords(table, *m_pShownRecords);
  } else {
    m_layout.Build(table, table->m_displayMode == 2);
  }
  // Composed and pinned cells belong to positions of the old layout, so they go before the grid
  // takes its new size.
  m_scratch.clear();
  m_pinned.clear();
  m_editPin.reset();
  ResetSelectedRange();
  SetRowCount(std::max(1, m_layout.RowCount()), FALSE);
  SetColumnCount(m_layout.ColumnCount(), FALSE);
  SetFixedRowCount(std::min(m_layout.HeaderRows(), GetRowCount()));
  SetGridLines(table->m_gridLines);
  ApplyFont();
  m_bMoneyColumn = FALSE;
  for (int col = 1; col < m_layout.ColumnCount(); ++col) {
    COField* field = table->GetField(m_layout.FieldOfColumn(col));
    // A field that never had a width shows the default one; 0 is a column the user
    // narrowed to nothing, which stays hidden.
    CODatabaseGridCtrl::SetColumnWidth(col, field->m_columnWidth < 0 ? 88 : field->m_columnWidth, FALSE);
    SetColumnData(col, m_layout.FieldOfColumn(col));
    if (field->m_editStyle == 7 && field->GetType() == kFieldDouble) m_bMoneyColumn = TRUE;
  }
  // The extra one is the row-header column: 2 frozen columns make 3 fixed ones, capped at the
  // columns there are.
  SetFixedColumnCount(std::min(table->m_frozenColumns + 1, m_layout.ColumnCount()));
  SetFixedRowSelection(TRUE);
  SetFixedColumnSelection(TRUE);
  BuildHeaderRows();
  BuildMergeRuns();
  ApplyRowLayout();
  CODatabaseGridCtrl::SetColumnWidth(0, RowHeaderWidth(records), FALSE);
  // A money column under a single header row needs at least 34 pixels, two default cell heights: a
  // row height of 20 becomes 34, one of 40 stays.
  const int headerHeight =
      std::max<int>(table->m_rowHeight, m_bMoneyColumn && m_layout.HeaderRows() == 1 ? 34 : 0);
  SetRowHeight(0, headerHeight);
  RecalculateTable(table, m_layout, m_statistics, false);
  // If the header has grown, the old focus row may now lie inside it: row 1 under a two-row header
  // moves to row 2.
  if (IsValid(focus)) {
    const CPlacingFocus placing(this);
    SetFocusCellAt(std::max(focus.row, GetFixedRowCount()), focus.col);
  }
  // The grid has shown the filter once; the rows the row-rights formula bars keep their
  // own marks, which no filter touches.
  if (substituted) table->SelectView(CString());
  // The layout keeps the rows it was built with, so lifting the filter in the table does not
  // change what the grid shows.
  if (!m_pShownRecords && (substituted || m_layout.FilteredOutCount() > 0)) table->ShowAllRows(TRUE);
  // ShowTableChange reads this: rows that a caller chose must not be rebuilt from the table, as
  // the choice would be lost.
  m_bRowsFromTable = m_pShownRecords == nullptr;
  m_bListedRows = false;
  NoteLayoutChanged();
  ResetScrollBars();
  viewport()->update();
  NoteTableShown();
}

void COTableDefCtrl::RefreshShowingRecords(const std::vector<int>& records) {
  // The list is borrowed for this one build and the pointer cleared after it, so the caller's
  // vector need not outlive the call.
  m_pShownRecords = &records;
  COTableDefCtrl::RefreshGrid();
  m_pShownRecords = nullptr;
}

// A record row takes its stored height, or the default when it has none. Rows without a record
// copy the first body row: if that is 30 high, so is every total below. If the first body row
// itself has no record, it gets the default 17 and the later ones follow it.
void COTableDefCtrl::ApplyRowLayout() {
  COTableDef* table = m_pTableDef;
  const int header = m_layout.HeaderRows();
  SetRowRecordIndex(0, -1);
  // Heights go straight into the running sums: the caller resets the scroll bars once,
  // not once per row of a million.
  int special = -1;  // summary and group rows take the height of the first body row
  for (int row = header; row < m_layout.RowCount(); ++row) {
    const int record = m_layout.RecordOfRow(row);
    SetRowRecordIndex(row, record);
    int height = kDefaultCellHeight;
    if (record >= 0) {
      if (const CORowInfo* info = table->PeekRowInfo(record); info && info->m_height >= 0)
        height = info->m_height;
    } else if (special >= 0) {
      height = special;
    }
    if (special < 0) special = height;
    if (height != m_arRowHeights.GetSize(row)) m_arRowHeights.SetSize(row, height);
  }
}

// Builds the header alone and reads no records. The two flags mark the rows as the caller's own,
// so ShowTableChange recalculates such a grid instead of rebuilding it.
void COTableDefCtrl::LayoutColumns() {
  COTableDef* table = m_pTableDef;
  if (!table) {
    EmptyGrid();
    return;
  }
  m_layout.BuildColumns(table);
  m_bRowsFromTable = false;
  m_bListedRows = true;
  m_scratch.clear();
  SetRowCount(m_layout.HeaderRows(), FALSE);
  SetColumnCount(m_layout.ColumnCount(), FALSE);
  SetFixedRowCount(m_layout.HeaderRows());
  SetFixedColumnCount(1);
  SetFixedRowSelection(TRUE);
  SetFixedColumnSelection(TRUE);
  BuildHeaderRows();
  // There are no record numbers to measure yet, so the row header gets a fixed narrow width.
  CODatabaseGridCtrl::SetColumnWidth(0, 15, FALSE);
  SetRowHeight(0, table->m_rowHeight);
}

void COTableDefCtrl::AppendRecordRow(int record) {
  FormulaVariableCache::RemoveAll();
  COTableDef* table = m_pTableDef;
  if (!table) {
    EmptyGrid();
    return;
  }
  // A record outside the table is taken as record 0: with 5 records, both 7 and -1 add a row for
  // record 0.
  const bool valid = record >= 0 && record < table->GetRowCount(TRUE);
  // The layout grows before the grid does, because a cell composed for the new row looks up its
  // record in m_layout.
  m_layout.AppendRecordRow(valid ? record : 0);
  const int row = InsertRow(CString());
  if (row >= 0) SetRowRecordIndex(row, valid ? record : 0);
  viewport()->update();
}

// Header cells are real stored cells, unlike the composed body. Each field name is split into one
// part per header row, then neighbouring parts are merged. The fixed column count must be set
// beforehand, since the merge blocks are worked out with it.
void COTableDefCtrl::BuildHeaderRows() {
  COTableDef* table = m_pTableDef;
  const int headers = m_layout.HeaderRows();
  for (int col = 1; col < m_layout.ColumnCount(); ++col) {
    COField* field = table->GetField(m_layout.FieldOfColumn(col));
    const CStringArray parts = SplitHeaderName(field->GetName(), headers);
    for (int row = 0; row < headers; ++row) {
      if (!SetCellType(row, col,
                       IsMoneyField(field) ? RUNTIME_CLASS(CChinaMoneyCell) : RUNTIME_CLASS(CDataCell)))
        continue;
      CGridCellBase* cell = StoredCell(row, col);
      // Stored cells survive a rebuild, so a merge from the previous layout has to be cleared
      // before the new blocks are applied.
      cell->ClearMerge();
      cell->SetFieldIndex(m_layout.FieldOfColumn(col));
      cell->SetRecordIndex(-1);
      cell->SetText(parts[static_cast<std::size_t>(row)]);
      cell->SetFormat(HeaderFormat(field));
      cell->SetData(-1);
      // Image 0 is the padlock; only the top header cell of a locked column carries it, and -1
      // means no image.
      cell->SetImage(row == 0 && (field->GetFlags() & COField::kLockedColumnFlag) ? 0 : -1);
    }
  }
  if (headers < 1) return;
  std::vector<CStringArray> parts;
  for (int col = 1; col < m_layout.ColumnCount(); ++col)
    parts.push_back(SplitHeaderName(table->GetField(m_layout.FieldOfColumn(col))->GetName(), headers));
  for (const MergeBlock& block : HeaderMergeBlocks(parts, headers, GetFixedColumnCount()))
    MergeCells(block.row, block.col, block.extraRows, block.extraCols);
}

// ---- Composing cells -----------------------------------------------------------------

const CRuntimeClass* COTableDefCtrl::CellClassFor(int row, int col) const {
  COTableDef* table = m_pTableDef;
  COField* field = table ? table->GetField(m_layout.FieldOfColumn(col)) : nullptr;
  if (!field) return RUNTIME_CLASS(CDataCell);
  const int record = m_layout.RecordOfRow(row);
  if (record >= 0) return DataCellClassFor(field);
  // Rows with a record of -2 down to -99 keep the ledger look for money fields; -1, or anything
  // below -99, gets a plain data cell.
  if (record >= -99 && record <= -2 && IsMoneyField(field)) return RUNTIME_CLASS(CChinaMoneyCell);
  return RUNTIME_CLASS(CDataCell);
}

// One object per class is made on first use and then shared by all cells of that class. The map
// owns it, and each call to Compose overwrites what it held.
CGridCellBase* COTableDefCtrl::ScratchCell(const CRuntimeClass* cls) const {
  auto& cell = m_scratch[cls];
  if (!cell) {
    std::unique_ptr<CObject> object = cls->CreateObject();
    cell.reset(static_cast<CGridCellBase*>(object.release()));
    cell->SetGrid(const_cast<COTableDefCtrl*>(this));
  }
  return cell.get();
}

// Header cells come from storage, pinned cells from their own objects, and all others from a
// shared scratch cell. A scratch result holds only until the next call for the same class:
// GetCell(3, 1) and GetCell(4, 1) may return the same pointer, so read what is needed before
// asking for another cell.
CGridCellBase* COTableDefCtrl::GetCell(int row, int col) const {
  if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount()) return nullptr;
  if (row < GetFixedRowCount() || !m_pTableDef) return CODatabaseGridCtrl::GetCell(row, col);
  if (auto pinned = m_pinned.find({row, col}); pinned != m_pinned.end()) {
    // A pinned cell may hold an open edit box: composing it anew keeps the box.
    auto* own = dynamic_cast<CGridCell*>(pinned->second.get());
    const CGridCell::EditState edit = own ? own->GetEditState() : CGridCell::EditState();
    Compose(pinned->second.get(), row, col);
    if (own) own->SetEditState(edit);
    return pinned->second.get();
  }
  CGridCellBase* cell = ScratchCell(CellClassFor(row, col));
  Compose(cell, row, col);
  return cell;
}

// The cell is reset first because a scratch object still carries its last position. Later settings
// override earlier ones: grid defaults, then the field's format, colour and font, then row
// colours, then a matching condition format.
void COTableDefCtrl::Compose(CGridCellBase* cell, int row, int col) const {
  COTableDef* table = m_pTableDef;
  const bool fixedCol = col < GetFixedColumnCount();
  // Only the row-header column takes the fixed default; frozen data columns start from the body's
  // and get their own background below.
  const CGridDefaultCell* def = GetDefaultCell(FALSE, fixedCol && col == 0);
  cell->Reset();
  cell->SetGrid(const_cast<COTableDefCtrl*>(this));
  cell->SetCoords(row, col);
  cell->SetFormat(def->GetFormat());
  cell->SetBackClr(def->GetBackClr());
  cell->SetTextClr(def->GetTextClr());
  cell->SetFont(def->GetFont());
  cell->SetMargin(def->GetMargin());
  DWORD state = 0;
  if (IsCellSelected(row, col)) state |= GCS_SELECTED;
  if (col == 0) state |= GCS_FIXED | GCS_FIXEDCOL;
  if (GetFocusCell() == CCellID(row, col)) state |= GCS_FOCUSED;
  const TableCellContent content = ComposeCellContent(table, m_layout, m_statistics, row, col);
  cell->SetFieldIndex(content.field);
  cell->SetRecordIndex(content.record);
  if (col == 0) {
    cell->SetText(CString());
    cell->SetState(state);
    return;
  }
  COField* field = table->GetField(content.field);
  if (!field) {
    cell->SetState(state);
    return;
  }
  CString text = content.text;
  cell->SetFormat(DataFormat(field));
  if (field->m_textColour) cell->SetTextClr(field->m_textColour);
  if (field->m_font) cell->SetFont(field->m_font.get());
  if (content.readOnly) state |= GCS_READONLY;
  if (content.kind == TableCellKind::summary) cell->SetBackClr(table->m_summaryRowColour);
  if (content.groupColour) cell->SetBackClr(table->m_groupRowColour);
  if (content.kind == TableCellKind::data) {
    if (fixedCol) {
      state |= GCS_FIXED | GCS_FIXEDCOL;
      cell->SetBackClr(kFrozenBackground);
    } else {
      // Counting from the first body row keeps the banding independent of the header: with 2
      // header rows, row 2 gets the main colour and row 3 the alternate one.
      const int body = row - m_layout.HeaderRows();
      cell->SetBackClr(body % 2 == 0 ? table->m_backgroundColour : table->m_alternateRowColour);
    }
    if (!content.text.IsEmpty() && !field->m_conditionFormats.empty()) {
      if (const CConditionFormat* format = field->GetAppliedConditionFormat(content.record)) {
        cell->SetFont(format->m_font.get());
        cell->SetTextClr(format->m_colour);
      }
    }
    if (auto* check = DynamicDowncast<CGridCellCheck>(static_cast<CObject*>(cell))) {
      short value = 0;
      table->GetCellShort(field->GetName(), content.record, &value, 0);
      check->SetCheck(value);
      // A box shows no text, but the cell's text is what copies and exports take: the
      // field's display of the value (its two texts, else 是 / 否, or "***"); the state
      // ("1" / "0") only where the field gives no text.
      if (text.IsEmpty()) text = check->GetText();
    }
    if (auto* date = DynamicDowncast<CGridCellDateTime>(static_cast<CObject*>(cell))) {
      const double serial = field->GetCellNumber(content.record, 0);
      date->SetStyle(static_cast<WORD>(field->m_dateStyle));
      // A serial of 0 counts as no date, and the cell then keeps the empty value it was reset to.
      if (serial != 0.0) date->SetTime(serial);
    }
  }
  cell->SetState(state);
  // Comes last because SetCheck and SetTime write a text of their own, which the composed text
  // must replace.
  cell->SetText(text);
}

// ---- Merge mode ----------------------------------------------------------------------

void COTableDefCtrl::BuildMergeRuns() {
  // Outside merge mode the runs stay empty, which is how GetMergeSource knows to use the merges of
  // stored cells.
  m_mergeRuns.clear();
  COTableDef* table = m_pTableDef;
  if (!table || table->m_displayMode != 1) return;
  const int first = GetFixedRowCount(), last = GetRowCount() - 1, col = GetFixedColumnCount();
  if (first > last || col >= GetColumnCount()) return;
  m_mergeRuns.resize(static_cast<std::size_t>(GetColumnCount()));
  // Texts are taken straight from the content, without composing a cell for each position.
  const auto text = [&](int row, int c) {
    return ComposeCellContent(table, m_layout, m_statistics, row, c).text;
  };
  for (const MergeBlock& block : EqualRunBlocks(text, first, last, col, GetColumnCount() - 1))
    m_mergeRuns[static_cast<std::size_t>(block.col)].push_back(block);
  // GetMergeSource finds a row's block by binary search, which needs each column's runs in row
  // order.
  for (auto& runs : m_mergeRuns)
    std::sort(runs.begin(), runs.end(),
              [](const MergeBlock& a, const MergeBlock& b) { return a.row < b.row; });
}

// Merges of body cells are not stored; a plain cell is filled in to describe the position asked
// for. With a block at row 3 and 2 extra rows, row 3 is the master, rows 4 and 5 are covered by
// it, rows 3 and 4 join downwards, and row 6 comes back unmerged.
CGridCellBase* COTableDefCtrl::GetMergeSource(int row, int col) const {
  if (row < GetFixedRowCount() || m_mergeRuns.empty()) return CODatabaseGridCtrl::GetMergeSource(row, col);
  if (row >= GetRowCount() || col < 0 || col >= static_cast<int>(m_mergeRuns.size())) return nullptr;
  // Two cells take turns, so the result of one call survives the next one and two positions can be
  // compared; a third call overwrites the first.
  m_nMergeWords ^= 1;
  auto& words = m_mergeWords[m_nMergeWords];
  if (!words) words = std::make_unique<CGridCell>();
  words->ClearMerge();
  const auto& runs = m_mergeRuns[static_cast<std::size_t>(col)];
  const auto after = std::upper_bound(runs.begin(), runs.end(), row,
                                      [](int r, const MergeBlock& block) { return r < block.row; });
  // No block starts at or above this row, so it belongs to none.
  if (after == runs.begin()) return words.get();
  const MergeBlock& block = *std::prev(after);
  const int lastRow = block.row + block.extraRows;
  if (row > lastRow) return words.get();
  if (row == block.row) {
    words->m_ExtraRows = block.extraRows;
    words->m_JoinDown = 1;
  } else {
    words->m_Covered = 1;
    words->m_MasterRow = block.row;
    words->m_MasterCol = block.col;
    if (row != lastRow) words->m_JoinDown = 1;
  }
  return words.get();
}

// ---- Recalculation -------------------------------------------------------------------

void COTableDefCtrl::RecalcGrid() {
  // While calculation is paused this returns without even repainting.
  if (m_bCalcPaused || !m_pTableDef) return;
  RecalculateTable(m_pTableDef, m_layout, m_statistics, !m_bOnDemand);
  viewport()->update();
  NoteTableShown();
}

void COTableDefCtrl::ShowTableChange(bool rowsChanged) {
  if (rowsChanged && m_bRowsFromTable) {
    // The rows in memory are the table's now: laid out again, not read again.
    SetReloadFlag(FALSE);
    RefreshGrid();
    return;
  }
  // The same rows (or rows a caller chose): their values, totals and group rows.
  RecalcGrid();
  // Needed when calculation is paused: RecalcGrid then returns early, and the changed values would
  // otherwise stay undrawn.
  viewport()->update();
}
