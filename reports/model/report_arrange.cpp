/*
 * Applies one command to a whole selection, mostly in two passes: the first measures bound
 * rectangles, the second moves or resizes each object towards the result. Differences and sums of
 * coordinates are taken in 64 bits and narrowed through SaturateInt. Stacking order works on a
 * single object instead and depends on its parent being a band, where index 0 is the bottom and
 * the last index the top.
 */
#include "reports/model/report_arrange.h"

#include <algorithm>

#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"

void AlignEdges(CReportCanvas& canvas, const std::vector<CReportObj*>& selection, ReportEdge edge) {
  if (selection.empty()) return;
  auto edgeOf = [edge](const CReportObj* obj) {
    CRect r = obj->GetBoundRect();
    switch (edge) {
      case ReportEdge::left: return r.left;
      case ReportEdge::right: return r.right;
      case ReportEdge::top: return r.top;
      default: return r.bottom;
    }
  };
  // Starts from a real edge, because zero would win over positive left edges. Left edges 30, 10
  // and 50 give target 10 and moves of -20, 0 and -40; a locked object's edge counts too.
  LONG target = edgeOf(selection.front());
  for (const CReportObj* obj : selection) {
    target = (edge == ReportEdge::left || edge == ReportEdge::top) ? std::min(target, edgeOf(obj))
                                                                   : std::max(target, edgeOf(obj));
  }
  const bool horizontal = edge == ReportEdge::left || edge == ReportEdge::right;
  for (CReportObj* obj : selection) {
    const int d = SaturateInt(static_cast<LONGLONG>(target) - edgeOf(obj));
    obj->MoveBy(canvas, horizontal ? d : 0, horizontal ? 0 : d);
  }
}

void CenterOnPage(CReportCanvas& canvas, const std::vector<CReportObj*>& selection, const CReporterData& report) {
  if (selection.empty()) return;
  CRect bounds = selection.front()->GetBoundRect().Normalized();
  for (const CReportObj* obj : selection) {
    CRect r = obj->GetBoundRect().Normalized();
    bounds = CRect(std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                   std::max(bounds.bottom, r.bottom));
  }
  // With a printable width of 1900 the middle is 950 plus the label width. A group from 100 to 300
  // has its own middle at 200, and one dx for all keeps the spacing inside the group.
  const LONGLONG middle = static_cast<LONGLONG>(report.GetPrintableWidth()) / 2 + kReportLabelWidth;
  const int dx = SaturateInt(middle - (static_cast<LONGLONG>(bounds.left) + bounds.right) / 2);
  for (CReportObj* obj : selection) obj->MoveBy(canvas, dx, 0);
}

void MakeSameSize(CReportCanvas& canvas, const std::vector<CReportObj*>& selection, bool width, bool height) {
  if (selection.empty()) return;
  LONGLONG widest = 0, narrowest = 0, highest = 0, lowest = 0;
  bool first = true;
  for (const CReportObj* obj : selection) {
    CRect r = obj->GetBoundRect().Normalized();
    LONGLONG w = r.Width(), h = r.Height();
    widest = first ? w : std::max(widest, w);
    narrowest = first ? w : std::min(narrowest, w);
    highest = first ? h : std::max(highest, h);
    lowest = first ? h : std::min(lowest, h);
    first = false;
  }
  // The mean of the two extremes, not of all sizes: widths 100, 200 and 600 give 350.
  const LONGLONG W = (widest + narrowest) / 2, H = (highest + lowest) / 2;
  for (CReportObj* obj : selection) {
    obj->Invalidate(canvas, false);
    // A copy, since r below refers to the stored rectangle and RectChanged needs the values from
    // before.
    const CRect old = obj->GetRect();
    CRect& r = obj->MutableRect();
    // A line keeps its direction: its start stays the start.
    if (width) {
      const bool reversed = r.left > r.right;
      const LONGLONG c = (static_cast<LONGLONG>(r.left) + r.right) / 2;
      r.left = SaturateInt(c - W / 2);
      r.right = SaturateInt(c + W / 2);
      if (reversed) std::swap(r.left, r.right);
    }
    if (height) {
      const bool reversed = r.top > r.bottom;
      const LONGLONG c = (static_cast<LONGLONG>(r.top) + r.bottom) / 2;
      r.top = SaturateInt(c - H / 2);
      r.bottom = SaturateInt(c + H / 2);
      if (reversed) std::swap(r.top, r.bottom);
    }
    obj->RectChanged(canvas, old);
    obj->Invalidate(canvas, false);
  }
}

void SpaceEvenly(CReportCanvas& canvas, const std::vector<CReportObj*>& selection, bool horizontal) {
  if (selection.size() < 3) return;
  std::vector<CReportObj*> ordered = selection;
  auto lo = [horizontal](const CReportObj* o) {
    CRect r = o->GetBoundRect().Normalized();
    return horizontal ? r.left : r.top;
  };
  auto hi = [horizontal](const CReportObj* o) {
    CRect r = o->GetBoundRect().Normalized();
    return horizontal ? r.right : r.bottom;
  };
  // Objects with equal edges keep their selection order.
  std::stable_sort(ordered.begin(), ordered.end(), [&](const CReportObj* a, const CReportObj* b) { return lo(a) < lo(b); });
  LONGLONG start = lo(ordered.front()), end = hi(ordered.front()), sizes = 0;
  for (const CReportObj* o : ordered) {
    start = std::min<LONGLONG>(start, lo(o));
    // The object that starts last need not reach furthest, so the end is searched for over all of
    // them.
    end = std::max<LONGLONG>(end, hi(o));
    sizes += static_cast<LONGLONG>(hi(o)) - lo(o);
  }
  // Spans 0-100, 120-220 and 400-500 give (500 - 300) / 2 = 100, which moves the second to 200-300
  // and leaves the third. Overlapping objects can make the gap negative.
  const LONGLONG gap = (end - start - sizes) / static_cast<LONGLONG>(ordered.size() - 1);
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    // Reads the previous object's edge after its move, so the loop must run in order.
    const LONGLONG wanted = hi(ordered[i - 1]) + gap;
    const int d = SaturateInt(wanted - lo(ordered[i]));
    ordered[i]->Invalidate(canvas, false);
    ordered[i]->OffsetPosition(horizontal ? d : 0, horizontal ? 0 : d);
    ordered[i]->Invalidate(canvas, false);
  }
}

bool CanChangeOrder(const CReportObj* object, ReportOrder order) {
  const CReportRgn* band = object ? DynamicDowncast<CReportRgn>(object->GetParent()) : nullptr;
  if (!band) return false;
  if (order == ReportOrder::toTop || order == ReportOrder::forward) return !band->IsLastObject(object);
  return !band->IsFirstObject(object);
}

bool ChangeOrder(CReportCanvas& canvas, CReportObj* object, ReportOrder order) {
  if (!CanChangeOrder(object, order)) return false;
  // CanChangeOrder has already ruled out a null object and a parent that isn't a band.
  auto* band = DynamicDowncast<CReportRgn>(object->GetParent());
  int index = band->IndexOfObject(object);
  int last = band->GetObjectCount() - 1;
  switch (order) {
    case ReportOrder::toTop: index = last; break;
    case ReportOrder::toBottom: index = 0; break;
    case ReportOrder::forward: index = std::min(index + 1, last); break;
    case ReportOrder::backward: index = std::max(index - 1, 0); break;
  }
  band->MoveObjectTo(object, index);
  object->Invalidate(canvas, false);
  return true;
}

void ToggleLock(const std::vector<CReportObj*>& selection) {
  if (selection.empty()) return;
  // One value for all, so a mixed selection ends up uniform: flags 1, 0, 0 all become 0.
  const int locked = selection.front()->IsLocked() ? 0 : 1;
  for (CReportObj* obj : selection) obj->SetLocked(locked);
}
