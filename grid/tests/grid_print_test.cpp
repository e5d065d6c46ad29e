// Grid printouts read back from PDF files by poppler's tools: pages, header and footer,
// headings repeated on every page, pages across, the printable rows, a row taller than
// the page; and the grid's preview.

#include <QApplication>
#include <QCheckBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "controls/bitmap_button.h"
#include "grid/grid_preview.h"
#include "grid/tests/grid_test_support.h"
#include "platform/base/string_table.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/pdf_reader.h"

namespace {

// Grids print into PDF files, as on a machine without printers.
class GridPrint : public GridTest {
 protected:
  // The base goes first because it creates the host and the grid used here. The two hooks stand in
  // for the dialogs, which would otherwise wait for a user.
  void SetUp() override {
    GridTest::SetUp();
    // A fatal failure in SetUp makes the test framework skip the test body, but TearDown still
    // runs.
    ASSERT_TRUE(pdf_reader::ToolsInstalled()) << "scripts/setup.sh installs poppler-utils";
    AfxGetAppPrinter().Reset();
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    // Page counts depend on the paper, so size and orientation are fixed rather than left to the
    // machine's default.
    AfxGetAppPrinter().SetPrinterPaper(DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT);
    // An empty m_answer plays the user who cancels; any other text is the chosen file. The hook
    // captures this fixture, so it must not outlive it.
    SetFileDialogHook([this](const FileDialogRequest&) -> std::optional<CString> {
      ++m_fileQuestions;
      if (m_answer.IsEmpty()) return std::nullopt;
      return m_answer;
    });
    SetPrintDialogHook([](QPrinter*) { return true; });  // all pages
    m_host->setWindowTitle(QStringLiteral("Orders"));
  }
  // The hooks are removed before the base takes the fixture apart, as the file hook refers to its
  // members.
  void TearDown() override {
    SetFileDialogHook(nullptr);
    SetPrintDialogHook(nullptr);
    AfxGetAppPrinter().Reset();
    GridTest::TearDown();
  }

  // Prints the grid into a new PDF file and returns its path (empty when nothing printed).
  QString PrintToPdf(const char* name) {
    // The answer is stored before Print, because the hook reads it while Print is running.
    m_answer = FromQString(m_dir.filePath(QString::fromUtf8(name)));
    if (!m_grid->Print()) return QString();
    return ToQString(m_answer);
  }

  // The cells "r<row>c<col>" of each page's text, by page (from 1).
  static std::map<int, std::vector<std::pair<int, int>>> CellsByPage(const QString& pdf, int pages) {
    // Maps a page to its cells in the order the text yields them: "r12c3" on page 2 is stored as
    // (12, 3) under 2. A page without such text gets no entry, so at() throws for it.
    std::map<int, std::vector<std::pair<int, int>>> out;
    // The word boundaries keep a match from starting or ending inside a longer word.
    static const QRegularExpression cell(QStringLiteral("\\br(\\d+)c(\\d+)\\b"));
    for (int page = 1; page <= pages; ++page) {
      auto it = cell.globalMatch(pdf_reader::Text(pdf, page));
      while (it.hasNext()) {
        auto match = it.next();
        out[page].emplace_back(match.captured(1).toInt(), match.captured(2).toInt());
      }
    }
    return out;
  }

  // Removes the directory with its PDF files when the fixture is destroyed.
  QTemporaryDir m_dir;
  CString m_answer;
  int m_fileQuestions = 0;
};

bool Has(const std::vector<std::pair<int, int>>& cells, int row, int col) {
  return std::find(cells.begin(), cells.end(), std::make_pair(row, col)) != cells.end();
}

TEST_F(GridPrint, PagesCarryHeaderFooterAndTheHeadingsOfEveryPage) {
  MakeGrid(120, 5, 1, 1);
  m_host->setWindowTitle(QStringLiteral("Orders"));
  FillTexts();
  const QString pdf = PrintToPdf("orders.pdf");
  ASSERT_FALSE(pdf.isEmpty());
  // One printout asks for a file name exactly once.
  EXPECT_EQ(m_fileQuestions, 1);
  const int pages = pdf_reader::PageCount(pdf);
  ASSERT_GE(pages, 3) << "120 rows of 20 pixels do not fit one page";

  // Counting only column 1 gives each data row one count per printing, however many columns it
  // has.
  std::map<int, int> printedRows;  // data row -> times printed in column 1
  const auto cells = CellsByPage(pdf, pages);
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const QString text = pdf_reader::Text(pdf, page);
    EXPECT_TRUE(text.contains(QStringLiteral("Orders"))) << "the window's title heads every page";
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
    const auto& onPage = cells.at(page);
    for (int col = 0; col < 5; ++col) EXPECT_TRUE(Has(onPage, 0, col)) << "column heading " << col;
    for (const auto& [row, col] : onPage) {
      // The heading row is on every page, so it is left out of the tally and of the row-heading
      // check.
      if (row == 0) continue;
      if (col == 1) ++printedRows[row];
      EXPECT_TRUE(Has(onPage, row, 0)) << "the row heading of row " << row;
    }
  }
  // 120 rows less the fixed one.
  ASSERT_EQ(printedRows.size(), 119u) << "every data row prints";
  for (const auto& [row, times] : printedRows) EXPECT_EQ(times, 1) << "row " << row;
  // Rows print in order, page after page.
  int last = 0;
  for (int page = 1; page <= pages; ++page) {
    for (const auto& [row, col] : cells.at(page)) {
      if (row == 0 || col != 1) continue;
      // Since last starts at 0, the first row must be 1, and each one after it exactly one more,
      // also across a page break. A gap, a repeat or a swap fails.
      EXPECT_EQ(row, last + 1);
      last = row;
    }
  }

  // A cancelled file name prints nothing.
  m_answer = CString();
  // The empty answer makes the hook return no file name, and Print has to report that as a
  // failure.
  EXPECT_FALSE(m_grid->Print());
}

TEST_F(GridPrint, OnePageShowsPageOneOfOne) {
  MakeGrid(6, 6, 1, 1);
  FillTexts();
  const QString pdf = PrintToPdf("one.pdf");
  ASSERT_EQ(pdf_reader::PageCount(pdf), 1);
  EXPECT_TRUE(pdf_reader::Text(pdf, 1).contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(GridPrint, SplitAcrossRepeatsTheFixedColumnsAndRowsOnEveryPage) {
  MakeGrid(60, 30, 1, 1);
  FillTexts();
  // Without splitting the whole width fits one page across.
  const QString narrow = PrintToPdf("narrow.pdf");
  const int bands = pdf_reader::PageCount(narrow);
  ASSERT_GE(bands, 1);
  // Finding the heading of column 29, the last one, on each page shows that no page was cut off at
  // the right.
  for (const auto& [page, cells] : CellsByPage(narrow, bands)) EXPECT_TRUE(Has(cells, 0, 29)) << page;

  // The same setting that the preview's split box turns on: columns keep their size and go over
  // several pages side by side.
  m_grid->EnableWysiwygPrinting(TRUE);
  const QString wide = PrintToPdf("wide.pdf");
  const int pages = pdf_reader::PageCount(wide);
  ASSERT_GT(pages, 1);
  std::map<std::pair<int, int>, int> printed;
  for (const auto& [page, cells] : CellsByPage(wide, pages)) {
    SCOPED_TRACE(page);
    EXPECT_TRUE(Has(cells, 0, 0)) << "the corner heading";
    for (const auto& [row, col] : cells) {
      // Headings repeat by design, so only data cells are counted; each of those may appear just
      // once.
      if (row == 0 || col == 0) continue;
      ++printed[{row, col}];
      EXPECT_TRUE(Has(cells, 0, col)) << "the heading of column " << col;
      EXPECT_TRUE(Has(cells, row, 0)) << "the heading of row " << row;
    }
  }
  // 60 rows and 30 columns, less one fixed of each: 59 * 29 = 1711 data cells.
  EXPECT_EQ(printed.size(), 59u * 29u) << "every data cell prints";
  for (const auto& [cell, times] : printed) EXPECT_EQ(times, 1) << cell.first << "," << cell.second;
  // Every band of rows has the same pages across.
  EXPECT_EQ(pages % m_grid->GetPagePlan().GetPagesAcross(), 0);
  EXPECT_GT(m_grid->GetPagePlan().GetPagesAcross(), 1);
}

TEST_F(GridPrint, PrintableRowsFromALaterRowPrintExactlyThoseRows) {
  MakeGrid(200, 6, 1, 1);
  FillTexts();
  // The end row is exclusive, so this asks for rows 70 to 179, which is 110 rows.
  m_grid->SetPrintableRows(70, 180);
  const QString pdf = PrintToPdf("range.pdf");
  const int pages = pdf_reader::PageCount(pdf);
  ASSERT_GT(pages, 1);
  std::vector<int> rows;
  for (const auto& [page, cells] : CellsByPage(pdf, pages)) {
    // Numbering starts at 1 and the total covers only the chosen rows, even though printing begins
    // at row 70.
    EXPECT_TRUE(pdf_reader::Text(pdf, page).contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
    for (const auto& [row, col] : cells) {
      if (row != 0 && col == 1) rows.push_back(row);
    }
  }
  std::vector<int> expected;
  for (int row = 70; row < 180; ++row) expected.push_back(row);
  // The lists are compared as a whole, so a missing, repeated or misplaced row fails, and so does
  // one from outside the range.
  EXPECT_EQ(rows, expected) << "the page count and the rows of later pages agree";
}

TEST_F(GridPrint, EveryRowPrintsBeyondNinetyNineThousand) {
  MakeGrid(0, 3, 1, 1);
  // Virtual mode before the row count, so that no cells are stored for the 100050 rows.
  m_grid->SetVirtualMode(TRUE);
  m_grid->SetRowCount(100050);
  // -1 says that no end row was set, in which case printing runs to the last row.
  EXPECT_EQ(m_grid->GetPrintEndRow(), -1);
  std::unique_ptr<QPrinter> printer = AfxGetAppPrinter().CreatePrinter();
  const PageMetrics metrics = MetricsOf(printer.get());
  CPrintInfo info;
  info.m_bPreview = TRUE;
  // Only the layout is worked out and no page is drawn, which keeps a test with this many rows
  // short. OnBeginPrinting fills the page plan and the highest page number, so both are read after
  // it.
  WithLayoutDC(metrics, [&](CDC& dc) { m_grid->OnBeginPrinting(&dc, &info); });
  EXPECT_EQ(info.GetMaxPage(), static_cast<UINT>(m_grid->GetPagePlan().GetPageCount()));
  int firstRow, endRow, firstCol, endCol;
  // Pages count from 1, so the page count is also the number of the last page. Locate returns an
  // exclusive end: 100050 means that row 100049 is the last one printed.
  ASSERT_TRUE(m_grid->GetPagePlan().Locate(m_grid->GetPagePlan().GetPageCount(), &firstRow, &endRow, &firstCol,
                                           &endCol));
  EXPECT_EQ(endRow, 100050) << "the last page ends with the last row";
}

TEST_F(GridPrint, ARowTallerThanThePagePrintsOnAPageOfItsOwn) {
  MakeGrid(40, 6, 1, 1);
  FillTexts();
  // As tall as 250 ordinary rows, more than the page can take.
  m_grid->SetRowHeight(20, 5000);
  const QString pdf = PrintToPdf("tall.pdf");
  const int pages = pdf_reader::PageCount(pdf);
  std::vector<int> rows;
  // Pages start at 1, so 0 still means that the tall row was not found.
  int tallPage = 0;
  for (const auto& [page, cells] : CellsByPage(pdf, pages)) {
    std::vector<int> onPage;
    for (const auto& [row, col] : cells) {
      if (row != 0 && col == 1) onPage.push_back(row);
    }
    if (std::find(onPage.begin(), onPage.end(), 20) != onPage.end()) {
      tallPage = page;
      // The rows before it must end on an earlier page and the rows after it start on a later one.
      EXPECT_EQ(onPage, std::vector<int>{20}) << "alone on its page";
    }
    rows.insert(rows.end(), onPage.begin(), onPage.end());
  }
  EXPECT_GT(tallPage, 0) << "the tall row prints";
  // 40 rows less the heading; the last is row 39, so printing did not stop at the tall one.
  EXPECT_EQ(rows.size(), 39u) << "and the rows after it too";
  EXPECT_EQ(rows.back(), 39);
}

// The preview windows open now (top-level CGridPreviewView widgets).
CGridPreviewView* OpenPreview() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* preview = qobject_cast<CGridPreviewView*>(widget);
    // A hidden preview does not count, so a window that is closed but still exists is not taken
    // for an open one.
    if (preview && preview->isVisible()) return preview;
  }
  return nullptr;
}

TEST_F(GridPrint, PreviewDrawsOnlyItsPagesSplitsAcrossAndPrints) {
  MakeGrid(600, 30, 1, 1);
  m_host->setWindowTitle(QStringLiteral("Orders"));
  FillTexts();
  m_grid->StartPreview();
  ProcessEvents();
  CGridPreviewView* preview = OpenPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(m_grid->IsPreviewRunning());
  EXPECT_EQ(preview->windowTitle(), ToQString(LoadResString(34051)));
  const UINT pages = preview->GetPageCount();
  EXPECT_GE(pages, 5u);
  // At least five pages exist but at most two have been drawn, so opening the preview does not
  // draw the whole printout.
  EXPECT_LE(preview->GetRenderCount(), 2) << "only the pages shown are drawn";

  // A second start only brings the preview forward.
  m_grid->StartPreview();
  ProcessEvents();
  // The same pointer shows that the running preview was kept rather than replaced.
  EXPECT_EQ(OpenPreview(), preview);

  // The bar's controls carry their id, written as a decimal number, as their object name, which is
  // how they are found here.
  auto* split = preview->GetDialogBar()->findChild<QCheckBox*>(QString::number(CGridPreviewView::IDC_SPLIT_ACROSS));
  ASSERT_NE(split, nullptr);
  EXPECT_FALSE(split->isChecked());
  auto* settings = preview->GetDialogBar()->findChild<QWidget*>(QString::number(CGridPreviewView::ID_GRID_PRINT_SETTINGS));
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->isVisible()) << "the print-settings button stays hidden";
  split->click();
  EXPECT_TRUE(m_grid->GetWysiwygPrinting());
  EXPECT_TRUE(split->isChecked());
  // Read after the click, because changing the split makes a new page plan. The page count must
  // then be a multiple of the pages across, and the view is back on page 1.
  const UINT across = static_cast<UINT>(m_grid->GetPagePlan().GetPagesAcross());
  EXPECT_GT(across, 1u);
  EXPECT_EQ(preview->GetPageCount() % across, 0u);
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  preview->resize(900, 700);
  ProcessEvents();
  SaveScreenshot(preview->grab().toImage(), "grid_preview.png");

  // Printing from the preview asks for the file, prints every page and ends the preview.
  m_answer = FromQString(m_dir.filePath(QStringLiteral("from_preview.pdf")));
  split->click();  // back to one page across: a shorter printout
  // Taken after the split is switched off and before printing, since the preview has closed by the
  // time the PDF is counted.
  const UINT printedPages = preview->GetPageCount();
  // The command goes the whole way: the file hook supplies the name, all pages are written, and
  // the preview then closes by itself.
  EXPECT_TRUE(preview->SendCommand(AFX_ID_PREVIEW_PRINT));
  ProcessEvents();
  EXPECT_EQ(pdf_reader::PageCount(ToQString(m_answer)), static_cast<int>(printedPages));
  EXPECT_FALSE(m_grid->IsPreviewRunning());
  EXPECT_EQ(OpenPreview(), nullptr);
}

TEST_F(GridPrint, ThePreviewsToolButtonsAreBitmapButtonsThatStillSendTheirCommands) {
  MakeGrid(600, 30, 1, 1);
  FillTexts();
  m_grid->StartPreview();
  ProcessEvents();
  CGridPreviewView* preview = OpenPreview();
  ASSERT_NE(preview, nullptr);
  preview->resize(900, 700);
  ProcessEvents();
  QWidget* bar = preview->GetDialogBar();
  // The search goes by type as well as by id, so a plain button with the right id also comes back
  // as null.
  auto button = [&](UINT id) { return bar->findChild<CMappedBitmapButton*>(QString::number(id)); };
  for (UINT id : {AFX_ID_PREVIEW_PRINT, AFX_ID_PREVIEW_NEXT, AFX_ID_PREVIEW_PREV, AFX_ID_PREVIEW_NUMPAGE,
                  AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_ZOOMOUT}) {
    ASSERT_NE(button(id), nullptr) << id;
    EXPECT_TRUE(button(id)->isVisible()) << id;
    // Each button is exactly as large as its picture, so nothing is cropped or stretched.
    EXPECT_EQ(button(id)->size(), button(id)->Image(0).size()) << id;
  }
  ASSERT_NE(button(CGridPreviewView::ID_GRID_PRINT_SETTINGS), nullptr);
  preview->SetStartedFromGridView(true);
  EXPECT_FALSE(button(CGridPreviewView::ID_GRID_PRINT_SETTINGS)->isVisible())
      << "hidden, from a grid view too";

  // Clicking the button itself, not sending the command, shows that the picture buttons are still
  // wired to paging.
  button(AFX_ID_PREVIEW_NEXT)->click();
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  button(AFX_ID_PREVIEW_PREV)->click();
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  // The enabled state is refreshed by idle updates, so they are run before it is read. On page 1
  // there is nothing to go back to.
  RunIdleUpdates();
  EXPECT_FALSE(button(AFX_ID_PREVIEW_PREV)->isEnabled()) << "the update handlers reach the bitmap button";
  // Images count from 0, so this is the fourth picture, the one a disabled button shows.
  EXPECT_EQ(button(AFX_ID_PREVIEW_PREV)->CurrentImageIndex(), 3);

  // Kept from before the click, so that the picture shown with two pages can be compared with it.
  const QImage onePage = button(AFX_ID_PREVIEW_NUMPAGE)->Image(0);
  button(AFX_ID_PREVIEW_NUMPAGE)->click();
  EXPECT_EQ(preview->GetPagesShown(), 2u);
  RunIdleUpdates();
  RunIdleUpdates();
  EXPECT_NE(button(AFX_ID_PREVIEW_NUMPAGE)->Image(0), onePage) << "two pages shown: the two-page picture";
  SaveScreenshot(bar->grab().toImage(), "grid_preview_buttons.png");
  // Closes the window, so that no preview is left open for OpenPreview to find later.
  preview->SendCommand(AFX_ID_PREVIEW_CLOSE);
  ProcessEvents();
}

TEST_F(GridPrint, ClosingThePreviewLetsTheGridPreviewAgain) {
  MakeGrid(30, 3, 1, 1);
  m_grid->StartPreview();
  ProcessEvents();
  CGridPreviewView* preview = OpenPreview();
  ASSERT_NE(preview, nullptr);
  preview->SendCommand(AFX_ID_PREVIEW_CLOSE);
  ProcessEvents();
  // The grid has to notice the closing. If it still thought a preview was running, the next
  // StartPreview would only try to bring the old one forward.
  EXPECT_FALSE(m_grid->IsPreviewRunning());
  EXPECT_EQ(OpenPreview(), nullptr);
  m_grid->StartPreview();
  ProcessEvents();
  ASSERT_NE(OpenPreview(), nullptr);
  // A grid that goes first closes its preview.
  MakeGrid(5, 2);
  // MakeGrid has replaced the grid whose preview was still open, so that window must be gone once
  // the pending events have run.
  ProcessEvents();
  EXPECT_EQ(OpenPreview(), nullptr);
}

}  // namespace
