// Enhanced metafiles through the converter program: each sample draws as the converter's
// SVG rendered by Qt; what the converter cannot play, and a converter that crashes, hangs
// or grows, leaves the picture's frame and the program running; a file is converted
// once while it stays unchanged.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "controls/emf_render.h"
#include "controls/picture_cache.h"
#include "controls/picture_object.h"
#include "controls/tests/emf_samples.h"
#include "controls/tests/paint_support.h"
#include "platform/ui/qt_text.h"

namespace {

void WriteFile(const QString& path, const std::vector<BYTE>& bytes) {
  // Written beside and renamed over, as a program replaces a file.
  QFile file(path + QStringLiteral(".new"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  file.close();
  QFile::remove(path);
  ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path));
}

void WriteScript(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
  file.close();
  ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// PATH with `folder` first (or alone), and the converter's limits, while it lives.
class ScopedConverter {
 public:
  ScopedConverter(const QString& folder, bool alone, EmfConverterLimits limits = {})
      : m_path(qgetenv("PATH")), m_limits(SetEmfConverterLimits(limits)) {
    qputenv("PATH", (alone ? folder : folder + ':' + QString::fromLocal8Bit(m_path)).toLocal8Bit());
  }
  ~ScopedConverter() {
    qputenv("PATH", m_path);
    SetEmfConverterLimits(m_limits);
  }

 private:
  QByteArray m_path;
  EmfConverterLimits m_limits;
};

// The SVG the real converter makes of `emf`, drawn by Qt at `size` on white.
QImage ConvertersSvgDrawnByQt(const QString& emf, QSize size) {
  const QString svg = emf + QStringLiteral(".svg");
  if (QProcess::execute(QStandardPaths::findExecutable(QString::fromLatin1(kEmfConverterProgram)),
                        {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg}) != 0)
    return {};
  QSvgRenderer renderer(svg);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), size));
  return image;
}

// The largest difference of one colour channel between two images of one size.
int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

bool Near(QRgb pixel, QRgb colour) {
  return std::abs(qRed(pixel) - qRed(colour)) < 24 && std::abs(qGreen(pixel) - qGreen(colour)) < 24 &&
         std::abs(qBlue(pixel) - qBlue(colour)) < 24;
}

// How many pixels of `image` are near `colour`.
int CountNear(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += Near(image.pixel(x, y), colour);
  return count;
}

class EnhancedMetafileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    if (!CanRenderEnhancedMetafile())
      GTEST_SKIP() << kEmfConverterProgram << " is missing: apt-get install emf2svg";
  }
  QString File(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
  std::shared_ptr<CPictureObject> Load(const QString& path) { return LoadCachedPicture(FromQString(path)); }

  QTemporaryDir m_dir;
};

TEST_F(EnhancedMetafileTest, EachSampleDrawsAsTheConvertersSvgRenderedByQt) {
  struct Sample {
    const char* name;
    std::vector<BYTE> bytes;
    QSize size;
    std::function<void(const QImage&)> check;  // what the picture shows, judged on its own
  } samples[] = {
      {"rectangles.emf", emf_samples::Rectangles(), QSize(200, 100),
       [](const QImage& drawn) {
         EXPECT_EQ(drawn.pixel(70, 35), qRgb(0, 160, 0)) << "the green rectangle's middle";
         EXPECT_EQ(drawn.pixel(160, 65), qRgb(220, 0, 0)) << "the red one's";
         // Its outline, as thin as the converter makes it, tints the edge blue.
         const QImage edge = drawn.copy(126, 45, 8, 40);
         int blue = 0;
         for (int y = 0; y < edge.height(); ++y)
           for (int x = 0; x < edge.width(); ++x)
             blue += qBlue(edge.pixel(x, y)) > 100 && qGreen(edge.pixel(x, y)) < 60;
         EXPECT_GT(blue, 30) << "its blue outline";
         EXPECT_EQ(drawn.pixel(5, 5), qRgb(255, 255, 255)) << "nothing painted outside them";
         EXPECT_EQ(drawn.pixel(70, 80), qRgb(255, 255, 255));
       }},
      {"text.emf", emf_samples::Text(), QSize(160, 60),
       [](const QImage& drawn) {
         const QRect ink = Ink(drawn);
         EXPECT_GT(CountNear(drawn, qRgb(0, 0, 255)), 150) << "the blue letters";
         EXPECT_GE(ink.left(), 8);
         EXPECT_LE(ink.left(), 16) << "the text starts at its reference point";
         EXPECT_GE(ink.top(), 8);
         EXPECT_GT(ink.width(), 60) << "seven bold letters 28 pixels high";
       }},
      {"bitmap.emf", emf_samples::Bitmap(), QSize(100, 100),
       [](const QImage& drawn) {
         // Its four pixels stretched 40 times, smoothed where they meet.
         EXPECT_TRUE(Near(drawn.pixel(30, 30), qRgb(255, 0, 0))) << "the bitmap's rows are not turned over";
         EXPECT_TRUE(Near(drawn.pixel(70, 30), qRgb(0, 255, 0)));
         EXPECT_TRUE(Near(drawn.pixel(30, 70), qRgb(0, 0, 255)));
         EXPECT_TRUE(Near(drawn.pixel(70, 70), qRgb(255, 255, 255)));
         EXPECT_EQ(Ink(drawn), QRect(10, 10, 80, 80).intersected(Ink(drawn))) << "inside its destination";
       }},
  };
  QImage sheet(200, 280, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  int y = 0;
  for (Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    WriteFile(File(sample.name), sample.bytes);
    const std::shared_ptr<CPictureObject> picture = Load(File(sample.name));
    ASSERT_TRUE(picture);
    EXPECT_EQ(QSize(picture->GetWidth(), picture->GetHeight()), sample.size) << "sized by its frame";
    const QImage drawn = Paint(sample.size.width(), sample.size.height(), [&](CDC& dc) {
      picture->Render(&dc, CRect(0, 0, sample.size.width(), sample.size.height()));
    });
    const QImage expected = ConvertersSvgDrawnByQt(File(sample.name), sample.size);
    ASSERT_FALSE(expected.isNull());
    EXPECT_LE(LargestDifference(drawn, expected), 2);
    sample.check(drawn);
    QPainter(&sheet).drawImage(0, y, drawn);
    y += sample.size.height() + 5;
  }
  sheet.save(QStringLiteral(TV_BINARY_DIR "/controls/picture_emf_samples.png"));
}

// What the converter cannot play, or a converter that is missing, crashes, hangs or grows
// beyond its memory, leaves the picture known by its frame: drawn as the frame with the
// file's name, and the program goes on. A converter that hangs is stopped at its time
// limit with what it started.
TEST_F(EnhancedMetafileTest, WhatTheConverterCannotDoLeavesAFrame) {
  const QString bin = File("bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString converter = bin + '/' + QString::fromLatin1(kEmfConverterProgram);
  const QString pids = File("pids");
  struct Case {
    const char* name;
    const char* emf;  // the file drawn
    QString script;   // the converter found first on PATH; empty: the real one; "none": none
  } cases[] = {
      {"a malformed file", "malformed.emf", QString()},
      {"no converter", "rectangles.emf", QStringLiteral("none")},
      {"a converter that crashes", "rectangles.emf", QStringLiteral("#!/bin/sh\nkill -SEGV $$\n")},
      // It writes its own and its child's process ids and waits on the child.
      {"a converter that hangs", "rectangles.emf",
       QStringLiteral("#!/bin/sh\necho $$ > '%1'\n/bin/sleep 300 &\necho $! >> '%1'\nwait\n").arg(pids)},
      // Were it not held to its limit, it would map 2 GB (untouched, so costing nothing)
      // and then hand back a green square.
      {"a converter that grows", "rectangles.emf",
       QStringLiteral("#!/usr/bin/python3\nimport mmap, sys\nblock = mmap.mmap(-1, 2 << 30)\n"
                      "open(sys.argv[4], 'w').write('<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                      "height=\"10\"><rect width=\"10\" height=\"10\" fill=\"#00A000\"/></svg>')\n")},
  };
  WriteFile(File("malformed.emf"), emf_samples::Malformed());
  WriteFile(File("rectangles.emf"), emf_samples::Rectangles());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(converter);
    if (!c.script.isEmpty() && c.script != QStringLiteral("none")) WriteScript(converter, c.script);
    ScopedConverter scope(bin, c.script == QStringLiteral("none"),
                          EmfConverterLimits{1000, std::size_t{256} << 20, std::size_t{1} << 20});
    CPictureObject picture;
    QElapsedTimer clock;
    clock.start();
    QFile file(File(c.emf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(picture.LoadFromMemory(reinterpret_cast<const BYTE*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())))
        << "still a picture, known by its frame";
    EXPECT_LT(clock.elapsed(), 4000) << "the time limit holds";
    EXPECT_EQ(picture.GetWidth(), 200);
    EXPECT_EQ(picture.GetDecodedBytes(), 0u) << "nothing drawn to keep";
    const QImage drawn = Paint(200, 100, [&](CDC& dc) { picture.Render(&dc, CRect(0, 0, 200, 100)); });
    EXPECT_FALSE(Ink(drawn).isNull()) << "the frame";
    EXPECT_EQ(CountNear(drawn, qRgb(0, 160, 0)), 0) << "no green: nothing the converter made";
  }
  // The converter that hung and the child it started are gone.
  QFile list(pids);
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  const QList<QByteArray> ids = list.readAll().split('\n');
  ASSERT_GE(ids.size(), 2);
  for (const QByteArray& id : ids) {
    if (id.trimmed().isEmpty()) continue;
    const pid_t pid = static_cast<pid_t>(id.trimmed().toInt());
    // A killed process may stay a zombie a moment until its parent (or init) reaps it.
    bool gone = false;
    for (int wait = 0; wait < 100 && !gone; ++wait) {
      QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
      gone = !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
      if (!gone) QThread::msleep(20);
    }
    EXPECT_TRUE(gone) << "process " << pid << " still runs";
  }
}

// The converter runs once for a file while its stamp stays, however often it is drawn;
// a new file under the same name is converted again. A file it cannot play is not
// offered to it again either.
TEST_F(EnhancedMetafileTest, TheConverterRunsOncePerFileStamp) {
  const QString bin = File("bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString runs = File("runs");
  const QString real = QStandardPaths::findExecutable(QString::fromLatin1(kEmfConverterProgram));
  WriteScript(bin + '/' + QString::fromLatin1(kEmfConverterProgram),
              QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n").arg(runs, real));
  ScopedConverter scope(bin, false);
  auto runCount = [&] {
    QFile file(runs);
    return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
  };
  const QString path = File("shown.emf");
  WriteFile(path, emf_samples::Rectangles());
  const std::shared_ptr<CPictureObject> first = Load(path);
  ASSERT_TRUE(first);
  for (int paint = 0; paint < 5; ++paint) EXPECT_EQ(Load(path), first);
  EXPECT_EQ(runCount(), 1);
  EXPECT_EQ(Paint(200, 100, [&](CDC& dc) { first->Render(&dc, CRect(0, 0, 200, 100)); }).pixel(70, 35),
            qRgb(0, 160, 0));

  WriteFile(path, emf_samples::Bitmap());
  const std::shared_ptr<CPictureObject> second = Load(path);
  ASSERT_TRUE(second);
  EXPECT_EQ(runCount(), 2) << "the file changed";
  EXPECT_EQ(second->GetWidth(), 100);

  const QString broken = File("broken.emf");
  WriteFile(broken, emf_samples::Malformed());
  for (int paint = 0; paint < 3; ++paint) ASSERT_TRUE(Load(broken));
  EXPECT_EQ(runCount(), 3) << "a failure is kept too";
}

}  // namespace
