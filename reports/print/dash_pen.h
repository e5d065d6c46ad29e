#pragma once
// CDashPen: dashed and dotted lines of any width on a DC. The DC's own patterned pens
// are one pixel wide, so the pattern is laid along the line step by step (one device
// unit per step along its longer axis) and each dash stroked with a round-ended pen of
// the full width. The pattern runs on from one LineTo to the next, so a rectangle's
// dashes turn its corners.
//
// Only the part of a line inside the DC's clip box is stepped: a line of any length
// costs what its visible part costs.

#include <vector>

#include "platform/ui/dc.h"

class CDashPen {
 public:
  // Draws on `dc` (not owned). A new pen has type 3 (dash-dot) for width 1.
  explicit CDashPen(CDC* dc);

  // Dash types: 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 dash-dot-dot-dot; 6 to 9
  // and 10 and above the same with gaps twice as long. With w the width a dash is 2w
  // steps, a dot 1 and a gap 2w (4w). Type 0 and below draw solid lines. The width is
  // kept within 1 to kMaxWidth.
  void SetStyle(int type, int width, COLORREF color);
  // Fills `counts` (alternating dash and gap, starting with a dash) for the type and
  // width; the number of counts, 0 for a solid line.
  static int BuildDashPattern(int type, int width, std::vector<int>* counts);

  // Starts the pattern afresh at (x, y).
  void MoveTo(int x, int y);
  // The patterned line from the current point to (x, y), which becomes the current point.
  void LineTo(int x, int y);
  // MoveTo(left, bottom), then lines to (right, bottom), (right, top), (left, top) and
  // (left, bottom).
  void Rectangle(int left, int top, int right, int bottom);

  static constexpr int kMaxWidth = 400;

 private:
  void Stroke(const CPoint& from, const CPoint& to);

  CDC* m_dc;
  std::vector<int> m_pattern;
  std::size_t m_index = 0;
  LONGLONG m_left = 0;  // steps left in the current piece
  CPoint m_current;
  COLORREF m_color = 0;
  int m_width = 1;
};
