#pragma once
// CPoint, CSize and CRect: the framework's integer geometry, without a window system.
// Coordinates are 32-bit (LONG). A rectangle is [left, right) x [top, bottom): PtInRect
// takes the left and top edges in and leaves the right and bottom edges out. Nothing
// here normalises on its own; callers that need left <= right call NormalizeRect.

#include <algorithm>

#include "platform/base/types.h"

struct CSize {
  LONG cx = 0;
  LONG cy = 0;
  constexpr CSize() = default;
  constexpr CSize(LONG x, LONG y) : cx(x), cy(y) {}
  friend constexpr bool operator==(const CSize&, const CSize&) = default;
};

struct CPoint {
  LONG x = 0;
  LONG y = 0;
  constexpr CPoint() = default;
  constexpr CPoint(LONG px, LONG py) : x(px), y(py) {}
  constexpr void Offset(LONG dx, LONG dy) {
    x += dx;
    y += dy;
  }
  constexpr void Offset(const CSize& s) { Offset(s.cx, s.cy); }
  constexpr CPoint operator+(const CSize& s) const { return CPoint(x + s.cx, y + s.cy); }
  constexpr CPoint operator-(const CSize& s) const { return CPoint(x - s.cx, y - s.cy); }
  constexpr CSize operator-(const CPoint& p) const { return CSize(x - p.x, y - p.y); }
  friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};

struct CRect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  constexpr CRect() = default;
  constexpr CRect(LONG l, LONG t, LONG r, LONG b) : left(l), top(t), right(r), bottom(b) {}
  constexpr CRect(const CPoint& topLeft, const CPoint& bottomRight)
      : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}

  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  constexpr CSize Size() const { return CSize(Width(), Height()); }
  constexpr CPoint TopLeft() const { return CPoint(left, top); }
  constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
  constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  // TRUE when the rectangle has no area (width or height zero or negative).
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr bool PtInRect(const CPoint& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }

  constexpr void SetRect(LONG l, LONG t, LONG r, LONG b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  // Swaps edges so that left <= right and top <= bottom.
  constexpr void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  constexpr CRect Normalized() const {
    CRect r(*this);
    r.NormalizeRect();
    return r;
  }
  constexpr void OffsetRect(LONG dx, LONG dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  constexpr void OffsetRect(const CPoint& p) { OffsetRect(p.x, p.y); }
  constexpr void OffsetRect(const CSize& s) { OffsetRect(s.cx, s.cy); }
  constexpr void InflateRect(LONG dx, LONG dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  constexpr void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }

  // The overlap of a and b; FALSE and an empty (all-zero) rectangle when they do not
  // overlap. Both are taken as given (normalise first).
  constexpr bool IntersectRect(const CRect& a, const CRect& b) {
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    *this = r;
    return true;
  }
  // The smallest rectangle holding a and b; an empty one counts as absent.
  constexpr bool UnionRect(const CRect& a, const CRect& b) {
    if (a.IsRectEmpty()) {
      *this = b;
    } else if (b.IsRectEmpty()) {
      *this = a;
    } else {
      *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom));
    }
    if (IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    return true;
  }

  friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

// Coordinates read from outside (a file, a document, the clipboard) are kept within
// +-kMaxStoredCoordinate: far beyond any window or page (in pixels or tenths of a
// millimetre), yet small enough that the sums and differences of a few of them (widths,
// centres, moves, the designers' layout commands) stay within 32 bits.
constexpr LONG kMaxStoredCoordinate = 1 << 20;
constexpr LONG BoundCoordinate(LONG v) { return std::clamp(v, -kMaxStoredCoordinate, kMaxStoredCoordinate); }
constexpr CRect BoundRect(const CRect& r) {
  return CRect(BoundCoordinate(r.left), BoundCoordinate(r.top), BoundCoordinate(r.right),
               BoundCoordinate(r.bottom));
}
