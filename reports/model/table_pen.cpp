// The pen and the eraser of a report table: where strokes snap, which cells a pen line
// splits and which borders an eraser stroke hides.

#include "reports/model/table_pen.h"

#include <algorithm>
#include <cstdlib>

#include "reports/model/table_frame.h"

namespace {

// Strokes shorter than this are drawn as they are and change nothing.
constexpr int kShortStroke = 6;
// An eraser stroke hides the borders within this distance of it.
constexpr int kEraseDistance = 2;

// Squared, so limits are compared as squares too (a stroke of 6 as 36) and no root is needed. The
// differences are taken in 64 bits.
LONGLONG Distance2(const CPoint& a, const CPoint& b) {
  LONGLONG dx = static_cast<LONGLONG>(a.x) - b.x, dy = static_cast<LONGLONG>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// The 24 stops of the outline, counter-clockwise from the top-left corner: down the left
// side, right along the bottom, up the right side and left along the top, each side in
// the steps corner, +1/6, +1/3, middle, middle +1/6, middle +1/3 (sixths and thirds of
// the side, rounded down).
std::vector<CPoint> OutlineStops(const CRect& r) {
  // ConnectorCandidates relies on this order: indices 0, 6, 12 and 18 are corners, 3, 9, 15 and 21
  // side middles. Rounding can put facing stops one unit apart: at height 61 from top 0, stop 5 on
  // the left is at 50 and stop 13 on the right at 51.
  const LONG w = r.Width(), h = r.Height();
  const LONG w6 = w / 6, w3 = w / 3, h6 = h / 6, h3 = h / 3;
  const LONG midX = r.left + w / 2, midY = r.top + h / 2;
  return {
      {r.left, r.top},        {r.left, r.top + h6},    {r.left, r.top + h3},    {r.left, midY},
      {r.left, midY + h6},    {r.left, midY + h3},     {r.left, r.bottom},      {r.left + w6, r.bottom},
      {r.left + w3, r.bottom}, {midX, r.bottom},       {midX + w6, r.bottom},   {midX + w3, r.bottom},
      {r.right, r.bottom},    {r.right, r.bottom - h6}, {r.right, r.bottom - h3}, {r.right, midY},
      {r.right, midY - h6},   {r.right, midY - h3},    {r.right, r.top},        {r.right - w6, r.top},
      {r.right - w3, r.top},  {midX, r.top},           {midX - w6, r.top},      {midX - w3, r.top},
  };
}

// The stops of NearestEdgePoint, in its order.
constexpr int kEdgeStops[] = {21, 0, 3, 6, 9, 12, 15, 18};

// The list must not be empty. On a tie the earlier point wins, so the order of the points matters.
CPoint Nearest(const std::vector<CPoint>& points, const CPoint& target) {
  CPoint best = points.front();
  LONGLONG bestDistance = Distance2(best, target);
  for (const CPoint& p : points) {
    LONGLONG d = Distance2(p, target);
    if (d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

// Chooses among the four corners and four side middles. From the centre of a square the four
// middles are equally far, and the top middle wins because stop 21 comes first.
CPoint NearestEdgePoint(const CRect& rect, const CPoint& point) {
  std::vector<CPoint> stops = OutlineStops(rect);
  std::vector<CPoint> points;
  for (int i : kEdgeStops) points.push_back(stops[static_cast<std::size_t>(i)]);
  return Nearest(points, point);
}

CPoint NearestCorner(const CRect& rect, const CPoint& point) {
  return Nearest({rect.TopLeft(), CPoint(rect.left, rect.bottom), rect.BottomRight(), CPoint(rect.right, rect.top)},
                 point);
}

// Offers only stops away from the start's own sides. The top-left corner (0) gets 9 to 15, bottom
// middle round to right middle; the left middle (3) gets 9 to 21. The modulo wraps past the end:
// corner 18 gives 27 to 33, which are stops 3 to 9. The start must equal one of the eight stops
// exactly, otherwise the list is empty.
std::vector<CPoint> ConnectorCandidates(const CRect& rect, const CPoint& start) {
  std::vector<CPoint> stops = OutlineStops(rect);
  for (int i : kEdgeStops) {
    if (stops[static_cast<std::size_t>(i)] != start) continue;
    const bool corner = i % 6 == 0;
    const int first = corner ? i + 9 : i + 6;
    const int last = corner ? i + 15 : i + 18;
    std::vector<CPoint> result;
    for (int k = first; k <= last; ++k) result.push_back(stops[static_cast<std::size_t>(k % 24)]);
    return result;
  }
  return {};
}

// Without candidates the start itself comes back, giving a line of no length.
CPoint BuildConnectorPoints(const CRect& rect, const CPoint& start, const CPoint& target) {
  std::vector<CPoint> candidates = ConnectorCandidates(rect, start);
  return candidates.empty() ? start : Nearest(candidates, target);
}

// A slanted pen stroke within one cell becomes a connector between two outline stops. Other
// strokes are straightened at the start's x or y, and equal dx and dy count as horizontal.
std::pair<CPoint, CPoint> CTableFrame::ShapeStroke(CPoint start, CPoint end, bool eraser) const {
  const LONG dx = std::abs(end.x - start.x), dy = std::abs(end.y - start.y);
  if (Distance2(start, end) < static_cast<LONGLONG>(kShortStroke) * kShortStroke) return {start, end};
  const CTableCell* first = CellFromPoint(start.x, start.y);
  if (!eraser && first && first == CellFromPoint(end.x, end.y) && dx > kShortStroke && dy > kShortStroke) {
    CPoint s = NearestEdgePoint(first->GetRect(), start);
    return {s, BuildConnectorPoints(first->GetRect(), s, end)};
  }
  const int width = GetWidth(), height = GetHeight();
  if (dx < dy) {  // vertical, stretched over the cells it runs along
    CPoint a(start.x, std::min(start.y, end.y)), b(start.x, std::max(start.y, end.y));
    std::vector<CTableCell*> cells = CellsCrossingColumnLine(start.x, a.y, b.y);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // The first cell replaces the stroke's own ends and later ones widen the range: a stroke
      // from 15 to 70 over cells 0 to 40 and 40 to 80 becomes 0 to 80. With no cell crossed the
      // drawn ends remain.
      a.y = i == 0 ? cells[i]->GetTop() : std::min(a.y, cells[i]->GetTop());
      b.y = i == 0 ? cells[i]->GetBottom() : std::max(b.y, cells[i]->GetBottom());
    }
    // Undoes the one unit by which SnapEraserPress stays inside the table: at height 200 an end at
    // 199 goes back to 200.
    if (eraser && a.y <= 1) a.y = 0;
    if (eraser && b.y >= height - 1) b.y = height;
    return {a, b};
  }
  CPoint a(std::min(start.x, end.x), start.y), b(std::max(start.x, end.x), start.y);
  std::vector<CTableCell*> cells = CellsCrossingRowLine(start.y, a.x, b.x);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    a.x = i == 0 ? cells[i]->GetLeft() : std::min(a.x, cells[i]->GetLeft());
    b.x = i == 0 ? cells[i]->GetRight() : std::max(b.x, cells[i]->GetRight());
  }
  if (eraser && a.x <= 1) a.x = 0;
  if (eraser && b.x >= width - 1) b.x = width;
  return {a, b};
}

CPoint CTableFrame::SnapEraserPress(const CPoint& point) const {
  const CTableCell* cell = CellFromPoint(point.x, point.y);
  if (!cell) return point;
  CPoint p = NearestCorner(cell->GetRect(), point);
  const int width = GetWidth(), height = GetHeight();
  // A corner on the right or bottom edge would lie in no cell, as CellFromPoint leaves those edges
  // out. In a table 300 wide, 300 becomes 299 and 0 becomes 1.
  auto inside = [](LONG v, int size) { return v <= 0 ? 1 : (v >= size ? size - 1 : v); };
  return CPoint(inside(p.x, width), inside(p.y, height));
}

BOOL CTableFrame::DrawPenLine(CReportCanvas& canvas, CPoint start, CPoint end) {
  if (start == end) return FALSE;
  const CTableCell* cell = CellFromPoint(start.x, start.y);
  // Two points off the cells both give nullptr and would compare equal, hence the test for a cell
  // first.
  const bool oneCell = cell && cell == CellFromPoint(end.x, end.y);
  bool vertical;
  CPoint s = start, e = end;
  if (oneCell) {
    const LONG dx = std::abs(end.x - start.x), dy = std::abs(end.y - start.y);
    if (dx < kShortStroke + 1) {
      vertical = true;
    } else if (dy < kShortStroke + 1) {
      vertical = false;
    } else {
      // In a 120 x 60 cell at the origin, a stroke from (5, 26) to (110, 33) snaps to (0, 30) and
      // (120, 30) and splits the cell at y = 30.
      s = NearestEdgePoint(cell->GetRect(), start);
      e = BuildConnectorPoints(cell->GetRect(), s, end);
      const LONG sdx = std::abs(e.x - s.x), sdy = std::abs(e.y - s.y);
      // A connector that is still slanted cannot split a cell into rectangles, so only the cell is
      // redrawn.
      if (sdx > kShortStroke && sdy > kShortStroke) {
        cell->Invalidate(canvas, false);
        return FALSE;
      }
      vertical = sdx <= kShortStroke;
    }
    // The line runs between the ends less one unit at each, so that it splits only the
    // cells it lies in, not the neighbours it touches.
    if (vertical) {
      return SplitCellsAtColumn(canvas, s.x, std::min(s.y, e.y) + 1, std::max(s.y, e.y) - 1);
    }
    return SplitCellsAtRow(canvas, s.y, std::min(s.x, e.x) + 1, std::max(s.x, e.x) - 1);
  }
  if (Distance2(start, end) <= 25) return FALSE;
  // Across several cells only the start fixes the line's position; the sideways drift of the end
  // is dropped.
  vertical = std::abs(end.x - start.x) < std::abs(end.y - start.y);
  BOOL changed = vertical ? SplitCellsAtColumn(canvas, start.x, start.y, end.y)
                          : SplitCellsAtRow(canvas, start.y, start.x, end.x);
  Invalidate(canvas, false);
  return changed;
}

// Hides only right and bottom borders, so the line between two cells is cleared on the left or
// upper one. TRUE needs a border that was still visible; a second identical stroke returns FALSE.
BOOL CTableFrame::EraseLine(CReportCanvas& canvas, CPoint start, CPoint end) {
  if (Distance2(start, end) < static_cast<LONGLONG>(kShortStroke) * kShortStroke) return FALSE;
  auto [a, b] = ShapeStroke(start, end, true);
  const bool vertical = a.x == b.x && a.y != b.y;
  BOOL changed = FALSE;
  for (const auto& owned : m_cells) {
    CTableCell* cell = owned.get();
    const CRect& r = cell->GetRect();
    if (vertical) {
      // The cell's whole side must lie within the stroke, give or take one unit. For a stroke at x
      // = 101 from 0 to 80, a cell with right edge 100 spanning 0 to 40 loses its border, one
      // spanning 0 to 120 keeps it.
      if (std::abs(r.right - a.x) <= kEraseDistance && r.top >= a.y - 1 && r.bottom <= b.y + 1 &&
          cell->m_rightStyle != kPenNull) {
        cell->m_rightStyle = kPenNull;
        changed = TRUE;
      }
    } else if (std::abs(r.bottom - a.y) <= kEraseDistance && r.left >= a.x - 1 && r.right <= b.x + 1 &&
               cell->m_bottomStyle != kPenNull) {
      cell->m_bottomStyle = kPenNull;
      changed = TRUE;
    }
  }
  Invalidate(canvas, false);
  return changed;
}
