/*
 * Keeps positions relative to the parent and converts them when the canvas needs pixels: parents'
 * offsets are added, the zoom applied, then the scroll position taken off. MoveHandleTo and MoveBy
 * invalidate the area both before and after a change, so the old and the new place are repainted.
 * GetHandlePoint feeds GetHandleRect, which feeds HitTest, so a subclass that overrides the first
 * changes what can be grabbed.
 */
#include "reports/model/report_obj.h"

#include <algorithm>
#include <new>

IMPLEMENT_SERIAL(CReportObj, CObject, 2002 | VERSIONABLE_SCHEMA)

namespace {
// left + (right - left) / 2 without overflow.
int Middle(int a, int b) { return SaturateInt(a + (static_cast<LONGLONG>(b) - a) / 2); }
}  // namespace

void CReportObj::SerializeBase(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom << m_locked << m_printMode;
  } else {
    ar >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom >> m_locked >> m_printMode;
    // Whoever made the bytes (a document, a file, another program's clipboard), the
    // designer's arithmetic on the rectangle must stay within 32 bits.
    m_rect = BoundRect(m_rect);
  }
}

void CReportObj::Serialize(CArchive& ar) { SerializeBase(ar); }

// Builds the object from its runtime class, so a call through the base yields the subclass, and
// the virtual CopyFrom then fills in its fields.
std::unique_ptr<CReportObj> CReportObj::Clone() const {
  try {
    std::unique_ptr<CObject> created = GetRuntimeClass()->CreateObject();
    CReportObj* copy = DynamicDowncast<CReportObj>(created.get());
    if (!copy) return nullptr;
    // Ownership passes to the typed pointer only after the cast has succeeded; until then created
    // still frees the object.
    created.release();
    std::unique_ptr<CReportObj> result(copy);
    result->CopyFrom(*this);
    return result;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void CReportObj::CopyFrom(const CReportObj& source) {
  m_rect = source.m_rect;
  m_locked = source.m_locked;
  m_printMode = source.m_printMode;
}

void CReportObj::SetRect(const CRect& rect) { m_rect = rect.Normalized(); }

CPoint CReportObj::GetHandlePoint(int handle, bool* valid) const {
  const CRect& r = m_rect;
  int midX = Middle(r.left, r.right);
  int midY = Middle(r.top, r.bottom);
  *valid = true;
  switch (handle) {
    case 1: return CPoint(r.left, r.top);
    case 2: return CPoint(r.left, midY);
    case 3: return CPoint(r.left, r.bottom);
    case 4: return CPoint(midX, r.bottom);
    case 5: return CPoint(r.right, r.bottom);
    case 6: return CPoint(r.right, midY);
    case 7: return CPoint(r.right, r.top);
    case 8: return CPoint(midX, r.top);
    default: *valid = false; return CPoint();
  }
}

CRect CReportObj::GetHandleRect(const CReportCanvas& canvas, int handle) const {
  bool valid = false;
  CPoint p = GetHandlePoint(handle, &valid);
  if (!valid) return CRect();
  // At 96 dots per inch d is 8, so a handle at (100, 100) covers 92 to 108 both ways.
  int d = canvas.ToUnits(3);
  return CRect(SaturateInt(static_cast<LONGLONG>(p.x) - d), SaturateInt(static_cast<LONGLONG>(p.y) - d),
               SaturateInt(static_cast<LONGLONG>(p.x) + d), SaturateInt(static_cast<LONGLONG>(p.y) + d));
}

ReportCursor CReportObj::GetHandleCursor(int handle) const {
  switch (handle) {
    case 2:
    case 6: return ReportCursor::sizeWE;
    case 3:
    case 7: return ReportCursor::sizeNESW;
    case 4:
    case 8: return ReportCursor::sizeNS;
    default: return ReportCursor::sizeNWSE;
  }
}

// Edges may cross here: dragging handle 2 of a box from 10 to 50 over to x = 70 stores left 70 and
// right 50 until RectChanged orders them.
void CReportObj::MoveHandleTo(CReportCanvas& canvas, int handle, int x, int y) {
  Invalidate(canvas, false);
  switch (handle) {
    case 1:
      m_rect.left = x;
      m_rect.top = y;
      break;
    case 2: m_rect.left = x; break;
    case 3:
      m_rect.left = x;
      m_rect.bottom = y;
      break;
    case 4: m_rect.bottom = y; break;
    case 5:
      m_rect.right = x;
      m_rect.bottom = y;
      break;
    case 6: m_rect.right = x; break;
    case 7:
      m_rect.right = x;
      m_rect.top = y;
      break;
    case 8: m_rect.top = y; break;
    default: break;
  }
  Invalidate(canvas, false);
}

int CReportObj::HitTest(const CReportCanvas& canvas, const CPoint& point, bool handles) const {
  (void)handles;  // every caller asks for handles; the base answers only those
  // The lowest number wins where handle squares overlap on a small object.
  for (int h = 1; h <= GetHandleCount(); ++h) {
    if (GetHandleRect(canvas, h).PtInRect(point)) return h;
  }
  return 0;
}

bool CReportObj::Intersects(const CReportCanvas& canvas, const CRect& rect) const {
  (void)canvas;
  CRect overlap;
  return overlap.IntersectRect(GetBoundRect().Normalized(), rect.Normalized());
}

void CReportObj::RectChanged(CReportCanvas& canvas, const CRect& oldRect) {
  (void)canvas;
  (void)oldRect;
  m_rect.NormalizeRect();
}

void CReportObj::OnDeselect(CReportCanvas& canvas) {
  EndEditing();
  Invalidate(canvas, false);
}

void CReportObj::MoveBy(CReportCanvas& canvas, int dx, int dy) {
  // Tested before the lock, so a zero move of a locked object repaints just that object.
  if (dx == 0 && dy == 0) {
    Invalidate(canvas, false);
    return;
  }
  if (m_locked) {
    canvas.InvalidateAll();
    return;
  }
  Invalidate(canvas, false);
  m_rect.OffsetRect(dx, dy);
  // The smaller of the two, as a line may start below its end. With a minimum of 0, top 30 moved
  // by -50 lands at -20 and is pushed down by 20.
  int top = std::min(m_rect.top, m_rect.bottom);
  int minTop = GetMinTop();
  if (top < minTop) m_rect.OffsetRect(0, minTop - top);
  Invalidate(canvas, false);
}

CPoint CReportObj::GetParentOffset() const {
  // Starts at the parent, so the object's own rectangle isn't included.
  LONGLONG x = 0, y = 0;
  for (const CReportObj* p = m_parent; p; p = p->m_parent) {
    x += p->m_rect.left;
    y += p->m_rect.top;
  }
  return CPoint(SaturateInt(x), SaturateInt(y));
}

void CReportObj::Invalidate(CReportCanvas& canvas, bool withHandles) const {
  CRect r = ToClientRect(canvas, GetBoundRect().Normalized());
  if (withHandles || canvas.IsSelected(this)) {
    // At 96 dots per inch 50 units are 19 pixels; at 40 they are 8, and the floor of 10 applies.
    int grow = std::max(canvas.ToPixels(50), 10);
    r.InflateRect(grow, grow);
  }
  canvas.InvalidateRect(r);
}

// Leaves the scroll position out, unlike ToClientRect.
CRect CReportObj::GetDeviceRect(const CReportCanvas& canvas) const {
  CRect r = GetBoundRect();
  CPoint o = GetParentOffset();
  r.OffsetRect(o.x, o.y);
  return canvas.ToPixels(r);
}

CRect CReportObj::ToClientRect(const CReportCanvas& canvas, const CRect& rect) const {
  CRect r = rect;
  CPoint o = GetParentOffset();
  r.OffsetRect(o.x, o.y);
  // Scaling comes before scrolling because the scroll position is in pixels: x 100 with a parent
  // offset of 154 is 254 units, 96 pixels at the default zoom, and 76 after a scroll of 20.
  r = canvas.ToPixels(r);
  CPoint scroll = canvas.GetScrollPosition();
  r.OffsetRect(-scroll.x, -scroll.y);
  return r;
}

CPoint CReportObj::ToClientPoint(const CReportCanvas& canvas, const CPoint& point) const {
  CPoint o = GetParentOffset();
  CPoint p = canvas.ToPixels(CPoint(point.x + o.x, point.y + o.y));
  CPoint scroll = canvas.GetScrollPosition();
  return CPoint(p.x - scroll.x, p.y - scroll.y);
}
