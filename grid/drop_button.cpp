/*
 * Splits a cell's rectangle into text and drop button, then paints the button from that same
 * result.
 */
#include "grid/drop_button.h"

#include "grid/grid_ctrl.h"
#include "platform/ui/dc.h"
#include "platform/ui/system_metrics.h"

DropButtonPlace PlaceDropButton(const CGridCtrl* grid, int row, int col, const CRect& rect, bool editing,
                                bool focused) {
  DropButtonPlace place;
  place.text = rect;
  const int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
  if (grid == nullptr || !grid->IsCellEditable(row, col) || editing || rect.Width() < w - 1 ||
      rect.Height() < h - 1)
    return place;
  // With a scroll bar of 17 by 17 and a cell from x 0 to 100, the button runs from x 84 to 100.
  place.button = CRect(rect.right - w + 1, rect.top, rect.right, rect.top + h - 1);
  if (focused) {
    place.text.right = place.button.left;
    place.draw = true;
  }
  return place;
}

bool StartedOnDropButton(const CPoint& point, const CRect& rect) {
  // In a cell 10 wide the limit is 10 - 17 = -7, so without the first test a key's negative x
  // could pass.
  return point.x >= 0 && point.x >= rect.Width() - GetSystemMetrics(SM_CXVSCROLL);
}

void DrawDropButton(CDC* dc, const DropButtonPlace& place) {
  if (!place.draw) return;
  CRect button = place.button;
  dc->DrawFrameControl(&button, DFC_SCROLL, DFCS_SCROLLDOWN);
}
