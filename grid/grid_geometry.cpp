// CGridCtrl: where cells lie in the client area, which cell a point hits, which cells are
// visible, and merged blocks.

#include <climits>

#include "grid/grid_cell_base.h"
#include "grid/grid_ctrl.h"

namespace {
// Client coordinates of far-away cells are capped so they stay far outside any window.
LONG ToClient(std::int64_t v) {
  // A quarter of INT_MAX leaves room to add widths or subtract points in 32 bits. An offset of
  // 3,000,000,000 becomes 536,870,911.
  constexpr std::int64_t kFar = INT_MAX / 4;
  return static_cast<LONG>(std::clamp<std::int64_t>(v, -kFar, kFar));
}
}  // namespace

// Turns the scroll positions into the first unfixed cell on show and remembers it. Without `force`
// the remembered cell is returned as it stands, so code that has just scrolled must pass TRUE, as
// paging in OnKeyDown does, or have the memory reset.
CCellID CGridCtrl::GetTopLeftCell(BOOL force) {
  if (!force && m_idTopLeftCell.row >= 0 && m_idTopLeftCell.col >= 0) return m_idTopLeftCell;
  int row = m_nFixedRows;
  if (m_nRows - 1 > m_nFixedRows) {
    const int k = m_arRowHeights.LowerBound(m_arRowHeights.GetStart(m_nFixedRows) + m_nVScrollPos);
    // Kept between the first unfixed row and the last row. With no unfixed rows the search is
    // skipped and `row` equals m_nRows, which is no valid cell; callers have to allow for that.
    row = std::min(std::max(k, m_nFixedRows), m_nRows - 1);
  }
  int col = m_nFixedCols;
  if (m_nCols - 1 > m_nFixedCols) {
    const int k = m_arColWidths.LowerBound(m_arColWidths.GetStart(m_nFixedCols) + m_nHScrollPos);
    col = std::min(std::max(k, m_nFixedCols), m_nCols - 1);
  }
  m_idTopLeftCell = CCellID(row, col);
  return m_idTopLeftCell;
}

// Fails for unfixed cells scrolled away above or to the left, but succeeds for cells beyond the
// right or bottom edge. Example: the fixed columns are 40 wide, the top-left column starts at 100
// and `col` at 160, so x is 40 + 160 - 100 = 100.
BOOL CGridCtrl::GetCellOrigin(int row, int col, CPoint* point) {
  if (!IsValid(row, col)) return FALSE;
  const CCellID topLeft = GetTopLeftCell();
  if ((row >= m_nFixedRows && row < topLeft.row) || (col >= m_nFixedCols && col < topLeft.col)) return FALSE;
  point->x = col < m_nFixedCols
                 ? ToClient(m_arColWidths.GetStart(col))
                 : ToClient(GetFixedColumnWidth() + m_arColWidths.GetStart(col) - m_arColWidths.GetStart(topLeft.col));
  point->y = row < m_nFixedRows
                 ? ToClient(m_arRowHeights.GetStart(row))
                 : ToClient(GetFixedRowHeight() + m_arRowHeights.GetStart(row) - m_arRowHeights.GetStart(topLeft.row));
  return TRUE;
}

BOOL CGridCtrl::GetCellRect(int row, int col, CRect* rect) {
  CPoint origin;
  if (!GetCellOrigin(row, col, &origin)) return FALSE;
  rect->left = origin.x;
  rect->top = origin.y;
  // The right and bottom are the last pixels inside the cell: a column 60 wide at 100 ends at 159.
  rect->right = origin.x + GetColumnWidth(col) - 1;
  rect->bottom = origin.y + GetRowHeight(row) - 1;
  return TRUE;
}

// A covered cell answers with its master; a master or an unmerged cell answers with itself.
CCellID CGridCtrl::GetMergeMaster(int row, int col) const {
  const CGridCellBase* cell = GetMergeSource(row, col);
  if (cell && cell->m_Covered) return CCellID(cell->m_MasterRow, cell->m_MasterCol);
  return CCellID(row, col);
}

// For a merged cell the rectangle is that of the whole block, whichever of its cells is asked:
// right and bottom come from the block's last cell, left and top from its first cell still on
// show.
BOOL CGridCtrl::GetMergedCellRect(int row, int col, CRect* rect) {
  if (!IsValid(row, col) || !GetCell(row, col)) return FALSE;
  GetCellRect(row, col, rect);
  const CGridCellBase* cell = GetMergeSource(row, col);
  if (!cell || !cell->IsMerged()) return TRUE;
  const CCellID master = GetMergeMaster(row, col);
  const CGridCellBase* masterCell = GetMergeSource(master.row, master.col);
  if (!masterCell) return TRUE;
  const CCellID last(master.row + masterCell->m_ExtraRows, master.col + masterCell->m_ExtraCols);
  CRect lastRect;
  if (!GetCellRect(last.row, last.col, &lastRect)) return TRUE;
  rect->right = lastRect.right;
  rect->bottom = lastRect.bottom;
  // The left and top of the block's first visible cell.
  const CCellID topLeft = GetTopLeftCell();
  CCellID first = master;
  if (last.col >= m_nFixedCols) {
    if (first.col < topLeft.col) first.col = topLeft.col;
    // With a master in row 5, two extra rows and row 6 at the top, the rectangle starts at row 6,
    // as row 5 has no origin any more.
    if (first.row >= m_nFixedRows && first.row < topLeft.row) first.row = topLeft.row;
  } else if (last.row >= m_nFixedRows && first.row < topLeft.row) {
    first.row = topLeft.row;
  }
  CRect firstRect;
  if (GetCellRect(first.row, first.col, &firstRect)) {
    rect->left = firstRect.left;
    rect->top = firstRect.top;
  } else {
    rect->left = lastRect.left;
    rect->top = lastRect.top;
  }
  return TRUE;
}

BOOL CGridCtrl::GetTextRect(int row, int col, CRect* rect) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell || !GetCellRect(row, col, rect)) return FALSE;
  return cell->GetTextRect(rect);
}

// Each axis is looked up alone: -1 before the grid's start or in a fixed part that is not allowed,
// a direct lookup inside the fixed part, and the scrolled position beyond it. With a fixed width
// of 40 and a top-left column starting at 100, x = 70 is looked up at 130.
CCellID CGridCtrl::GetCellFromPt(CPoint point, BOOL allowFixed) {
  const CCellID topLeft = GetTopLeftCell();
  if (!allowFixed && !IsValid(topLeft)) return CCellID();
  CCellID cell;
  const int fixedWidth = GetFixedColumnWidth();
  if (point.x < 0 || (!allowFixed && point.x < fixedWidth)) {
    cell.col = -1;
  } else if (point.x < fixedWidth) {
    cell.col = m_arColWidths.ItemAt(point.x);
  } else {
    cell.col = m_arColWidths.ItemAt(m_arColWidths.GetStart(std::min(topLeft.col, m_nCols)) + (point.x - fixedWidth));
  }
  const int fixedHeight = GetFixedRowHeight();
  if (point.y < 0 || (!allowFixed && point.y < fixedHeight)) {
    cell.row = -1;
  } else if (point.y < fixedHeight) {
    cell.row = m_arRowHeights.ItemAt(point.y);
  } else {
    cell.row =
        m_arRowHeights.ItemAt(m_arRowHeights.GetStart(std::min(topLeft.row, m_nRows)) + (point.y - fixedHeight));
  }
  // A hit on a covered cell is reported as its master, so callers act on the block as one cell.
  if (IsValid(cell)) cell = GetMergeMaster(cell.row, cell.col);
  return cell;
}

CCellRange CGridCtrl::GetVisibleCellRange(BOOL force, CRect* rect) {
  const CRect client = GetClientRect();
  const CCellID topLeft = GetTopLeftCell(force);
  const int fixedHeight = GetFixedRowHeight(), fixedWidth = GetFixedColumnWidth();
  int maxRow = m_nRows - 1, maxCol = m_nCols - 1;
  std::int64_t bottom = fixedHeight, right = fixedWidth;
  if (topLeft.row < m_nRows) {
    const std::int64_t top = m_arRowHeights.GetStart(topLeft.row);
    // The last row is the one that starts before the client's bottom edge, so a row cut by that
    // edge counts. The clamp keeps at least the top row when the fixed rows fill the window.
    maxRow = std::clamp(m_arRowHeights.LowerBound(top + (client.bottom - fixedHeight)) - 1, topLeft.row, m_nRows - 1);
    bottom = fixedHeight + m_arRowHeights.GetStart(maxRow + 1) - top;
  }
  if (topLeft.col < m_nCols) {
    const std::int64_t left = m_arColWidths.GetStart(topLeft.col);
    maxCol = std::clamp(m_arColWidths.LowerBound(left + (client.right - fixedWidth)) - 1, topLeft.col, m_nCols - 1);
    right = fixedWidth + m_arColWidths.GetStart(maxCol + 1) - left;
  }
  // The area that cells really fill, which is smaller than the client area when the grid ends
  // before the edge.
  if (rect) {
    *rect = CRect(0, 0, static_cast<LONG>(std::min<std::int64_t>(right, client.right)),
                  static_cast<LONG>(std::min<std::int64_t>(bottom, client.bottom)));
  }
  return CCellRange(topLeft.row, topLeft.col, maxRow, maxCol);
}

BOOL CGridCtrl::IsCellVisible(int row, int col) {
  if (!IsValid(row, col)) return FALSE;
  const CCellID topLeft = GetTopLeftCell();
  if ((row >= m_nFixedRows && row < topLeft.row) || (col >= m_nFixedCols && col < topLeft.col)) return FALSE;
  CPoint origin;
  if (!GetCellOrigin(row, col, &origin)) return FALSE;
  const CRect client = GetClientRect();
  // The cell's origin decides, so a cell cut off at the right or bottom counts as visible.
  return origin.x < client.right && origin.y < client.bottom;
}

CPoint CGridCtrl::GetPointClicked(int row, int col, const CPoint& point) {
  CPoint origin;
  if (!GetCellOrigin(row, col, &origin)) return CPoint(0, 0);
  return CPoint(point.x - origin.x, point.y - origin.y);
}

BOOL CGridCtrl::IsValidRange(const CCellRange& range) const {
  return range.IsValid() && range.GetMaxRow() < m_nRows && range.GetMaxCol() < m_nCols;
}

// A missing cell counts as not free. The merging methods rely on this when they use the cells'
// pointers untested.
bool CGridCtrl::IsBlockFree(int row, int col, int lastRow, int lastCol) const {
  for (int r = row; r <= lastRow; ++r) {
    for (int c = col; c <= lastCol; ++c) {
      const CGridCellBase* cell = GetMergeSource(r, c);
      if (!cell || cell->IsMerged()) return false;
    }
  }
  return true;
}

// Merges within the fixed cells; signs of the extra counts are dropped. The counts exclude the
// master: at (0,1) with two extra columns, (0,1) keeps m_ExtraCols = 2, while (0,2) and (0,3)
// become covered and point back to it.
BOOL CGridCtrl::MergeCells(int row, int col, int extraRows, int extraCols) {
  if (!IsValid(row, col)) return FALSE;
  extraRows = std::abs(extraRows);
  extraCols = std::abs(extraCols);
  const int lastRow = row + extraRows, lastCol = col + extraCols;
  if (!IsValid(lastRow, lastCol) || !IsCellFixed(lastRow, lastCol)) return FALSE;
  if (!IsBlockFree(row, col, lastRow, lastCol)) return FALSE;
  for (int r = row; r <= lastRow; ++r) {
    for (int c = col; c <= lastCol; ++c) {
      CGridCellBase* cell = GetMergeSource(r, c);
      if (r == row && c == col) {
        if (extraRows > 0) cell->m_ExtraRows = extraRows;
        if (extraCols > 0) cell->m_ExtraCols = extraCols;
      } else {
        cell->m_Covered = 1;
        cell->m_MasterRow = row;
        cell->m_MasterCol = col;
      }
    }
  }
  Refresh();
  return TRUE;
}

// The counterpart for unfixed cells: the first cell must be unfixed, and so the rest of the block
// is too. Besides the master links it sets a tag and marks inner borders as joined. In a block of
// two by two, the master joins right and down, the cell beside it down, the one below it right,
// and the last cell neither.
BOOL CGridCtrl::MergeCellsEx(int row, int col, int extraRows, int extraCols, int tag) {
  extraRows = std::abs(extraRows);
  extraCols = std::abs(extraCols);
  const int lastRow = row + extraRows, lastCol = col + extraCols;
  if (!IsValid(row, col) || !IsValid(lastRow, lastCol) || IsCellFixed(row, col)) return FALSE;
  if (!IsBlockFree(row, col, lastRow, lastCol)) return FALSE;
  for (int r = row; r <= lastRow; ++r) {
    for (int c = col; c <= lastCol; ++c) {
      CGridCellBase* cell = GetMergeSource(r, c);
      cell->m_MergeTag = tag;
      if (r == row && c == col) {
        if (extraRows > 0) {
          cell->m_JoinDown = 1;
          cell->m_ExtraRows = extraRows;
        }
        if (extraCols > 0) {
          cell->m_JoinRight = 1;
          cell->m_ExtraCols = extraCols;
        }
      } else {
        cell->m_MasterRow = row;
        cell->m_MasterCol = col;
        cell->m_Covered = 1;
        if (c != lastCol) cell->m_JoinRight = 1;
        if (r != lastRow) cell->m_JoinDown = 1;
      }
    }
  }
  Refresh();
  return TRUE;
}
