// The print core: the page loop into PDF files read back by poppler's tools, the paper
// of the application's printer, failed jobs, and the preview that draws only the pages
// it shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dc.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/long_work.h"
#include "platform/ui/page_range_dlg.h"
#include "platform/ui/paper_sizes.h"
#include "platform/ui/print_job.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/print_progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/pdf_reader.h"
#include "platform/ui/tests/screenshot.h"

namespace {

// A printout of `pages` pages, each saying which it is, that records what it was asked.
class CPagesSource : public IPrintSource {
 public:
  explicit CPagesSource(UINT pages) : m_pages(pages) {}

  BOOL OnPreparePrinting(CPrintInfo*) override {
    ++prepared;
    return allowPreview;
  }
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override {
    ++begun;
    horzRes = dc->GetDeviceCaps(HORZRES);
    info->SetMaxPage(m_pages);
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    printed.push_back(info->m_nCurPage);
    if (onPage) onPage(info->m_nCurPage);
    CFont font;
    font.CreatePointFont(120, "Arial", dc);
    dc->SelectObject(&font);
    CRect area = info->m_rectDraw;
    dc->Rectangle(area.left + 10, area.top + 10, area.right - 10, area.bottom - 10);
    dc->TextOut(area.Width() / 10, area.Height() / 10,
                FormatString("Page %u of %u", info->m_nCurPage, info->GetMaxPage()));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { ++ended; }
  void OnFilePrint() override { ++filePrints; }
  void OnPreviewClosed() override { ++previewsClosed; }
  std::uint64_t GetLayoutStamp() const override { return stamp; }

  UINT m_pages;
  std::uint64_t stamp = 0;
  std::function<void(UINT)> onPage;
  bool allowPreview = true;
  int prepared = 0, begun = 0, ended = 0, filePrints = 0, previewsClosed = 0;
  int horzRes = 0;
  std::vector<UINT> printed;
};

// The application's printer is the PDF printer, as on a machine without printers, and
// the file dialog answers `path`.
class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pdf_reader::ToolsInstalled()) << "scripts/setup.sh installs poppler-utils";
    AfxGetAppPrinter().Reset();
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<CString> {
      m_requests.push_back(request);
      if (m_answer.IsEmpty()) return std::nullopt;
      return m_answer;
    });
    // The PDF printer's page range, answered as the printer's dialog would be: all pages.
    SetPrintDialogHook([this](QPrinter*) {
      ++m_rangesAsked;
      return true;
    });
  }
  void TearDown() override {
    SetFileDialogHook(nullptr);
    SetPrintDialogHook(nullptr);
    AfxGetAppPrinter().Reset();
  }
  CString PathOf(const char* name) { return FromQString(m_dir.filePath(QString::fromUtf8(name))); }

  // Prints `source` the way a print command does: the dialog, then the page loop.
  BOOL Print(IPrintSource* source, const CString& path) {
    m_answer = path;
    std::unique_ptr<QPrinter> printer = DoPrintDialog();
    if (!printer) return FALSE;
    CPrintInfo info;
    return PrintPages(source, printer.get(), "job", &info);
  }

  QTemporaryDir m_dir;
  CString m_answer;
  int m_rangesAsked = 0;
  std::vector<FileDialogRequest> m_requests;
  CRecordingUiSink m_sink;
  CScopedUiSink m_scoped{&m_sink};
};

TEST_F(PrintTest, PrintsEveryPageIntoThePdfFileTheUserNamed) {
  CPagesSource source(3);
  CString path = PathOf("three.pdf");
  ASSERT_TRUE(Print(&source, path));
  EXPECT_EQ(m_rangesAsked, 1) << "the pages are asked, then the file";
  ASSERT_EQ(m_requests.size(), 1u);
  EXPECT_FALSE(m_requests[0].open);
  EXPECT_TRUE(m_requests[0].overwritePrompt);
  EXPECT_EQ(m_requests[0].filter, LoadResString(IDS_PDF_FILTER));
  EXPECT_EQ(source.begun, 1);
  EXPECT_EQ(source.ended, 1);
  EXPECT_EQ(source.printed, (std::vector<UINT>{1, 2, 3}));
  // High resolution: an A4 page is thousands of device pixels wide.
  EXPECT_GT(source.horzRes, 3000);
  QString file = ToQString(path);
  EXPECT_EQ(pdf_reader::PageCount(file), 3);
  EXPECT_TRUE(pdf_reader::Text(file, 2).contains("Page 2 of 3"));
  EXPECT_TRUE(pdf_reader::Text(file, 3).contains("Page 3 of 3"));
  EXPECT_TRUE(m_sink.Messages().empty());

  // A cancelled file name prints nothing.
  CPagesSource cancelled(1);
  EXPECT_FALSE(Print(&cancelled, CString()));
  EXPECT_EQ(cancelled.begun, 0);
}

// A printout into a file is put at the chosen name once whole, and never written through
// a link standing there: the link is said and stays, and nothing is printed.
TEST_F(PrintTest, APrintoutIsNeverWrittenThroughALinkAtItsName) {
  const CString link = PathOf("link.pdf");
  const QString outside = m_dir.filePath("outside.pdf");
  ASSERT_TRUE(QFile::link(outside, ToQString(link)));
  CPagesSource source(1);
  EXPECT_FALSE(Print(&source, link));
  EXPECT_EQ(m_sink.Messages(),
            std::vector<CString>{FormatString(LoadResString(40316).GetString(), link.GetString())});
  EXPECT_EQ(source.begun, 0);
  EXPECT_FALSE(QFileInfo::exists(outside));
  EXPECT_TRUE(QFileInfo(ToQString(link)).isSymLink());
  EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral(".tavelin-tmp-*")}, QDir::Files | QDir::Hidden),
            QStringList())
      << "no temporary file stays";
}

TEST_F(PrintTest, PaperCodesAndOrientationReachThePage) {
  struct Case {
    int code, width, length, orientation;
    double wPts, hPts;
  };
  const double mm = 72 / 25.4;
  const Case cases[] = {
      {DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT, 210 * mm, 297 * mm},
      {DMPAPER_A3, 0, 0, DMORIENT_LANDSCAPE, 420 * mm, 297 * mm},
      {DMPAPER_A5, 0, 0, DMORIENT_PORTRAIT, 148 * mm, 210 * mm},
      {DMPAPER_B5, 0, 0, DMORIENT_PORTRAIT, 182 * mm, 257 * mm},
      {DMPAPER_USER, 1000, 2000, DMORIENT_PORTRAIT, 100 * mm, 200 * mm},
      {DMPAPER_USER, 1000, 2000, DMORIENT_LANDSCAPE, 200 * mm, 100 * mm},
      // A custom size without a size is A4.
      {DMPAPER_USER, 0, 0, DMORIENT_PORTRAIT, 210 * mm, 297 * mm},
  };
  int n = 0;
  for (const Case& c : cases) {
    AfxGetAppPrinter().SetPrinterPaper(c.code, c.width, c.length, c.orientation);
    CPagesSource source(1);
    CString path = PathOf(FormatString("paper%d.pdf", n++).GetString());
    ASSERT_TRUE(Print(&source, path));
    QStringList size = pdf_reader::Field(ToQString(path), "Page size").split(' ');
    ASSERT_GE(size.size(), 3) << c.code;
    EXPECT_NEAR(size[0].toDouble(), c.wPts, 1.0) << c.code << " " << c.orientation;
    EXPECT_NEAR(size[2].toDouble(), c.hPts, 1.0) << c.code << " " << c.orientation;
  }
  EXPECT_EQ(AfxGetAppPrinter().GetOrientation(), DMORIENT_PORTRAIT);
  // Another orientation code keeps the orientation.
  AfxGetAppPrinter().SetPrinterPaper(DMPAPER_A4, 0, 0, 7);
  EXPECT_EQ(AfxGetAppPrinter().GetOrientation(), DMORIENT_PORTRAIT);
  EXPECT_EQ(AfxGetAppPrinter().GetPrinterDeviceName(), CAppPrinter::PdfPrinterName());
}

// A PDF writer whose second page cannot be started, as a printer that fails mid-job.
class CFailingWriter : public QPdfWriter {
 public:
  using QPdfWriter::QPdfWriter;
  bool newPage() override { return false; }
};

TEST_F(PrintTest, FailedStartOrPageEndsTheJobWithAMessage) {
  const CString failed = LoadResString(AFX_IDP_FAILED_TO_START_PRINT);
  {
    // The document cannot start: nothing is laid out or printed, and the message says why.
    CPagesSource source(2);
    const CString missing = PathOf("missing-folder/out.pdf");
    EXPECT_FALSE(Print(&source, missing));
    EXPECT_EQ(source.begun, 0);
    EXPECT_TRUE(source.printed.empty());
    EXPECT_EQ(m_sink.Messages(),
              std::vector<CString>{failed + "\n" +
                                   FormatString(LoadResString(40311).GetString(), missing.GetString())});
  }
  m_sink.Clear();
  {
    // The second page cannot start: the job ends there, the source still ends printing.
    CPagesSource source(3);
    CFailingWriter writer(m_dir.filePath("failing.pdf"));
    CPrintInfo info;
    EXPECT_FALSE(PrintPages(&source, &writer, "job", &info));
    EXPECT_EQ(source.printed, std::vector<UINT>{1});
    EXPECT_EQ(source.ended, 1);
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{failed});
  }
}

// A range chosen in a printer's dialog prints those of the source's pages there are.
TEST_F(PrintTest, APrintersPageRangePrintsOnlyThePagesItNames) {
  struct Case {
    int from, to;
    std::vector<UINT> printed;
  };
  const std::vector<Case> cases = {
      {0, 0, {1, 2, 3, 4, 5}},  // no range: every page
      {2, 3, {2, 3}},
      {4, 9, {4, 5}},  // past the last page: up to it
      {5, 5, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    CPagesSource source(5);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = m_dir.filePath(QStringLiteral("range-%1-%2.pdf").arg(c.from).arg(c.to));
    printer.setOutputFileName(file);
    if (c.from > 0) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(c.from, c.to);
    }
    CPrintInfo info;
    ASSERT_TRUE(PrintPages(&source, &printer, "job", &info));
    EXPECT_EQ(source.printed, c.printed);
    EXPECT_EQ(pdf_reader::PageCount(file), static_cast<int>(c.printed.size()));
    EXPECT_TRUE(pdf_reader::Text(file, 1).contains(QStringLiteral("Page %1 of 5").arg(c.printed.front())));
  }
}

QAbstractButton* BarButton(CPrintPreviewWnd* preview, UINT id) {
  return preview->GetDialogBar()->findChild<QAbstractButton*>(QString::number(id));
}

TEST_F(PrintTest, PreviewDrawsOnlyThePagesItShows) {
  CPagesSource source(1000);
  QPointer<CPrintPreviewWnd> preview = StartPrintPreview<CPrintPreviewWnd>(&source, nullptr, 135u);
  ASSERT_TRUE(preview);
  EXPECT_EQ(source.prepared, 1);
  EXPECT_EQ(source.begun, 1);
  EXPECT_EQ(preview->GetPageCount(), 1000u);
  EXPECT_TRUE(preview->isMaximized());
  EXPECT_EQ(FromQString(preview->windowTitle()), LoadResString(IDS_PRINT_PREVIEW));

  preview->grab();
  EXPECT_EQ(source.printed, std::vector<UINT>{1});
  preview->grab();  // shown again without drawing again
  EXPECT_EQ(source.printed.size(), 1u);
  EXPECT_FALSE(BarButton(preview, AFX_ID_PREVIEW_PREV)->isEnabled());
  EXPECT_TRUE(BarButton(preview, AFX_ID_PREVIEW_NEXT)->isEnabled());
  EXPECT_FALSE(BarButton(preview, AFX_ID_PREVIEW_ZOOMOUT)->isEnabled());

  preview->SendCommand(AFX_ID_PREVIEW_NEXT);
  preview->SendCommand(AFX_ID_PREVIEW_NUMPAGE);
  EXPECT_EQ(preview->GetPagesShown(), 2u);
  EXPECT_TRUE(preview->ShowsTwoPageIcon());
  QImage shot = preview->grab().toImage();
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("platform/ui/print_preview.png")));
  EXPECT_EQ(source.printed, (std::vector<UINT>{1, 2, 3}));
  EXPECT_TRUE(BarButton(preview, AFX_ID_PREVIEW_PREV)->isEnabled());

  // The last page: nothing further, and only it is drawn on the way.
  preview->SetCurrentPage(999);
  EXPECT_FALSE(BarButton(preview, AFX_ID_PREVIEW_NEXT)->isEnabled());
  preview->grab();
  EXPECT_EQ(source.printed, (std::vector<UINT>{1, 2, 3, 999, 1000}));

  preview->SendCommand(AFX_ID_PREVIEW_ZOOMIN);
  EXPECT_EQ(preview->GetZoomState(), CPrintPreviewWnd::ZOOM_MIDDLE);
  EXPECT_FALSE(BarButton(preview, AFX_ID_PREVIEW_NUMPAGE)->isEnabled());
  preview->grab();
  EXPECT_EQ(source.printed.back(), 999u);
  EXPECT_EQ(source.printed.size(), 6u);
  preview->SendCommand(AFX_ID_PREVIEW_ZOOMIN);
  preview->SendCommand(AFX_ID_PREVIEW_ZOOMIN);  // already at the largest zoom
  EXPECT_EQ(preview->GetZoomState(), CPrintPreviewWnd::ZOOM_IN);

  // The print button asks the source to print; the preview stays.
  BarButton(preview, AFX_ID_PREVIEW_PRINT)->click();
  EXPECT_EQ(source.filePrints, 1);
  EXPECT_EQ(source.ended, 0);

  BarButton(preview, AFX_ID_PREVIEW_CLOSE)->click();
  EXPECT_EQ(source.ended, 1);
  EXPECT_EQ(source.previewsClosed, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(preview);
}

TEST_F(PrintTest, PreviewOfOnePageOrARefusedPreparation) {
  CPagesSource refusing(3);
  refusing.allowPreview = false;
  EXPECT_EQ(StartPrintPreview<CPrintPreviewWnd>(&refusing, nullptr, 146u), nullptr);
  EXPECT_EQ(refusing.begun, 0);
  EXPECT_TRUE(m_sink.Messages().empty());

  CPagesSource one(1);
  QPointer<CPrintPreviewWnd> preview = StartPrintPreview<CPrintPreviewWnd>(&one, nullptr, 146u);
  ASSERT_TRUE(preview);
  EXPECT_FALSE(BarButton(preview, AFX_ID_PREVIEW_NUMPAGE)->isEnabled());
  EXPECT_FALSE(BarButton(preview, AFX_ID_PREVIEW_NEXT)->isEnabled());
  preview->close();  // the window's close box ends the preview as 58112 does
  EXPECT_EQ(one.ended, 1);
  EXPECT_EQ(one.previewsClosed, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(preview);
}

// With no printer the pages are asked as a printer's dialog asks them, before the file:
// the range the user chose is what the PDF holds.
TEST_F(PrintTest, ThePdfPrinterAsksWhichPagesToPrintFirst) {
  SetPrintDialogHook(nullptr);  // the dialog itself answers
  struct Case {
    const char* name;
    int from, to;  // 0: all pages; -1: the dialog cancelled
    std::vector<UINT> printed;
  };
  const Case cases[] = {
      {"all", 0, 0, {1, 2, 3, 4, 5}},
      {"two to three", 2, 3, {2, 3}},
      {"typed backwards", 4, 2, {2, 3, 4}},
      {"past the last page", 4, 90, {4, 5}},
      {"cancelled", -1, -1, {}},
  };
  bool pictured = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WhenDialogShows(CPageRangeDlg::IDD, [&](QDialog* shown) {
      auto* dialog = static_cast<CPageRangeDlg*>(shown);
      EXPECT_TRUE(dialog->GetDlgItem<QRadioButton>(CPageRangeDlg::kAll)->isChecked()) << "all pages first";
      EXPECT_FALSE(dialog->GetDlgItem(CPageRangeDlg::kFrom)->isEnabled());
      if (c.from < 0) {
        shown->reject();
        return;
      }
      if (c.from > 0) {
        dialog->GetDlgItem<QRadioButton>(CPageRangeDlg::kRange)->click();
        EXPECT_TRUE(dialog->GetDlgItem(CPageRangeDlg::kFrom)->isEnabled());
        dialog->GetDlgItem<QSpinBox>(CPageRangeDlg::kFrom)->setValue(c.from);
        dialog->GetDlgItem<QSpinBox>(CPageRangeDlg::kTo)->setValue(c.to);
        if (!pictured) pictured = SaveScreenshot(shown->grab(), QStringLiteral("platform/ui/page_range.png"));
      }
      dialog->GetDlgItem<QPushButton>(IDOK)->click();
    });
    m_requests.clear();
    CPagesSource source(5);
    const CString path = PathOf(FormatString("range-%d-%d.pdf", c.from, c.to).GetString());
    if (c.from < 0) {
      EXPECT_FALSE(Print(&source, path));
      EXPECT_TRUE(m_requests.empty()) << "no file is asked for";
      EXPECT_EQ(source.begun, 0);
      continue;
    }
    ASSERT_TRUE(Print(&source, path));
    EXPECT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(source.printed, c.printed);
    const QString file = ToQString(path);
    EXPECT_EQ(pdf_reader::PageCount(file), static_cast<int>(c.printed.size()));
    EXPECT_TRUE(pdf_reader::Text(file, 1).contains(QStringLiteral("Page %1 of 5").arg(c.printed.front())));
  }
  EXPECT_TRUE(pictured);
}

// The job's progress window while it shows: the one the page loop made.
QProgressDialog* ShownPrintProgress() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<QProgressDialog*>(top);
    if (window != nullptr && window->objectName() == QStringLiteral("PrintJobProgress") &&
        window->isVisible())
      return window;
  }
  return nullptr;
}

// Printing is long work: its window says which page of how many prints, and 取消 there,
// or a close the user lets stop it, ends the job before the next page with nothing written
// and nothing said; a close he keeps it from leaves it printing to its end.
TEST_F(PrintTest, PrintingShowsItsPagesAndStopsOnCancelOrAClose) {
  const int delay = SetPrintProgressDelay(0);
  constexpr UINT kPages = 40;
  struct Case {
    const char* name;
    int answer;  // 0: 取消 in the window; else the answer to the close's question
    bool stops;
  };
  const Case cases[] = {{"取消", 0, true}, {"a close, yes", IDYES, true}, {"a close, no", IDNO, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_sink.Clear();
    CPagesSource source(kPages);
    QString label;
    bool asked = false;
    source.onPage = [&](UINT page) {
      if (page != 3) return;
      // The user acts while page 3 prints: the job stops before the next one.
      QProgressDialog* window = ShownPrintProgress();
      ASSERT_NE(window, nullptr) << "no progress window";
      label = window->labelText();
      if (c.answer == 0) {
        SaveScreenshot(window->grab(), QStringLiteral("platform/ui/print_progress.png"));
        window->findChild<QPushButton*>()->click();
        return;
      }
      m_sink.QueueAnswer(c.answer);
      EXPECT_EQ(MayCloseDuringLongWork(), c.stops);
      asked = true;
    };
    const CString path = PathOf(FormatString("job-%d.pdf", c.answer).GetString());
    EXPECT_EQ(Print(&source, path), c.stops ? FALSE : TRUE);
    EXPECT_TRUE(label.contains(QStringLiteral("3/%1）").arg(kPages))) << label.toStdString();
    EXPECT_EQ(source.ended, 1);
    EXPECT_FALSE(IsLongWorkRunning());
    EXPECT_EQ(ShownPrintProgress(), nullptr) << "the window went with the job";
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral(".tavelin-tmp-*")}, QDir::Files | QDir::Hidden),
              QStringList())
        << "no temporary file stays";
    if (c.answer != 0) {
      EXPECT_TRUE(asked);
      ASSERT_EQ(m_sink.Messages().size(), 1u);
      EXPECT_GE(m_sink.Messages()[0].Find(LoadResString(IDS_PRINTING)), 0) << "the question names the job";
    } else {
      EXPECT_TRUE(m_sink.Messages().empty()) << "a stop the user asked for says nothing";
    }
    if (c.stops) {
      EXPECT_EQ(source.printed.size(), 3u) << "no page after the stop";
      EXPECT_FALSE(QFileInfo::exists(ToQString(path))) << "nothing is written";
    } else {
      EXPECT_EQ(source.printed.size(), kPages);
      EXPECT_EQ(pdf_reader::PageCount(ToQString(path)), static_cast<int>(kPages));
    }
  }
  SetPrintProgressDelay(delay);
}

// A preview lays its pages out again once the source's rows or columns changed, staying
// on its page where there still is one; and once the source let go of it, nothing reaches
// the source again, whatever paints or updates before the window goes.
TEST_F(PrintTest, APreviewFollowsItsSourceAndLetsGoOfOneThatGoes) {
  auto source = std::make_unique<CPagesSource>(10);
  QPointer<CPrintPreviewWnd> preview = StartPrintPreview<CPrintPreviewWnd>(source.get(), nullptr, 135u);
  ASSERT_TRUE(preview);
  preview->SetCurrentPage(8);
  preview->grab();
  EXPECT_EQ(source->printed.back(), 8u);
  struct Case {
    UINT pages;
    UINT shown;  // the page shown afterwards
  };
  for (const Case c : {Case{12, 8}, Case{5, 5}}) {
    source->m_pages = c.pages;
    ++source->stamp;
    preview->grab();
    EXPECT_EQ(preview->GetPageCount(), c.pages);
    EXPECT_EQ(preview->GetCurrentPage(), c.shown);
    EXPECT_EQ(source->printed.back(), c.shown) << "drawn from the new layout";
  }
  EXPECT_EQ(source->begun, 3);

  const std::size_t drawn = source->printed.size();
  preview->SourceGone();
  EXPECT_TRUE(preview->IsClosed());
  source.reset();  // the sanitizers find any later reach
  RunIdleUpdates();
  preview->SendCommand(AFX_ID_PREVIEW_NEXT);
  preview->SendCommand(AFX_ID_PREVIEW_PRINT);
  preview->grab();
  preview->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(preview);
  EXPECT_GT(drawn, 0u);
}

TEST(PaperSizes, EntryBySizeAndTexts) {
  struct Case {
    float w, h;
    int entry;
  };
  const Case cases[] = {
      {210, 297, 1},        // A4, never the custom entry of the same size
      {210.9f, 297.4f, 1},  // cut to whole millimetres
      {297, 420, 0},
      {182, 257, 3},
      {260, 368, 4},
      {176, 110, 8},   // the first of the two entries of that size
      {297, 210, 12},  // sizes are not turned
      {100, 100, kCustomPaperEntry},
  };
  for (const Case& c : cases) EXPECT_EQ(FindPaperEntry(c.w, c.h), c.entry) << c.w << "x" << c.h;
  std::vector<CString> texts = PaperEntryTexts();
  ASSERT_EQ(texts.size(), static_cast<size_t>(kPaperEntryCount));
  EXPECT_EQ(texts[1], CString::FromUtf8("A4 210x297 毫米"));
  EXPECT_EQ(texts[11], CString::FromUtf8("\n大信封 176x110 毫米"));
  EXPECT_EQ(texts[kCustomPaperEntry], CString::FromUtf8("自定义"));
  EXPECT_EQ(GetPaperEntry(4).code, DMPAPER_USER);
  EXPECT_EQ(GetPaperEntry(3).code, DMPAPER_B5);
}

}  // namespace
