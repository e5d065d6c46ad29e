#pragma once
// CMemDC: a DC that draws off-screen into a bitmap the size of the target's clip box and
// copies the result to the same place of the target when it goes away, so a window
// repaints in one piece. Drawing uses the target's logical coordinates. The bitmap is not
// cleared: the caller paints every pixel of the clip box. On a printing DC the memory DC
// draws straight on the target (nothing is copied at the end).
//
// CMeasureDC: a DC for measuring text as a widget shows it (its font resolution),
// outside a paint event; what is drawn on it is not shown.

#include <QImage>
#include <memory>

#include "platform/ui/dc.h"

class QWidget;

namespace mem_dc_detail {
// The off-screen bitmap and its painter. A base of CMemDC listed before CDC, so it
// exists before the CDC part is built and copies back after the CDC part has restored
// the painter.
struct CBuffer {
  explicit CBuffer(CDC* target);
  ~CBuffer();
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;

  CDC* m_target;
  CRect m_clip;        // the target's clip box, logical units
  bool m_offscreen;    // false: drawing goes straight to the target
  QImage m_image;
  std::unique_ptr<QPainter> m_painter;
  QPainter* Painter() const;
};
}  // namespace mem_dc_detail

class CMemDC : private mem_dc_detail::CBuffer, public CDC {
 public:
  // `target` (not owned) must outlive the memory DC.
  explicit CMemDC(CDC* target);
  // Whether drawing goes to the off-screen bitmap (false on a printing target).
  bool IsOffscreen() const { return m_offscreen; }
};

namespace mem_dc_detail {
struct CMeasureDevice {
  explicit CMeasureDevice(const QWidget* widget);
  ~CMeasureDevice();
  QImage m_measureImage;
  std::unique_ptr<QPainter> m_measurePainter;
};
}  // namespace mem_dc_detail

class CMeasureDC : private mem_dc_detail::CMeasureDevice, public CDC {
 public:
  // Measures at `widget`'s font resolution (the screen's without a widget).
  explicit CMeasureDC(const QWidget* widget = nullptr);
};
