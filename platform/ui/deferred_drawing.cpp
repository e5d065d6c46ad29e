#include "platform/ui/deferred_drawing.h"

#include <QApplication>
#include <QPainter>
#include <QPaintDevice>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace {

// Windows painted with a stand-in since the last arrival.
std::vector<QPointer<QWidget>>& Noted() {
  static std::vector<QPointer<QWidget>> noted;
  return noted;
}

}  // namespace

CDeferredDrawing* CDeferredDrawing::Instance() {
  static CDeferredDrawing* instance = new CDeferredDrawing;  // lives as long as the program
  return instance;
}

void NoteDeferredDrawing(QPainter* painter) {
  CDeferredDrawing* self = CDeferredDrawing::Instance();
  ++self->m_standIns;
  QPaintDevice* device = painter != nullptr ? painter->device() : nullptr;
  if (device != nullptr && device->devType() == QInternal::Widget) {
    QWidget* widget = static_cast<QWidget*>(device);
    for (const QPointer<QWidget>& noted : Noted())
      if (noted == widget) return;
    Noted().emplace_back(widget);
  } else {
    self->m_everyWindow = true;
  }
}

void DeferredDrawingArrived() {
  CDeferredDrawing* self = CDeferredDrawing::Instance();
  std::vector<QPointer<QWidget>> noted;
  noted.swap(Noted());
  for (const QPointer<QWidget>& widget : noted)
    if (widget) widget->update();
  if (self->m_everyWindow) {
    self->m_everyWindow = false;
    for (QWidget* window : QApplication::topLevelWidgets()) window->update();
  }
  emit self->arrived();
}
