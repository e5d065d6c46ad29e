// Pictures in a table window through the program: enhanced metafiles in picture cells, a
// malformed one as a frame, the picture window (查看 > 图片窗口) showing the clicked picture
// in the display mode chosen from its menu, and the other windows that draw pictures.

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <functional>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "controls/emf_render.h"
#include "controls/metafile_drawing.h"
#include "controls/tests/answer_probe.h"
#include "controls/tests/emf_samples.h"
#include "controls/tests/paint_support.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/picture_box.h"
#include "forms/runtime/run_surface.h"
#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/print/report_draw.h"
#include "reports/print/report_printer.h"

namespace {

struct PictureFile {
  const char* name;
  std::vector<BYTE> bytes;
};

bool Near(QRgb pixel, QRgb colour) {
  return std::abs(qRed(pixel) - qRed(colour)) < 24 && std::abs(qGreen(pixel) - qGreen(colour)) < 24 &&
         std::abs(qBlue(pixel) - qBlue(colour)) < 24;
}

// `widget` as it shows once the metafiles its paint asked for have been drawn: painted,
// the helper's drawings awaited, painted again.
QImage GrabWhenDrawn(QWidget* widget) {
  widget->grab();
  WaitForMetafileDrawings(20000);
  return widget->grab().toImage();
}

// How many pixels of `image` in `rect` are near `colour`.
int CountNear(const QImage& image, const QRect& rect, QRgb colour) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) count += Near(image.pixel(x, y), colour);
  return count;
}

// The bounds of the pixels of `image` near `colour`.
QRect ColourBounds(const QImage& image, QRgb colour) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Near(image.pixel(x, y), colour)) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// A table window whose picture column shows `files` (written to the document's files
// folder), one a record, each cell `width` x `height`.
class PictureCellsTest : public DocumentWindowTest {
 protected:
  void ShowInCells(const std::vector<PictureFile>& files, int width, int height) {
    auto table = std::make_unique<COTableDef>("Photos");
    table->AddField("Name", kFieldText, FALSE);
    table->AddField("Photo", kFieldPicture, FALSE);
    table->FindField("Photo")->m_pictureDisplay = 2;  // the picture in its cell
    for (int r = 0; r < static_cast<int>(files.size()); ++r) {
      table->AppendRow(-1);
      table->SetCellText("Name", r, QFileInfo(files[r].name).baseName().toUtf8().constData(), 0);
      table->SetCellText("Photo", r, files[r].name, 0);
    }
    OpenWindow("pictures.odb", Tables(std::move(table)));
    const QString folder = ToQString(View()->GetDataDoc()->GetFilesFolder());
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const PictureFile& file : files) {
      QFile out(folder + '/' + QString::fromLatin1(file.name));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<qint64>(file.bytes.size()));
    }
    COTableDefCtrl* grid = View()->GetGrid();
    grid->SetColumnWidth(Col("Photo"), width);
    for (int r = 0; r < static_cast<int>(files.size()); ++r) grid->SetRowHeight(Row(r), height);
    grid->viewport()->update();
  }
  int Col(const char* field) const { return View()->GetGrid()->FindColumnByFieldName(field); }
  int Row(int record) const { return View()->GetGrid()->FindRowOfRecord(record, 1); }
  // The cell of record `r`'s picture in the grid's client coordinates, its grid lines left out.
  QRect PictureCell(int r) const {
    CRect rect;
    EXPECT_TRUE(View()->GetGrid()->GetCellRect(Row(r), Col("Photo"), &rect));
    return QRect(rect.left + 1, rect.top + 1, rect.Width() - 2, rect.Height() - 2);
  }
};

class PictureWindowTest : public PictureCellsTest {
 protected:
  void SetUp() override {
    if (!CanRenderEnhancedMetafile())
      GTEST_SKIP() << kEmfConverterProgram << " is missing: apt-get install emf2svg";
    ShowInCells(std::vector<PictureFile>(std::begin(m_files), std::end(m_files)), 200, 100);
  }
  CPictureBoxStatic* Box() const { return m_frame->m_wndImageBar->GetPictureBox(); }

  PictureFile m_files[4] = {{"rectangles.emf", emf_samples::Rectangles()},
                            {"text.emf", emf_samples::Text()},
                            {"bitmap.emf", emf_samples::Bitmap()},
                            {"malformed.emf", emf_samples::Malformed()}};
};

TEST_F(PictureWindowTest, EnhancedMetafilesShowInTheirCellsAndAMalformedOneAsAFrame) {
  COTableDefCtrl* grid = View()->GetGrid();
  grid->EnsureVisible(Row(3), Col("Photo"));
  const QImage shown = GrabWhenDrawn(grid->viewport());
  SaveScreenshot(shown, QStringLiteral("app/emf_cells.png"));
  struct Expect {
    int record;
    QRgb colour;  // a colour the cell shows
    int least;    // in at least this many pixels
  } expects[] = {
      {0, qRgb(0, 160, 0), 2000},  // the green rectangle, 100 x 50
      {0, qRgb(220, 0, 0), 1500},  // the red one
      {1, qRgb(0, 0, 255), 150},   // the blue text
      {2, qRgb(255, 0, 0), 400},   // the bitmap's quarters, smoothed where they meet
      {2, qRgb(0, 255, 0), 400},        {2, qRgb(0, 0, 255), 400},
      {3, QColor(Qt::gray).rgb(), 300},  // the malformed file's frame
  };
  for (const Expect& e : expects) {
    EXPECT_GE(CountNear(shown, PictureCell(e.record), e.colour), e.least)
        << m_files[e.record].name << " shows " << std::hex << e.colour;
  }
  EXPECT_EQ(CountNear(shown, PictureCell(3), qRgb(0, 160, 0)), 0) << "the malformed file draws no rectangle";
  // The program goes on: the frame's picture window still comes up.
  m_frame->SendCommand(ID_VIEW_IMAGEBAR);
  EXPECT_FALSE(m_frame->m_wndImageBar->isHidden());
}

// The other windows that draw a picture file take the same road: a running window's
// picture box and background, and a report's picture, each show the metafile.
TEST_F(PictureWindowTest, EveryOtherWindowThatDrawsAPictureDrawsTheMetafile) {
  const CString folder = View()->GetDataDoc()->GetFilesFolder();
  const CString name = "rectangles.emf";
  struct Road {
    const char* name;
    std::function<QImage()> draw;  // the picture drawn stretched over 200 x 100
  } roads[] = {
      {"picture box",
       [&] {
         CPictureBoxStatic box;
         box.m_filesFolder = folder;
         box.m_picture = name;
         box.m_displayMode = CPictureBoxStatic::kStretched;
         box.resize(200, 100);
         return GrabWhenDrawn(&box);
       }},
      {"window background",
       [&] {
         CWndRunSurface surface;
         surface.SetPicture(name, folder, CWndDesignData::kPictureStretched);
         surface.resize(200, 100);
         return GrabWhenDrawn(&surface);
       }},
      {"report picture",
       [&] {
         CReportPrinter printer;
         auto paint = [&] {
           QImage image(200, 100, QImage::Format_RGB32);
           image.fill(Qt::white);
           QPainter painter(&image);
           CDC dc(&painter);
           DrawReportPicture(printer, &dc, CRect(0, 0, printer.ToUnits(200), printer.ToUnits(100)),
                             folder + "/" + name, 2);
           return image;
         };
         paint();
         WaitForMetafileDrawings(20000);
         return paint();
       }},
  };
  for (const Road& road : roads) {
    const QImage drawn = road.draw();
    EXPECT_EQ(drawn.pixel(70, 35), qRgb(0, 160, 0)) << road.name << ": the green rectangle's middle";
    EXPECT_EQ(drawn.pixel(160, 65), qRgb(220, 0, 0)) << road.name << ": the red one's";
  }
}

// Chooses the item of command `id` in the pop-up menu `click` opens; the menu's texts.
QStringList ChooseFromPopup(UINT id, const std::function<void()>& click) {
  QStringList texts;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    timer.stop();
    for (QAction* action : menu->actions()) texts << action->text();
    if (QAction* action = FindCommandAction(menu, id)) action->trigger();
    menu->close();
  });
  timer.start(1);
  click();
  return texts;
}

TEST_F(PictureWindowTest, ThePictureWindowShowsTheClickedMetafileInTheModeItsMenuChooses) {
  View()->GetTableDef()->m_autoShowPicture = 0;
  ClickCell(View()->GetGrid(), Row(0), Col("Photo"));
  EXPECT_TRUE(m_frame->m_wndImageBar->isHidden()) << "not shown by itself";
  m_frame->SendCommand(ID_VIEW_IMAGEBAR);
  ProcessEvents();
  ASSERT_FALSE(m_frame->m_wndImageBar->isHidden());
  m_frame->resizeDocks({m_frame->m_wndImageBar}, {320}, Qt::Horizontal);
  m_frame->resizeDocks({m_frame->m_wndImageBar}, {260}, Qt::Vertical);
  ProcessEvents();
  CPictureBoxStatic* box = Box();
  const int w = box->width(), h = box->height();
  ASSERT_GE(w, 100);
  ASSERT_GE(h, 60);
  EXPECT_EQ(box->m_displayMode, CPictureBoxStatic::kFit);
  QImage shown = GrabWhenDrawn(box);
  SaveScreenshot(m_frame->grab(), QStringLiteral("app/picture_window_emf.png"));
  EXPECT_GT(CountNear(shown, shown.rect(), qRgb(0, 160, 0)), 500) << "the metafile, not a white window";
  EXPECT_EQ(shown.pixel(0, 0), ToQColor(GetSysColor(COLOR_BTNFACE)).rgb()) << "the box fills its background";

  // Where the green rectangle, (20, 10) to (120, 60) of the 200 x 100 picture, lands when
  // the picture is drawn at (left, top), `scale` times its size across and down.
  struct Placed {
    double left, top, scaleX, scaleY;
  };
  const double fit = std::min(w / 200.0, h / 100.0);
  const double cover = static_cast<int>(100 * (w / 200.0)) < h ? h / 100.0 : w / 200.0;
  struct Mode {
    UINT id;
    int mode;
    Placed placed;
  } modes[] = {
      {CPictureBoxStatic::ID_MODE_STRETCHED, CPictureBoxStatic::kStretched, {0, 0, w / 200.0, h / 100.0}},
      {CPictureBoxStatic::ID_MODE_SCALED, CPictureBoxStatic::kScaled, {0, 0, cover, cover}},
      {CPictureBoxStatic::ID_MODE_FIT,
       CPictureBoxStatic::kFit,
       {(w - 200 * fit) / 2, (h - 100 * fit) / 2, fit, fit}},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.mode);
    const QStringList texts = ChooseFromPopup(m.id, [&] {
      const QPoint at(w / 2, h / 2);
      QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                        Qt::NoModifier);
      QApplication::sendEvent(box, &press);
    });
    EXPECT_EQ(texts, QStringList({QString::fromUtf8("自动显示"), QString::fromUtf8("拉伸显示1"),
                                  QString::fromUtf8("拉伸显示2")}));
    EXPECT_EQ(box->m_displayMode, m.mode);
    shown = GrabWhenDrawn(box);
    // Its edges blur over about one pixel of the picture, however large that is drawn.
    const QRect green = ColourBounds(shown, qRgb(0, 160, 0));
    const Placed& p = m.placed;
    const double slackX = p.scaleX + 2, slackY = p.scaleY + 2;
    EXPECT_NEAR(green.left(), p.left + 20 * p.scaleX, slackX);
    EXPECT_NEAR(green.right() + 1, std::min<double>(w, p.left + 120 * p.scaleX), slackX);
    EXPECT_NEAR(green.top(), p.top + 10 * p.scaleY, slackY);
    EXPECT_NEAR(green.bottom() + 1, std::min<double>(h, p.top + 60 * p.scaleY), slackY);
    if (m.mode == CPictureBoxStatic::kStretched)
      SaveScreenshot(shown, QStringLiteral("app/picture_window_stretched.png"));
  }

  // Another record's picture follows the click (the window shown on clicks now): the
  // bitmap's quarters.
  View()->GetTableDef()->m_autoShowPicture = 1;
  ClickCell(View()->GetGrid(), Row(2), Col("Photo"));
  EXPECT_FALSE(m_frame->m_wndImageBar->isHidden());
  shown = GrabWhenDrawn(box);
  EXPECT_GT(CountNear(shown, shown.rect(), qRgb(255, 0, 0)), 500);
  EXPECT_EQ(box->m_picture, "bitmap.emf");
}

// Hostile metafiles in picture cells: text that breaks out of the converter's CDATA to
// name a local picture or a FIFO, five 188-byte files whose headers claim 4096 x 4096
// pixels, one on which the converter hangs and one whose SVG takes for ever to draw.
// While the helpers are held (the test releases them), the window paints its cells and
// answers an event posted to it; then nothing outside is read, what can be drawn is
// drawn at its cell's size, what cannot is a frame, and repaints draw nothing again.
TEST_F(PictureCellsTest, HostileMetafilesInCellsReadNothingAndHoldNothingUp) {
  if (!CanRenderEnhancedMetafile()) GTEST_SKIP() << kEmfConverterProgram << " is missing: apt-get install emf2svg";
  // A converter in front of the real one: held until the test releases it, then it hangs
  // on a metafile whose text says HANG, writes an SVG of 300000 wide dashed curves for
  // SLOW, and leaves the rest to the real one.
  const QString bin = ToQString(Scratch("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString real = QStandardPaths::findExecutable(QString::fromLatin1(kEmfConverterProgram));
  const QString started = ToQString(Scratch("started")), release = ToQString(Scratch("release"));
  {
    QFile script(bin + "/behaviour");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral(
                     "#!/usr/bin/python3\nimport os, sys, time\ndata = open(sys.argv[2], 'rb').read()\n"
                     "if 'HANG'.encode('utf-16-le') in data:\n  time.sleep(300)\n"
                     "elif 'SLOW'.encode('utf-16-le') in data:\n  out = open(sys.argv[4], 'w')\n"
                     "  out.write('<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"60\">')\n"
                     "  for i in range(300000):\n"
                     "    out.write('<path d=\"M0 0 C 160 0 0 60 160 60\" stroke=\"#00A000\" stroke-width=\"40\" "
                     "stroke-dasharray=\"1 1\" fill=\"none\"/>')\n"
                     "  out.write('</svg>')\nelse:\n  os.execv('%1', ['%1'] + sys.argv[1:])\n")
                     .arg(real)
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile held(bin + '/' + QString::fromLatin1(kEmfConverterProgram));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write(HeldConverterScript(started, release, bin + "/behaviour").toUtf8());
    held.close();
    ASSERT_TRUE(held.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", bin.toLocal8Bit() + ':' + path);
  MetafileHelperLimits shortLimits;
  shortLimits.cpuMilliseconds = 2000;
  shortLimits.stallMilliseconds = 2000;
  shortLimits.retryMilliseconds = 3600000;
  const MetafileHelperLimits limits = SetMetafileHelperLimits(shortLimits);
  ForgetMetafileDrawings();
  struct Restore {
    QByteArray path;
    MetafileHelperLimits limits;
    QString release;
    ~Restore() {
      QFile(release).open(QIODevice::WriteOnly);
      WaitForMetafileDrawings(120000);
      qputenv("PATH", path);
      SetMetafileHelperLimits(limits);
      ForgetMetafileDrawings();
    }
  } restore{path, limits, release};

  const QString secret = ToQString(Scratch("secret.png"));
  QImage red(160, 60, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(secret));
  const QString fifo = ToQString(Scratch("fifo"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  auto breakOut = [](const QString& href) {
    return emf_samples::Text(
        (QStringLiteral("a]]></text><image x=\"0\" y=\"0\" width=\"160\" height=\"60\" xlink:href=\"%1\"/>"
                        "<text><![CDATA[b")
             .arg(href))
            .toStdU16String());
  };
  auto huge = [](int i) {
    emf_samples::Writer w(4096, 4096);
    w.SolidBrush(1, RGB(0, 160, 0));
    w.Select(1);
    w.Rectangle(0, 0, 4096 - i, 4096);
    return w.Bytes();
  };
  const std::vector<PictureFile> files = {
      {"local.emf", breakOut(secret)}, {"fifo.emf", breakOut(fifo)}, {"hang.emf", emf_samples::Text(u"HANG")},
      {"slow.emf", emf_samples::Text(u"SLOW")}, {"huge0.emf", huge(0)}, {"huge1.emf", huge(1)},
      {"huge2.emf", huge(2)}, {"huge3.emf", huge(3)}, {"huge4.emf", huge(4)}};
  for (int i = 4; i < 9; ++i) EXPECT_LT(files[i].bytes.size(), 200u);
  ShowInCells(files, 80, 40);
  COTableDefCtrl* grid = View()->GetGrid();
  grid->EnsureVisible(Row(0), Col("Photo"));

  grid->viewport()->grab();  // the first paint asks for every drawing
  EXPECT_TRUE(MetafileDrawingsUnderWay());
  ASSERT_TRUE(ProcessEventsUntil([&] { return QFileInfo(started).size() > 0; }))
      << "a helper's converter started";
  // Held, the helpers draw nothing; the window paints its cells (the frames) and answers.
  const QImage meanwhile = grid->viewport()->grab().toImage();
  EXPECT_GT(CountNear(meanwhile, PictureCell(4), QColor(Qt::gray).rgb()), 40) << "a frame while it is drawn";
  EXPECT_TRUE(AnsweredWhile([&] { return !QFile::exists(release) && MetafileDrawingsUnderWay(); }))
      << "the window answered while the helpers were held";
  QFile(release).open(QIODevice::WriteOnly);
  ASSERT_TRUE(WaitForMetafileDrawings(120000));

  const QImage shown = grid->viewport()->grab().toImage();
  SaveScreenshot(shown, QStringLiteral("app/hostile_emf_cells.png"));
  EXPECT_EQ(CountNear(shown, shown.rect(), qRgb(255, 0, 0)), 0) << "nothing of the local picture";
  for (int r : {0, 1}) EXPECT_GT(CountNear(shown, PictureCell(r), qRgb(0, 0, 255)), 10) << files[r].name << ": its text";
  for (int r : {2, 3}) {
    EXPECT_GT(CountNear(shown, PictureCell(r), QColor(Qt::gray).rgb()), 40) << files[r].name << ": the frame";
    EXPECT_EQ(CountNear(shown, PictureCell(r), qRgb(0, 160, 0)), 0) << files[r].name;
  }
  for (int r = 4; r < 9; ++r) {
    // Fitted into the 80 x 40 cell: a green square 38 or 39 pixels a side.
    const QRect cell = PictureCell(r);
    EXPECT_GE(CountNear(shown, cell, qRgb(0, 160, 0)), 36 * 36) << files[r].name;
  }
  // Minimised and shown again, repainted: nothing is drawn again, nothing failed is tried again.
  const std::uint64_t runs = MetafileHelperRuns();
  EXPECT_EQ(runs, 9u);
  for (int cycle = 0; cycle < 3; ++cycle) {
    m_frame->showMinimized();
    ProcessEvents();
    m_frame->showMaximized();
    ProcessEvents();
    grid->viewport()->grab();
    ASSERT_TRUE(WaitForMetafileDrawings(120000));
  }
  EXPECT_EQ(MetafileHelperRuns(), runs);
}

// Printing the table window whose cells hold metafiles the helper is held on: the print
// job asks for them first, waits once, answering the program meanwhile, and ends with
// their frames on paper while the helpers are still held; released and printed again,
// the pictures are on paper, on both pages.
TEST_F(PictureCellsTest, PrintingCellsOfHeldMetafilesWaitsOnceForTheWholeJob) {
  if (!CanRenderEnhancedMetafile())
    GTEST_SKIP() << kEmfConverterProgram << " is missing: apt-get install emf2svg";
  const QString bin = ToQString(Scratch("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString real = QStandardPaths::findExecutable(QString::fromLatin1(kEmfConverterProgram));
  const QString started = ToQString(Scratch("started")), release = ToQString(Scratch("release"));
  {
    QFile held(bin + '/' + QString::fromLatin1(kEmfConverterProgram));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write(HeldConverterScript(started, release, real).toUtf8());
    held.close();
    ASSERT_TRUE(held.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", bin.toLocal8Bit() + ':' + path);
  ForgetMetafileDrawings();
  struct Restore {
    QByteArray path;
    QString release;
    int wait;
    ~Restore() {
      QFile(release).open(QIODevice::WriteOnly);
      WaitForMetafileDrawings(120000);
      qputenv("PATH", path);
      SetPrintDrawingWait(wait);
      SetPrintDialogHook(nullptr);
      AfxGetAppPrinter().Reset();
      ForgetMetafileDrawings();
    }
  } restore{path, release, SetPrintDrawingWait(300)};
  static const char* const kNames[] = {"p0.emf", "p1.emf", "p2.emf", "p3.emf", "p4.emf", "p5.emf"};
  std::vector<PictureFile> files;
  for (int i = 0; i < 6; ++i) {
    emf_samples::Writer w(200, 100);
    w.SolidBrush(1, RGB(0, 160, 0));
    w.Select(1);
    w.Rectangle(20, 10, 120 - i, 60);
    files.push_back({kNames[i], w.Bytes()});
  }
  ShowInCells(files, 200, 100);
  // The printout fits the grid's width to the paper: a wide name column keeps the pictures
  // a few centimetres wide on paper.
  View()->GetGrid()->SetColumnWidth(Col("Name"), 1200);
  AfxGetAppPrinter().SelectPrinter(
      PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
  SetPrintDialogHook([](QPrinter*) { return true; });
  // The print's progress may answer the program while it still lays out its pages, before
  // it asks for any drawing (a loaded machine gets there late): the probe looks at every
  // turn until the job waits with drawings under way.
  bool answered = false, held = false;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (CPrintDrawingJob::Current() == nullptr || !MetafileDrawingsUnderWay()) return;
    answered = true;
    held = !QFile::exists(release);
    probe.stop();
  });
  probe.start();
  const std::uint64_t waits = PrintDrawingWaits();
  const CString framed = Scratch("framed.pdf");
  QueueFileName(framed);
  m_frame->SendCommand(ID_FILE_PRINT);
  EXPECT_TRUE(answered) << "the program answered while the job waited";
  EXPECT_TRUE(held) << "with the helpers held";
  EXPECT_EQ(PrintDrawingWaits(), waits + 1) << "one wait for the whole job";
  EXPECT_TRUE(!QFile::exists(release) && MetafileDrawingsUnderWay()) << "the job ended with the helpers held";
  ASSERT_TRUE(QFile::exists(ToQString(framed)));
  EXPECT_EQ(PicturesInPdf(ToQString(framed)), 0) << "frames on paper";

  QFile(release).open(QIODevice::WriteOnly);
  ASSERT_TRUE(WaitForMetafileDrawings(120000));
  SetPrintDrawingWait(600000);
  const CString drawn = Scratch("drawn.pdf");
  QueueFileName(drawn);
  m_frame->SendCommand(ID_FILE_PRINT);
  EXPECT_EQ(PicturesInPdf(ToQString(drawn)), 6) << "each picture on paper";
}

}  // namespace
