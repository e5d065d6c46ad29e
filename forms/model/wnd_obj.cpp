/*
 * Stores, copies and clones window objects and answers the designer's mouse geometry, all from the
 * one rectangle m_rect. Handle points are computed from it, handle squares from the points and hit
 * tests from the squares, so a class overriding one step changes the later ones too. MoveHandleTo
 * takes the same handle numbers and writes the edges back.
 */
#include "forms/model/wnd_obj.h"

#include <cassert>
#include <new>
#include <typeinfo>

#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CWndObj, CObject, VERSIONABLE_SCHEMA | 2002)

void CWndObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom << m_style;
  } else {
    ar >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom >> m_style;
    // Whoever made the bytes (a document, a file, another program's clipboard), the
    // designer's arithmetic on the rectangle must stay within 32 bits.
    m_rect = BoundRect(m_rect);
  }
}

std::unique_ptr<CWndObj> CWndObj::Clone() const {
  try {
    // Every design class registers its runtime class, so creating by class gives an
    // object of the same class; CopyFrom then brings over the fields of each level.
    std::unique_ptr<CObject> created = GetRuntimeClass()->CreateObject();
    auto* copy = DynamicDowncast<CWndObj>(created.get());
    if (!copy) return nullptr;
    // Ownership passes from the CObject pointer to result; without the release both would delete
    // the object.
    created.release();
    std::unique_ptr<CWndObj> result(copy);
    [[maybe_unused]] const CWndObj& made = *result;
    assert(typeid(made) == typeid(*this) && "a design class must declare its own runtime class");
    result->CopyFrom(this);
    return result;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A null src leaves the object unchanged.
void CWndObj::CopyFrom(const CWndObj* src) {
  if (!src) return;
  m_rect = src->m_rect;
  m_style = src->m_style;
}

void CWndObj::SetRect(int left, int top, int right, int bottom) { m_rect.SetRect(left, top, right, bottom); }

CPoint CWndObj::GetHandlePoint(int handle, BOOL* valid) const {
  const CRect& r = m_rect;
  // Half the width is added to the left edge, which also works on a rectangle drawn backwards:
  // left 21, right 10 gives 21 - 5 = 16.
  const int cx = r.left + (r.right - r.left) / 2;
  const int cy = r.top + (r.bottom - r.top) / 2;
  if (valid) *valid = TRUE;
  switch (handle) {
    case 1: return CPoint(r.left, r.top);
    case 2: return CPoint(r.left, cy);
    case 3: return CPoint(r.left, r.bottom);
    case 4: return CPoint(cx, r.bottom);
    case 5: return CPoint(r.right, r.bottom);
    case 6: return CPoint(r.right, cy);
    case 7: return CPoint(r.right, r.top);
    case 8: return CPoint(cx, r.top);
    default:
      if (valid) *valid = FALSE;
      return CPoint(0, 0);
  }
}

CRect CWndObj::GetHandleRect(int handle) const {
  BOOL valid = FALSE;
  CPoint p = GetHandlePoint(handle, &valid);
  if (!valid) return CRect();
  return CRect(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
}

int CWndObj::GetHandleCursor(int handle) const {
  switch (handle) {
    case 2:
    case 6: return IDC_SIZEWE;
    case 3:
    case 7: return IDC_SIZENESW;
    case 4:
    case 8: return IDC_SIZENS;
    default: return IDC_SIZENWSE;
  }
}

// An edge may be dragged past its opposite, leaving left greater than right; nothing is swapped
// here, so the handle keeps its edge during the drag.
void CWndObj::MoveHandleTo(int handle, int x, int y) {
  CRect& r = m_rect;
  switch (handle) {
    case 2: r.left = x; break;
    case 3:
      r.left = x;
      r.bottom = y;
      break;
    case 4: r.bottom = y; break;
    case 5:
      r.right = x;
      r.bottom = y;
      break;
    case 6: r.right = x; break;
    case 7:
      r.right = x;
      r.top = y;
      break;
    case 8: r.top = y; break;
    default:
      r.left = x;
      r.top = y;
      break;  // handle 1 and any unknown number
  }
}

BOOL CWndObj::Intersects(const CRect& r) const {
  CRect bound = GetBoundRect().Normalized();
  // An empty rectangle intersects nothing, so a flat line from (10, 5) to (50, 5) is tested as 10,
  // 5, 50, 6. Only the local copy grows.
  if (bound.Width() == 0) bound.right = bound.left + 1;
  if (bound.Height() == 0) bound.bottom = bound.top + 1;
  CRect overlap;
  return overlap.IntersectRect(bound, r.Normalized()) ? TRUE : FALSE;
}

int CWndObj::HitTest(const CPoint& pt) const {
  const int count = GetHandleCount();
  // Squares overlap on a small object, and the ascending order then decides. A point inside the
  // object but off every square gives 0.
  for (int handle = 1; handle <= count; ++handle) {
    CRect square = GetHandleRect(handle);
    if (!square.IsRectEmpty() && square.PtInRect(pt)) return handle;
  }
  return 0;
}

void CWndObj::MoveBy(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  m_rect.OffsetRect(dx, dy);
  // Shifting the whole rectangle keeps its height: top 3 moved by -8 lands at -5, then moves down
  // 5 to 0.
  if (m_rect.top < 0) m_rect.OffsetRect(0, -m_rect.top);
}
