// Enhanced metafiles through the metafile helper and the converter program: each sample
// draws as the converter's SVG rendered by Qt, at the size it is shown; what the converter
// cannot play, and a converter that crashes, hangs or grows, leaves the picture's frame
// and the program running; hostile metafiles read nothing outside and hold nothing up,
// and the window answers while they are drawn; a file is drawn once per size while it
// stays unchanged.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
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
#include "controls/metafile_drawing.h"
#include "controls/picture_cache.h"
#include "controls/picture_object.h"
#include "controls/tests/answer_probe.h"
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

// A window that shows a picture stretched over itself, as a picture box does.
class PictureWindow : public QWidget {
 public:
  explicit PictureWindow(std::shared_ptr<CPictureObject> picture) : m_picture(std::move(picture)) {
    resize(200, 100);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    CDC dc(&painter);
    m_picture->Render(&dc, CRect(0, 0, width(), height()));
  }

 private:
  std::shared_ptr<CPictureObject> m_picture;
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
  sheet.save(QStringLiteral(TV_BINARY_DIR "/controls/picture_emf_samples.png"));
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
                          MetafileHelperLimits{2000, std::size_t{2} << 30, std::size_t{256} << 20, std::size_t{1} << 20});
    CPictureObject picture;
    QElapsedTimer clock;
    clock.start();
    QFile file(File(c.emf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(picture.LoadFromMemory(reinterpret_cast<const BYTE*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())))
        << "still a picture, known by its frame";
    EXPECT_EQ(picture.GetWidth(), 200);
    const QImage drawn = PaintWhenDrawn(200, 100, [&](CDC& dc) { picture.Render(&dc, CRect(0, 0, 200, 100)); });
    EXPECT_LT(clock.elapsed(), 6000) << "the time limit holds";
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
// SVG reads nothing, a converter that hangs and an SVG that takes for ever to draw are
// stopped at the time limit; meanwhile the window answers within 100 ms.
TEST_F(EnhancedMetafileTest, HostileMetafilesReadNothingOutsideAndHoldNothingUp) {
  const QString bin = File("bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString converter = bin + '/' + QString::fromLatin1(kEmfConverterProgram);
  // A local picture the metafile names: were it read, the window would turn red.
  const QString secret = File("secret.png");
  QImage red(160, 60, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(secret));
  const QString fifo = File("fifo");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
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
    QString script;  // the converter; empty: the real one
    bool drawn;      // the text drawn; else the frame
  } cases[] = {
      {"text breaking out of its CDATA to name a local picture", breakOut(secret), QString(), true},
      {"and to name a FIFO", breakOut(fifo), QString(), true},
      {"a converter that hangs", emf_samples::Rectangles(), QStringLiteral("#!/bin/sh\nexec /bin/sleep 300\n"), false},
      // 300000 wide dashed strokes: seconds upon seconds of drawing.
      {"an SVG that takes for ever to draw", emf_samples::Rectangles(),
       QStringLiteral("#!/usr/bin/python3\nimport sys\nout = open(sys.argv[4], 'w')\n"
                      "out.write('<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">')\n"
                      "for i in range(300000):\n"
                      "  out.write('<path d=\"M0 0 C 200 0 0 100 200 100\" stroke=\"#00A000\" stroke-width=\"40\" "
                      "stroke-dasharray=\"1 1\" fill=\"none\"/>')\n"
                      "out.write('</svg>')\n"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(converter);
    if (!c.script.isEmpty()) WriteScript(converter, c.script);
    ScopedConverter scope(bin, false,
                          MetafileHelperLimits{2000, std::size_t{2} << 30, std::size_t{512} << 20, std::size_t{64} << 20});
    const QString path = File("hostile.emf");
    WriteFile(path, c.emf);
    if (c.script.isEmpty()) {
      // The fixture is hostile: the converter's own SVG names the file.
      const QByteArray svg = ConvertEnhancedMetafile(c.emf.data(), c.emf.size());
      ASSERT_TRUE(svg.contains("xlink:href=\"" + File("").toUtf8())) << svg.left(600).constData();
    }
    const std::shared_ptr<CPictureObject> picture = Load(path);
    ASSERT_TRUE(picture);
    PictureWindow window(picture);
    window.show();
    QElapsedTimer clock;
    clock.start();
    EXPECT_LT(LongestAnswerWhileDrawing(&window, 20000), 100) << "the window answers while it is drawn";
    EXPECT_TRUE(WaitForMetafileDrawings(20000));
    EXPECT_LT(clock.elapsed(), 6000) << "stopped at the time limit";
    const QImage shown = window.grab().toImage();
    EXPECT_EQ(CountNear(shown, qRgb(255, 0, 0)), 0) << "nothing of the local picture";
    if (c.drawn)
      EXPECT_GT(CountNear(shown, qRgb(0, 0, 255)), 100) << "the metafile's own text, drawn in time";
    else
      EXPECT_GT(CountNear(shown, QColor(Qt::gray).rgb()), 100) << "the frame";
    EXPECT_EQ(CountNear(shown, qRgb(0, 160, 0)), 0) << "nothing the stopped converter or renderer made";
  }
}

}  // namespace
