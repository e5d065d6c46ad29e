/*
 * Builds compound line styles by laying plain strokes side by side. Every stroke ends in Line,
 * which makes a pen for that stroke alone. For a frame, DrawBorder sets the clip area and has
 * DrawSides draw one ring per strip, growing the rectangle in between; DrawSides goes through
 * DrawLine, which takes style and colour from the painter's fields. DrawStyledSample uses no
 * painter and places its strokes by its own fixed offsets.
 */
#include "controls/line_drawer.h"

#include <cmath>

namespace {

void Line(CDC* dc, int x1, int y1, int x2, int y2, int style, int width, COLORREF color) {
  CPen pen(style, width, color);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
  // The old pen must go back before `pen` is destroyed at the end of the scope, or the context
  // would keep a deleted pen selected.
  dc->SelectObject(old);
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

void CStyledLinePainter::DrawLine(int x1, int y1, int x2, int y2, int width) {
  Line(m_dc, x1, y1, x2, y2, m_style, width, m_color);
}

// The sides run as one circuit: left downwards, bottom rightwards, right upwards, top leftwards.
// Where two flagged sides meet, one starts at the exact point where the other ends, so a LineTo
// that leaves out its last pixel still gives a closed corner.
void CStyledLinePainter::DrawSides(int left, int top, int right, int bottom, BOOL leftSide, BOOL topSide,
                                   BOOL rightSide, BOOL bottomSide, int width, BOOL shift) {
  const int h = width / 2, s = shift ? 1 : 0;
  const int lx = left - h - s, ty = top - h - s, rx = right + h, by = bottom + h;
  if (leftSide)
    DrawLine(lx, topSide ? ty : top + h - s, lx, bottomSide ? by : bottom - h - s, width);
  if (topSide)
    DrawLine(rightSide ? rx : right - h, ty, leftSide ? lx : left + h, ty, width);
  if (rightSide)
    DrawLine(rx, bottomSide ? by : bottom - h, rx, topSide ? ty : top + h, width);
  if (bottomSide)
    DrawLine(leftSide ? lx : left + h - s, by, rightSide ? rx : right - h - s, by, width);
}

void CStyledLinePainter::DrawBorder(int left, int top, int right, int bottom, BOOL leftSide, BOOL topSide,
                                    BOOL rightSide, BOOL bottomSide) {
  const int w = m_thinWidth, W = m_thickWidth;
  ++top;
  int thickness;
  switch (m_style) {
    case PS_DOUBLE_THIN: thickness = 4 * w; break;
    case PS_DOUBLE_THICK: thickness = 3 * W; break;
    case PS_THIN_THICK:
    case PS_THICK_THIN: thickness = w + 2 * W; break;
    case PS_THIN_THICK_THIN: thickness = 3 * W + 2 * w; break;
    default: return;
  }
  const int savedStyle = m_style;
  // DrawLine builds its pen from m_style, and the compound codes are no pen styles, so the strips
  // are drawn as solid until the end of the method.
  m_style = PS_SOLID;
  // The caller's clip area narrows the border's, and comes back afterwards.
  const int saved = m_dc->SaveDC();
  // The rectangle grows on all four sides between rings, flagged or not; the clip cuts off what
  // would run past an unflagged side.
  m_dc->IntersectClipRect(CRect(left - (leftSide ? thickness : 0), top - (topSide ? thickness : 0),
                                right + (rightSide ? thickness : 0), bottom + (bottomSide ? thickness : 0)));
  CRect r(left, top, right, bottom);
  auto sides = [&](int width, BOOL shift) {
    DrawSides(r.left, r.top, r.right, r.bottom, leftSide, topSide, rightSide, bottomSide, width, shift);
  };
  switch (savedStyle) {
    case PS_DOUBLE_THIN:
      sides(w, FALSE);
      r.InflateRect(3 * w, 3 * w);
      sides(w, FALSE);
      break;
    case PS_DOUBLE_THICK:
      sides(W, FALSE);
      r.InflateRect(2 * W, 2 * W);
      sides(W, FALSE);
      break;
    // With w = 1, W = 2 and left = 10, the thin line lies at x = 9 (shifted by one), the rectangle
    // grows to left = 7 and the thick line lies at x = 6.
    case PS_THIN_THICK:
      sides(w, TRUE);
      r.InflateRect(3 * w, 3 * w);
      sides(W, FALSE);
      break;
    case PS_THICK_THIN:
      sides(W, FALSE);
      r.InflateRect(3 * w, 3 * w);
      sides(w, TRUE);
      break;
    case PS_THIN_THICK_THIN:
      sides(w, FALSE);
      r.InflateRect(3 * w, 3 * w);
      sides(W, FALSE);
      r.InflateRect(3 * w, 2 * w);
      sides(w, FALSE);
      break;
  }
  m_dc->RestoreDC(saved);
  m_style = savedStyle;
}

void DrawStyledSample(CDC* dc, int x1, int y1, int x2, int y2, int style, COLORREF color) {
  switch (style) {
    case PS_2PIXEL_SOLID:
    case PS_3PIXEL_SOLID:
      Line(dc, x1, y1, x2, y2, PS_SOLID, style == PS_2PIXEL_SOLID ? 2 : 3, color);
      break;
    case PS_DOUBLE_THIN:
    case PS_DOUBLE_THICK: {
      const int dx = x2 - x1, dy = y2 - y1;
      const int length = static_cast<int>(std::sqrt(double(dx) * dx + double(dy) * dy));
      if (length == 0) return;
      const int d = style == PS_DOUBLE_THIN ? 2 : 3;
      // The perpendicular offset, rounded half a pixel away from zero.
      const int ox = (dy * d + Sign(dy) * length / 2) / length, oy = (dx * d + Sign(dx) * length / 2) / length;
      const int width = style == PS_DOUBLE_THIN ? 1 : 2;
      // From (0, 0) to (10, 0) with d = 2, ox is 0 and oy is (20 + 5) / 10 = 2, so the strokes lie
      // at y = -2 and y = 2.
      Line(dc, x1 + ox, y1 - oy, x2 + ox, y2 - oy, PS_INSIDEFRAME, width, color);
      Line(dc, x1 - ox, y1 + oy, x2 - ox, y2 + oy, PS_INSIDEFRAME, width, color);
      break;
    }
    case PS_THIN_THICK:
      Line(dc, x1, y1 - 2, x2, y2 - 2, PS_SOLID, 2, color);
      Line(dc, x1, y1 + 1, x2, y2 + 1, PS_SOLID, 1, color);
      break;
    case PS_THICK_THIN:
      Line(dc, x1, y1 - 3, x2, y2 - 3, PS_SOLID, 1, color);
      Line(dc, x1, y1 + 1, x2, y2 + 1, PS_SOLID, 2, color);
      break;
    case PS_THIN_THICK_THIN:
      Line(dc, x1, y1 - 2, x2, y2 - 2, PS_SOLID, 1, color);
      Line(dc, x1, y1 + 1, x2, y2 + 1, PS_SOLID, 1, color);
      Line(dc, x1, y1, x2, y2, PS_SOLID, 2, color);
      break;
    default: break;
  }
}
