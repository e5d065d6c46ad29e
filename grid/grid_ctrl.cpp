// CGridCtrl: construction, dimensions, rows and columns, cells and their contents,
// modes, and the messages to the owner.

#include "grid/grid_ctrl.h"

#include <QApplication>
#include <QScrollBar>
#include <new>

#include "grid/grid_cell.h"
#include "grid/grid_preview.h"
#include "grid/title_tip.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/colors.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/win_app.h"
#include "platform/ui/xor_overlay.h"

namespace {
constexpr UINT IDS_GRID_OUT_OF_MEMORY = 61764;

void ReportMemoryShortage() { AfxMessageBox(IDS_GRID_OUT_OF_MEMORY, MB_ICONEXCLAMATION); }
}  // namespace

// The order counts: colours before SetupDefaultCells, which uses them, and the cell class and
// default cells before the row and column counts, which create cells and read default sizes.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), m_crGridBkColour(::GetSysColor(COLOR_3DSHADOW)) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt does not clear the background before a paint event, so painting has to cover the whole
  // viewport.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  // Mouse moves then arrive without a button held down.
  viewport()->setMouseTracking(true);
  viewport()->setAcceptDrops(true);
  m_pOverlay = MakeQtChild<CXorOverlay>(viewport());
  // actionTriggered comes from actions on the bar, not from setValue, so moving the bar from code
  // does not call back into OnScrollBarAction.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollBarAction(SB_VERT, action); });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollBarAction(SB_HORZ, action); });

  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_crWindowColour = ::GetSysColor(COLOR_WINDOW);
  m_cr3DFace = ::GetSysColor(COLOR_3DFACE);
  m_crShadow = ::GetSysColor(COLOR_3DSHADOW);
  // wheelScrollLines belongs to QApplication; under a plain QCoreApplication the member keeps its
  // initial value.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) m_nRowsPerWheelNotch = QApplication::wheelScrollLines();
  m_pRtcDefault = RUNTIME_CLASS(CGridCell);
  SetupDefaultCells();
  // This single cell stands in for the data cells of a virtual grid; GetCell refills it on each
  // fetch.
  m_pVirtualCell = std::make_unique<CGridCell>();
  m_pVirtualCell->SetGrid(this);
  m_crGridBkColour = m_crShadow;

  // The totals come before the fixed counts, so the fixed setters find the cells in place and mark
  // them. A fixed count larger than its total would make the grid grow.
  SetRowCount(rows);
  SetColumnCount(cols);
  SetFixedRowCount(fixedRows);
  SetFixedColumnCount(fixedCols);
  m_crTTipBackClr = CLR_DEFAULT;
  m_crTTipTextClr = CLR_DEFAULT;
  m_Selection.Clear();
  m_PrevSelection.Clear();
  MapEditCommands();
}

CGridCtrl::~CGridCtrl() {
  // The preview draws through the grid: it lets go first, touching no window, as the
  // grid may go with the windows around it.
  if (CPrintPreviewWnd* preview = m_pPreview) {
    // The pointer is cleared first, so code reached from SourceGone finds no preview attached.
    m_pPreview = nullptr;
    preview->SourceGone();
  }
  // Cells may still reach the grid through their editors while they go.
  m_RowData.clear();
}

// Makes the four default cells: data, fixed column, fixed row, and the corner where both meet. The
// data cell gets the window colour as background, the other three the 3D face colour.
void CGridCtrl::SetupDefaultCells() {
  m_cellDefault = std::make_unique<CGridDefaultCell>();
  m_cellFixedColDef = std::make_unique<CGridDefaultCell>();
  m_cellFixedRowDef = std::make_unique<CGridDefaultCell>();
  m_cellFixedRowColDef = std::make_unique<CGridDefaultCell>();
  for (CGridDefaultCell* cell :
       {m_cellDefault.get(), m_cellFixedColDef.get(), m_cellFixedRowDef.get(), m_cellFixedRowColDef.get()}) {
    cell->SetGrid(this);
    cell->SetTextClr(m_crWindowText);
    cell->SetBackClr(cell == m_cellDefault.get() ? m_crWindowColour : m_cr3DFace);
  }
}

// Places a constructed grid in its parent and puts row heights, column widths, record indexes and
// column data back to their defaults. The rows, columns and cells themselves stay. Returns FALSE
// without a parent, or when memory runs out, in which case the grid is not shown.
BOOL CGridCtrl::Create(const CRect& rect, QWidget* parent, UINT id, DWORD style) {
  (void)style;
  if (!parent) return FALSE;
  setParent(parent);
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  SetDlgCtrlID(id);
  try {
    // Going through zero makes each row take the default height; a direct SetCount to the present
    // number would not replace the sizes already held.
    m_arRowHeights.SetCount(0, 0);
    m_arRowHeights.SetCount(m_nRows, m_cellDefault->GetHeight());
    m_arRowRecordIndex.assign(static_cast<std::size_t>(m_nRows), 0);
    m_arColWidths.SetCount(0, 0);
    m_arColWidths.SetCount(m_nCols, m_cellDefault->GetWidth());
    m_arColumnData.assign(static_cast<std::size_t>(m_nCols), 0);
  } catch (const std::bad_alloc&) {
    ReportMemoryShortage();
    return FALSE;
  }
  show();
  ResetScrollBars();
  return TRUE;
}

void CGridCtrl::SetDlgCtrlID(UINT id) {
  m_nID = id;
  CDialog::SetControlId(this, id);
}

// An owner set explicitly wins; otherwise it is the nearest ancestor widget that implements
// IGridOwner. The walk is repeated on each call, so a change of parent takes effect at once. The
// result can be null.
IGridOwner* CGridCtrl::GetOwner() const {
  if (m_pOwner) return m_pOwner;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* owner = dynamic_cast<IGridOwner*>(w)) return owner;
  }
  return nullptr;
}

// The size is the viewport's, without the frame and the scroll bars.
CRect CGridCtrl::GetClientRect() const {
  return CRect(0, 0, viewport()->width(), viewport()->height());
}

// ---- Dimensions ------------------------------------------------------------------------

CGridCtrl::GridRow* CGridCtrl::RowCells(int row) const {
  // The bound is the number of stored rows, not m_nRows: a virtual grid stores cells for its fixed
  // rows alone, so this returns null for its data rows.
  if (row < 0 || row >= static_cast<int>(m_RowData.size())) return nullptr;
  return m_RowData[static_cast<std::size_t>(row)].get();
}

// Returns the cell object itself, or null for a virtual data row, an index outside the stored
// cells or an emptied slot. Unlike GetCell it asks the owner nothing and brings neither the
// coordinates nor the selected bit up to date.
CGridCellBase* CGridCtrl::StoredCell(int row, int col) const {
  GridRow* cells = RowCells(row);
  if (!cells || col < 0 || col >= static_cast<int>(cells->size())) return nullptr;
  return (*cells)[static_cast<std::size_t>(col)].get();
}

void CGridCtrl::ClipSelection() {
  m_Selection.ClipTo(m_nRows, m_nCols);
  m_PrevSelection.ClipTo(m_nRows, m_nCols);
}

// Adds or drops rows at the end. New rows get the default height, record index 0 and, outside
// virtual mode, a full set of cells. An unchanged count returns early, without a refresh or a
// modified mark.
BOOL CGridCtrl::SetRowCount(int count, BOOL resetScrollBars) {
  if (count < 0) return FALSE;
  if (count == m_nRows) return TRUE;
  ResetTopLeft();
  // The focus leaves a row that is about to go while that row's cells still exist.
  if (m_idCurrentCell.row >= count) SetFocusCell(CCellID());
  const int oldRows = m_nRows;
  try {
    // A virtual grid keeps cells for fixed rows at most: with 1 fixed row and a count of 5000, one
    // row of cells stays.
    const int keepCells = m_bVirtualMode ? std::min(m_nFixedRows, count) : count;
    if (static_cast<int>(m_RowData.size()) > keepCells) m_RowData.resize(static_cast<std::size_t>(keepCells));
    m_arRowHeights.SetCount(count, m_cellDefault->GetHeight());
    m_arRowRecordIndex.resize(static_cast<std::size_t>(count), 0);
    m_arRowRecordIndex.shrink_to_fit();
    // Set before the cells are made, so the grid already has its new size while CreateCell runs.
    m_nRows = count;
    if (!m_bVirtualMode) {
      for (int row = oldRows; row < count; ++row) {
        auto cells = std::make_unique<GridRow>(static_cast<std::size_t>(m_nCols));
        // The row goes in with empty slots and is filled afterwards. If a cell cannot be
        // allocated, the row stays, with null slots that StoredCell reports as no cell.
        m_RowData.push_back(std::move(cells));
        for (int col = 0; col < m_nCols; ++col) (*m_RowData.back())[static_cast<std::size_t>(col)].reset(CreateCell(row, col));
      }
    }
  } catch (const std::bad_alloc&) {
    // The count falls back to what the arrays can all serve: with 100 heights, 100 record indexes
    // and 60 rows of cells, the grid has 60 rows.
    m_nRows = std::min(m_arRowHeights.GetCount(), static_cast<int>(m_arRowRecordIndex.size()));
    if (!m_bVirtualMode) m_nRows = std::min<int>(m_nRows, static_cast<int>(m_RowData.size()));
    ReportMemoryShortage();
    return FALSE;
  }
  m_nFixedRows = std::min(m_nFixedRows, count);
  ++m_nLayoutStamp;
  ClipSelection();
  // The negative column also drops the sort mark, as the new rows are not in sorted order.
  SetModified(TRUE, -1, -1);
  if (resetScrollBars) ResetScrollBars();
  Refresh();
  return TRUE;
}

// Adds or drops columns at the right end. A virtual grid does this for the cells of its fixed
// rows; its data rows need nothing, being fetched on demand.
BOOL CGridCtrl::SetColumnCount(int count, BOOL resetScrollBars) {
  if (count < 0) return FALSE;
  if (count == m_nCols) return TRUE;
  ResetTopLeft();
  if (m_idCurrentCell.col >= count) SetFocusCell(CCellID());
  const int oldCols = m_nCols;
  try {
    m_nFixedCols = std::min(m_nFixedCols, count);
    for (std::size_t row = 0; row < m_RowData.size(); ++row) {
      GridRow& cells = *m_RowData[row];
      if (count < oldCols) {
        cells.resize(static_cast<std::size_t>(count));
      } else {
        for (int col = oldCols; col < count; ++col) cells.emplace_back(CreateCell(static_cast<int>(row), col));
      }
    }
    // New columns start at the width of the fixed column's default cell.
    m_arColWidths.SetCount(count, m_cellFixedColDef->GetWidth());
    m_arColumnData.resize(static_cast<std::size_t>(count), 0);
    m_nCols = count;
  } catch (const std::bad_alloc&) {
    ReportMemoryShortage();
    return FALSE;
  }
  ++m_nLayoutStamp;
  ClipSelection();
  SetModified(TRUE, -1, -1);
  if (resetScrollBars) ResetScrollBars();
  Refresh();
  return TRUE;
}

// Moves the border between fixed and scrolling rows. The selection is dropped first, and the grid
// grows if it has fewer rows than asked for.
BOOL CGridCtrl::SetFixedRowCount(int count) {
  if (count < 0) return FALSE;
  if (count == m_nFixedRows) return TRUE;
  ResetSelectedRange();
  ResetTopLeft();
  if (count > m_nRows && !SetRowCount(count)) return FALSE;
  // In virtual mode stored rows and fixed rows are the same thing, so changing the count means
  // dropping or creating rows of cells.
  if (m_bVirtualMode) {
    if (static_cast<int>(m_RowData.size()) > count) m_RowData.resize(static_cast<std::size_t>(count));
    while (static_cast<int>(m_RowData.size()) < count) {
      const int row = static_cast<int>(m_RowData.size());
      auto cells = std::make_unique<GridRow>();
      m_RowData.push_back(std::move(cells));
      for (int col = 0; col < m_nCols; ++col) {
        // A heading row's cell knows it is one (a money ledger's heading draws its
        // captions, not its name as digits): the count is not yet the new one here.
        CGridCellBase* cell = CreateCell(row, col);
        if (cell) cell->SetState(cell->GetState() | GCS_FIXED | GCS_FIXEDROW);
        m_RowData.back()->emplace_back(cell);
      }
    }
  } else {
    for (int row = 0; row < m_nRows; ++row) {
      // Just the rows that change sides are touched: going from 1 to 3 fixed rows marks rows 1 and
      // 2 and leaves row 0 as it is.
      const bool nowFixed = row < count, wasFixed = row < m_nFixedRows;
      if (nowFixed == wasFixed) continue;
      for (int col = 0; col < m_nCols; ++col) {
        CGridCellBase* cell = StoredCell(row, col);
        if (!cell) continue;
        if (nowFixed) {
          cell->SetState(cell->GetState() | GCS_FIXED | GCS_FIXEDROW);
          // The cell's own colours are given up when it changes its role.
          cell->SetTextClr(CLR_DEFAULT);
          cell->SetBackClr(CLR_DEFAULT);
        } else if (col < m_nFixedCols) {
          // The cell still lies in a fixed column, so it loses the row flag but stays GCS_FIXED
          // and keeps its colours.
          cell->SetState(cell->GetState() & ~GCS_FIXEDROW);
        } else {
          cell->SetState(cell->GetState() & ~(GCS_FIXED | GCS_FIXEDROW));
          cell->SetTextClr(CLR_DEFAULT);
          cell->SetBackClr(CLR_DEFAULT);
        }
      }
    }
  }
  // Changed last, because the loop compares against the old count.
  m_nFixedRows = count;
  ++m_nLayoutStamp;
  Refresh();
  return TRUE;
}

// Works as SetFixedRowCount does, turned to columns, but over stored rows alone. For the data rows
// of a virtual grid GetCell derives the fixed flags from m_nFixedCols.
BOOL CGridCtrl::SetFixedColumnCount(int count) {
  if (count < 0) return FALSE;
  if (count == m_nFixedCols) return TRUE;
  ResetSelectedRange();
  ResetTopLeft();
  if (count > m_nCols && !SetColumnCount(count)) return FALSE;
  for (std::size_t r = 0; r < m_RowData.size(); ++r) {
    const int row = static_cast<int>(r);
    for (int col = 0; col < m_nCols; ++col) {
      const bool nowFixed = col < count, wasFixed = col < m_nFixedCols;
      if (nowFixed == wasFixed) continue;
      CGridCellBase* cell = StoredCell(row, col);
      if (!cell) continue;
      if (nowFixed) {
        cell->SetState(cell->GetState() | GCS_FIXED | GCS_FIXEDCOL);
        cell->SetTextClr(CLR_DEFAULT);
        cell->SetBackClr(CLR_DEFAULT);
      } else if (row < m_nFixedRows) {
        // Still in a fixed row, hence still GCS_FIXED.
        cell->SetState(cell->GetState() & ~GCS_FIXEDCOL);
      } else {
        cell->SetState(cell->GetState() & ~(GCS_FIXED | GCS_FIXEDCOL));
        cell->SetTextClr(CLR_DEFAULT);
        cell->SetBackClr(CLR_DEFAULT);
      }
    }
  }
  m_nFixedCols = count;
  ++m_nLayoutStamp;
  Refresh();
  return TRUE;
}

// Inserts before the given row, or appends for -1, and returns the new row's index. A position
// inside the fixed rows or past the last row gives -1; running out of memory gives 0.
int CGridCtrl::InsertRow(const CString& heading, int row, BOOL resetScrollBars) {
  if (row != -1 && (row < m_nFixedRows || row >= m_nRows)) return -1;
  ResetSelectedRange();
  // The heading needs a column 0 to stand in.
  if (m_nCols < 1) SetColumnCount(1);
  const int at = row == -1 ? m_nRows : row;
  try {
    m_arRowHeights.Insert(at, m_cellDefault->GetHeight());
    m_arRowRecordIndex.insert(m_arRowRecordIndex.begin() + at, 0);
    if (!m_bVirtualMode) {
      auto cells = std::make_unique<GridRow>();
      m_RowData.insert(m_RowData.begin() + at, std::move(cells));
      ++m_nRows;
      // The row is already in place and counted when its cells are made, so they are created with
      // their final coordinates.
      for (int col = 0; col < m_nCols; ++col) RowCells(at)->emplace_back(CreateCell(at, col));
    } else {
      ++m_nRows;
    }
  } catch (const std::bad_alloc&) {
    ReportMemoryShortage();
    return 0;
  }
  ResetTopLeft();
  SetItemText(at, 0, heading);
  // Measured after the row is counted, since GetTextExtent answers 0 for a cell outside the grid.
  // An empty heading takes the default height of a fixed row instead.
  m_arRowHeights.SetSize(at, heading.IsEmpty() ? m_cellFixedRowDef->GetHeight()
                                               : std::max<int>(0, GetTextExtent(at, 0, heading).cy));
  // The focus stays with its cell, which has moved down: with the focus in row 5, an insertion at
  // 3 makes it row 6.
  if (m_idCurrentCell.row != -1 && m_idCurrentCell.row >= at) m_idCurrentCell.row++;
  ++m_nLayoutStamp;
  if (resetScrollBars) ResetScrollBars();
  SetModified(TRUE, -1, -1);
  Refresh();
  return at;
}

int CGridCtrl::InsertColumn(const CString& heading, UINT format, int col) {
  // Unlike in InsertRow, a position equal to the count is accepted here and appends, as -1 does.
  if (col != -1 && (col < m_nFixedCols || col > m_nCols)) return -1;
  ResetSelectedRange();
  if (m_nRows < 1) SetRowCount(1);
  const int at = col == -1 ? m_nCols : col;
  try {
    // The width starts at 0 and is set from the heading below, once the column counts and its text
    // can be measured.
    m_arColWidths.Insert(at, 0);
    m_arColumnData.insert(m_arColumnData.begin() + at, 0);
    for (std::size_t r = 0; r < m_RowData.size(); ++r) {
      GridRow& cells = *m_RowData[r];
      cells.insert(cells.begin() + at, std::unique_ptr<CGridCellBase>(CreateCell(static_cast<int>(r), at)));
    }
    ++m_nCols;
  } catch (const std::bad_alloc&) {
    ReportMemoryShortage();
    return 0;
  }
  ResetTopLeft();
  SetItemText(0, at, heading);
  for (int row = 0; row < m_nRows; ++row) {
    // Rows of a virtual grid that store no cells have no format to set.
    if (RowHasCells(row)) SetItemFormat(row, at, format);
  }
  m_arColWidths.SetSize(at, std::max<int>(0, GetTextExtent(0, at, heading).cx));
  if (m_idCurrentCell.col != -1 && m_idCurrentCell.col >= at) m_idCurrentCell.col++;
  ++m_nLayoutStamp;
  ResetScrollBars();
  SetModified(TRUE, -1, -1);
  Refresh();
  return at;
}

// Takes out one row with its height and record index. The rows below move up, and their cells
// learn their new coordinates on the next GetCell.
BOOL CGridCtrl::DeleteRow(int row) {
  if (row < 0 || row >= m_nRows) return FALSE;
  ResetSelectedRange();
  // A data row of a virtual grid has no stored cells to erase.
  if (row < static_cast<int>(m_RowData.size())) m_RowData.erase(m_RowData.begin() + row);
  m_arRowHeights.Remove(row);
  m_arRowRecordIndex.erase(m_arRowRecordIndex.begin() + row);
  --m_nRows;
  if (row < m_nFixedRows) --m_nFixedRows;
  if (m_idCurrentCell.row == row) {
    // With its row gone the focus becomes empty; it does not pass to a neighbour. A focus further
    // down moves up by one with its cell.
    m_idCurrentCell = CCellID();
  } else if (m_idCurrentCell.row > row) {
    m_idCurrentCell.row--;
  }
  ++m_nLayoutStamp;
  ResetTopLeft();
  ResetScrollBars();
  SetModified(TRUE, -1, -1);
  Refresh();
  return TRUE;
}

// Empties the grid down to no rows and no columns, fixed ones included. The default cells, the
// cell class and the modes stay.
void CGridCtrl::DeleteAllItems() {
  ResetSelectedRange();
  m_arColWidths.Clear();
  m_arColumnData.clear();
  m_arRowHeights.Clear();
  m_arRowRecordIndex.clear();
  // clear alone keeps the capacity; this gives the memory of a long table back.
  m_arRowRecordIndex.shrink_to_fit();
  m_RowData.clear();
  m_idCurrentCell = CCellID();
  m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
  ++m_nLayoutStamp;
  m_Selection.Clear();
  m_PrevSelection.Clear();
  ResetTopLeft();
  ResetScrollBars();
  SetModified(TRUE, -1, -1);
  Refresh();
}

// ---- Sizes, rows and columns -----------------------------------------------------------

int CGridCtrl::GetRowHeight(int row) const { return row < 0 || row >= m_nRows ? -1 : m_arRowHeights.GetSize(row); }

// A column outside the grid gives -1 and a hidden one 0, so callers that want visible columns test
// for a width above 0. GetRowHeight answers in the same way.
int CGridCtrl::GetColumnWidth(int col) const { return col < 0 || col >= m_nCols ? -1 : m_arColWidths.GetSize(col); }

// A height of 0 hides the row: copying and clearing then pass over it, and pasting steps past it.
BOOL CGridCtrl::SetRowHeight(int row, int height) {
  if (row < 0 || row >= m_nRows || height < 0) return FALSE;
  m_arRowHeights.SetSize(row, height);
  ResetScrollBars();
  return TRUE;
}

// Callers that set many widths in a row can pass FALSE and reset the scroll bars once at the end.
BOOL CGridCtrl::SetColumnWidth(int col, int width, BOOL resetScrollBars) {
  if (col < 0 || col >= m_nCols || width < 0) return FALSE;
  m_arColWidths.SetSize(col, width);
  if (resetScrollBars) ResetScrollBars();
  return TRUE;
}

// The start of the first scrolling row equals the height of the fixed rows above it: rows of 20
// and 25 give 45.
int CGridCtrl::GetFixedRowHeight() const { return static_cast<int>(m_arRowHeights.GetStart(m_nFixedRows)); }

int CGridCtrl::GetFixedColumnWidth() const { return static_cast<int>(m_arColWidths.GetStart(m_nFixedCols)); }

// A row outside the grid reads as 0, which is also the value new rows start with.
int CGridCtrl::GetRowRecordIndex(int row) const {
  return row < 0 || row >= m_nRows ? 0 : m_arRowRecordIndex[static_cast<std::size_t>(row)];
}

BOOL CGridCtrl::SetRowRecordIndex(int row, int index) {
  if (row < 0 || row >= m_nRows) return FALSE;
  // Stored as given: any record index of a table, and the negative summary and group
  // rows, read back as they were set.
  m_arRowRecordIndex[static_cast<std::size_t>(row)] = index;
  return TRUE;
}

// Since SetColumnData refuses negative values, -1 can only mean a column outside the grid.
int CGridCtrl::GetColumnData(int col) const {
  return col < 0 || col >= m_nCols ? -1 : m_arColumnData[static_cast<std::size_t>(col)];
}

BOOL CGridCtrl::SetColumnData(int col, int value) {
  if (col < 0 || col >= m_nCols || value < 0) return FALSE;
  m_arColumnData[static_cast<std::size_t>(col)] = value;
  return TRUE;
}

// Counts the bookkeeping per row by capacity, not by rows in use. The cells and the column vectors
// behind the row pointers are not included.
std::size_t CGridCtrl::RowMemoryBytes() const {
  return m_arRowHeights.MemoryBytes() + m_arRowRecordIndex.capacity() * sizeof(int) +
         m_RowData.capacity() * sizeof(std::unique_ptr<GridRow>);
}

// ---- Cells -----------------------------------------------------------------------------

CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return nullptr;
  if (!m_bVirtualMode || row < m_nFixedRows) {
    CGridCellBase* cell = StoredCell(row, col);
    if (!cell) return nullptr;
    // Inserting and deleting shift cells without telling them, so the coordinates are set on each
    // access.
    cell->SetCoords(row, col);
    // The selection is kept as ranges; the cell's bit follows it.
    const DWORD state = cell->GetState();
    const bool selected = m_Selection.IsSelected(row, col);
    // SetState is called just when the bit is out of step with the selection.
    if (((state & GCS_SELECTED) != 0) != selected) cell->SetState(selected ? state | GCS_SELECTED : state & ~GCS_SELECTED);
    return cell;
  }

  ++m_nFetchCount;
  // The same request object serves each fetch, so the fields are filled again from the defaults;
  // what the owner leaves alone then reads as the default, not as the previous cell's value.
  GridDispInfo& info = m_dispInfo;
  info.hdr.hwndFrom = const_cast<CGridCtrl*>(this);
  info.hdr.idFrom = m_nID;
  info.hdr.code = LVN_GETDISPINFO;
  // The record index tells the owner which record the row shows, whatever the row's position.
  info.recordIndex = GetRowRecordIndex(row);
  GridItem& item = info.item;
  item.row = row;
  item.col = col;
  item.mask = GI_ALL;
  item.nState = 0;
  // Fixed rows were dealt with above, so the choice here is between a fixed column and plain data.
  const CGridDefaultCell* def = col < m_nFixedCols ? m_cellFixedColDef.get() : m_cellDefault.get();
  item.nFormat = def->GetFormat();
  item.iImage = def->GetImage();
  item.crBkClr = def->GetBackClr();
  item.crFgClr = def->GetTextClr();
  item.lParam = def->GetData();
  item.lfFont = *def->GetFont();
  item.nMargin = def->GetMargin();
  // Without this, a cell the owner gives no text would show that of the cell fetched before it.
  item.strText.Empty();
  if (m_Selection.IsSelected(row, col)) item.nState |= GCS_SELECTED;
  if (col < m_nFixedCols) item.nState |= GCS_FIXED | GCS_FIXEDCOL;
  if (m_idCurrentCell == CCellID(row, col)) item.nState |= GCS_FOCUSED;
  if (m_bDropHighlight && m_LastDragOverCell == CCellID(row, col)) item.nState |= GCS_DROPHILITED;
  // A callback, if set, replaces the request to the owner.
  if (m_pfnCallback) {
    m_pfnCallback(&info, m_lParam);
  } else {
    SendDisplayRequest(&info);
  }
  CGridCell* cell = m_pVirtualCell.get();
  cell->SetGrid(const_cast<CGridCtrl*>(this));
  // The state is taken after the answer, so flags the owner added, such as GCS_READONLY, reach the
  // cell and IsCellEditable.
  cell->SetState(item.nState);
  cell->SetFormat(item.nFormat);
  cell->SetImage(item.iImage);
  cell->SetBackClr(item.crBkClr);
  cell->SetTextClr(item.crFgClr);
  cell->SetData(item.lParam);
  // The default font draws through the default cell's font object (no font per cell).
  const CGridDefaultCell* fontDef = (item.nState & GCS_FIXEDCOL) ? m_cellFixedColDef.get() : m_cellDefault.get();
  cell->SetFont(item.lfFont == *fontDef->GetFont() ? nullptr : &item.lfFont);
  cell->SetMargin(item.nMargin);
  cell->SetText(item.strText);
  return cell;
}

// Makes a cell of the current default class, flagged by the fixed counts as they are at the
// moment. The caller owns the raw pointer and puts it into a row. Returns null when no usable
// class is set, which callers store as an empty slot.
CGridCellBase* CGridCtrl::CreateCell(int row, int col) {
  if (!m_pRtcDefault || !m_pRtcDefault->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase))) return nullptr;
  std::unique_ptr<CObject> object = m_pRtcDefault->CreateObject();
  // The cast holds because the class was checked above to derive from CGridCellBase.
  auto* cell = static_cast<CGridCellBase*>(object.release());
  if (!cell) return nullptr;
  cell->SetGrid(this);
  cell->SetCoords(row, col);
  DWORD state = cell->GetState();
  if (col < m_nFixedCols) state |= GCS_FIXED | GCS_FIXEDCOL;
  if (row < m_nFixedRows) state |= GCS_FIXED | GCS_FIXEDROW;
  cell->SetState(state);
  if (CGridDefaultCell* def = cell->GetDefaultCell()) cell->SetFormat(def->GetFormat());
  return cell;
}

// Leaves an empty slot, so the other cells of the row keep their columns. From then on StoredCell
// and GetCell return null for it.
void CGridCtrl::DestroyCell(int row, int col) {
  GridRow* cells = RowCells(row);
  if (!cells || col < 0 || col >= static_cast<int>(cells->size())) return;
  (*cells)[static_cast<std::size_t>(col)].reset();
}

// Writes to stored cells, so for a data row of a virtual grid it returns FALSE and changes
// nothing. Setting text also marks the cell modified, and drops the sort mark if the column was
// the sorted one. It does not redraw.
BOOL CGridCtrl::SetItemText(int row, int col, const CString& text) {
  CGridCellBase* cell = StoredCell(row, col);
  if (!cell || row >= m_nRows || col >= m_nCols) return FALSE;
  cell->SetText(text);
  SetModified(TRUE, row, col);
  return TRUE;
}

BOOL CGridCtrl::SetItemData(int row, int col, LPARAM data) {
  CGridCellBase* cell = StoredCell(row, col);
  if (!cell) return FALSE;
  cell->SetData(data);
  SetModified(TRUE, row, col);
  return TRUE;
}

BOOL CGridCtrl::SetItemImage(int row, int col, int image) {
  CGridCellBase* cell = StoredCell(row, col);
  if (!cell) return FALSE;
  cell->SetImage(image);
  SetModified(TRUE, row, col);
  return TRUE;
}

// Replaces the whole state, so a caller that means to change one flag must pass the others along,
// as in GetItemState(row, col) | flag.
BOOL CGridCtrl::SetItemState(int row, int col, UINT state) {
  CGridCellBase* cell = StoredCell(row, col);
  if (!cell) return FALSE;
  const bool selected = (state & GCS_SELECTED) != 0;
  // The ranges in m_Selection decide what is selected. Without this step the next GetCell would
  // set the bit back.
  if (m_Selection.IsSelected(row, col) != selected) m_Selection.Add(CCellRange(row, col, row, col), selected);
  cell->SetState(state);
  return TRUE;
}

// Goes through GetCell, so the selected bit is current; in virtual mode the call costs a fetch
// from the owner.
UINT CGridCtrl::GetItemState(int row, int col) const {
  if (!IsValid(row, col)) return 0;
  CGridCellBase* cell = GetCell(row, col);
  return cell ? cell->GetState() : 0;
}

BOOL CGridCtrl::SetItemFormat(int row, int col, UINT format) {
  CGridCellBase* cell = StoredCell(row, col);
  if (!cell) return FALSE;
  cell->SetFormat(format);
  return TRUE;
}

UINT CGridCtrl::GetItemFormat(int row, int col) const {
  CGridCellBase* cell = IsValid(row, col) ? GetCell(row, col) : nullptr;
  return cell ? cell->GetFormat() : 0;
}

BOOL CGridCtrl::SetItemBkColour(int row, int col, COLORREF color) {
  CGridCellBase* cell = StoredCell(row, col);
  if (!cell) return FALSE;
  cell->SetBackClr(color);
  return TRUE;
}

BOOL CGridCtrl::SetItemFgColour(int row, int col, COLORREF color) {
  CGridCellBase* cell = StoredCell(row, col);
  if (!cell) return FALSE;
  cell->SetTextClr(color);
  return TRUE;
}

BOOL CGridCtrl::SetItemFont(int row, int col, const LOGFONT* font) {
  CGridCellBase* cell = StoredCell(row, col);
  if (!cell) return FALSE;
  cell->SetFont(font);
  return TRUE;
}

// The text is returned by value and stays good after the shared virtual cell is refilled.
CString CGridCtrl::GetItemText(int row, int col) const {
  if (!IsValid(row, col)) return CString();
  CGridCellBase* cell = GetCell(row, col);
  return cell ? cell->GetText() : CString();
}

LPARAM CGridCtrl::GetItemData(int row, int col) const {
  CGridCellBase* cell = IsValid(row, col) ? GetCell(row, col) : nullptr;
  return cell ? cell->GetData() : 0;
}

// The cell does the measuring. Outside the grid the size is (0, 0), which InsertRow and
// InsertColumn would turn into a hidden row or column.
CSize CGridCtrl::GetTextExtent(int row, int col, const CString& text) {
  CGridCellBase* cell = IsValid(row, col) ? GetCell(row, col) : nullptr;
  return cell ? cell->GetTextExtent(text) : CSize(0, 0);
}

BOOL CGridCtrl::IsCellEditing(int row, int col) const {
  CGridCellBase* cell = IsValid(row, col) ? GetCell(row, col) : nullptr;
  return cell ? cell->IsEditing() : FALSE;
}

// A cell outside the grid has state 0 and so counts as editable when the grid is; callers check
// IsValid first.
BOOL CGridCtrl::IsCellEditable(int row, int col) const {
  return m_bEditable && !(GetItemState(row, col) & GCS_READONLY);
}

// Swaps the cell for one of another class, which takes over the old cell's content through
// CopyFrom. Pointers to the old cell are dead afterwards. Virtual data rows have no slot and give
// FALSE.
BOOL CGridCtrl::SetCellType(int row, int col, const CRuntimeClass* cls) {
  if (!cls || !cls->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase))) return FALSE;
  GridRow* cells = RowCells(row);
  if (!cells || !IsValid(row, col)) return FALSE;
  std::unique_ptr<CObject> object = cls->CreateObject();
  if (!object) return FALSE;
  std::unique_ptr<CGridCellBase> cell(static_cast<CGridCellBase*>(object.release()));
  std::unique_ptr<CGridCellBase>& slot = (*cells)[static_cast<std::size_t>(col)];
  if (slot) cell->CopyFrom(*slot);
  cell->SetCoords(row, col);
  slot = std::move(cell);
  return TRUE;
}

// Cells that exist already keep their class; the new one applies to those CreateCell makes from
// now on.
BOOL CGridCtrl::SetDefaultCellType(const CRuntimeClass* cls) {
  if (!cls || !cls->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase))) return FALSE;
  m_pRtcDefault = cls;
  return TRUE;
}

CGridDefaultCell* CGridCtrl::GetDefaultCell(BOOL fixedRow, BOOL fixedCol) const {
  // The corner is tested first, since it would match both of the single cases as well.
  if (fixedRow && fixedCol) return m_cellFixedRowColDef.get();
  if (fixedRow) return m_cellFixedRowDef.get();
  if (fixedCol) return m_cellFixedColDef.get();
  return m_cellDefault.get();
}

// Sets the font of the four default cells. Row heights and column widths are not measured again.
void CGridCtrl::SetFont(const LOGFONT& font) {
  for (CGridDefaultCell* cell :
       {m_cellDefault.get(), m_cellFixedColDef.get(), m_cellFixedRowDef.get(), m_cellFixedRowColDef.get()})
    cell->SetFont(&font);
  Refresh();
}

const LOGFONT* CGridCtrl::GetFont() const { return m_cellDefault->GetFont(); }

// The bounds are inclusive. Hidden rows and columns keep their text, so a clear does not destroy
// what the user cannot see. The text goes through SetCellTextAsEdited, as pasted text does.
void CGridCtrl::ClearCells(int minRow, int minCol, int maxRow, int maxCol) {
  for (int row = minRow; row <= maxRow; ++row) {
    if (GetRowHeight(row) <= 0) continue;
    for (int col = minCol; col <= maxCol; ++col) {
      if (GetColumnWidth(col) > 0) SetCellTextAsEdited(row, col, CString());
    }
  }
  Refresh();
}

void CGridCtrl::SetImageList(std::vector<QImage> images) {
  m_ImageList = std::move(images);
  Refresh();
}

// The pointer leads into the list and is good until SetImageList replaces it. An index outside the
// list gives null.
const QImage* CGridCtrl::GetImage(int index) const {
  if (index < 0 || index >= static_cast<int>(m_ImageList.size())) return nullptr;
  return &m_ImageList[static_cast<std::size_t>(index)];
}

// ---- Modes -----------------------------------------------------------------------------

void CGridCtrl::SetVirtualMode(BOOL virtualMode) {
  // The grid is emptied before the flag changes, because the flag decides which rows own cells.
  // Callers set the row and column counts after this call, not before.
  DeleteAllItems();
  m_bVirtualMode = virtualMode;
  if (virtualMode) {
    // Switching virtual mode off again does not bring these settings back.
    m_bSortOnClick = FALSE;
    m_nAutoSizeColumnStyle = AUTOSIZE_HEADER;
    m_bFixedRowSelection = FALSE;
    m_bFixedColumnSelection = FALSE;
  }
}

void CGridCtrl::SetListMode(BOOL enable) {
  // The selection and the sort mark are dropped first. Fixed row selection then follows list mode,
  // on or off.
  ResetSelectedRange();
  SetSortColumn(-1);
  m_bListMode = enable;
  m_bFixedRowSelection = enable;
  Refresh();
}

void CGridCtrl::SetGridLines(int lines) {
  m_nGridLines = lines;
  Refresh();
}

void CGridCtrl::EnableSelection(BOOL enable) {
  ResetSelectedRange();
  m_bEnableSelection = enable;
  ResetSelectedRange();
}

void CGridCtrl::EnableDragAndDrop(BOOL allow) { m_bAllowDragAndDrop = allow; }

// With a row and a column this marks one cell, and with TRUE the grid as well. With a negative row
// or column it sets the flag of the whole grid, as the calls with -1, -1 do after rows or columns
// change.
void CGridCtrl::SetModified(BOOL modified, int row, int col) {
  // An edit in the sorted column may break its order, so the mark goes; edits in other columns
  // leave it.
  if (col < 0 || col == m_nSortColumn) SetSortColumn(-1);
  if (row < 0 || col < 0) {
    m_bModified = modified;
  } else if (CGridCellBase* cell = StoredCell(row, col)) {
    if (modified) {
      cell->SetState(cell->GetState() | GCS_MODIFIED);
      m_bModified = TRUE;
    } else {
      cell->SetState(cell->GetState() & ~GCS_MODIFIED);
    }
  }
  // Once the grid as a whole counts as unmodified, no stored cell may still say otherwise.
  // Clearing a single cell while the grid's flag is set does not come here.
  if (!m_bModified) {
    for (const auto& cells : m_RowData) {
      for (const auto& cell : *cells) {
        if (cell) cell->SetState(cell->GetState() & ~GCS_MODIFIED);
      }
    }
  }
}

BOOL CGridCtrl::GetModified(int row, int col) const {
  // One negative index is enough to ask about the whole grid.
  if (row < 0 || col < 0) return m_bModified;
  CGridCellBase* cell = StoredCell(row, col);
  return cell && (cell->GetState() & GCS_MODIFIED) != 0;
}

// Records which heading shows the sort mark; it sorts nothing. -1 means none. The old heading is
// invalidated before the index is overwritten, so both get repainted.
void CGridCtrl::SetSortColumn(int col) {
  if (m_nSortColumn >= 0) InvalidateCellRect(0, m_nSortColumn);
  m_nSortColumn = col;
  if (col >= 0) InvalidateCellRect(0, col);
}

// A negative value leaves that setting as it is, so a caller can change one margin and pass -1 for
// the rest.
void CGridCtrl::SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap) {
  if (header >= 0) m_nHeaderHeight = header;
  if (footer >= 0) m_nFooterHeight = footer;
  if (left >= 0) m_nLeftMargin = left;
  if (right >= 0) m_nRightMargin = right;
  if (top >= 0) m_nTopMargin = top;
  if (bottom >= 0) m_nBottomMargin = bottom;
  if (gap >= 0) m_nGap = gap;
}

// ---- Messages --------------------------------------------------------------------------

LRESULT CGridCtrl::SendMessageToParent(int row, int col, int code) const {
  IGridOwner* owner = GetOwner();
  if (!owner) return 0;
  // The owner gets the grid both as an argument and in the header, along with the grid's id, so
  // one handler can serve several grids.
  GridNotify notify;
  notify.hdr.hwndFrom = const_cast<CGridCtrl*>(this);
  notify.hdr.idFrom = m_nID;
  notify.hdr.code = code;
  notify.iRow = row;
  notify.iColumn = col;
  return owner->OnGridNotify(const_cast<CGridCtrl*>(this), &notify.hdr);
}

LRESULT CGridCtrl::SendDisplayRequest(GridDispInfo* info) const {
  IGridOwner* owner = GetOwner();
  if (!owner) return 0;
  info->hdr.hwndFrom = const_cast<CGridCtrl*>(this);
  info->hdr.idFrom = m_nID;
  info->hdr.code = LVN_GETDISPINFO;
  return owner->OnGridNotify(const_cast<CGridCtrl*>(this), &info->hdr);
}

// Announces the range about to be read; WriteSelectionText sends an empty range when it is done.
LRESULT CGridCtrl::SendCacheHint(const CCellRange& range) const {
  IGridOwner* owner = GetOwner();
  if (!owner) return 0;
  GridCacheHint hint;
  hint.hdr.hwndFrom = const_cast<CGridCtrl*>(this);
  hint.hdr.idFrom = m_nID;
  hint.hdr.code = LVN_ODCACHEHINT;
  hint.range = range;
  return owner->OnGridNotify(const_cast<CGridCtrl*>(this), &hint.hdr);
}

// Delivers later, from the event loop, so the sender finishes first. Qt drops the call if the grid
// is destroyed before then. The values are copied as they are: a pointer passed in lParam must
// still be valid on delivery.
void CGridCtrl::PostMessageToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
  QMetaObject::invokeMethod(
      this,
      [this, message, wParam, lParam] {
        // The owner is looked up on delivery, so a change of owner or parent in between is
        // respected.
        if (IGridOwner* owner = GetOwner()) owner->OnGridMessage(this, message, wParam, lParam);
      },
      Qt::QueuedConnection);
}

// The same delay for messages the grid sends to itself; they arrive in OnGridMessage.
void CGridCtrl::PostGridMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  QMetaObject::invokeMethod(
      this, [this, message, wParam, lParam] { OnGridMessage(message, wParam, lParam); }, Qt::QueuedConnection);
}

bool CGridCtrl::SendCommandToParent(UINT id) {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    // The nearest ancestor that is a CCmdTarget gets the command and its answer is final; the
    // search does not go on to outer ones if it returns false.
    if (auto* target = dynamic_cast<CCmdTarget*>(w)) return target->SendCommand(id);
  }
  return false;
}

bool CGridCtrl::RequestNewRow() { return SendCommand(ID_ADD_ROW); }

// The receiving end of PostGridMessage; here the messages are dropped without effect.
void CGridCtrl::OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam) { (void)message, (void)wParam, (void)lParam; }
