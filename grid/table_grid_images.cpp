/*
 * Paints the grid cells' icons with QPainter on first use and keeps them in a static list, so
 * later calls paint nothing.
 */
#include "grid/table_grid_images.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 16;

QImage Padlock() {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The shackle above the body.
  p.setPen(QPen(QColor(90, 90, 90), 2));
  p.setBrush(Qt::NoBrush);
  QPainterPath shackle;
  shackle.moveTo(5, 8);
  shackle.lineTo(5, 5);
  // Starts at 180 degrees, the left end, and sweeps clockwise over the top to (11, 5), where the
  // right leg begins.
  shackle.arcTo(QRectF(5, 2, 6, 6), 180, -180);
  shackle.lineTo(11, 8);
  p.drawPath(shackle);
  // The body with its key hole.
  p.setPen(QPen(QColor(120, 80, 0), 1));
  p.setBrush(QColor(230, 180, 40));
  p.drawRoundedRect(QRectF(3.5, 7.5, 9, 7), 1, 1);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(80, 50, 0));
  p.drawEllipse(QRectF(7, 9.5, 2, 2));
  p.drawRect(QRectF(7.5, 11, 1, 2));
  return image;
}

}  // namespace

std::vector<QImage> TableGridImages() {
  static const std::vector<QImage> images{Padlock()};
  return images;
}
