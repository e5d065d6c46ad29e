/*
 * Turns the designer's commands into changes on the objects of a design, working through
 * m_selection, a list of raw pointers to objects the design owns. A typical command reads the
 * selection, moves or resizes the objects or reorders the design's array, and calls
 * InvalidateObject so that a derived window can repaint. Commands that can be undone also hand
 * m_undo the affected objects with their offsets, rectangles or ownership, some before the change
 * and some after it. Since both the selection and the undo lists refer to objects by pointer, they
 * are emptied whenever the design is switched or its objects are discarded wholesale.
 */
#include "forms/model/design_canvas.h"

#include <algorithm>

#include "forms/model/system_look.h"
#include "forms/model/wnd_design_data.h"

CWndDesignCanvas::CWndDesignCanvas() : m_undo(this) {}

CWndDesignCanvas::~CWndDesignCanvas() = default;

// The selection is dropped without repainting, because its pointers belong to the previous design,
// whose objects may already be gone.
void CWndDesignCanvas::SetDesign(CWndDesignData* design) {
  m_selection.clear();
  m_undo.ClearUndoList();
  m_undo.ClearRedoList();
  m_design = design;
}

// ---- selection -----------------------------------------------------------------------------

void CWndDesignCanvas::ClearSelection(bool repaint) {
  if (repaint) {
    // Still selected while repainted, so the areas include the handles.
    for (CWndObj* obj : m_selection) InvalidateObject(obj, FALSE);
  }
  m_selection.clear();
}

// The clearing comes before the null test, so Select(nullptr, FALSE) is the way to empty the
// selection with a repaint; DuplicateSelection and InsertObjects use it like that.
BOOL CWndDesignCanvas::Select(CWndObj* obj, BOOL add) {
  if (!add) ClearSelection(true);
  if (!obj) return FALSE;
  if (IsSelected(obj)) return TRUE;
  m_selection.push_back(obj);
  ShowTracker(obj);
  return TRUE;
}

BOOL CWndDesignCanvas::IsSelected(const CWndObj* obj) const {
  if (!obj) return FALSE;
  return std::find(m_selection.begin(), m_selection.end(), obj) != m_selection.end() ? TRUE : FALSE;
}

void CWndDesignCanvas::Deselect(CWndObj* obj) {
  auto it = std::find(m_selection.begin(), m_selection.end(), obj);
  if (it == m_selection.end()) return;
  // Must precede the erase: while the object still counts as selected, the repainted area includes
  // its handles.
  InvalidateObject(obj, FALSE);
  m_selection.erase(it);
}

void CWndDesignCanvas::SelectInRect(const CRect& rect, BOOL add) {
  if (!add) ClearSelection(true);
  if (!m_design) return;
  for (int i = 0; i < m_design->GetObjectCount(); ++i) {
    CWndObj* obj = m_design->GetItem(i);
    if (obj->Intersects(rect)) Select(obj, TRUE);
  }
}

// Nothing is cleared first, so objects already selected keep their places and the primary
// selection stays the same.
void CWndDesignCanvas::SelectAll() {
  if (!m_design) return;
  for (int i = 0; i < m_design->GetObjectCount(); ++i) Select(m_design->GetItem(i), TRUE);
}

// Null entries and duplicates in the list are skipped, so the selection holds an object at most
// once. New entries are repainted with their handles through InvalidateObject instead of going
// through ShowTracker.
void CWndDesignCanvas::ReplaceSelection(const CWndObjList& objects) {
  ClearSelection(true);
  for (CWndObj* obj : objects) {
    if (!obj || IsSelected(obj)) continue;
    m_selection.push_back(obj);
    InvalidateObject(obj, TRUE);
  }
}

// Searches in selection order, not drawing order: where two selected objects overlap, the one
// selected earlier wins. PtInRect leaves out the right and bottom edges.
CWndObj* CWndDesignCanvas::SelectedObjectAt(const CPoint& pt) const {
  for (CWndObj* obj : m_selection) {
    if (obj->GetBoundRect().PtInRect(pt)) return obj;
  }
  return nullptr;
}

CWndObj* CWndDesignCanvas::ObjectAt(const CPoint& pt) const {
  if (!m_design) return nullptr;
  // Intersects takes a rectangle, so the point becomes a one-pixel square: (10, 20) gives 10, 20,
  // 11, 21.
  const CRect pixel(pt.x, pt.y, pt.x + 1, pt.y + 1);
  for (int i = m_design->GetObjectCount() - 1; i >= 0; --i) {
    CWndObj* obj = m_design->GetItem(i);
    if (obj->Intersects(pixel)) return obj;
  }
  return nullptr;
}

// ---- editing -------------------------------------------------------------------------------

void CWndDesignCanvas::DuplicateSelection() {
  if (!m_design) return;
  // The clones are gathered in a separate list because Select appends to m_selection, which must
  // not grow while the loop below runs over it.
  CWndObjList clones;
  for (CWndObj* obj : m_selection) {
    std::unique_ptr<CWndObj> clone = obj->Clone();
    if (!clone) continue;
    // The raw pointer has to be taken before the move hands ownership to the design.
    clones.push_back(clone.get());
    m_design->AddObject(std::move(clone));
  }
  Select(nullptr, FALSE);
  for (CWndObj* clone : clones) Select(clone, TRUE);
}

void CWndDesignCanvas::DeleteSelection() {
  if (!m_design || m_selection.empty()) return;
  // Recorded while the objects are still in the design; the returned action then receives them one
  // by one in the loop. If it is null, each removed object is destroyed at the end of its pass, so
  // m_selection must not be used again before it is cleared.
  CWndAddRemoveAction* removal = m_undo.RecordAddRemove(kRecordEdit, m_selection, FALSE);
  for (CWndObj* obj : m_selection) {
    InvalidateObject(obj, FALSE);
    std::unique_ptr<CWndObj> removed = m_design->RemoveObject(obj);
    // The removal keeps the object so that undo can put it back.
    if (removal) removal->AdoptObject(std::move(removed));
  }
  m_selection.clear();
}

// A zero shift still repaints the object once, which AlignEdges relies on for nothing more than a
// refresh of objects already in line. For a real shift the area is repainted before and after,
// covering the old and the new place.
void CWndDesignCanvas::MoveObject(CWndObj* obj, int dx, int dy) {
  if (!obj) return;
  InvalidateObject(obj, FALSE);
  if (dx == 0 && dy == 0) return;
  obj->MoveBy(dx, dy);
  InvalidateObject(obj, FALSE);
}

void CWndDesignCanvas::MoveObjectsBy(const CWndObjList& objects, int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (CWndObj* obj : objects) MoveObject(obj, dx, dy);
}

void CWndDesignCanvas::NudgeSelection(int dx, int dy) {
  if (m_selection.empty()) return;
  // RecordMove gets the reverse of the move: a nudge by (5, 0) is recorded as (-5, 0).
  // RecordOffsets, used by the layout commands, is given offsets in the direction they were
  // applied.
  m_undo.RecordMove(kRecordEdit, m_selection, -dx, -dy);
  MoveObjectsBy(m_selection, dx, dy);
}

void CWndDesignCanvas::InsertObjects(std::vector<std::unique_ptr<CWndObj>> objects) {
  if (!m_design) return;
  // Emptying the selection first means that after the loop it holds exactly the inserted objects,
  // which is the list RecordAddRemove receives below.
  Select(nullptr, FALSE);
  for (auto& obj : objects) {
    if (!obj) continue;
    CWndObj* inserted = obj.get();
    m_design->AddObject(std::move(obj));
    m_selection.push_back(inserted);
    InvalidateObject(inserted, TRUE);
  }
  m_undo.RecordAddRemove(kRecordEdit, m_selection, TRUE);
}

void CWndDesignCanvas::DeleteAllObjects() {
  // The pointers are dropped before the objects they refer to are deleted. This also happens when
  // there is no design.
  ForgetObjects();
  if (m_design) m_design->DeleteAllObjects();
}

void CWndDesignCanvas::ForgetObjects() {
  m_selection.clear();
  m_undo.ClearUndoList();
  m_undo.ClearRedoList();
}

// ---- layout --------------------------------------------------------------------------------

namespace {
enum Side { kLeft, kRight, kTop, kBottom };

// `wanted` limited so that edges at `a` and `b` stay within the coordinates a design
// keeps (an object already beyond them is moved no further out).
int BoundedShift(LONG a, LONG b, LONGLONG wanted) {
  // `least` is never above 0 and `most` never below it, so the clamp has a valid range and staying
  // put is always allowed. If the limit were 1000, edges at 900 and 950 with 200 wanted would give
  // a `most` of 50 and a shift of 50; with an edge at 1100, `most` would be 0.
  const LONGLONG least = std::min<LONGLONG>(0, -static_cast<LONGLONG>(kMaxStoredCoordinate) - std::min(a, b));
  const LONGLONG most = std::max<LONGLONG>(0, static_cast<LONGLONG>(kMaxStoredCoordinate) - std::max(a, b));
  return static_cast<int>(std::clamp(wanted, least, most));
}
}  // namespace

void CWndDesignCanvas::AlignEdges(int side) {
  if (m_selection.empty()) return;
  // The reference is the outermost edge among the selected objects.
  int target = 0;
  for (std::size_t i = 0; i < m_selection.size(); ++i) {
    const CRect r = m_selection[i]->GetBoundRect();
    const int edge = side == kLeft ? r.left : side == kRight ? r.right : side == kTop ? r.top : r.bottom;
    // The first object seeds the target. Starting from 0 instead would pull left edges of 30 and
    // 10 to 0 rather than to 10.
    if (i == 0) {
      target = edge;
    } else {
      target = (side == kLeft || side == kTop) ? std::min(target, edge) : std::max(target, edge);
    }
  }
  if (side == kRight || side == kBottom) target = std::max(target, 0);
  // One offset per object, in selection order, since RecordOffsets gets the two lists side by
  // side. Left edges at 30, 10 and 50 give a target of 10 and offsets of -20, 0 and -40.
  std::vector<CPoint> offsets;
  for (CWndObj* obj : m_selection) {
    const CRect r = obj->GetBoundRect();
    CPoint d(0, 0);
    if (side == kLeft) d.x = target - r.left;
    if (side == kRight) d.x = target - r.right;
    if (side == kTop) d.y = target - r.top;
    if (side == kBottom) d.y = target - r.bottom;
    MoveObject(obj, d.x, d.y);
    offsets.push_back(d);
  }
  m_undo.RecordOffsets(kRecordEdit, m_selection, offsets);
}

void CWndDesignCanvas::AlignLeft() { AlignEdges(kLeft); }
void CWndDesignCanvas::AlignRight() { AlignEdges(kRight); }
void CWndDesignCanvas::AlignTop() { AlignEdges(kTop); }
void CWndDesignCanvas::AlignBottom() { AlignEdges(kBottom); }

CRect CWndDesignCanvas::GetSelectionBounds() const {
  CRect bounds;
  for (std::size_t i = 0; i < m_selection.size(); ++i) {
    CRect r = m_selection[i]->GetBoundRect();
    if (i == 0) {
      // Without this a line without width or height, selected first, would count as empty in
      // UnionRect and drop out of the bounds. A vertical line at x = 40 becomes 40 to 41.
      if (r.right - r.left < 1) r.right = r.left + 1;
      if (r.bottom - r.top < 1) r.bottom = r.top + 1;
      bounds = r;
    } else {
      // As the platform unites rectangles: an empty (or inverted) one adds nothing.
      CRect united;
      united.UnionRect(bounds, r);
      bounds = united;
    }
  }
  return bounds;
}

void CWndDesignCanvas::CenterHorizontally() {
  if (!m_design || m_selection.empty()) return;
  const CRect bounds = GetSelectionBounds();
  // One shift for the whole group keeps the objects' relative positions. In a design 400 wide,
  // bounds from 50 to 150 give 200 - 100 = 100.
  const int dx = m_design->m_width / 2 - (bounds.left + bounds.right) / 2;
  std::vector<CPoint> offsets;
  for (CWndObj* obj : m_selection) {
    MoveObject(obj, dx, 0);
    offsets.emplace_back(dx, 0);
  }
  m_undo.RecordOffsets(kRecordEdit, m_selection, offsets);
}

void CWndDesignCanvas::CenterVertically() {
  if (!m_design || m_selection.empty()) return;
  const CRect bounds = GetSelectionBounds();
  // With a height of 300 and a caption of 23, the middle lies at (300 - 23 - 3) / 2 = 137; bounds
  // from 20 to 60 then move down by 97.
  const int dy =
      (m_design->m_height - GetWndSystemLook().captionHeight - 3) / 2 - (bounds.top + bounds.bottom) / 2;
  std::vector<CPoint> offsets;
  for (CWndObj* obj : m_selection) {
    MoveObject(obj, 0, dy);
    offsets.emplace_back(0, dy);
  }
  m_undo.RecordOffsets(kRecordEdit, m_selection, offsets);
}

void CWndDesignCanvas::MakeSame(bool widths, bool heights) {
  if (m_selection.empty()) return;
  // Must come before the loop that resizes: the call passes no rectangles, only the objects, which
  // still have their old ones here.
  m_undo.RecordRects(kRecordEdit, m_selection);
  int smallestW = 99999, largestW = -99999, smallestH = 99999, largestH = -99999;
  for (CWndObj* obj : m_selection) {
    const CRect r = obj->GetBoundRect();
    smallestW = std::min(smallestW, static_cast<int>(r.right - r.left));
    largestW = std::max(largestW, static_cast<int>(r.right - r.left));
    smallestH = std::min(smallestH, static_cast<int>(r.bottom - r.top));
    largestH = std::max(largestH, static_cast<int>(r.bottom - r.top));
  }
  // Half the common size: the mean of the extremes, halved, so every object keeps its
  // centre and the size is even.
  const int halfW = ((smallestW + largestW) / 2) / 2;
  const int halfH = ((smallestH + largestH) / 2) / 2;
  for (CWndObj* obj : m_selection) {
    InvalidateObject(obj, FALSE);
    CRect r = obj->GetRect();
    if (widths) {
      const int c = (r.left + r.right) / 2;
      r.left = c - halfW;
      r.right = c + halfW;
    }
    if (heights) {
      const int c = (r.top + r.bottom) / 2;
      r.top = c - halfH;
      r.bottom = c + halfH;
    }
    obj->SetRect(r.left, r.top, r.right, r.bottom);
    obj->NormalizeRect();
    InvalidateObject(obj, FALSE);
  }
}

void CWndDesignCanvas::MakeSameWidth() { MakeSame(true, false); }
void CWndDesignCanvas::MakeSameHeight() { MakeSame(false, true); }
void CWndDesignCanvas::MakeSameSize() { MakeSame(true, true); }

void CWndDesignCanvas::SpaceEvenly(bool across) {
  const int n = static_cast<int>(m_selection.size());
  // Also keeps the division by n - 1 below from dividing by zero.
  if (n < 2) return;
  auto low = [across](const CWndObj* obj) {
    const CRect r = obj->GetBoundRect();
    return across ? r.left : r.top;
  };
  auto high = [across](const CWndObj* obj) {
    const CRect r = obj->GetBoundRect();
    return across ? r.right : r.bottom;
  };
  // In 64 bits: the extents of many objects add up past 32 bits, however far each lies.
  LONGLONG minLow = low(m_selection.front()), maxHigh = high(m_selection.front()), sum = 0;
  for (CWndObj* obj : m_selection) {
    minLow = std::min<LONGLONG>(minLow, low(obj));
    maxHigh = std::max<LONGLONG>(maxHigh, high(obj));
    sum += static_cast<LONGLONG>(high(obj)) - low(obj);
  }
  // Objects at 0-10, 20-40 and 90-100 span 100 and fill 40, which leaves gaps of 30 and puts the
  // second at 40-60. When the extents exceed the span the gap is negative and the objects overlap:
  // 0-60 and 30-100 give -30.
  const LONGLONG gap = (maxHigh - minLow - sum) / (n - 1);
  // By leading edge; equal edges keep the selection order.
  CWndObjList sorted = m_selection;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const CWndObj* a, const CWndObj* b) { return low(a) < low(b); });
  // The first object in sorted order stays, and its zero entry keeps offsets[i] matched to
  // sorted[i].
  std::vector<CPoint> offsets{CPoint(0, 0)};
  // Has to run in ascending order: each position is worked out from the previous object's trailing
  // edge after that object has been moved.
  for (int i = 1; i < n; ++i) {
    CWndObj* obj = sorted[i];
    const CRect before = obj->GetBoundRect();
    const int shift = BoundedShift(across ? before.left : before.top, across ? before.right : before.bottom,
                                   high(sorted[i - 1]) + gap - low(obj));
    InvalidateObject(obj, FALSE);
    // A plain shift: spacing never pushes an object back below the top edge.
    obj->OffsetRect(across ? shift : 0, across ? 0 : shift);
    InvalidateObject(obj, FALSE);
    const CRect after = obj->GetBoundRect();
    // Measured from the centres before and after, so the record holds the distance the object
    // really moved.
    offsets.emplace_back((after.left + after.right) / 2 - (before.left + before.right) / 2,
                         (after.top + after.bottom) / 2 - (before.top + before.bottom) / 2);
  }
  // Takes `sorted`, not m_selection, because the offsets were built in sorted order.
  m_undo.RecordOffsets(kRecordEdit, sorted, offsets);
}

void CWndDesignCanvas::SpaceEvenlyAcross() { SpaceEvenly(true); }
void CWndDesignCanvas::SpaceEvenlyDown() { SpaceEvenly(false); }

// ---- order ---------------------------------------------------------------------------------

void CWndDesignCanvas::MovePrimaryTo(int target) {
  CWndObj* obj = GetPrimarySelection();
  if (!m_design || !obj || m_design->GetObjectCount() < 2) return;
  const int index = m_design->IndexOfObject(obj);
  if (index < 0) return;
  // Lets callers step past either end: BringForward on the last object and SendBackward on the
  // first leave the order as it was.
  target = std::clamp(target, 0, m_design->GetObjectCount() - 1);
  CWndObjList order;
  for (int i = 0; i < m_design->GetObjectCount(); ++i) {
    if (i != index) order.push_back(m_design->GetItem(i));
  }
  // `order` lacks the object at this point, so `target` is its final index, and the largest target
  // inserts at the end. Moving B to 2 in A B C D goes through A C D to A C B D.
  order.insert(order.begin() + target, obj);
  m_design->ReorderObjects(order);
  InvalidateObject(obj, FALSE);
}

void CWndDesignCanvas::BringToFront() {
  if (m_design) MovePrimaryTo(m_design->GetObjectCount() - 1);
}

void CWndDesignCanvas::SendToBack() { MovePrimaryTo(0); }

void CWndDesignCanvas::BringForward() {
  if (m_design) MovePrimaryTo(m_design->IndexOfObject(GetPrimarySelection()) + 1);
}

void CWndDesignCanvas::SendBackward() {
  if (m_design) MovePrimaryTo(m_design->IndexOfObject(GetPrimarySelection()) - 1);
}

// Only two objects change places, while MovePrimaryTo shifts those in between: swapping A with
// index 3 in A B C D gives D B C A.
void CWndDesignCanvas::SwapPrimaryWith(int index) {
  CWndObj* obj = GetPrimarySelection();
  if (!m_design || !obj) return;
  const int own = m_design->IndexOfObject(obj);
  if (own < 0 || index == own || index < 0 || index >= m_design->GetObjectCount()) return;
  CWndObjList order;
  for (int i = 0; i < m_design->GetObjectCount(); ++i) order.push_back(m_design->GetItem(i));
  std::swap(order[own], order[index]);
  m_design->ReorderObjects(order);
}

BOOL CWndDesignCanvas::SetObjectOrder(const CWndObjList& order) {
  return m_design ? m_design->ReorderObjects(order) : FALSE;
}

// ---- font ----------------------------------------------------------------------------------

template <class Change>
void CWndDesignCanvas::ChangeFont(Change change) {
  CWndObj* obj = GetPrimarySelection();
  if (!obj) return;
  change(obj);
  OnFontChanged(obj);
  InvalidateObject(obj, FALSE);
}

void CWndDesignCanvas::SetFontFace(const CString& face) {
  ChangeFont([&face](CWndObj* obj) { obj->SetFontName(face); });
}

void CWndDesignCanvas::GrowFont() {
  // The cap applies to the result, so 127 becomes 128; ShrinkFont likewise takes 6 to 5.
  ChangeFont([](CWndObj* obj) { obj->SetFontSize(std::min(obj->GetFontSize() + 2, 128)); });
}

void CWndDesignCanvas::ShrinkFont() {
  ChangeFont([](CWndObj* obj) { obj->SetFontSize(std::max(obj->GetFontSize() - 2, 5)); });
}

void CWndDesignCanvas::ToggleBold() {
  // Any weight other than 400 goes back to 400, so 300 becomes 400 and needs a second toggle to
  // reach 700.
  ChangeFont([](CWndObj* obj) { obj->SetFontWeight(obj->GetFontWeight() == 400 ? 700 : 400); });
}

void CWndDesignCanvas::ToggleItalic() {
  ChangeFont([](CWndObj* obj) { obj->SetFontItalic(obj->GetFontItalic() ? FALSE : TRUE); });
}

void CWndDesignCanvas::ToggleUnderline() {
  ChangeFont([](CWndObj* obj) { obj->SetFontUnderline(obj->GetFontUnderline() ? FALSE : TRUE); });
}

void CWndDesignCanvas::SetFontColor(COLORREF color) {
  ChangeFont([color](CWndObj* obj) { obj->SetTextColor(color); });
}
