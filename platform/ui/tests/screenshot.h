#pragma once
// Screenshots the tests leave in the build folder for people to look at (the scratch
// files of a run go elsewhere: platform/base/tests/test_scratch.h). Each is written under
// a temporary name and renamed into place, so two runs of the suite that save the same
// picture at once leave a whole one.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QString>

// Where the screenshot `name` (e.g. "app/table_view.png") lies.
inline QString ScreenshotPath(const QString& name) { return QStringLiteral(TV_BINARY_DIR "/") + name; }

// Saves `shot` as the PNG file `name` in the build folder, its folder made; false when it
// could not be written.
inline bool SaveScreenshot(const QImage& shot, const QString& name) {
  const QString path = ScreenshotPath(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && shot.save(&file, "PNG") && file.commit();
}
inline bool SaveScreenshot(const QPixmap& shot, const QString& name) { return SaveScreenshot(shot.toImage(), name); }

// Saves `text` as the file `name` in the build folder in the same way: a report a test
// leaves for people to read (what a walk reached). False when it could not be written.
inline bool SaveTestReport(const QByteArray& text, const QString& name) {
  const QString path = ScreenshotPath(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}
