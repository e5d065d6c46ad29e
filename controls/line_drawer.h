#pragma once
// Border styles beyond the DC's pen styles, for report table frames and the pen-style
// combo's samples. Style codes: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
// 5 none, 100 solid two pixels wide, 101 solid three pixels wide, 102 double thin,
// 103 double thick, 104 thin inside and thick outside, 105 thick inside and thin outside,
// 106 thin-thick-thin.

#include "platform/ui/dc.h"

constexpr int PS_2PIXEL_SOLID = 100;
constexpr int PS_3PIXEL_SOLID = 101;
constexpr int PS_DOUBLE_THIN = 102;
constexpr int PS_DOUBLE_THICK = 103;
constexpr int PS_THIN_THICK = 104;
constexpr int PS_THICK_THIN = 105;
constexpr int PS_THIN_THICK_THIN = 106;

class CStyledLinePainter {
 public:
  // Draws on `dc` (not owned).
  explicit CStyledLinePainter(CDC* dc) : m_dc(dc) {}
  virtual ~CStyledLinePainter() = default;

  // A line with a pen of the painter's style, the given width and its colour.
  void DrawLine(int x1, int y1, int x2, int y2, int width);
  // The flagged sides of the rectangle as lines `width` wide just outside it; sides meet
  // at the outer corners where both neighbours are drawn. `shift` moves the left and top
  // sides one unit further out.
  void DrawSides(int left, int top, int right, int bottom, BOOL leftSide, BOOL topSide, BOOL rightSide,
                 BOOL bottomSide, int width, BOOL shift);
  // The compound border of styles 102 to 106 (others draw nothing), clipped to the
  // rectangle grown by the border's thickness on the flagged sides and to the caller's
  // own clip area, which is left as it was.
  void DrawBorder(int left, int top, int right, int bottom, BOOL leftSide, BOOL topSide, BOOL rightSide,
                  BOOL bottomSide);

  int m_style = 0;
  int m_spare = 1;
  int m_thinWidth = 1;
  int m_thickWidth = 2;
  COLORREF m_color = 0;

 private:
  CDC* m_dc;
};

// The sample of styles 100 to 106 along the segment (styles 104 to 106 suit a horizontal
// one); a segment of length 0 draws nothing.
void DrawStyledSample(CDC* dc, int x1, int y1, int x2, int y2, int style, COLORREF color);
