/*
 * Treats the stored rectangle as two end points, so its edges may stand in reverse order, while
 * GetBoundRect returns a sorted copy. Dragging goes through MoveHandleTo, which passes the mouse
 * point and the fixed end to SnapEnd and stores the result unsorted.
 */
#include "reports/model/report_line.h"

#include <cmath>
#include <cstdlib>

#include "model/text_utils.h"

IMPLEMENT_SERIAL(CReportLine, CReportObj, 2001 | VERSIONABLE_SCHEMA)

void CReportLine::Serialize(CArchive& ar) {
  SerializeBase(ar);
  if (ar.IsStoring()) {
    ar << m_penStyle << m_penColor << m_penWidth;
  } else {
    ar >> m_penStyle >> m_penColor >> m_penWidth;
  }
}

void CReportLine::CopyFrom(const CReportObj& source) {
  CReportObj::CopyFrom(source);
  if (const CReportLine* s = DynamicDowncast<CReportLine>(&source)) {
    m_penStyle = s->m_penStyle;
    m_penColor = s->m_penColor;
    m_penWidth = s->m_penWidth;
  }
}

CRect CReportLine::GetBoundRect() const {
  CRect r = m_rect;
  // A vertical line from (100, 20) to (100, 80) yields 99 to 100 across; the widening touches only
  // the copy.
  if (r.left == r.right) r.left = SaturateInt(static_cast<LONGLONG>(r.left) - 1);
  if (r.top == r.bottom) r.top = SaturateInt(static_cast<LONGLONG>(r.top) - 1);
  r.NormalizeRect();
  return r;
}

CPoint CReportLine::GetHandlePoint(int handle, bool* valid) const {
  *valid = true;
  if (handle == 1) return CPoint(m_rect.left, m_rect.top);
  if (handle == 5) return CPoint(m_rect.right, m_rect.bottom);
  *valid = false;
  return CPoint();
}

CPoint CReportLine::SnapEnd(const CPoint& mouse, const CPoint& otherEnd, bool snap) {
  if (!snap) return mouse;
  LONGLONG dy = std::llabs(static_cast<LONGLONG>(mouse.y) - otherEnd.y);
  LONGLONG dx = std::llabs(static_cast<LONGLONG>(mouse.x) - otherEnd.x);
  // For a fixed end (10, 10) and mouse (50, 12), 2 < 40 gives (50, 10). Equal distances snap to
  // vertical.
  return dy < dx ? CPoint(mouse.x, otherEnd.y) : CPoint(otherEnd.x, mouse.y);
}

void CReportLine::MoveHandleTo(CReportCanvas& canvas, int handle, int x, int y) {
  if (m_locked || (handle != 1 && handle != 5)) return;
  Invalidate(canvas, false);
  bool snap = canvas.IsShiftDown();
  if (handle == 1) {
    CPoint p = SnapEnd(CPoint(x, y), CPoint(m_rect.right, m_rect.bottom), snap);
    m_rect.left = p.x;
    m_rect.top = p.y;
  } else {
    CPoint p = SnapEnd(CPoint(x, y), CPoint(m_rect.left, m_rect.top), snap);
    m_rect.right = p.x;
    m_rect.bottom = p.y;
  }
  Invalidate(canvas, false);
}

bool CReportLine::Intersects(const CReportCanvas& canvas, const CRect& rect) const {
  CRect r = rect.Normalized();
  CPoint start(m_rect.left, m_rect.top), end(m_rect.right, m_rect.bottom);
  if (r.Width() != 1 || r.Height() != 1) return r.PtInRect(start) || r.PtInRect(end);

  // A click point hits the line within 3 pixels of the segment (in units).
  const float distance = DistanceToSegment(float(r.left), float(r.top), float(start.x), float(start.y), float(end.x),
                                           float(end.y));
  // Converting from pixels keeps the reach on screen the same at any zoom; at 96 dots per inch it
  // is 8 units.
  return distance <= canvas.ToUnits(3);
}

// Overrides the base, whose NormalizeRect would swap start and end coordinates of a line drawn
// upwards or to the left.
void CReportLine::RectChanged(CReportCanvas& canvas, const CRect& oldRect) {
  (void)canvas;
  (void)oldRect;
}
