#pragma once
// Painting through a fresh CDC onto a white image, and where it drew, for the drawing tests.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <functional>

#include "controls/metafile_drawing.h"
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

// Paints once, as a window paints, lets the metafile helper finish what that paint asked
// for, and paints again: what a window shows once its pictures have arrived.
inline QImage PaintWhenDrawn(int w, int h, const std::function<void(CDC&)>& draw) {
  Paint(w, h, draw);
  WaitForMetafileDrawings(20000);
  return Paint(w, h, draw);
}

// The bounds of what is not white: [left, right) x [top, bottom).
inline QRect Ink(const QImage& image) {
  int l = image.width(), t = image.height(), r = 0, b = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
      }
  return r > l ? QRect(l, t, r - l, b - t) : QRect();
}

// The working directory of the test program while it lives.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const QString& dir) : m_before(QDir::currentPath()) { QDir::setCurrent(dir); }
  ~ScopedCurrentDir() { QDir::setCurrent(m_before); }
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  QString m_before;
};

// How many pictures the PDF file at `path` holds, as pdfimages lists them (a picture's
// mask of what it leaves transparent not counted apart).
inline int PicturesInPdf(const QString& path) {
  QProcess list;
  list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
  list.waitForFinished(120000);
  int count = 0;
  for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split('\n'))
    count += line.simplified().split(' ').value(2) == QStringLiteral("image");
  return count;
}
