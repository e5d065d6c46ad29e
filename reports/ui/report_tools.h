#pragma once
// The mouse tools of the report canvas. The canvas hands every press, move, release and
// double click inside its current band to the tool of the current shape, with the point
// relative to that band (units) and MK_ flags: the selection tool (shape 0) selects,
// moves in steps of 0.5 mm, resizes by handles and draws a rubber band; the rectangle
// tools (1 line, 2 rectangle, 3 rounded rectangle, 4 ellipse, 25 data object) make one
// object and size it while the button is held, then hand back to selection. One drag
// runs at a time, so the drag state is shared.
//
// A selected table gets the presses inside it while it is in its editing mode: cells
// are chosen by click and by dragging, and the pen and the eraser draw and hide lines.

#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CReporterCtrl;

void ToolButtonDown(CReporterCtrl& canvas, UINT flags, const CPoint& point);
void ToolMouseMove(CReporterCtrl& canvas, UINT flags, const CPoint& point);
void ToolButtonUp(CReporterCtrl& canvas, UINT flags, const CPoint& point);
void ToolDoubleClick(CReporterCtrl& canvas, UINT flags, const CPoint& point);

// The move of a drag from `down` to `p`: whole steps of 5 units, toward zero.
CPoint MoveStep(const CPoint& down, const CPoint& p);
