#pragma once
// Reads printed PDF files back with poppler's tools (pdfinfo, pdftotext, pdftoppm), which
// scripts/setup.sh installs: the printouts are checked by a reader that is not ours.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <string>

namespace pdf_reader {

inline bool ToolsInstalled() {
  return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null")}) == 0;
}

inline QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// pdfinfo's report ("Pages:", "Page size:" ...).
inline QString Info(const QString& path) { return Run(QStringLiteral("pdfinfo"), {path}); }

// The value of one pdfinfo line, e.g. Field(path, "Pages").
inline QString Field(const QString& path, const QString& name) {
  for (const QString& line : Info(path).split('\n')) {
    if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed();
  }
  return QString();
}

inline int PageCount(const QString& path) { return Field(path, QStringLiteral("Pages")).toInt(); }

// The text of page `page` (from 1), or of every page when 0, laid out as printed.
inline QString Text(const QString& path, int page = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  args << path << QStringLiteral("-");
  return Run(QStringLiteral("pdftotext"), args);
}

// The number of pictures the file holds (pdfimages lists one a line after two header
// lines).
inline int ImageCount(const QString& path) {
  const QStringList lines = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split('\n', Qt::SkipEmptyParts);
  return lines.size() > 2 ? static_cast<int>(lines.size()) - 2 : 0;
}

// Page `page` (from 1) drawn by pdftoppm at `dpi`; a null image when it cannot be drawn.
inline QImage PageImage(const QString& path, int page, int dpi) {
  const QString stem = path + QStringLiteral(".page%1").arg(page);
  Run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(dpi),
       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path, stem});
  return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `image` lie within `tolerance` of `colour` in each channel.
inline int CountPixels(const QImage& image, QRgb colour, int tolerance = 40) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
          std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
          std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
        ++count;
    }
  }
  return count;
}

}  // namespace pdf_reader
