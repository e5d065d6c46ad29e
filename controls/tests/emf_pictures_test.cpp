// Enhanced metafiles through the metafile helper and the converter program: each sample
// draws as the converter's SVG rendered by Qt, at the size it is shown; what the converter
// cannot play, and a converter that crashes, hangs or grows, leaves the picture's frame
// and the program running, and nothing it started outlives the drawing; a helper runs in
// an empty private folder and dies with the program; a stalled drawing is tried once
// more later, a failed one never; hostile metafiles read nothing outside, and the window
// answers while a helper is held; a print job asks for its pictures first and waits once;
// a file is drawn once per size while it stays unchanged; helpers take the picture on
// screen before those scrolled past and a print job's pictures in its order, and a window
// that no longer shows withdraws what no helper has started.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

#include "controls/emf_render.h"
#include "controls/metafile_drawing.h"
#include "controls/picture_cache.h"
#include "controls/picture_object.h"
#include "controls/tests/answer_probe.h"
#include "controls/tests/emf_samples.h"
#include "controls/tests/paint_support.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"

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

// PATH with `folder` first (or alone), which the helper hands down to the converter it
// runs, and the helper's limits, while it lives. Drawings and failures kept before are
// forgotten, so each case is drawn afresh.
class ScopedConverter {
 public:
  ScopedConverter(const QString& folder, bool alone, MetafileHelperLimits limits = {})
      : m_path(qgetenv("PATH")), m_limits(SetMetafileHelperLimits(limits)) {
    qputenv("PATH", (alone ? folder : folder + ':' + QString::fromLocal8Bit(m_path)).toLocal8Bit());
    ForgetMetafileDrawings();
  }
  ~ScopedConverter() {
    WaitForMetafileDrawings(20000);
    qputenv("PATH", m_path);
    SetMetafileHelperLimits(m_limits);
    ForgetMetafileDrawings();
  }

 private:
  QByteArray m_path;
  MetafileHelperLimits m_limits;
};

// Limits short enough for a test: `cpuMs` of processor time for the helper, `stallMs` of
// wall clock without progress, and no second try within the test.
MetafileHelperLimits TestLimits(int cpuMs, int stallMs) {
  MetafileHelperLimits limits;
  limits.cpuMilliseconds = cpuMs;
  limits.converterCpuMilliseconds = 10000;
  limits.stallMilliseconds = stallMs;
  limits.retryMilliseconds = 3600000;
  return limits;
}

// A window that shows a picture stretched over itself, as a picture box does, and counts
// its paints; given several, it shows one at a time, as a picture cell does while its
// column scrolls.
class PictureWindow : public QWidget {
 public:
  explicit PictureWindow(std::shared_ptr<CPictureObject> picture)
      : PictureWindow(std::vector<std::shared_ptr<CPictureObject>>{std::move(picture)}) {}
  explicit PictureWindow(std::vector<std::shared_ptr<CPictureObject>> pictures)
      : m_pictures(std::move(pictures)) {
    resize(200, 100);
  }
  void paintEvent(QPaintEvent*) override {
    ++m_paints;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    CDC dc(&painter);
    m_pictures[m_shown]->Render(&dc, CRect(0, 0, width(), height()));
  }
  int Paints() const { return m_paints; }
  // Shows picture `index` from now on, painted at once.
  void ScrollTo(std::size_t index) {
    m_shown = index;
    repaint();
  }

 private:
  std::vector<std::shared_ptr<CPictureObject>> m_pictures;
  std::size_t m_shown = 0;
  int m_paints = 0;
};

// A picture of a 200 x 100 metafile of its own (`variant` making its bytes its own), and
// the digest its drawing is kept by.
std::shared_ptr<CPictureObject> VariantPicture(int variant, QByteArray* digest) {
  emf_samples::Writer w(200, 100);
  w.SolidBrush(1, RGB(0, 160, 0));
  w.Select(1);
  w.Rectangle(20, 10, 120 - variant % 50, 60);
  w.Rectangle(130, 40, 190, 90 - variant / 50 % 40);
  const std::vector<BYTE> bytes = w.Bytes();
  auto picture = std::make_shared<CPictureObject>();
  if (!picture->LoadFromMemory(bytes.data(), bytes.size())) return nullptr;
  *digest = MakeMetafileBytes(bytes).digest;
  return picture;
}

// The text of the PDF file at `path`, as pdftotext reads it.
QString PdfText(const QString& path) {
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  reader.waitForFinished(120000);
  return QString::fromUtf8(reader.readAllStandardOutput());
}

// The process ids written to `path`, one or more a line.
std::vector<pid_t> ReadPids(const QString& path) {
  std::vector<pid_t> pids;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return pids;
  for (const QByteArray& id : file.readAll().simplified().split(' '))
    if (!id.isEmpty()) pids.push_back(static_cast<pid_t>(id.toInt()));
  return pids;
}

// Whether process `pid` has ended: gone, or a zombie its parent has yet to reap.
bool Ended(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close < 0 || text.mid(close + 2, 1) == "Z" || text.mid(close + 2, 1) == "X";
}

// Waits (processing events, a bound against hanging, never a measure) until every process
// in `pids` has ended; TRUE when they have.
bool AllEnd(const std::vector<pid_t>& pids) {
  return ProcessEventsUntil([&] { return std::all_of(pids.begin(), pids.end(), Ended); });
}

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
    m_real = QStandardPaths::findExecutable(QString::fromLatin1(kEmfConverterProgram));
    ASSERT_TRUE(QDir().mkpath(Bin()));
  }
  QString File(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
  QString Bin() const { return File("bin"); }
  QString Converter() const { return Bin() + '/' + QString::fromLatin1(kEmfConverterProgram); }
  std::shared_ptr<CPictureObject> Load(const QString& path) { return LoadCachedPicture(FromQString(path)); }
  // A converter in front of the real one that writes its and the helper's process ids to
  // "started" and waits until the test releases it (Release), then runs `then` (by
  // default the real converter).
  void HoldConverter(const QString& then = QString()) {
    QFile::remove(File("started"));
    QFile::remove(File("release"));
    QFile::remove(Converter());
    WriteScript(Converter(),
                HeldConverterScript(File("started"), File("release"), then.isEmpty() ? m_real : then));
  }
  bool Started() const { return QFileInfo(File("started")).size() > 0; }
  // A converter in front of the real one that holds each drawing until the test releases
  // it (ReleaseOne, Release) and notes the order in which the helpers took them (Taken).
  void HoldInOrder() {
    QFile::remove(File("order"));
    QFile::remove(File("release"));
    QFile::remove(Converter());
    WriteScript(Converter(), OrderedConverterScript(File("order"), File("release"), m_real));
  }
  // The digests of the metafiles the helpers took so far, the first first.
  std::vector<QByteArray> Taken() const {
    QFile file(File("order"));
    std::vector<QByteArray> taken;
    if (!file.open(QIODevice::ReadOnly)) return taken;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.isEmpty()) taken.push_back(line);
    return taken;
  }
  // Waits until the helpers have taken `count` drawings (a bound against hanging).
  bool TakenCount(std::size_t count) const {
    return ProcessEventsUntil([&] { return Taken().size() >= count; });
  }
  void ReleaseOne(const QByteArray& digest) {
    QFile(File("release") + '-' + QString::fromLatin1(digest)).open(QIODevice::WriteOnly);
  }
  void Release() { QFile(File("release")).open(QIODevice::WriteOnly); }
  bool Held() const { return !QFile::exists(File("release")) && MetafileDrawingsUnderWay(); }

  QTemporaryDir m_dir;
  QString m_real;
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
    // Shown larger, it is drawn at that size, not stretched from its own.
    const QSize twice = sample.size * 2;
    const QImage large = PaintWhenDrawn(twice.width(), twice.height(), [&](CDC& dc) {
      picture->Render(&dc, CRect(0, 0, twice.width(), twice.height()));
    });
    const QImage expectedLarge = ConvertersSvgDrawnByQt(File(sample.name), twice);
    ASSERT_FALSE(expectedLarge.isNull());
    EXPECT_LE(LargestDifference(large, expectedLarge), 2) << "drawn at twice its size";
    const QImage drawn = PaintWhenDrawn(sample.size.width(), sample.size.height(), [&](CDC& dc) {
      picture->Render(&dc, CRect(0, 0, sample.size.width(), sample.size.height()));
    });
    const QImage expected = ConvertersSvgDrawnByQt(File(sample.name), sample.size);
    ASSERT_FALSE(expected.isNull());
    EXPECT_LE(LargestDifference(drawn, expected), 2);
    sample.check(drawn);
    QPainter(&sheet).drawImage(0, y, drawn);
    y += sample.size.height() + 5;
  }
  SaveScreenshot(sheet, QStringLiteral("controls/picture_emf_samples.png"));
}

// Whatever the placement, a metafile is drawn at the size it takes on the device, so the
// window shows the converter's drawing at that size pixel for pixel, not one size
// stretched to another.
TEST_F(EnhancedMetafileTest, EachPlacementIsDrawnAtTheSizeShown) {
  WriteFile(File("shown.emf"), emf_samples::Rectangles());
  const std::shared_ptr<CPictureObject> picture = Load(File("shown.emf"));
  ASSERT_TRUE(picture);
  struct Case {
    const char* name;
    QSize canvas;
    QRect at;  // where the whole picture lands
    std::function<void(CDC&)> draw;
  } cases[] = {
      {"stretched", {300, 100}, {0, 0, 300, 100}, [&](CDC& dc) { picture->Render(&dc, CRect(0, 0, 300, 100)); }},
      // 250 wide keeps the proportions at 124 high (its HIMETRIC size rounded), centred in 150.
      {"fitted", {250, 150}, {0, 13, 250, 124}, [&](CDC& dc) { picture->DrawFit(&dc, CRect(0, 0, 250, 150)); }},
      {"through a painter that zooms", {400, 200}, {0, 0, 400, 200},
       [&](CDC& dc) {
         dc.GetPainter()->scale(2, 2);
         picture->Render(&dc, CRect(0, 0, 200, 100));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage drawn = PaintWhenDrawn(c.canvas.width(), c.canvas.height(), c.draw);
    QImage expected(c.canvas, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter(&expected).drawImage(c.at.topLeft(), ConvertersSvgDrawnByQt(File("shown.emf"), c.at.size()));
    EXPECT_LE(LargestDifference(drawn, expected), 2);
  }
}

// What the converter cannot play, or a converter that is missing, crashes, hangs or grows
// beyond its memory, leaves the picture known by its frame: drawn as the frame with the
// file's name, and the program goes on. A converter that hangs, using no processor time,
// is stopped once its group has made no progress for the bound, with what it started.
TEST_F(EnhancedMetafileTest, WhatTheConverterCannotDoLeavesAFrame) {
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
    QFile::remove(Converter());
    if (!c.script.isEmpty() && c.script != QStringLiteral("none")) WriteScript(Converter(), c.script);
    MetafileHelperLimits limits = TestLimits(10000, 2000);
    limits.converterMemoryBytes = std::size_t{256} << 20;
    limits.converterOutputBytes = std::size_t{1} << 20;
    ScopedConverter scope(Bin(), c.script == QStringLiteral("none"), limits);
    CPictureObject picture;
    QFile file(File(c.emf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(picture.LoadFromMemory(reinterpret_cast<const BYTE*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())))
        << "still a picture, known by its frame";
    EXPECT_EQ(picture.GetWidth(), 200);
    const QImage drawn = PaintWhenDrawn(200, 100, [&](CDC& dc) { picture.Render(&dc, CRect(0, 0, 200, 100)); });
    EXPECT_FALSE(MetafileDrawingsUnderWay()) << "the drawing ended";
    EXPECT_FALSE(Ink(drawn).isNull()) << "the frame";
    EXPECT_EQ(CountNear(drawn, qRgb(0, 160, 0)), 0) << "no green: nothing the converter made";
  }
  // The converter that hung and the child it started were killed with the helper.
  const std::vector<pid_t> hung = ReadPids(pids);
  ASSERT_EQ(hung.size(), 2u);
  EXPECT_TRUE(AllEnd(hung)) << "a process the hanging converter was or started still runs";
}

// Whatever the converter leaves behind, a process it started and did not wait for ends
// with the drawing, however it hid: in the helper's group, in a session of its own, or in
// a session of its own whose parent ended (as a daemon leaves itself). So it does when the
// helper is stopped for making no progress.
TEST_F(EnhancedMetafileTest, NothingTheConverterStartsOutlivesTheDrawing) {
  const QString pids = File("pids");
  // Python starts the process left behind (which writes its id to "pids", whole, and
  // stays), waits for the id and goes on as `then`.
  auto leaving = [&](const char* start, const QString& then) {
    return QStringLiteral(
               "#!/usr/bin/python3\nimport os, sys, time\n"
               "def stay():\n  open('%1.new', 'w').write(str(os.getpid()))\n"
               "  os.rename('%1.new', '%1')\n  os.closerange(0, 1024)\n  time.sleep(300)\n"
               "  os._exit(0)\n%2\n"
               "while not os.path.exists('%1'):\n  time.sleep(0.01)\n%3\n")
        .arg(pids, QString::fromLatin1(start), then);
  };
  const QString real = QStringLiteral("os.execv('%1', ['%1'] + sys.argv[1:])").arg(m_real);
  const QString hang = QStringLiteral("time.sleep(300)");
  const struct {
    const char* name;
    const char* start;
    bool drawn;  // else the helper is stopped for making no progress
  } cases[] = {
      {"a child left running", "if os.fork() == 0:\n  stay()", true},
      {"a child in a session of its own", "if os.fork() == 0:\n  os.setsid()\n  stay()", true},
      {"a grandchild in a session of its own whose parent ended",
       "child = os.fork()\nif child == 0:\n  os.setsid()\n  if os.fork() == 0:\n    stay()\n  os._exit(0)\n"
       "os.waitpid(child, 0)",
       true},
      {"a child in a session of its own of a helper that hangs",
       "if os.fork() == 0:\n  os.setsid()\n  stay()", false},
  };
  WriteFile(File("rectangles.emf"), emf_samples::Rectangles());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(pids);
    QFile::remove(Converter());
    WriteScript(Converter(), leaving(c.start, c.drawn ? real : hang));
    ScopedConverter scope(Bin(), false, TestLimits(10000, c.drawn ? 30000 : 1000));
    const std::shared_ptr<CPictureObject> picture = Load(File("rectangles.emf"));
    ASSERT_TRUE(picture);
    const QImage shown =
        PaintWhenDrawn(200, 100, [&](CDC& dc) { picture->Render(&dc, CRect(0, 0, 200, 100)); });
    EXPECT_EQ(shown.pixel(70, 35) == qRgb(0, 160, 0), c.drawn);
    const std::vector<pid_t> left = ReadPids(pids);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(AllEnd(left)) << "it outlived the drawing";
  }
}

// A helper makes no progress while it waits for something that never comes (a converter
// sleeping), and is stopped for it; one that stalled may have been held up by the
// machine, so it is tried once more, later (not at once), and then never again. What the
// helper refused or crashed on is never tried again.
TEST_F(EnhancedMetafileTest, AStalledDrawingIsTriedOnceMoreLaterAFailedOneNever) {
  const QString runs = File("runs");
  struct Case {
    const char* name;
    QString script;
    int tries;
  } cases[] = {
      {"a converter that sleeps",
       QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec /bin/sleep 300\n").arg(runs), 2},
      {"a converter that crashes", QStringLiteral("#!/bin/sh\necho run >> '%1'\nkill -SEGV $$\n").arg(runs),
       1},
      {"a metafile the converter refuses", QStringLiteral("#!/bin/sh\necho run >> '%1'\nexit 1\n").arg(runs),
       1},
  };
  constexpr int kRetryMs = 800;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(runs);
    WriteScript(Converter(), c.script);
    MetafileHelperLimits limits = TestLimits(10000, 1000);
    limits.retryMilliseconds = kRetryMs;
    ScopedConverter scope(Bin(), false, limits);
    CPictureObject picture;
    const std::vector<BYTE> emf = emf_samples::Rectangles();
    ASSERT_TRUE(picture.LoadFromMemory(emf.data(), emf.size()));
    auto tries = [&] {
      QFile file(runs);
      return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    };
    auto paint = [&] {
      return Paint(200, 100, [&](CDC& dc) { picture.Render(&dc, CRect(0, 0, 200, 100)); });
    };
    int arrivals = 0;
    QObject listener;
    QObject::connect(CDeferredDrawing::Instance(), &CDeferredDrawing::arrived, &listener,
                     [&] { ++arrivals; });
    paint();
    ASSERT_TRUE(WaitForMetafileDrawings(120000));
    EXPECT_EQ(tries(), 1);
    paint();
    EXPECT_FALSE(MetafileDrawingsUnderWay()) << "not tried again at once";
    if (c.tries == 2) {
      // The windows are painted again when the time comes, and the paint tries it again.
      const int before = arrivals;
      ASSERT_TRUE(ProcessEventsUntil([&] { return arrivals > before; }));
      paint();
      EXPECT_TRUE(MetafileDrawingsUnderWay()) << "tried again";
      ASSERT_TRUE(WaitForMetafileDrawings(120000));
    }
    // Twice the wait later, nothing is tried again.
    QElapsedTimer clock;
    clock.start();
    ProcessEventsUntil([&] { return clock.elapsed() > 2 * kRetryMs; });
    const QImage shown = paint();
    EXPECT_FALSE(MetafileDrawingsUnderWay());
    EXPECT_EQ(tries(), c.tries);
    EXPECT_FALSE(Ink(shown).isNull()) << "the frame";
  }
}

// A helper slowed down by the machine is not stopped by the clock as long as it makes
// progress: a converter that needs more processor time than the bound on a helper that
// makes none still hands back its drawing.
TEST_F(EnhancedMetafileTest, AHelperThatMakesProgressIsNotStoppedByTheClock) {
  WriteScript(Converter(), QStringLiteral("#!/usr/bin/python3\nimport os, sys, time\n"
                                          "end = time.process_time() + 1.5\n"
                                          "while time.process_time() < end:\n  pass\n"
                                          "os.execv('%1', ['%1'] + sys.argv[1:])\n")
                               .arg(m_real));
  ScopedConverter scope(Bin(), false, TestLimits(10000, 500));
  WriteFile(File("rectangles.emf"), emf_samples::Rectangles());
  const std::shared_ptr<CPictureObject> picture = Load(File("rectangles.emf"));
  ASSERT_TRUE(picture);
  const QImage drawn =
      PaintWhenDrawn(200, 100, [&](CDC& dc) { picture->Render(&dc, CRect(0, 0, 200, 100)); });
  EXPECT_EQ(drawn.pixel(70, 35), qRgb(0, 160, 0)) << "drawn after 1.5 s of work, three times the bound";
}

// The helper runs in a folder made for it, empty and only its user's, and removed once it
// is done: a file name a metafile smuggles into the converter's SVG names nothing there.
// Its temporary files (here the converter's copy of the metafile) go beside it, into a
// folder of the helper's own, and are removed with it.
TEST_F(EnhancedMetafileTest, TheHelperRunsInAnEmptyPrivateFolderRemovedAfter) {
  const QString info = File("folder");
  WriteScript(Converter(),
              QStringLiteral("#!/bin/sh\nd=$(readlink /proc/$PPID/cwd)\n"
                             "{ echo \"$d\"; stat -c %a \"$d\"; ls -A \"$d\" | wc -l; echo \"$2\"; } > '%1'\n"
                             "exec '%2' \"$@\"\n")
                  .arg(info, m_real));
  ScopedConverter scope(Bin(), false, TestLimits(10000, 30000));
  WriteFile(File("rectangles.emf"), emf_samples::Rectangles());
  const std::shared_ptr<CPictureObject> picture = Load(File("rectangles.emf"));
  ASSERT_TRUE(picture);
  const QImage drawn =
      PaintWhenDrawn(200, 100, [&](CDC& dc) { picture->Render(&dc, CRect(0, 0, 200, 100)); });
  EXPECT_EQ(drawn.pixel(70, 35), qRgb(0, 160, 0));
  QFile file(info);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_NE(lines[0], QDir::currentPath()) << "not the program's folder";
  EXPECT_TRUE(lines[0].contains(QStringLiteral("/.tavelin-helper-"))) << lines[0].toStdString();
  EXPECT_EQ(lines[1], QStringLiteral("700")) << "only its user's";
  EXPECT_EQ(lines[2].trimmed(), QStringLiteral("0")) << "empty";
  const QString helpers = QFileInfo(lines[0]).path();
  EXPECT_TRUE(lines[3].startsWith(helpers + '/') && !lines[3].startsWith(lines[0] + '/'))
      << "the converter's copy in the helper's folder of temporary files: " << lines[3].toStdString();
  EXPECT_FALSE(QFileInfo::exists(helpers)) << "removed after, with its temporary files";
}

// Killed while a helper draws (held by its converter), the program leaves nothing running:
// the helper dies with it, and the converter with the helper, and what the converter
// started in a session of its own. The program is this test program run again for the
// test below.
TEST_F(EnhancedMetafileTest, HelpersDieWithTheProgram) {
  // Held as HoldConverter holds it, having started a process in a session of its own,
  // whose id it writes third.
  QFile::remove(File("started"));
  QFile::remove(File("release"));
  WriteScript(Converter(),
              QStringLiteral("#!/usr/bin/python3\nimport os, sys, time\nchild = os.fork()\n"
                             "if child == 0:\n  os.setsid()\n  os.closerange(0, 1024)\n"
                             "  time.sleep(300)\n  os._exit(0)\n"
                             "open('%1', 'a').write('%d %d %d\\n' % (os.getpid(), os.getppid(), child))\n"
                             "while not os.path.exists('%2'):\n  time.sleep(0.02)\n")
                  .arg(File("started"), File("release")));
  WriteFile(File("rectangles.emf"), emf_samples::Rectangles());
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TV_DRAW_UNTIL_KILLED"), File("rectangles.emf"));
  environment.insert(QStringLiteral("PATH"), Bin() + ':' + environment.value(QStringLiteral("PATH")));
  program.setProcessEnvironment(environment);
  program.setProgram(QCoreApplication::applicationFilePath());
  program.setArguments({QStringLiteral("--gtest_filter=EnhancedMetafileTest.DrawsUntilKilled")});
  program.setStandardOutputFile(QProcess::nullDevice());
  program.setStandardErrorFile(QProcess::nullDevice());
  program.start();
  ASSERT_TRUE(program.waitForStarted(120000));
  ASSERT_TRUE(ProcessEventsUntil([&] { return Started(); })) << "the helper's converter started";
  // The converter, the helper and what the converter started.
  const std::vector<pid_t> drawing = ReadPids(File("started"));
  ASSERT_EQ(drawing.size(), 3u);
  EXPECT_FALSE(Ended(drawing[1])) << "the helper runs";
  ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
  program.waitForFinished(120000);
  EXPECT_TRUE(AllEnd(drawing)) << "the helper or its converter outlived the program";
  Release();
}

// The program HelpersDieWithTheProgram kills: it shows a metafile and waits.
TEST_F(EnhancedMetafileTest, DrawsUntilKilled) {
  const QString path = qEnvironmentVariable("TV_DRAW_UNTIL_KILLED");
  if (path.isEmpty()) GTEST_SKIP() << "the program HelpersDieWithTheProgram runs and kills";
  const std::shared_ptr<CPictureObject> picture = Load(path);
  ASSERT_TRUE(picture);
  Paint(200, 100, [&](CDC& dc) { picture->Render(&dc, CRect(0, 0, 200, 100)); });
  ProcessEventsUntil([] { return false; }, std::numeric_limits<int>::max());
}

// The helper runs once for a file and a size while the file's stamp stays, however often
// it is painted; another size is drawn anew, and a new file under the same name too. A
// file it cannot draw is not offered to it again, at any size.
TEST_F(EnhancedMetafileTest, TheHelperRunsOncePerFileStampAndSize) {
  const QString bin = File("bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  ScopedConverter scope(bin, false);
  const QString path = File("shown.emf");
  WriteFile(path, emf_samples::Rectangles());
  const std::shared_ptr<CPictureObject> first = Load(path);
  ASSERT_TRUE(first);
  auto paint = [](const std::shared_ptr<CPictureObject>& picture, int w, int h) {
    return PaintWhenDrawn(w, h, [&](CDC& dc) { picture->Render(&dc, CRect(0, 0, w, h)); });
  };
  for (int repaint = 0; repaint < 5; ++repaint) {
    EXPECT_EQ(Load(path), first);
    EXPECT_EQ(paint(Load(path), 200, 100).pixel(70, 35), qRgb(0, 160, 0));
  }
  EXPECT_EQ(MetafileHelperRuns(), 1u);
  EXPECT_EQ(paint(first, 400, 200).pixel(140, 70), qRgb(0, 160, 0));
  EXPECT_EQ(MetafileHelperRuns(), 2u) << "another size";

  WriteFile(path, emf_samples::Bitmap());
  const std::shared_ptr<CPictureObject> second = Load(path);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetWidth(), 100);
  paint(second, 200, 100);
  EXPECT_EQ(MetafileHelperRuns(), 3u) << "the file changed";

  const QString broken = File("broken.emf");
  WriteFile(broken, emf_samples::Malformed());
  for (int size = 100; size < 400; size += 100) paint(Load(broken), size, size / 2);
  EXPECT_EQ(MetafileHelperRuns(), 4u) << "a failure is kept too";
}

// 188 bytes whose header claims 4096 x 4096 pixels cost what they are until shown, and
// then what they are shown at: five of them in cells keep nothing large and are not drawn
// again on repaints.
TEST_F(EnhancedMetafileTest, AHugeClaimCostsOnlyWhatIsShown) {
  const QString bin = File("bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  ScopedConverter scope(bin, false);
  std::vector<std::shared_ptr<CPictureObject>> pictures;
  for (int i = 0; i < 5; ++i) {
    emf_samples::Writer w(4096, 4096);
    w.SolidBrush(1, RGB(0, 160, 0));
    w.Select(1);
    w.Rectangle(0, 0, 4096 - i, 4096);
    const std::vector<BYTE> bytes = w.Bytes();
    EXPECT_LT(bytes.size(), 200u);
    const QString path = File(("huge" + std::to_string(i) + ".emf").c_str());
    WriteFile(path, bytes);
    pictures.push_back(Load(path));
    ASSERT_TRUE(pictures.back());
    EXPECT_EQ(pictures.back()->GetWidth(), 4096);
    EXPECT_LT(pictures.back()->GetDecodedBytes(), 1024u) << "nothing drawn on loading";
  }
  auto paintCells = [&] {
    return PaintWhenDrawn(500, 100, [&](CDC& dc) {
      for (int i = 0; i < 5; ++i) pictures[i]->DrawFit(&dc, CRect(i * 100, 0, i * 100 + 100, 100));
    });
  };
  for (int cycle = 0; cycle < 3; ++cycle) {
    const QImage cells = paintCells();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cells.pixel(i * 100 + 50, 50), qRgb(0, 160, 0)) << "cell " << i;
  }
  EXPECT_EQ(MetafileHelperRuns(), 5u) << "each drawn once, at its cell's size";
}

// Hostile metafiles and converters: what the converter's unescaped text smuggles into its
// SVG reads nothing, a converter that hangs is stopped for making no progress and an SVG
// that takes for ever to draw at the helper's processor-time limit. Meanwhile, with the
// helper held until the test releases it, the window paints and answers an event posted
// to it.
TEST_F(EnhancedMetafileTest, HostileMetafilesReadNothingOutsideAndHoldNothingUp) {
  // A local picture the metafile names: were it read, the window would turn red.
  const QString secret = File("secret.png");
  QImage red(160, 60, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(secret));
  const QString fifo = File("fifo");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  // The program runs from a folder that holds the name a data URI in capitals spells: Qt
  // would read it as a file name, relative to the working directory.
  const QString capitals = QStringLiteral("DATA:image/png;base64,iVBORw0KGgo=");
  ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("DATA:image")));
  ASSERT_TRUE(red.save(File(capitals.toLatin1().constData()), "PNG"));
  ScopedCurrentDir current(m_dir.path());
  auto breakOut = [](const QString& href) {
    return emf_samples::Text(
        (QStringLiteral("a]]></text><image x=\"0\" y=\"0\" width=\"160\" height=\"60\" xlink:href=\"%1\"/>"
                        "<text><![CDATA[b")
             .arg(href))
            .toStdU16String());
  };
  struct Case {
    const char* name;
    std::vector<BYTE> emf;
    QString script;  // what the held converter runs once released; empty: the real one
    bool drawn;      // the text drawn; else the frame
  } cases[] = {
      {"text breaking out of its CDATA to name a local picture", breakOut(secret), QString(), true},
      {"and to name a FIFO", breakOut(fifo), QString(), true},
      {"and to name a picture in the program's folder by a data URI in capitals", breakOut(capitals),
       QString(), true},
      {"a converter that hangs", emf_samples::Rectangles(),
       QStringLiteral("#!/bin/sh\nexec /bin/sleep 300\n"), false},
      // 300000 wide dashed strokes: seconds upon seconds of drawing.
      {"an SVG that takes for ever to draw", emf_samples::Rectangles(),
       QStringLiteral(
           "#!/usr/bin/python3\nimport sys\nout = open(sys.argv[4], 'w')\n"
           "out.write('<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">')\n"
           "for i in range(300000):\n"
           "  out.write('<path d=\"M0 0 C 200 0 0 100 200 100\" stroke=\"#00A000\" stroke-width=\"40\" "
           "stroke-dasharray=\"1 1\" fill=\"none\"/>')\n"
           "out.write('</svg>')\n"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.script.isEmpty()) {
      // The fixture is hostile: the converter's own SVG names the file.
      const QByteArray svg = ConvertEnhancedMetafile(c.emf.data(), c.emf.size());
      ASSERT_TRUE(svg.contains("xlink:href=\"")) << svg.left(600).constData();
    }
    const QString behaviour = File("behaviour");
    QFile::remove(behaviour);
    if (!c.script.isEmpty()) WriteScript(behaviour, c.script);
    HoldConverter(c.script.isEmpty() ? QString() : behaviour);
    ScopedConverter scope(Bin(), false, TestLimits(2000, 2000));
    const QString path = File("hostile.emf");
    WriteFile(path, c.emf);
    const std::shared_ptr<CPictureObject> picture = Load(path);
    ASSERT_TRUE(picture);
    PictureWindow window(picture);
    window.show();
    window.grab();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Started(); })) << "the helper's converter started";
    const int paints = window.Paints();
    window.update();
    EXPECT_TRUE(ProcessEventsUntil([&] { return window.Paints() > paints; }));
    EXPECT_TRUE(AnsweredWhile([&] { return Held(); }))
        << "the window painted and answered while the helper was held";
    Release();
    EXPECT_TRUE(WaitForMetafileDrawings(120000));
    const QImage shown = window.grab().toImage();
    EXPECT_EQ(CountNear(shown, qRgb(255, 0, 0)), 0) << "nothing of the local picture";
    if (c.drawn)
      EXPECT_GT(CountNear(shown, qRgb(0, 0, 255)), 100) << "the metafile's own text";
    else
      EXPECT_GT(CountNear(shown, QColor(Qt::gray).rgb()), 100) << "the frame";
    EXPECT_EQ(CountNear(shown, qRgb(0, 160, 0)), 0) << "nothing the stopped converter or renderer made";
  }
}

// One page of metafiles, each stretched over 600 x 300 printer pixels.
class PicturePage : public IPrintSource {
 public:
  explicit PicturePage(std::vector<std::shared_ptr<CPictureObject>> pictures)
      : m_pictures(std::move(pictures)) {}
  void OnBeginPrinting(CDC*, CPrintInfo* info) override { info->SetMaxPage(1); }
  void OnPrint(CDC* dc, CPrintInfo*) override {
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
      const int top = static_cast<int>(i) * 400;
      m_pictures[i]->Render(dc, CRect(0, top, 600, top + 300));
    }
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override {}
  void OnFilePrint() override {}

 private:
  std::vector<std::shared_ptr<CPictureObject>> m_pictures;
};

// A print job asks for every picture its pages hold before it waits, waits once for them
// all, at most its bound, answering the program's events and showing its progress
// meanwhile, and prints a picture not drawn by then as its frame; one drawn in time is
// on paper.
TEST_F(EnhancedMetafileTest, APrintJobAsksForItsPicturesFirstAndWaitsOnce) {
  HoldConverter();
  ScopedConverter scope(Bin(), false, TestLimits(10000, 600000));
  std::vector<std::shared_ptr<CPictureObject>> pictures;
  for (int i = 0; i < 4; ++i) {
    emf_samples::Writer w(200, 100);
    w.SolidBrush(1, RGB(0, 160, 0));
    w.Select(1);
    w.Rectangle(20, 10, 120 - i, 60);
    const QString path = File(("print" + std::to_string(i) + ".emf").c_str());
    WriteFile(path, w.Bytes());
    pictures.push_back(Load(path));
    ASSERT_TRUE(pictures.back());
  }
  PicturePage page(pictures);
  auto print = [&](const QString& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    CPrintInfo info;
    return PrintPages(&page, &printer, "pictures", &info);
  };
  // Held: the job ends without them, their frames on paper.
  const int wait = SetPrintDrawingWait(300);
  bool inJob = false, held = false;
  int progressOf = -1;
  CPostedProbe probe([&] {
    inJob = CPrintDrawingJob::Current() != nullptr;
    held = Held();
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<QProgressDialog*>(widget);
          progress && progress->objectName() == "PrintProgress")
        progressOf = progress->maximum();
  });
  const std::uint64_t waits = PrintDrawingWaits();
  ASSERT_TRUE(print(File("held.pdf")));
  SetPrintDrawingWait(wait);
  EXPECT_TRUE(inJob) << "the program's events were answered while the job waited";
  EXPECT_TRUE(held) << "with the helpers held";
  EXPECT_EQ(progressOf, 4) << "its progress, out of every picture the page holds";
  EXPECT_EQ(PrintDrawingWaits(), waits + 1) << "one wait for the job";
  EXPECT_TRUE(Held()) << "the job ended while the helpers were held";
  EXPECT_EQ(PicturesInPdf(File("held.pdf")), 0) << "no picture on paper";
  // The frames' names, however they wrap.
  const QString text = PdfText(File("held.pdf")).remove(QRegularExpression(QStringLiteral("\\s")));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(text.contains(QStringLiteral("print%1.emf").arg(i))) << "the frame of picture " << i;
  Release();
  ASSERT_TRUE(WaitForMetafileDrawings(120000));

  // Drawn in time: on paper, each at the printer's pixels.
  const int longWait = SetPrintDrawingWait(600000);
  ASSERT_TRUE(print(File("drawn.pdf")));
  SetPrintDrawingWait(longWait);
  EXPECT_EQ(PicturesInPdf(File("drawn.pdf")), 4);
}

// Helpers take the picture a window shows now before those it scrolled past (asked for
// earlier and not again), and a print job's pictures before the windows', in the order the
// job asked for them. Each drawing is held until the test releases it, one at a time, so
// that one helper is free at each step: the order is the helpers' own, read from what the
// converter notes, never from a clock.
TEST_F(EnhancedMetafileTest, ThePictureOnScreenComesBeforeThoseScrolledPastAndAPrintJobKeepsItsOrder) {
  HoldInOrder();
  ScopedConverter scope(Bin(), false, TestLimits(10000, 600000));
  std::vector<std::shared_ptr<CPictureObject>> cells, printed;
  std::vector<QByteArray> cell(8), page(3);
  for (int i = 0; i < 8; ++i) cells.push_back(VariantPicture(i, &cell[i]));
  for (int i = 0; i < 3; ++i) printed.push_back(VariantPicture(100 + i, &page[i]));
  PictureWindow window(cells);
  window.show();
  // The first two pictures take the two helpers and stay held; the window scrolls past
  // five more to the eighth.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.Paints() > 0; }));
  ASSERT_TRUE(TakenCount(1));
  window.ScrollTo(1);
  ASSERT_TRUE(TakenCount(2));
  for (std::size_t i = 2; i < cells.size(); ++i) window.ScrollTo(i);
  // Lets the drawing `done` go and returns what the helper it freed takes next.
  auto next = [&](const QByteArray& done) {
    const std::size_t taken = Taken().size();
    ReleaseOne(done);
    return TakenCount(taken + 1) ? Taken()[taken] : QByteArray("none");
  };
  EXPECT_EQ(next(cell[0]), cell[7]) << "the picture on screen first";
  {
    // A print job asks for its page's pictures (painted where nothing shows) and holds them.
    CPrintDrawingJob job;
    Paint(700, 300, [&](CDC& dc) {
      for (int i = 0; i < 3; ++i) printed[i]->Render(&dc, CRect(i * 230, 0, i * 230 + 200, 100));
    });
    const std::vector<QByteArray> expected = {page[0], page[1], page[2], cell[6],
                                              cell[5], cell[4], cell[3], cell[2]};
    QByteArray done = cell[7];
    for (const QByteArray& wanted : expected) {
      const QByteArray took = next(done);
      EXPECT_EQ(took, wanted);
      done = took;
    }
  }
  Release();
  ASSERT_TRUE(WaitForMetafileDrawings(120000));
  EXPECT_EQ(Taken().size(), 2u + 1u + 8u) << "each taken once";
  const QImage shown = window.grab().toImage();
  SaveScreenshot(shown, QStringLiteral("controls/picture_on_screen_first.png"));
  EXPECT_GT(CountNear(shown, qRgb(0, 160, 0)), 1000) << "the picture on screen drawn";
}

// A window's pictures that no helper has started are not drawn once the window no longer
// shows (hidden, closed or destroyed), unless another window or a paint that is no
// window's (an image, a preview's page) asked for them too; shown again, the window asks
// for what it shows once more.
TEST_F(EnhancedMetafileTest, AWindowThatNoLongerShowsWithdrawsThePicturesNotYetStarted) {
  HoldInOrder();
  ScopedConverter scope(Bin(), false, TestLimits(10000, 600000));
  std::vector<QByteArray> digest(6);
  std::vector<std::shared_ptr<CPictureObject>> pictures;
  for (int i = 0; i < 6; ++i) pictures.push_back(VariantPicture(200 + i, &digest[i]));
  // Two pictures painted on an image take the helpers and stay held.
  for (int i = 0; i < 2; ++i) {
    Paint(200, 100, [&](CDC& dc) { pictures[i]->Render(&dc, CRect(0, 0, 200, 100)); });
    ASSERT_TRUE(TakenCount(i + 1));
  }
  // A box in a window scrolls through 2, 4 and 3 and stops at 3; another window shows 4;
  // an image shows 5, which the box then shows too.
  QWidget holder;
  holder.resize(300, 200);
  PictureWindow first({pictures[2], pictures[4], pictures[3], pictures[5]});
  first.setParent(&holder);
  holder.show();
  ASSERT_TRUE(ProcessEventsUntil([&] { return first.Paints() > 0; }));
  for (std::size_t i : {1, 2}) first.ScrollTo(i);
  PictureWindow second(pictures[4]);
  second.show();
  ASSERT_TRUE(ProcessEventsUntil([&] { return second.Paints() > 0; }));
  Paint(200, 100, [&](CDC& dc) { pictures[5]->Render(&dc, CRect(0, 0, 200, 100)); });
  first.ScrollTo(3);
  const std::uint64_t withdrawn = MetafileDrawingsWithdrawn();
  holder.hide();
  EXPECT_EQ(MetafileDrawingsWithdrawn(), withdrawn + 2) << "2 and 3, which only the hidden box asked for";
  Release();
  ASSERT_TRUE(WaitForMetafileDrawings(120000));
  std::vector<QByteArray> taken = Taken();
  std::sort(taken.begin(), taken.end());
  std::vector<QByteArray> expected = {digest[0], digest[1], digest[4], digest[5]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(taken, expected);

  first.ScrollTo(2);
  holder.show();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !MetafileDrawingsUnderWay() && Taken().size() == 5; }));
  EXPECT_EQ(Taken().back(), digest[3]) << "shown again, asked for again";
  ASSERT_TRUE(WaitForMetafileDrawings(120000));
  EXPECT_GT(CountNear(first.grab().toImage(), qRgb(0, 160, 0)), 1000);
}

}  // namespace
