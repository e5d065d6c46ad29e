#include "reports/print/dash_pen.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

CDashPen::CDashPen(CDC* dc) : m_dc(dc) { SetStyle(3, 1, 0); }

int CDashPen::BuildDashPattern(int type, int width, std::vector<int>* counts) {
  counts->clear();
  if (type <= 0) return 0;
  const int dash = 2 * width, dot = 1;
  const int gap = (type >= 6 ? 4 : 2) * width;
  int dots;
  switch (type >= 6 && type <= 9 ? type - 5 : (type >= 10 ? 5 : type)) {
    case 1: counts->assign({dash, gap}); return 2;
    case 2: counts->assign({dot, gap}); return 2;
    case 3: dots = 1; break;
    case 4: dots = 2; break;
    default: dots = 3; break;
  }
  counts->assign({dash, gap});
  for (int i = 0; i < dots; ++i) counts->insert(counts->end(), {dot, gap});
  return static_cast<int>(counts->size());
}

void CDashPen::SetStyle(int type, int width, COLORREF color) {
  m_width = std::clamp(width, 1, kMaxWidth);
  m_color = color;
  BuildDashPattern(type, m_width, &m_pattern);
  m_index = 0;
  m_left = m_pattern.empty() ? 0 : m_pattern.front();
}

void CDashPen::MoveTo(int x, int y) {
  m_index = 0;
  m_left = m_pattern.empty() ? 0 : m_pattern.front();
  m_current = CPoint(x, y);
  m_dc->MoveTo(x, y);
}

void CDashPen::Stroke(const CPoint& from, const CPoint& to) {
  CPen pen(PS_SOLID, m_width, m_color);
  CPen* old = m_dc->SelectObject(&pen);
  m_dc->MoveTo(from.x, from.y);
  m_dc->LineTo(to.x, to.y);
  m_dc->SelectObject(old);
}

void CDashPen::LineTo(int x, int y) {
  const CPoint start = m_current, end(x, y);
  m_current = end;
  if (m_pattern.empty()) {
    Stroke(start, end);
    return;
  }
  const LONGLONG dx = static_cast<LONGLONG>(x) - start.x, dy = static_cast<LONGLONG>(y) - start.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const LONGLONG major = xMajor ? std::llabs(dx) : std::llabs(dy);
  const LONGLONG minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  if (major == 0) return;
  const LONGLONG sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  // The point after k steps: the error term moves the minor coordinate
  // floor(k * minor / major) times.
  auto at = [&](LONGLONG k) {
    const LONGLONG a = k * sMajor, b = (k * minor / major) * sMinor;
    return xMajor ? CPoint(static_cast<LONG>(start.x + a), static_cast<LONG>(start.y + b))
                  : CPoint(static_cast<LONG>(start.x + b), static_cast<LONG>(start.y + a));
  };
  // The steps whose points can show inside the clip box (along the major axis).
  CRect clip;
  m_dc->GetClipBox(&clip);
  const LONGLONG margin = m_width + 1;
  const LONGLONG cMin = (xMajor ? clip.left : clip.top) - margin, cMax = (xMajor ? clip.right : clip.bottom) + margin;
  const LONGLONG s0 = xMajor ? start.x : start.y;
  const LONGLONG lo = std::max<LONGLONG>(0, sMajor > 0 ? cMin - s0 : s0 - cMax);
  const LONGLONG hi = std::min<LONGLONG>(major, sMajor > 0 ? cMax - s0 : s0 - cMin);

  const std::size_t n = m_pattern.size();
  const LONGLONG period = std::accumulate(m_pattern.begin(), m_pattern.end(), LONGLONG{0});
  LONGLONG s = 0;  // steps taken; the current piece ends at s + m_left
  // Whole periods leave the pattern where it was: jumping them costs nothing.
  auto jump = [&](LONGLONG target) {
    if (target > s) s += ((target - s) / period) * period;
  };
  auto nextPiece = [&] {
    s += m_left;
    m_index = (m_index + 1) % n;
    m_left = m_pattern[m_index];
  };
  if (lo <= hi) {
    jump(lo);
    while (s + m_left <= major && s <= hi) {
      if (m_index % 2 == 0) Stroke(at(s), at(s + m_left));
      nextPiece();
      if (s == major) return;  // a piece ended on the last step: nothing more
    }
    if (s <= hi) {
      if (m_index % 2 == 0) Stroke(at(s), end);
      m_left -= major - s;
      return;
    }
  }
  // The rest of the line cannot show: the pattern only moves on to its end.
  jump(major);
  while (s + m_left <= major) {
    nextPiece();
    if (s == major) return;
  }
  m_left -= major - s;
}

void CDashPen::Rectangle(int left, int top, int right, int bottom) {
  MoveTo(left, bottom);
  LineTo(right, bottom);
  LineTo(right, top);
  LineTo(left, top);
  LineTo(left, bottom);
}
