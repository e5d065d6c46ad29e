#pragma once
// Dragging the lines of a report table in its editing mode: which line a press hits,
// how far the drag may go, and what the release changes. Points are table coordinates
// (0.1 mm from the table's top-left corner).
//
// Kinds (CTableFrame::m_dragKind): 1 the top line of the hit cell, 2 its bottom line, 3
// its left line, 4 its right line; with Shift, inside the current cell, only the segment
// along that cell's own edge: 6 left, 7 top, 8 right, 9 bottom.

#include "platform/base/geometry.h"

class CTableCell;
class CTableFrame;

struct TableLineHit {
  int kind = 0;                // 0: no line
  CTableCell* cell = nullptr;  // the hit cell (the current cell for kinds 6 to 9)
  // Where the dragged line may go (x for kinds 3, 4, 6, 8; y for the others).
  int low = 0;
  int high = 0;
  // A vertical line (its x moves) or a horizontal one.
  bool Vertical() const { return kind == 3 || kind == 4 || kind == 6 || kind == 8; }
};

// The line a press at `point` hits within `tolerance` units: column lines before row
// lines; none with two or more cells selected, on a locked table, off the cells, or
// where the line could not move (a row line with no row above it, a segment without a
// neighbour on its left).
TableLineHit HitTableLine(const CTableFrame& table, const CPoint& point, int tolerance, bool shift);

// The release of a drag by `d` units: a segment moves when the cells on both sides match
// (else the whole line of the current cell); a column line moves between its neighbours
// (with Shift its column widens and the table with it); a row grows. TRUE when the table
// changed.
bool FinishTableLineDrag(CTableFrame& table, const TableLineHit& hit, int d, bool shift);
