#pragma once
// Reads printed PDF files back with poppler's tools (pdfinfo, pdftotext), which
// scripts/setup.sh installs: the printouts are checked by a reader that is not ours.

#include <QProcess>
#include <QString>
#include <QStringList>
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

}  // namespace pdf_reader
