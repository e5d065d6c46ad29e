// The converter's SVG as the metafile helper draws it (RenderSvgSafely): an href the
// sanitizer keeps is one Qt SVG takes as embedded data, never a file name. Each form an
// href may take is drawn through Qt SVG in a working directory that holds a red picture
// under exactly that name (and the name Qt trims it to): none shows red.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "controls/core/svg_sanitize.h"
#include "controls/emf_render.h"
#include "controls/tests/paint_support.h"

namespace {

QByteArray EmbeddedPictureBytes(QColor colour, const char* format) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

int CountOpaqueNear(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      count += qAlpha(p) > 200 && std::abs(qRed(p) - qRed(colour)) < 40 &&
               std::abs(qGreen(p) - qGreen(colour)) < 40 && std::abs(qBlue(p) - qBlue(colour)) < 40;
    }
  return count;
}

TEST(SafeSvg, NoHrefItKeepsDrawsAFileOfItsName) {
  const QByteArray green = EmbeddedPictureBytes(Qt::green, "PNG").toBase64();
  const QByteArray gif = EmbeddedPictureBytes(Qt::green, "GIF").toBase64();
  // PNG's first bytes and then nothing a reader takes: Qt falls back on the href as a name.
  const QByteArray broken = QByteArray("\x89PNG\r\n\x1a\nnot a picture at all").toBase64();
  const QByteArray svgBytes = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>").toBase64();
  struct Form {
    const char* name;
    QByteArray href;
    bool drawn;  // the embedded green picture shows
  } forms[] = {
      {"embedded, as Qt takes it", "data:image/png;base64," + green, true},
      {"the scheme in capitals", "DATA:image/png;base64," + green, false},
      {"the scheme in mixed case", "Data:image/png;base64," + green, false},
      {"the media type in capitals", "data:IMAGE/png;base64," + green, false},
      {"a space first", " data:image/png;base64," + green, false},
      {"bytes no reader takes", "data:image/png;base64," + broken, false},
      {"a GIF named a PNG", "data:image/png;base64," + gif, false},
      {"an embedded SVG", "data:image/svg+xml;base64," + svgBytes, false},
      {"not base64", "data:image/png," + green, false},
      {"a plain name", "picture.png", false},
      {"a name in a folder", "folder/picture.png", false},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray red = EmbeddedPictureBytes(Qt::red, "PNG");
  for (const Form& form : forms) {
    for (const QString& name : {QString::fromLatin1(form.href), QString::fromLatin1(form.href).trimmed()}) {
      const QString path = dir.filePath(name);
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << form.name;
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << form.name;
      file.write(red);
    }
  }
  ScopedCurrentDir current(dir.path());
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"40\" height=\"40\"><rect width=\"40\" height=\"40\" fill=\"#0000FF\"/>"
        "<image x=\"0\" y=\"0\" width=\"40\" height=\"40\" xlink:href=\"" +
        form.href + "\"/></svg>";
    const QImage drawn = RenderSvgSafely(svg, 40, 40);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(CountOpaqueNear(drawn, qRgb(255, 0, 0)), 0) << "the file of that name";
    EXPECT_EQ(CountOpaqueNear(drawn, qRgb(0, 255, 0)) > 1000, form.drawn) << "the embedded picture";
    EXPECT_GT(CountOpaqueNear(drawn, qRgb(0, 0, 255)) + CountOpaqueNear(drawn, qRgb(0, 255, 0)), 1000)
        << "the rest is drawn";
  }
}

}  // namespace
