#pragma once
// CMeasureDC: a DC for measuring text as a widget shows it (its font resolution),
// outside a paint event; what is drawn on it is not shown.

#include <QImage>
#include <memory>

#include "platform/ui/dc.h"

class QWidget;

namespace measure_dc_detail {
// The image and painter the DC measures on; a base listed before CDC, so that it exists
// before the CDC part is built and ends after it.
struct CMeasureDevice {
  explicit CMeasureDevice(const QWidget* widget);
  ~CMeasureDevice();
  QImage m_measureImage;
  std::unique_ptr<QPainter> m_measurePainter;
};
}  // namespace measure_dc_detail

class CMeasureDC : private measure_dc_detail::CMeasureDevice, public CDC {
 public:
  // Measures at `widget`'s font resolution (the screen's without a widget).
  explicit CMeasureDC(const QWidget* widget = nullptr);
};
