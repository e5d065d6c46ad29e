/*
 * Gives text measurement a one-pixel image to paint on, set to the widget's resolution, since font
 * metrics depend on resolution and not on image size.
 */
#include "platform/ui/measure_dc.h"

#include <QPainter>
#include <QWidget>

namespace measure_dc_detail {

CMeasureDevice::CMeasureDevice(const QWidget* widget) : m_measureImage(1, 1, QImage::Format_ARGB32_Premultiplied) {
  if (widget) {
    // Dots per inch become dots per metre, rounded: 96 / 0.0254 + 0.5 gives 3780.
    m_measureImage.setDotsPerMeterX(static_cast<int>(widget->logicalDpiX() / 0.0254 + 0.5));
    m_measureImage.setDotsPerMeterY(static_cast<int>(widget->logicalDpiY() / 0.0254 + 0.5));
  }
  m_measurePainter = std::make_unique<QPainter>(&m_measureImage);
}

CMeasureDevice::~CMeasureDevice() = default;

}  // namespace measure_dc_detail

CMeasureDC::CMeasureDC(const QWidget* widget) : CMeasureDevice(widget), CDC(m_measurePainter.get()) {}
