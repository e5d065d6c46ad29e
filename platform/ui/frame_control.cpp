// CDC::DrawEdge and CDC::DrawFrameControl: the platform's 3-D edges, check boxes and
// arrow buttons, drawn with the system colours.

#include <QPainter>
#include <algorithm>

#include "platform/ui/colors.h"
#include "platform/ui/dc.h"

namespace {

// One border of `rect` in the two colours on the chosen sides; the top and left lines
// stop one pixel short of the far corners, as Draw3dRect draws them.
void DrawBorder(CDC& dc, const CRect& rect, UINT sides, COLORREF topLeft, COLORREF bottomRight) {
  const LONG w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  // FillSolidRect leaves its colour as the background colour of the context, so the caller's is
  // saved here and put back at the end.
  const COLORREF bk = dc.GetBkColor();
  // In a rectangle 10 wide the top line covers columns 0 to 8 and the right line owns column 9
  // over the full height, so the top right corner takes the bottomRight colour.
  if (sides & BF_TOP) dc.FillSolidRect(rect.left, rect.top, w - 1, 1, topLeft);
  if (sides & BF_LEFT) dc.FillSolidRect(rect.left, rect.top, 1, h - 1, topLeft);
  if (sides & BF_RIGHT) dc.FillSolidRect(rect.right - 1, rect.top, 1, h, bottomRight);
  if (sides & BF_BOTTOM) dc.FillSolidRect(rect.left, rect.bottom - 1, w, 1, bottomRight);
  dc.SetBkColor(bk);
}

// Moves in by one pixel on the given sides. Pass the sides just drawn, so that the next border
// lies directly inside and an undrawn side keeps its place.
void Shrink(CRect& rect, UINT sides) {
  if (sides & BF_LEFT) ++rect.left;
  if (sides & BF_TOP) ++rect.top;
  if (sides & BF_RIGHT) --rect.right;
  if (sides & BF_BOTTOM) --rect.bottom;
}

// The tick of a checked box inside `box` (the area within the frame).
void DrawTick(CDC& dc, const CRect& box, COLORREF color) {
  const int w = box.Width(), h = box.Height();
  if (w < 3 || h < 3) return;
  // The tick runs from a down to b and up to c. In an 11 by 11 box these are (2,4), (4,6) and
  // (8,2) from its corner, and two strokes one below the other give the thickness.
  const QPoint a(box.left + w * 2 / 10, box.top + h * 4 / 10);
  const QPoint b(box.left + w * 4 / 10, box.top + h * 6 / 10);
  const QPoint c(box.left + w * 8 / 10, box.top + h * 2 / 10);
  QPainter* p = dc.GetPainter();
  p->save();
  p->setRenderHint(QPainter::Antialiasing, false);
  // Width 0 is a cosmetic pen, one device pixel wide under any scaling.
  p->setPen(QPen(ToQColor(color), 0));
  const int thickness = std::max(1, h / 4);
  for (int i = 0; i < thickness; ++i) {
    p->drawLine(a + QPoint(0, i), b + QPoint(0, i));
    p->drawLine(b + QPoint(0, i), c + QPoint(0, i));
  }
  p->restore();
}

// A filled arrow pointing in `direction` (DFCS_SCROLL*), centred in `box`.
void DrawArrow(CDC& dc, const CRect& box, UINT direction, COLORREF color) {
  // A box of 15 by 15 gives 5 rows, 9, 7, 5, 3 and 1 pixels long. The odd lengths keep the arrow
  // symmetric about its centre line.
  const int size = std::max(2, std::min(box.Width(), box.Height()) / 3);  // rows of the triangle
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  const COLORREF bk = dc.GetBkColor();
  for (int i = 0; i < size; ++i) {
    const int half = size - 1 - i;  // the widest row first
    // The widest row is the base, placed opposite the tip: an up arrow starts below the centre and
    // climbs. Any direction without a case draws as down.
    switch (direction) {
      case DFCS_SCROLLUP: dc.FillSolidRect(cx - half, cy + size / 2 - i, 2 * half + 1, 1, color); break;
      case DFCS_SCROLLLEFT: dc.FillSolidRect(cx + size / 2 - i, cy - half, 1, 2 * half + 1, color); break;
      case DFCS_SCROLLRIGHT: dc.FillSolidRect(cx - size / 2 + i, cy - half, 1, 2 * half + 1, color); break;
      default: dc.FillSolidRect(cx - half, cy - size / 2 + i, 2 * half + 1, 1, color); break;
    }
  }
  dc.SetBkColor(bk);
}

}  // namespace

// Draws the outer ring, shrinks, then draws the inner ring on a working copy; the caller's
// rectangle changes under BF_ADJUST alone. EDGE_SUNKEN on all sides has both rings, so 20 by 20
// leaves 16 by 16.
BOOL CDC::DrawEdge(CRect* rect, UINT edge, UINT flags) {
  CRect r = *rect;
  const UINT sides = flags & BF_RECT;
  const UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  const UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  // BF_MONO wins when both flags are set. Raised and sunken look alike here, but each ring still
  // takes its pixel, so the inside is as large as with a 3-D edge.
  if (flags & (BF_FLAT | BF_MONO)) {
    // Flat and mono edges are one plain line per border drawn.
    const COLORREF color = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_3DSHADOW);
    if (outer) {
      DrawBorder(*this, r, sides, color, color);
      Shrink(r, sides);
    }
    if (inner) {
      const COLORREF face = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_3DFACE);
      DrawBorder(*this, r, sides, face, face);
      Shrink(r, sides);
    }
  } else {
    // Light falls from the top left, so a raised ring is lighter there and a sunken one darker. If
    // both bits of a ring are set, raised wins.
    if (outer & BDR_RAISEDOUTER) {
      DrawBorder(*this, r, sides, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
      Shrink(r, sides);
    } else if (outer & BDR_SUNKENOUTER) {
      DrawBorder(*this, r, sides, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
      Shrink(r, sides);
    }
    if (inner & BDR_RAISEDINNER) {
      DrawBorder(*this, r, sides, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
      Shrink(r, sides);
    } else if (inner & BDR_SUNKENINNER) {
      DrawBorder(*this, r, sides, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
      Shrink(r, sides);
    }
  }
  // Shrinking can use up a small rectangle, hence the test for emptiness.
  if ((flags & BF_MIDDLE) && !r.IsRectEmpty()) {
    const COLORREF bk = GetBkColor();
    FillSolidRect(r, (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_3DFACE));
    SetBkColor(bk);
  }
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

// The low byte of `state` tells which control is meant, the higher bits how it looks. An empty
// rectangle of a supported control still gives TRUE; an unsupported control gives FALSE with
// nothing drawn.
BOOL CDC::DrawFrameControl(CRect* rect, UINT type, UINT state) {
  const COLORREF bk = GetBkColor();
  if (type == DFC_BUTTON && (state & 0xFF) == DFCS_BUTTONCHECK) {
    const LONG side = std::min(rect->Width(), rect->Height());
    if (side <= 0) return TRUE;
    // The box is the largest square that fits, at the left and centred vertically: 13 wide and 20
    // high puts it 3 pixels below the top.
    CRect box(rect->left, rect->top + (rect->Height() - side) / 2, rect->left + side,
              rect->top + (rect->Height() - side) / 2 + side);
    if (state & (DFCS_FLAT | DFCS_MONO)) {
      const COLORREF frame = (state & DFCS_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_3DSHADOW);
      DrawBorder(*this, box, BF_RECT, frame, frame);
      Shrink(box, BF_RECT);
    } else {
      // BF_ADJUST moves `box` inside the edge, so the fill below does not paint over it.
      DrawEdge(&box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    // Pressing greys the background but not the tick, which turns grey when inactive.
    const bool grey = state & (DFCS_INACTIVE | DFCS_PUSHED);
    FillSolidRect(box, grey ? GetSysColor(COLOR_3DFACE) : GetSysColor(COLOR_WINDOW));
    if (state & DFCS_CHECKED)
      DrawTick(*this, box, (state & DFCS_INACTIVE) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(bk);
    return TRUE;
  }
  if (type == DFC_SCROLL) {
    CRect box = *rect;
    if (box.IsRectEmpty()) return TRUE;
    // Flat and mono are tested before pushed, so such a button keeps its frame when pressed and
    // shows the press by the arrow's shift.
    if (state & (DFCS_FLAT | DFCS_MONO)) {
      const COLORREF frame = (state & DFCS_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_3DSHADOW);
      DrawBorder(*this, box, BF_RECT, frame, frame);
      Shrink(box, BF_RECT);
    } else if (state & DFCS_PUSHED) {
      const COLORREF frame = GetSysColor(COLOR_3DSHADOW);
      DrawBorder(*this, box, BF_RECT, frame, frame);
      Shrink(box, BF_RECT);
    } else {
      DrawEdge(&box, EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
    FillSolidRect(box, GetSysColor(COLOR_3DFACE));
    UINT direction = state & 0xFF;
    if (direction == DFCS_SCROLLCOMBOBOX) direction = DFCS_SCROLLDOWN;
    // Done after the face is filled, so the arrow moves one pixel right and down while the face
    // stays.
    if (state & DFCS_PUSHED) box.OffsetRect(1, 1);
    DrawArrow(*this, box, direction,
              (state & DFCS_INACTIVE) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT));
    SetBkColor(bk);
    return TRUE;
  }
  return FALSE;
}
