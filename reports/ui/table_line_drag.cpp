/*
 * Works out which table line a press falls on and how far it may travel, then applies the finished
 * drag to the table. HitTableLine tries the current cell's own edges first when Shift is held,
 * then the edges of the cell under the point, and has ColumnHit or RowHit fill in the range. The
 * resulting TableLineHit is handed back to FinishTableLineDrag on release, so its cell must still
 * belong to the table by then. FinishTableLineDrag does not read low and high; keeping the
 * distance within them is left to the caller.
 */
#include "reports/ui/table_line_drag.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>

#include "reports/model/table_cell.h"
#include "reports/model/table_frame.h"

namespace {

// The room kept on each side of a dragged line.
constexpr int kColumnRoom = 13;
constexpr int kRowRoom = 12;

bool Near(int a, int b, int tolerance) { return std::abs(a - b) <= tolerance; }

// The nearest vertical cell edge left and right of x (the line itself when none).
std::pair<int, int> NeighbourEdges(const CTableFrame& table, int x) {
  // The strict comparisons below skip edges at x itself, so the dragged line is not its own
  // neighbour. Edges of all rows count: with edges at 0, 200 and 400, the line at 200 may go from
  // 13 to 387.
  int left = INT_MIN, right = INT_MAX;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    for (const CTableCell* cell : table.GetRow(r)->GetCells()) {
      for (int edge : {cell->GetLeft(), cell->GetRight()}) {
        if (edge < x) left = std::max(left, edge);
        if (edge > x) right = std::min(right, edge);
      }
    }
  }
  return {left == INT_MIN ? x : left + kColumnRoom, right == INT_MAX ? x : right - kColumnRoom};
}

// The top of the row above the cell's row; -1 when there is none.
int RowAboveTop(const CTableFrame& table, const CTableCell& cell) {
  // The first row's top is the table's own edge, with no row above to resize. RowHit turns the -1
  // into no hit.
  const int row = table.GetCellPosition(&cell).first;
  const CTableRC* above = row > 0 ? table.GetRow(row - 1) : nullptr;
  return above ? above->GetTop() : -1;
}

TableLineHit ColumnHit(const CTableFrame& table, CTableCell* cell, int kind, int x) {
  TableLineHit hit;
  hit.kind = kind;
  hit.cell = cell;
  if (kind == 3 || kind == 4) {
    std::tie(hit.low, hit.high) = NeighbourEdges(table, x);
  } else if (kind == 8) {
    hit.low = cell->GetLeft() + kColumnRoom;
    hit.high = table.GetWidth();
  } else {  // 6: from the left neighbour, found beside the cell's vertical middle
    // One unit outside the left edge, at half height: a cell from (400, 0) to (600, 80) asks for
    // the cell at (399, 40).
    const CTableCell* neighbour =
        table.CellFromPoint(cell->GetLeft() - 1, (cell->GetTop() + cell->GetBottom()) / 2);
    if (!neighbour) return {};
    hit.low = neighbour->GetLeft() + kColumnRoom;
    hit.high = table.GetWidth();
  }
  return hit;
}

TableLineHit RowHit(const CTableFrame& table, CTableCell* cell, int kind) {
  TableLineHit hit;
  hit.kind = kind;
  hit.cell = cell;
  // A top line moves by resizing the row above, so the limit counts from that row: if it starts at
  // 80, the line stops at 92.
  if (kind == 1 || kind == 7) {
    const int above = RowAboveTop(table, *cell);
    if (above < 0) return {};
    hit.low = above + kRowRoom;
  } else {
    hit.low = cell->GetTop() + kRowRoom;
  }
  hit.high = table.GetHeight();
  return hit;
}

}  // namespace

TableLineHit HitTableLine(const CTableFrame& table, const CPoint& point, int tolerance, bool shift) {
  if (table.GetSelection().size() > 1 || table.IsLocked()) return {};
  CTableCell* current = table.GetCurrentCell();
  if (shift && current) {
    CRect widened = current->GetRect();
    widened.InflateRect(tolerance, tolerance);
    // The rectangle is widened so that a press just outside the cell still finds its edge. A press
    // near none of its movable edges goes on to the whole-line test below.
    if (widened.PtInRect(point)) {
      const CRect& c = current->GetRect();
      if (c.left != 0 && Near(point.x, c.left, tolerance)) return ColumnHit(table, current, 6, c.left);
      if (c.right != table.GetWidth() && Near(point.x, c.right, tolerance))
        return ColumnHit(table, current, 8, c.right);
      if (c.top != 0 && Near(point.y, c.top, tolerance)) return RowHit(table, current, 7);
      if (c.bottom != table.GetHeight() && Near(point.y, c.bottom, tolerance))
        return RowHit(table, current, 9);
    }
  }
  CTableCell* cell = table.CellFromPoint(point.x, point.y);
  if (!cell) return {};
  const CRect& r = cell->GetRect();
  // The table's outer edges are skipped here and below. Left is tested before right and columns
  // before rows, so near a corner the column line wins.
  if (r.left != 0 && Near(point.x, r.left, tolerance)) return ColumnHit(table, cell, 3, r.left);
  if (r.right != table.GetWidth() && Near(point.x, r.right, tolerance))
    return ColumnHit(table, cell, 4, r.right);
  if (r.top != 0 && Near(point.y, r.top, tolerance)) return RowHit(table, cell, 1);
  if (r.bottom != table.GetHeight() && Near(point.y, r.bottom, tolerance)) return RowHit(table, cell, 2);
  return {};
}

bool FinishTableLineDrag(CTableFrame& table, const TableLineHit& hit, int d, bool shift) {
  if (hit.kind == 0 || !hit.cell || d == 0) return false;
  CTableCell* cell = hit.cell;
  int kind = hit.kind;
  // A copy, because moving lines changes the cell's rectangle while the old edges are still
  // needed.
  const CRect c = cell->GetRect();
  // A segment that cannot move alone moves as the whole line of the current cell. The
  // segment's far end is the cell's last unit: the next cell begins at its edge.
  switch (kind) {
    case 6:
    case 8:
      // A cell from top 0 to bottom 80 passes 0 and 79; 80 would already reach into the next row.
      if (table.MoveVerticalSegment(kind == 6 ? c.left : c.right, c.top, c.bottom - 1, d)) return true;
      kind = kind == 6 ? 3 : 4;
      break;
    case 7:
    case 9:
      if (table.MoveHorizontalSegment(kind == 7 ? c.top : c.bottom, c.left, c.right - 1, d)) return true;
      kind = kind == 7 ? 1 : 2;
      break;
    default: break;
  }
  const auto [row, column] = table.GetCellPosition(cell);
  bool changed = false;
  switch (kind) {
    case 3:
    case 4:
      if (shift) {
        // The line belongs to the column on its left: the left line of column 2 widens column 1.
        const int widened = kind == 4 ? column : column - 1;
        if (widened >= 0 && table.GetColumn(widened))
          changed = table.SetColumnWidths(widened, widened, table.GetColumnWidth(widened) + d) != 0;
      } else {
        changed = table.MoveColumnLine(kind == 4 ? c.right : c.left, d);
      }
      break;
    case 1:
    case 2: {
      // Rows follow the same rule, with or without Shift: the top line of row 2 changes the height
      // of row 1.
      const int grown = kind == 2 ? row : row - 1;
      if (grown >= 0 && table.GetRow(grown))
        changed = table.SetRowHeights(grown, grown, table.GetRowHeight(grown) + d) != 0;
      break;
    }
    default: break;
  }
  table.Rebuild();
  return changed;
}
