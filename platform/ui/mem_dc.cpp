/*
 * Draws through an offscreen image and copies it to the target in one step when the buffer is
 * destroyed. A printing target gets no image: the painter handed out is then the target's own. The
 * target and its painter must therefore stay alive until the buffer is gone.
 */
#include "platform/ui/mem_dc.h"

#include <QPainter>
#include <QWidget>

namespace mem_dc_detail {

CBuffer::CBuffer(CDC* target) : m_target(target), m_offscreen(!target->IsPrinting()) {
  if (!m_offscreen) return;
  target->GetClipBox(&m_clip);
  const QPaintDevice* device = target->GetPainter()->device();
  const qreal ratio = device->devicePixelRatioF();
  // An empty clip box still gets one pixel, because QPainter cannot paint on a null image.
  const int w = std::max<LONG>(1, m_clip.Width()), h = std::max<LONG>(1, m_clip.Height());
  // Sized in device pixels: a width of 101 at ratio 1.5 gives 152.
  m_image = QImage(static_cast<int>(w * ratio + 0.5), static_cast<int>(h * ratio + 0.5),
                   QImage::Format_ARGB32_Premultiplied);
  m_image.setDevicePixelRatio(ratio);
  m_image.setDotsPerMeterX(static_cast<int>(device->logicalDpiX() / 0.0254 + 0.5));
  m_image.setDotsPerMeterY(static_cast<int>(device->logicalDpiY() / 0.0254 + 0.5));
  m_painter = std::make_unique<QPainter>(&m_image);
}

CBuffer::~CBuffer() {
  if (!m_offscreen) return;
  // Painting has to end before the image is drawn onto the target.
  m_painter->end();
  m_target->GetPainter()->drawImage(QPoint(m_clip.left, m_clip.top), m_image);
}

QPainter* CBuffer::Painter() const { return m_offscreen ? m_painter.get() : m_target->GetPainter(); }

CMeasureDevice::CMeasureDevice(const QWidget* widget) : m_measureImage(1, 1, QImage::Format_ARGB32_Premultiplied) {
  if (widget) {
    m_measureImage.setDotsPerMeterX(static_cast<int>(widget->logicalDpiX() / 0.0254 + 0.5));
    m_measureImage.setDotsPerMeterY(static_cast<int>(widget->logicalDpiY() / 0.0254 + 0.5));
  }
  m_measurePainter = std::make_unique<QPainter>(&m_measureImage);
}

CMeasureDevice::~CMeasureDevice() = default;

}  // namespace mem_dc_detail

// CDC takes its painter from CBuffer, so the CBuffer base has to be built first.
CMemDC::CMemDC(CDC* target) : CBuffer(target), CDC(CBuffer::Painter()) {
  SetPrinting(target->IsPrinting());
  // With a clip corner of (40, 20), the target's point (50, 30) lands at (10, 10) in the image.
  if (!m_offscreen) return;
  // Logical coordinates are the target's: the clip box's corner is the bitmap's origin.
  SetWindowOrg(m_clip.left, m_clip.top);
}

CMeasureDC::CMeasureDC(const QWidget* widget) : CMeasureDevice(widget), CDC(m_measurePainter.get()) {}
