#pragma once
// The drop button at the right edge of a cell that opens a list (the combo cell, the
// table pick cell): where the cell's text ends and where the button stands.

#include "platform/base/geometry.h"

class CDC;
class CGridCtrl;

struct DropButtonPlace {
  CRect text;         // the cell's text area
  CRect button;       // empty when the cell has no button
  bool draw = false;  // the button is drawn (the focus cell only)
};

// The button stands while `grid` lets the cell be edited, the cell is not being edited
// and `rect` has room for it (a scroll bar's width and height, less one pixel); it is
// drawn on the focus cell only, whose text then ends at the button.
DropButtonPlace PlaceDropButton(const CGridCtrl* grid, int row, int col, const CRect& rect, bool editing,
                                bool focused);
// Draws the button of `place` when it is drawn (a scroll bar's down arrow).
void DrawDropButton(CDC* dc, const DropButtonPlace& place);
// Whether an edit started at `point` (relative to the cell of `rect`; x below 0 for one
// started by a key) started on the drop button: within a scroll bar's width of the right
// edge. Such an edit opens the list dropped down.
bool StartedOnDropButton(const CPoint& point, const CRect& rect);
