/*
 * Paints a database cylinder at three pixel sizes and gathers them in one QIcon, so Qt can choose
 * a drawn size near the one it needs.
 */
#include "compact/sorvent_icon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal margin = size / 8.0;
  const qreal width = size - 2 * margin;
  const qreal lid = size / 4.0;
  QRectF body(margin, margin + lid / 2, width, size - 2 * margin - lid);
  p.setPen(QPen(QColor(0, 51, 128), size / 16.0));
  p.setBrush(QColor(64, 128, 204));
  p.drawRect(body);
  p.drawEllipse(QRectF(margin, body.bottom() - lid / 2, width, lid));
  p.setPen(Qt::NoPen);
  // This hides the lower ellipse's upper arc; the inset of half a pen width spares the side lines.
  p.drawRect(body.adjusted(size / 32.0, 0, -size / 32.0, 0));
  p.setPen(QPen(QColor(0, 51, 128), size / 16.0));
  p.setBrush(QColor(160, 200, 240));
  p.drawEllipse(QRectF(margin, margin, width, lid));
  return pixmap;
}

}  // namespace

QIcon SorventIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(DrawIcon(size));
  return icon;
}
