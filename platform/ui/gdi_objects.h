#pragma once
// Pens and brushes selected into a CDC, with the platform's styles and stock objects.

#include "platform/base/types.h"

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Stock object indexes for CDC::SelectStockObject.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;

// A pen: style (PS_*), width in logical units (0 and 1 draw one pixel; dashed and
// dotted styles are drawn solid when wider, as the platform's cosmetic pens are) and
// colour.
class CPen {
 public:
  CPen() = default;  // black, solid, one pixel
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) {
    m_style = style;
    m_width = width < 0 ? 0 : width;
    m_color = color;
    return TRUE;
  }
  int m_style = PS_SOLID;
  int m_width = 0;
  COLORREF m_color = 0;
};

// A solid brush, or the null brush that fills nothing.
class CBrush {
 public:
  CBrush() = default;  // the null brush
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) {
    m_null = false;
    m_color = color;
    return TRUE;
  }
  bool IsNull() const { return m_null; }
  COLORREF GetColor() const { return m_color; }

 private:
  bool m_null = true;
  COLORREF m_color = 0;
};

// The stock pens and brushes (WHITE_BRUSH ... NULL_PEN); null for another index. They
// live as long as the program.
CPen* GetStockPen(int index);
CBrush* GetStockBrush(int index);
