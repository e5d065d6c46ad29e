// Structure edits of a report table: splitting cells along lines, space at row and
// column lines, row heights and column widths, inserting, deleting, merging and
// splitting, equal sizes and the whole-table resize.

#include <algorithm>

#include "reports/model/table_frame.h"

namespace {

// Narrows a 64-bit edge or size to int; the sums before it are done in LONGLONG so that they
// cannot overflow on the way.
int Clamp(LONGLONG v) { return SaturateInt(v); }

}  // namespace

// A caller testing one limit passes 1 for the others: InsertRowAfter gives the cell total as
// `columns` with 1 row and a width of 1. Sizes must stay strictly below kSizeLimit, the bound
// Rebuild also applies to cell edges.
bool CTableFrame::CanHold(LONGLONG rows, LONGLONG columns, LONGLONG width, LONGLONG height) {
  return rows > 0 && columns > 0 && rows * columns <= kMaxCells && width > 0 && height > 0 &&
         width < kSizeLimit && height < kSizeLimit;
}

// ---- cells crossing a line ------------------------------------------------------------

std::vector<CTableCell*> CTableFrame::CellsCrossingColumnLine(int x, int y1, int y2) const {
  // Takes cells that start left of x and reach it: for x = 100 a cell 0..100 is returned, a cell
  // 100..200 is not. InsertColumnSpace needs the cells ending on the line in order to stretch
  // them. The y range is inclusive, and the result runs from the top row down.
  std::vector<CTableCell*> result;
  if (y1 > y2) std::swap(y1, y2);
  y2 = std::min(y2, GetHeight() - 1);
  if (y1 > GetHeight() || y2 < 0) return result;
  y1 = std::max(y1, 0);
  // Every cell meeting the range counts, also one that starts in a row above it: a merged
  // cell crossing the line is as much in the way as any other.
  for (const auto& row : m_rows) {
    if (row->GetTop() > y2) break;
    for (CTableCell* cell : row->GetCells()) {
      if (cell->GetBottom() <= y1) continue;
      if (cell->GetLeft() < x && cell->GetRight() >= x) result.push_back(cell);
    }
  }
  return result;
}

// The same test turned on its side: a cell qualifies if it starts above y and its bottom is at y
// or below. Rows are sorted by top edge, so the scan can stop at the first one on or under the
// line.
std::vector<CTableCell*> CTableFrame::CellsCrossingRowLine(int y, int x1, int x2) const {
  std::vector<CTableCell*> result;
  if (x1 > x2) std::swap(x1, x2);
  x2 = std::min(x2, GetWidth() - 1);
  if (x1 > GetWidth() || x2 < 0) return result;
  x1 = std::max(x1, 0);
  for (const auto& row : m_rows) {
    if (row->GetTop() >= y) break;
    for (CTableCell* cell : row->GetCells()) {
      if (cell->GetBottom() < y || cell->GetRight() <= x1 || cell->GetLeft() > x2) continue;
      result.push_back(cell);
    }
  }
  return result;
}

// ---- cells ------------------------------------------------------------------------------

CTableCell* CTableFrame::NewCell(const CRect& rect) {
  return AddCell(std::make_unique<CTableCell>(rect.left, rect.top, rect.right, rect.bottom, this));
}

// The cell itself stays as the left or upper part and keeps its contents; the rest becomes a new
// cell with the constructor's defaults. Record rectangles may still show the old size afterwards,
// so callers finish with Rebuild.
CTableCell* CTableFrame::CutCell(CTableCell* cell, int at, bool vertical) {
  CRect rest = cell->GetRect();
  if (vertical) {
    rest.left = at;
    cell->MutableRect().right = at;
  } else {
    rest.top = at;
    cell->MutableRect().bottom = at;
  }
  return NewCell(rest);
}

// Drops the pointers that merely observe the cell (selection, current cell, records) before the
// erase from m_cells destroys it.
void CTableFrame::DeleteCell(CTableCell* cell) {
  DeselectCell(cell);
  if (m_currentCell == cell) m_currentCell = nullptr;
  if (CTableRC* row = cell->GetRowRecord()) row->RemoveCell(cell);
  if (CTableRC* column = cell->GetColumnRecord()) column->RemoveCell(cell);
  // A cell is held in the records only through the rows and columns: the others may
  // still list it when the structure was built from a file.
  for (auto& r : m_rows) r->RemoveCell(cell);
  for (auto& c : m_columns) c->RemoveCell(cell);
  auto it = std::find_if(m_cells.begin(), m_cells.end(), [cell](const auto& p) { return p.get() == cell; });
  if (it != m_cells.end()) m_cells.erase(it);
}

// Refreshes the record rectangles without filing the cells anew. That is enough after a shift that
// leaves each cell in its row and column; where cells are added, removed or change their line,
// Rebuild is needed.
void CTableFrame::RecalcRecords() {
  for (auto& r : m_rows) r->RecalcRect();
  for (auto& c : m_columns) c->RecalcRect();
}

// ---- splitting along a line -----------------------------------------------------------

BOOL CTableFrame::SplitCellsAtColumn(CReportCanvas& canvas, int x, int y1, int y2) {
  // The answer is TRUE only if a column line appears at x that was not there before; cells cut
  // along an existing line do change, yet give FALSE.
  if (x == 0 || x == GetWidth() || y1 == y2) return FALSE;
  auto hasLine = [this](int edge) {
    return std::any_of(m_columns.begin(), m_columns.end(), [edge](const auto& c) { return c->GetLeft() == edge; });
  };
  const bool existed = hasLine(x);
  bool cut = false;
  // The list is taken once, before the first cut, so the cells that CutCell adds are not visited.
  for (CTableCell* cell : CellsCrossingColumnLine(x, y1, y2)) {
    LONGLONG leftPart = static_cast<LONGLONG>(x) - cell->GetLeft();
    LONGLONG rightPart = static_cast<LONGLONG>(cell->GetRight()) - x;
    // Both parts must be at least 13 wide: a cell 0..100 cut at 90 would leave 10 and stays whole.
    // Cells that merely end at x have a right part of 0 and drop out here too.
    if (leftPart < CTableCell::kMinWidth || rightPart < CTableCell::kMinWidth) continue;
    CutCell(cell, x, true)->Invalidate(canvas, false);
    cut = true;
  }
  if (!cut) return FALSE;
  Rebuild();
  return !existed && hasLine(x);
}

// Works as SplitCellsAtColumn does, with kMinRowHeight as the least height of either part and TRUE
// for a new row line.
BOOL CTableFrame::SplitCellsAtRow(CReportCanvas& canvas, int y, int x1, int x2) {
  if (y == 0 || y == GetHeight() || x1 == x2) return FALSE;
  auto hasLine = [this](int edge) {
    return std::any_of(m_rows.begin(), m_rows.end(), [edge](const auto& r) { return r->GetTop() == edge; });
  };
  const bool existed = hasLine(y);
  bool cut = false;
  for (CTableCell* cell : CellsCrossingRowLine(y, x1, x2)) {
    LONGLONG upper = static_cast<LONGLONG>(y) - cell->GetTop();
    LONGLONG lower = static_cast<LONGLONG>(cell->GetBottom()) - y;
    if (upper < kMinRowHeight || lower < kMinRowHeight) continue;
    CutCell(cell, y, false)->Invalidate(canvas, false);
    cut = true;
  }
  if (!cut) return FALSE;
  Rebuild();
  return !existed && hasLine(y);
}

// ---- space at a line --------------------------------------------------------------------

int CTableFrame::InsertRowSpace(int row, int amount) {
  // Moves the top line of `row`, or the table's bottom line if `row` is past the last one, by
  // `amount`, which may be negative. Cells reaching the line from above change height, and cells
  // from that row on shift. The line at 0 is the table's top and cannot move. The answer is
  // `amount`, or 0 with nothing changed.
  if (amount == 0 || m_rows.empty() || row < 0) return 0;
  const bool past = row >= GetRowCount();
  const int line = past ? GetHeight() : GetRow(row)->GetTop();
  if (!past && line == 0) return 0;
  std::vector<CTableCell*> taken = CellsCrossingRowLine(line, 0, GetWidth() - 1);
  // The moved line keeps kMinRowHeight below the top of every cell it crosses, so no row
  // line passes another and the rows keep their cells.
  for (const CTableCell* cell : taken) {
    LONGLONG end = past ? static_cast<LONGLONG>(cell->GetBottom()) + amount : static_cast<LONGLONG>(line) + amount;
    // Tested for all these cells before the first one changes, so a refusal leaves the table as it
    // was. With the line at 40, an amount of -15 and a cell starting at 20, the line would come to
    // 25, just 5 below that top.
    if (end - cell->GetTop() < kMinRowHeight) return 0;
  }
  for (CTableCell* cell : taken) cell->MutableRect().bottom = Clamp(static_cast<LONGLONG>(cell->MutableRect().bottom) + amount);
  if (!past) {
    // Stretched cells start above the line and shifted ones on or below it, so no cell gets both
    // changes.
    for (int i = row; i < GetRowCount(); ++i) {
      for (CTableCell* cell : GetRow(i)->GetCells()) cell->OffsetPosition(0, amount);
    }
  }
  m_rect.bottom = Clamp(static_cast<LONGLONG>(m_rect.bottom) + amount);
  RecalcRecords();
  return amount;
}

int CTableFrame::InsertColumnSpace(int column, int amount) {
  // The column counterpart of InsertRowSpace: cells reaching the line from the left change width,
  // and those from `column` on shift.
  if (amount == 0 || m_columns.empty() || column < 0) return 0;
  const bool past = column >= GetColumnCount();
  const int line = past ? GetWidth() : GetColumn(column)->GetLeft();
  if (!past && line == 0) return 0;
  std::vector<CTableCell*> taken = CellsCrossingColumnLine(line, 0, GetHeight() - 1);
  for (const CTableCell* cell : taken) {
    LONGLONG width = static_cast<LONGLONG>(cell->GetRight()) + amount - cell->GetLeft();
    LONGLONG end = past ? static_cast<LONGLONG>(cell->GetRight()) + amount : static_cast<LONGLONG>(line) + amount;
    // For a cell 0..40 that ends at the line, an amount of -30 would leave 10, below 13, so the
    // call gives 0 before anything is changed.
    if (width < CTableCell::kMinWidth || end - cell->GetLeft() < CTableCell::kMinWidth) return 0;
  }
  for (CTableCell* cell : taken) cell->MutableRect().right = Clamp(static_cast<LONGLONG>(cell->MutableRect().right) + amount);
  if (!past) {
    for (int i = column; i < GetColumnCount(); ++i) {
      for (CTableCell* cell : GetColumn(i)->GetCells()) cell->OffsetPosition(amount, 0);
    }
  }
  m_rect.right = Clamp(static_cast<LONGLONG>(m_rect.right) + amount);
  RecalcRecords();
  return amount;
}

// Sets each height by moving the line below the row, from the top down, reading the height anew
// after the previous move. Rows of 20 and 30 set to 25 get +5 and then -5, and the answer is the
// net change, 0. A row whose move is refused keeps its height.
int CTableFrame::SetRowHeights(int first, int last, int height) {
  first = std::max(first, 0);
  last = std::min(last, GetRowCount() - 1);
  LONGLONG total = 0;
  for (int i = first; i <= last; ++i) {
    total += InsertRowSpace(i + 1, Clamp(static_cast<LONGLONG>(height) - GetRowHeight(i)));
  }
  if (total != 0) Rebuild();
  return Clamp(total);
}

// Goes from left to right in the same way, moving the line after each column.
int CTableFrame::SetColumnWidths(int first, int last, int width) {
  first = std::max(first, 0);
  last = std::min(last, GetColumnCount() - 1);
  LONGLONG total = 0;
  for (int i = first; i <= last; ++i) {
    total += InsertColumnSpace(i + 1, Clamp(static_cast<LONGLONG>(width) - GetColumnWidth(i)));
  }
  if (total != 0) Rebuild();
  return Clamp(total);
}

// ---- inserting and deleting rows and columns ----------------------------------------------

int CTableFrame::InsertRowAfter(CReportCanvas& canvas, int row) {
  // Makes the new row by stretching the old one and cutting it. With top 20 and height 20, a cell
  // 20..40 grows to 20..60 and is cut at 40, and the part 40..60 belongs to the new row. A cell
  // from a row above that reaches the line just grows taller.
  CTableRC* record = GetRow(row);
  if (!record) return 0;
  // Read before the space is made; afterwards the distance to the next row would include it.
  const int h = GetRowHeight(row);
  const int top = record->GetTop();
  if (h <= 0 || !CanHold(1, GetCellCount() + record->GetCellCount(), 1, static_cast<LONGLONG>(GetHeight()) + h))
    return 0;
  if (InsertRowSpace(row + 1, h) == 0) return 0;
  // The loop runs over a copy, because CutCell files new cells into the records meanwhile.
  std::vector<CTableCell*> cells = record->GetCells();
  for (CTableCell* cell : cells) {
    if (cell->GetTop() == top && cell->GetBottom() > top + h) CutCell(cell, top + h, false);
  }
  Rebuild();
  Invalidate(canvas, false);
  return h;
}

int CTableFrame::InsertColumnAfter(CReportCanvas& canvas, int column) {
  // The same steps sideways: the column's cells widen by w and are cut at left + w, after the
  // following columns have moved right.
  CTableRC* record = GetColumn(column);
  if (!record) return 0;
  const int w = GetColumnWidth(column);
  const int left = record->GetLeft();
  if (w <= 0 || !CanHold(1, GetCellCount() + record->GetCellCount(), static_cast<LONGLONG>(GetWidth()) + w, 1))
    return 0;
  if (InsertColumnSpace(column + 1, w) == 0) return 0;
  std::vector<CTableCell*> cells = record->GetCells();
  for (CTableCell* cell : cells) {
    if (cell->GetLeft() == left && cell->GetRight() > left + w) CutCell(cell, left + w, true);
  }
  Rebuild();
  Invalidate(canvas, false);
  return w;
}

void CTableFrame::DeleteRow(int row) {
  // Treats each cell by how it meets the band from the row's top to `end`. For a band 20..40, a
  // cell 20..40 is deleted, 20..60 shrinks to 20..40, 0..60 to 0..40, 0..30 is cut back to 0..20,
  // and 40..60 moves up to 20..40. A table's last remaining row is not deleted.
  CTableRC* record = GetRow(row);
  if (!record || GetRowCount() <= 1) return;
  const int top = record->GetTop();
  const int h = GetRowHeight(row);
  const LONGLONG end = static_cast<LONGLONG>(top) + h;
  // Collected first, since DeleteCell erases from m_cells and would upset the loop over it.
  std::vector<CTableCell*> doomed;
  for (const auto& owned : m_cells) {
    CTableCell* cell = owned.get();
    CRect& r = cell->MutableRect();
    if (r.top >= top && r.top < end) {
      if (r.bottom <= end) {
        doomed.push_back(cell);
      } else {
        r.bottom = Clamp(static_cast<LONGLONG>(r.bottom) - h);
      }
    } else if (r.top < top && r.bottom > top) {
      r.bottom = r.bottom >= end ? Clamp(static_cast<LONGLONG>(r.bottom) - h) : top;
    } else if (r.top >= end) {
      cell->OffsetPosition(0, -h);
    }
  }
  for (CTableCell* cell : doomed) DeleteCell(cell);
  m_rect.bottom = Clamp(static_cast<LONGLONG>(m_rect.bottom) - h);
  Rebuild();
}

void CTableFrame::DeleteColumn(int column) {
  // Mirrors DeleteRow along x. For a column 50..80, a cell 50..120 becomes 50..90, a cell 0..120
  // becomes 0..90, and cells from 80 on move left by 30.
  CTableRC* record = GetColumn(column);
  if (!record || GetColumnCount() <= 1) return;
  const int left = record->GetLeft();
  const int w = GetColumnWidth(column);
  const LONGLONG end = static_cast<LONGLONG>(left) + w;
  std::vector<CTableCell*> doomed;
  for (const auto& owned : m_cells) {
    CTableCell* cell = owned.get();
    CRect& r = cell->MutableRect();
    if (r.left >= left && r.left < end) {
      if (r.right <= end) {
        doomed.push_back(cell);
      } else {
        r.right = Clamp(static_cast<LONGLONG>(r.right) - w);
      }
    } else if (r.left < left && r.right > left) {
      r.right = r.right >= end ? Clamp(static_cast<LONGLONG>(r.right) - w) : left;
    } else if (r.left >= end) {
      cell->OffsetPosition(-w, 0);
    }
  }
  for (CTableCell* cell : doomed) DeleteCell(cell);
  m_rect.right = Clamp(static_cast<LONGLONG>(m_rect.right) - w);
  Rebuild();
}

void CTableFrame::MakeCurrent(CReportCanvas& canvas, CTableCell* cell) {
  // Noted first so that the cell losing its place is redrawn. A deleted cell cannot turn up here,
  // as DeleteCell clears m_currentCell. A null `cell` leaves no current cell and an empty
  // selection.
  CTableCell* before = m_currentCell;
  ClearSelection(canvas);
  m_currentCell = cell;
  if (before && before != cell) before->Invalidate(canvas, false);
  if (cell) SelectCell(canvas, cell);
}

void CTableFrame::InsertRowBeforeCurrent(CReportCanvas& canvas) {
  if (!m_currentCell) return;
  // Inserting before a row means inserting after the one above it. In the first row the index is
  // held at 0, so the new row comes below that row.
  InsertRowAfter(canvas, std::max(GetCellPosition(m_currentCell).first - 1, 0));
}

void CTableFrame::InsertRowAfterCurrent(CReportCanvas& canvas) {
  if (!m_currentCell) return;
  InsertRowAfter(canvas, GetCellPosition(m_currentCell).first);
}

void CTableFrame::InsertColumnBeforeCurrent(CReportCanvas& canvas) {
  if (!m_currentCell) return;
  InsertColumnAfter(canvas, std::max(GetCellPosition(m_currentCell).second - 1, 0));
}

void CTableFrame::InsertColumnAfterCurrent(CReportCanvas& canvas) {
  if (!m_currentCell) return;
  InsertColumnAfter(canvas, GetCellPosition(m_currentCell).second);
}

void CTableFrame::DeleteCurrentRow(CReportCanvas& canvas) {
  if (!m_currentCell || GetRowCount() <= 1) return;
  // The position must be taken before DeleteRow, which can destroy the cell. The same indexes then
  // name the row that moved up; if there is none, or no cell starts there, the row above is tried.
  auto [row, column] = GetCellPosition(m_currentCell);
  Invalidate(canvas, false);
  ClearSelection(canvas);
  DeleteRow(row);
  CTableCell* next = GetCellAt(row, column);
  if (!next) next = GetCellAt(row - 1, column);
  MakeCurrent(canvas, next);
  Invalidate(canvas, false);
}

void CTableFrame::DeleteCurrentColumn(CReportCanvas& canvas) {
  if (!m_currentCell || GetColumnCount() <= 1) return;
  // Here the column that moved left is tried first, then the one before it.
  auto [row, column] = GetCellPosition(m_currentCell);
  Invalidate(canvas, false);
  ClearSelection(canvas);
  DeleteColumn(column);
  CTableCell* next = GetCellAt(row, column);
  if (!next) next = GetCellAt(row, column - 1);
  MakeCurrent(canvas, next);
  Invalidate(canvas, false);
}

// ---- merging and splitting ----------------------------------------------------------------

BOOL CTableFrame::MergeSelectedCells(CReportCanvas& canvas) {
  if (m_selection.empty() || m_columns.empty() || m_rows.empty()) return FALSE;
  // The smallest rectangle round the selected cells; it may take in cells that were not selected.
  CRect block = m_selection.front()->GetRect().Normalized();
  for (const CTableCell* cell : m_selection) {
    CRect r = cell->GetRect().Normalized();
    block = CRect(std::min(block.left, r.left), std::min(block.top, r.top), std::max(block.right, r.right),
                  std::max(block.bottom, r.bottom));
  }
  // The index of the last record whose line lies at or before the edge.
  auto holding = [](const COwnedArray<CTableRC>& records, int edge, bool byColumn) {
    int found = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      int line = byColumn ? records[i]->GetLeft() : records[i]->GetTop();
      if (line <= edge) found = static_cast<int>(i);
    }
    return found;
  };
  const int firstColumn = holding(m_columns, block.left, true);
  const int firstRow = holding(m_rows, block.top, false);
  if (block.left != 0) block.left = GetColumn(firstColumn)->GetLeft();
  if (block.top != 0) block.top = GetRow(firstRow)->GetTop();
  // The right and bottom edges widen to the next column and row line.
  LONGLONG x = GetColumn(firstColumn)->GetLeft();
  // Adds column widths until the edge is reached: with column lines at 0 and 50, a table width of
  // 120 and a right edge of 110, x goes to 50, then 120, and the block ends at 120.
  for (int c = firstColumn; c < GetColumnCount() && x < block.right; ++c) x += GetColumnWidth(c);
  LONGLONG y = GetRow(firstRow)->GetTop();
  for (int r = firstRow; r < GetRowCount() && y < block.bottom; ++r) y += GetRowHeight(r);
  block.right = Clamp(std::max<LONGLONG>(x, block.right));
  block.bottom = Clamp(std::max<LONGLONG>(y, block.bottom));

  // A clean block: every cell crossing its outline ends exactly on it.
  auto endsAt = [](const std::vector<CTableCell*>& cells, int edge, bool right) {
    return std::all_of(cells.begin(), cells.end(),
                       [&](const CTableCell* c) { return (right ? c->GetRight() : c->GetBottom()) == edge; });
  };
  if (!endsAt(CellsCrossingColumnLine(block.left, block.top, block.bottom - 1), block.left, true) ||
      !endsAt(CellsCrossingColumnLine(block.right, block.top, block.bottom - 1), block.right, true) ||
      !endsAt(CellsCrossingRowLine(block.top, block.left, block.right - 1), block.top, false) ||
      !endsAt(CellsCrossingRowLine(block.bottom, block.left, block.right - 1), block.bottom, false)) {
    return FALSE;
  }

  ClearSelection(canvas);
  std::vector<CTableCell*> inside;
  for (const auto& row : m_rows) {
    for (CTableCell* cell : row->GetCells()) {
      const CRect& r = cell->GetRect();
      if (r.left >= block.left && r.right <= block.right && r.top >= block.top && r.bottom <= block.bottom)
        inside.push_back(cell);
    }
  }
  if (inside.empty()) return FALSE;
  // Runs from the last index down to 1 and spares index 0: with three cells it deletes 2, then 1.
  // The kept cell is the leftmost in the block's first row of cells; its contents stay and those
  // of the others are lost.
  for (std::size_t i = inside.size(); i-- > 1;) DeleteCell(inside[i]);
  CTableCell* kept = inside.front();
  kept->MutableRect() = block;
  // Set here because the former current cell may be among those deleted.
  m_currentCell = kept;
  Rebuild();
  SelectCell(canvas, kept);
  Invalidate(canvas, false);
  return TRUE;
}

int CTableFrame::MaxSplitRows(const CTableCell& cell) { return cell.GetRect().Height() / kMinRowHeight; }

// A width of 40 allows 3 columns, as 3 * 13 = 39; SplitCell refuses a larger count.
int CTableFrame::MaxSplitColumns(const CTableCell& cell) { return cell.GetRect().Width() / CTableCell::kMinWidth; }

// Positive counts ask for equal parts. With 0 the cuts follow the cells to the left (for rows) or
// above (for columns), with -1 those to the right or below.
void CTableFrame::SplitCell(CReportCanvas& canvas, int rows, int columns) {
  CTableCell* cell = m_currentCell;
  if (!cell) return;
  // A copy, because the first cut shrinks the cell while later lines are still measured from its
  // original rectangle.
  const CRect r = cell->GetRect();
  // Parts no lower than a row may be and no narrower than a cell may be: a split the
  // cell cannot take is refused whole instead of leaving uneven parts.
  if (static_cast<LONGLONG>(r.Height()) < static_cast<LONGLONG>(kMinRowHeight) * rows ||
      static_cast<LONGLONG>(r.Width()) < static_cast<LONGLONG>(CTableCell::kMinWidth) * columns)
    return;
  if (!CanHold(1, static_cast<LONGLONG>(GetCellCount()) + std::max(rows, 1) * std::max(columns, 1), 1, 1)) return;
  if (rows > 0) {
    // The remainder of the division stays in the last part: a height of 50 in 3 rows gives lines
    // at 16 and 32 and parts of 16, 16 and 18.
    const int part = r.Height() / rows;
    for (int k = 1; k < rows; ++k) SplitCellsAtRow(canvas, r.top + k * part, r.left, r.right - 1);
  } else if (rows == 0 || rows == -1) {
    // At the left edge the crossing test finds the neighbours that end there; one unit past the
    // right edge it finds those that start on that edge.
    std::vector<CTableCell*> beside = CellsCrossingColumnLine(rows == 0 ? r.left : r.right + 1, r.top, r.bottom - 1);
    if (beside.empty()) return;
    std::vector<int> lines;
    // The last neighbour gives no cut: with neighbours ending at 20, 40 and 60 the lines are 20
    // and 40.
    for (std::size_t i = 0; i + 1 < beside.size(); ++i) lines.push_back(beside[i]->GetBottom());
    for (int line : lines) SplitCellsAtRow(canvas, line, r.left, r.right - 1);
  } else {
    return;
  }
  if (columns > 0) {
    const int part = r.Width() / columns;
    // The range spans the whole original height, so the parts left by the row cuts are cut at this
    // line too.
    for (int k = 1; k < columns; ++k) SplitCellsAtColumn(canvas, r.left + k * part, r.top, r.bottom - 1);
  } else if (columns == 0 || columns == -1) {
    std::vector<CTableCell*> beside = CellsCrossingRowLine(columns == 0 ? r.top : r.bottom + 1, r.left, r.right - 1);
    if (beside.empty()) return;
    std::vector<int> lines;
    for (std::size_t i = 0; i + 1 < beside.size(); ++i) lines.push_back(beside[i]->GetRight());
    for (int line : lines) SplitCellsAtColumn(canvas, line, r.top, r.bottom - 1);
  } else {
    return;
  }
  Invalidate(canvas, false);
}

// ---- equal sizes ----------------------------------------------------------------------

std::pair<int, int> CTableFrame::GetSelectionStart() const {
  // Takes the least row and the least column separately, so the pair may name a place where no
  // selected cell stands: cells at (1, 3) and (2, 0) give (1, 0).
  if (m_selection.empty()) return {-1, -1};
  std::pair<int, int> start{GetRowCount(), GetColumnCount()};
  for (const CTableCell* cell : m_selection) {
    auto [row, column] = GetCellPosition(cell);
    start.first = std::min(start.first, row);
    start.second = std::min(start.second, column);
  }
  return start;
}

// The cells (1, 3) and (2, 0) give (2, 3) here. A merged cell counts by the row and column where
// it starts, not by how far it reaches.
std::pair<int, int> CTableFrame::GetSelectionEnd() const {
  if (m_selection.empty()) return {-1, -1};
  std::pair<int, int> end{0, 0};
  for (const CTableCell* cell : m_selection) {
    auto [row, column] = GetCellPosition(cell);
    end.first = std::max(end.first, row);
    end.second = std::max(end.second, column);
  }
  return end;
}

CTableFrame::EqualResult CTableFrame::EqualRowHeights(CReportCanvas& canvas) {
  // Shares out the height of the whole table or, while editing, of the rows from the first to the
  // last selected one: rows of 20, 30 and 40 become 30 each. The division drops the remainder, so
  // 100 over 3 rows asks for 33 each.
  if (m_rows.empty()) return kEqualUnchanged;
  int first = 0, last = GetRowCount() - 1;
  LONGLONG span = GetHeight();
  if (IsEditing() && !m_selection.empty()) {
    first = GetSelectionStart().first;
    last = GetSelectionEnd().first;
    if (first < 0 || first == last) return kEqualUnchanged;
    span = static_cast<LONGLONG>(GetRow(last)->GetBottom()) - GetRow(first)->GetTop();
  }
  const LONGLONG height = span / (last - first + 1);
  if (height < kMinRowHeight || height > kMaxEqualSize) return kEqualOutOfRange;
  // Invalidated on both sides of the change, for the old extent and the new one.
  Invalidate(canvas, false);
  SetRowHeights(first, last, static_cast<int>(height));
  Invalidate(canvas, false);
  return kEqualDone;
}

CTableFrame::EqualResult CTableFrame::EqualColumnWidths(CReportCanvas& canvas) {
  // Works like EqualRowHeights, on the columns between the first and last selected one or on the
  // entire table.
  if (m_columns.empty()) return kEqualUnchanged;
  int first = 0, last = GetColumnCount() - 1;
  LONGLONG span = GetWidth();
  if (IsEditing() && !m_selection.empty()) {
    first = GetSelectionStart().second;
    last = GetSelectionEnd().second;
    if (first < 0 || first == last) return kEqualUnchanged;
    span = static_cast<LONGLONG>(GetColumn(last)->GetRight()) - GetColumn(first)->GetLeft();
  }
  const LONGLONG width = span / (last - first + 1);
  if (width < kMinRowHeight || width > kMaxEqualSize) return kEqualOutOfRange;
  Invalidate(canvas, false);
  SetColumnWidths(first, last, static_cast<int>(width));
  Invalidate(canvas, false);
  return kEqualDone;
}

// ---- the whole table --------------------------------------------------------------------

void CTableFrame::RectChanged(CReportCanvas& canvas, const CRect& oldRect) {
  (void)canvas;
  // Expects m_rect to hold the new rectangle already. The change in width goes to the cells at the
  // right edge and the change in height to those at the bottom; inner lines stay where they are.
  if (oldRect.IsRectNull()) return;
  const CRect target = m_rect.Normalized();
  const CRect old = oldRect.Normalized();
  m_rect = old;  // the cells are found at the size they had
  // Looking one unit inside the edge also finds cells that end one short of the old width.
  std::vector<CTableCell*> lastColumn = CellsCrossingColumnLine(old.Width() - 1, 0, old.Height() - 1);
  if (lastColumn.empty()) return;
  std::vector<CTableCell*> bottomRow = CellsCrossingRowLine(old.Height() - 1, 0, old.Width() - 1);
  // A shrinking table keeps its narrowest (lowest) edge cell kMinRowHeight wide (high).
  auto limit = [](LONGLONG change, const std::vector<CTableCell*>& cells, bool widths) {
    if (change >= 0) return change;
    LONGLONG smallest = LLONG_MAX;
    for (const CTableCell* c : cells) smallest = std::min<LONGLONG>(smallest, widths ? c->GetRect().Width() : c->GetRect().Height());
    // The inner term is how far the smallest cell may shrink. A cell already under the minimum
    // would make it positive; the min holds it at 0, so a shrink cannot turn into growth.
    return std::max(change, std::min<LONGLONG>(0, kMinRowHeight - smallest));
  };
  const LONGLONG dw = limit(static_cast<LONGLONG>(target.Width()) - old.Width(), lastColumn, true);
  for (CTableCell* cell : lastColumn) cell->MutableRect().right = Clamp(cell->MutableRect().right + dw);
  if (bottomRow.empty()) {
    Rebuild();
    m_rect = old;
    return;
  }
  const LONGLONG dh = limit(static_cast<LONGLONG>(target.Height()) - old.Height(), bottomRow, false);
  for (CTableCell* cell : bottomRow) cell->MutableRect().bottom = Clamp(cell->MutableRect().bottom + dh);
  // Right and bottom are not taken from the target: Rebuild measures them from the cells, so a
  // limited shrink leaves the table larger than asked.
  m_rect.left = target.left;
  m_rect.top = target.top;
  Rebuild();
}

int CTableFrame::WidenAfterCell(CReportCanvas& canvas, CTableCell* cell, int status, int amount) {
  // A status other than 0 is handed back with no space made. Otherwise the line after the column
  // in which the cell starts moves by `amount`, and the answer is still the status, not the space
  // gained.
  if (status != 0 || !cell) return status;
  InsertColumnSpace(GetCellPosition(cell).second + 1, amount);
  Rebuild();
  Invalidate(canvas, false);
  return status;
}
