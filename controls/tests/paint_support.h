#pragma once
// Painting through a fresh CDC onto a white image, for the drawing tests.

#include <QImage>
#include <QPainter>
#include <functional>

#include "platform/ui/dc.h"

inline QImage Paint(int w, int h, const std::function<void(CDC&)>& draw) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  {
    CDC dc(&painter);
    draw(dc);
  }
  painter.end();
  return image;
}
