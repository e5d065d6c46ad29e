#pragma once
// What a report object needs of the surface it lies on: the zoom that turns report units
// (0.1 mm) into device pixels, the scroll position, whether an object is selected, and
// where to send invalidations. The design canvas of the report designer implements it;
// a canvas without a window (printing, tests) keeps the no-op defaults.

#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CReportObj;

class CReportCanvas {
 public:
  static constexpr int kScreenZoom = 96;  // dots per inch after construction

  CReportCanvas() = default;
  CReportCanvas(const CReportCanvas&) = delete;
  CReportCanvas& operator=(const CReportCanvas&) = delete;
  virtual ~CReportCanvas() = default;

  // The zoom is the vertical resolution (dots per inch) of the device drawn on. A zoom
  // of zero or less is a programmer error and is ignored.
  int GetZoom() const { return m_zoom; }
  void SetZoom(int dotsPerInch);

  // units x zoom / 254 and pixels x 254 / zoom, rounded to nearest (halves away from zero).
  int ToPixels(int units) const;
  int ToUnits(int pixels) const;
  CPoint ToPixels(const CPoint& p) const { return CPoint(ToPixels(p.x), ToPixels(p.y)); }
  CRect ToPixels(const CRect& r) const {
    return CRect(ToPixels(r.left), ToPixels(r.top), ToPixels(r.right), ToPixels(r.bottom));
  }

  // Scroll positions in pixels.
  virtual CPoint GetScrollPosition() const { return CPoint(); }
  virtual bool IsSelected(const CReportObj* object) const {
    (void)object;
    return false;
  }
  // Marks a rectangle of the window's client area (pixels) for repainting.
  virtual void InvalidateRect(const CRect& clientPixels) { (void)clientPixels; }
  // Marks the whole window for repainting.
  virtual void InvalidateAll() {}
  // The state of the Shift key while the mouse drags.
  virtual bool IsShiftDown() const { return false; }

 private:
  int m_zoom = kScreenZoom;
};
