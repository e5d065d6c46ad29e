/*
 * Draws a button from a strip of four images, recoloured for the current palette. LoadBitmap keeps
 * the strip with its own colours, MapImages cuts the recoloured images from it, and paintEvent
 * draws the one CurrentImageIndex picks. A palette change maps the kept strip afresh, because
 * mapped pixels may no longer hold the standard greys.
 */
#include "controls/bitmap_button.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPalette>

CMappedBitmapButton::CMappedBitmapButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(false);
  setFocusPolicy(Qt::StrongFocus);
}

bool CMappedBitmapButton::LoadBitmap(const QImage& strip) {
  if (strip.width() < 4 || strip.height() < 1) return false;
  // MapImages reads each scan line as QRgb values, which needs 32 bits per pixel.
  m_strip = strip.convertToFormat(QImage::Format_RGB32);
  MapImages();
  update();
  return true;
}

bool CMappedBitmapButton::AutoLoad(int controlId, QWidget* parent, const QImage& strip) {
  QWidget* old = parent ? parent->findChild<QWidget*>(QString::number(controlId)) : nullptr;
  if (!old || old == this || !LoadBitmap(strip)) return false;
  QWidget* holder = old->parentWidget();
  setParent(holder);
  setObjectName(old->objectName());
  setToolTip(old->toolTip());
  if (QLayout* layout = holder->layout(); layout != nullptr && layout->indexOf(old) >= 0) {
    // replaceWidget hands back the old layout item, which the caller owns; deleting it leaves the
    // old widget alive.
    delete layout->replaceWidget(old, this);
  } else {
    move(old->pos());
  }
  old->hide();
  if (auto* button = qobject_cast<QAbstractButton*>(old)) {
    // The old button stays, hidden, as the one its owner listens to: a click here is its
    // click, as a control taken over keeps reporting under its id.
    connect(this, &QAbstractButton::clicked, button, &QAbstractButton::clicked);
    // With the name cleared, a lookup by this id finds only the new button.
    button->setObjectName(QString());
  } else {
    old->deleteLater();
  }
  setFixedSize(m_images[0].size());
  show();
  return true;
}

// The standard greys of button bitmaps become the palette's button colours.
void CMappedBitmapButton::MapImages() {
  const QPalette& p = palette();
  const QRgb map[][2] = {{qRgb(0, 0, 0), p.color(QPalette::ButtonText).rgb()},
                         {qRgb(128, 128, 128), p.color(QPalette::Dark).rgb()},
                         {qRgb(192, 192, 192), p.color(QPalette::Button).rgb()},
                         {qRgb(255, 255, 255), p.color(QPalette::Light).rgb()}};
  QImage mapped = m_strip;
  for (int y = 0; y < mapped.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(mapped.scanLine(y));
    for (int x = 0; x < mapped.width(); ++x)
      for (const auto& m : map)
        if ((line[x] & 0xFFFFFF) == (m[0] & 0xFFFFFF)) {
          line[x] = m[1];
          // Stopping here keeps a new colour from being mapped again: black turned into white
          // button text would otherwise match the white row below.
          break;
        }
  }
  const int w = mapped.width() / 4;
  for (int i = 0; i < 4; ++i) m_images[i] = mapped.copy(i * w, 0, w, mapped.height());
}

int CMappedBitmapButton::CurrentImageIndex() const {
  // Pressed is tested first, so a button that also has the focus still looks pressed.
  if (isDown()) return 1;
  if (hasFocus()) return 2;
  if (!isEnabled()) return 3;
  return 0;
}

void CMappedBitmapButton::paintEvent(QPaintEvent* event) {
  if (m_images[0].isNull()) return QToolButton::paintEvent(event);
  QPainter painter(this);
  painter.drawImage(0, 0, m_images[CurrentImageIndex()]);
}

void CMappedBitmapButton::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && !m_strip.isNull()) {
    MapImages();
    update();
  }
}
