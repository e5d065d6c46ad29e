// The table grid's printout read back from PDF files by poppler's tools: the footer with
// its page numbers and the date, the title on the first page only, the heading row on
// every page, every shown row once, filtered rows never; the first page's title area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "grid/grid_preview.h"
#include "grid/tests/table_grid_support.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/pdf_reader.h"
#include "platform/ui/tests/screenshot.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// "xaa" .. for the rows 0 ..: two letters after x.
CString Label(int row) {
  const char text[] = {'x', static_cast<char>('a' + row / 26), static_cast<char>('a' + row % 26), 0};
  return CString(text);
}

class TableGridPrint : public TableGridTest {
 protected:
  void SetUp() override {
    TableGridTest::SetUp();
    ASSERT_TRUE(pdf_reader::ToolsInstalled()) << "scripts/setup.sh installs poppler-utils";
    AfxGetAppPrinter().Reset();
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    SetFileDialogHook([this](const FileDialogRequest&) -> std::optional<CString> { return m_answer; });
    SetPrintDialogHook([](QPrinter*) { return true; });  // all pages
  }
  void TearDown() override {
    SetFileDialogHook(nullptr);
    SetPrintDialogHook(nullptr);
    AfxGetAppPrinter().Reset();
    TableGridTest::TearDown();
  }
  // A table "订单表" of four text fields and `rows` rows labelled in the first field (the
  // reader does not give back the digits of this face in the cells: letters count).
  COTableDefCtrl& ShowOrders(int rows) {
    auto table = std::make_unique<COTableDef>(U("订单表"));
    for (const char* name : {"编号", "客户", "金额", "备注"}) table->AddField(U(name), kFieldText, FALSE);
    for (int r = 0; r < rows; ++r) {
      table->AppendRow(-1);
      const CString text = Label(r + 1);
      table->SetCellText(table->GetFieldName(0), r, text, 0);
    }
    return Show(std::move(table));
  }
  // The text of a page as the reader gives it, with the radical glyphs the CJK faces share
  // with 页 and 户 read back as those characters.
  static QString PageText(const QString& pdf, int page) {
    return pdf_reader::Text(pdf, page)
        .normalized(QString::NormalizationForm_KC)
        .replace(QChar(0x2EDA), QChar(0x9875));
  }
  QString PrintToPdf(const char* name) {
    m_answer = FromQString(m_dir.filePath(QString::fromUtf8(name)));
    if (!m_tableGrid->PrintGrid()) return QString();
    return ToQString(m_answer);
  }

  QTemporaryDir m_dir;
  CString m_answer;
};

TEST_F(TableGridPrint, ThreePagesWithFooterTitleAndHeadings) {
  COTableDefCtrl& grid = ShowOrders(58);
  const CFixedCalendarClock clock(CTime(2025, 11, 20, 23, 59, 59).GetTime());
  const QString pdf = PrintToPdf("orders.pdf");
  ASSERT_FALSE(pdf.isEmpty());
  QFile printout(pdf);
  ASSERT_TRUE(printout.open(QIODevice::ReadOnly));
  SaveTestReport(printout.readAll(), QStringLiteral("grid/table_grid_print.pdf"));  // to look at
  ASSERT_EQ(pdf_reader::PageCount(pdf), 3);
  const QString today = QStringLiteral("2025-11-20");
  std::vector<int> printed(59, 0);
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const QString text = PageText(pdf, page);
    EXPECT_TRUE(text.contains(QStringLiteral("第%1页 共3页").arg(page))) << text.toStdString();
    EXPECT_TRUE(text.contains(today)) << "the date at the bottom right";
    EXPECT_EQ(text.contains(QStringLiteral("订单表")), page == 1) << "the title on the first page only";
    EXPECT_TRUE(text.contains(QStringLiteral("编号"))) << "the heading row on every page";
    static const QRegularExpression cell(QStringLiteral("\\bx([a-z])([a-z])\\b"));
    for (auto it = cell.globalMatch(text); it.hasNext();) {
      const auto match = it.next();
      const int row = (match.captured(1)[0].unicode() - 'a') * 26 + (match.captured(2)[0].unicode() - 'a');
      if (row >= 1 && row <= 58) ++printed[static_cast<std::size_t>(row)];
    }
  }
  for (int row = 1; row <= 58; ++row) EXPECT_EQ(printed[static_cast<std::size_t>(row)], 1) << "row " << row;
  // The first page gives its title area to fewer rows.
  const CGridPagePlan& plan = grid.GetPagePlan();
  ASSERT_EQ(plan.rowStarts.size(), 3u);
  EXPECT_LT(plan.rowStarts[1] - plan.rowStarts[0], plan.rowStarts[2] - plan.rowStarts[1]);

  // Cancelling the file name prints nothing.
  m_answer = CString();
  EXPECT_FALSE(grid.PrintGrid());
}

TEST_F(TableGridPrint, SettingsShapeThePrintout) {
  COTableDefCtrl& grid = ShowOrders(90);
  // No title area: the first page holds as many rows as the others; a right subtitle
  // alone and a header with the table name and time print.
  grid.GetPrintSettings().m_titleAreaHeight = 0;
  grid.GetPrintSettings().m_headerLeft = "%N %%";
  grid.GetPrintSettings().m_footerLeft = U("第%P页/%S");
  const QString pdf = PrintToPdf("plain.pdf");
  ASSERT_FALSE(pdf.isEmpty());
  const CGridPagePlan& plan = grid.GetPagePlan();
  ASSERT_GE(plan.rowStarts.size(), 3u);
  EXPECT_EQ(plan.rowStarts[1] - plan.rowStarts[0], plan.rowStarts[2] - plan.rowStarts[1])
      << "without a title the pages are alike";
  const int pages = pdf_reader::PageCount(pdf);
  for (int page = 1; page <= pages; ++page) {
    const QString text = PageText(pdf, page);
    EXPECT_TRUE(text.contains(QStringLiteral("订单表 %"))) << "the header names the table on every page";
    EXPECT_TRUE(text.contains(QStringLiteral("第%1页/%2").arg(page).arg(pages)));
  }

  // Rows a filter hides are not printed.
  grid.GetPrintSettings().m_titleAreaHeight = 5;
  grid.GetPrintSettings().m_subtitleRight = U("右副标题");
  m_table->FilterRowsByText(m_table->GetFieldName(0), "xb", 7);  // keeps rows 26 .. 51
  grid.SendCommand(ID_FILL_GRID_DATA);
  const QString filtered = PrintToPdf("filtered.pdf");
  ASSERT_FALSE(filtered.isEmpty());
  EXPECT_TRUE(PageText(filtered, 1).contains(QStringLiteral("右副标题"))) << "a right subtitle prints alone";
  const QString text = PageText(filtered, 0);
  EXPECT_TRUE(text.contains(ToQString(Label(26))));
  EXPECT_TRUE(text.contains(ToQString(Label(51))));
  EXPECT_FALSE(text.contains(ToQString(Label(25))));
  EXPECT_FALSE(text.contains(ToQString(Label(52))));
}

TEST_F(TableGridPrint, EveryCellReadsBackWholeFromThePdf) {
  // Codes of letters and digits, characters whose glyphs the CJK faces share with
  // radicals (户, 食, 用), dates and amounts.
  auto table = std::make_unique<COTableDef>(U("客户"));
  for (const char* name : {"编号", "客户", "日期", "金额"}) table->AddField(U(name), kFieldText, FALSE);
  table->GetField(2)->m_type = kFieldDateTime;
  table->GetField(3)->m_type = kFieldDouble;
  const char* rows[][4] = {{"D0001", "食用油客户", "45356", "1234.5"}, {"A1B2C3", "用户甲", "45657.5", "0.75"}};
  for (int r = 0; r < 2; ++r) {
    table->AppendRow(-1);
    for (int f = 0; f < 4; ++f) table->GetField(f)->SetCellText(r, U(rows[r][f]));
  }
  COTableDef* shownTable = table.get();
  Show(std::move(table));
  const QString pdf = PrintToPdf("cells.pdf");
  ASSERT_FALSE(pdf.isEmpty());
  const QString text = pdf_reader::Text(pdf);  // as the reader gives it, nothing mended
  for (int r = 0; r < 2; ++r) {
    for (int f = 0; f < 4; ++f) {
      CString shown;
      shownTable->FormatCellText(shownTable->GetFieldName(f), r, &shown);
      ASSERT_FALSE(shown.IsEmpty()) << r << "," << f;
      EXPECT_TRUE(text.contains(ToQString(shown))) << shown.ToUtf8() << " in\n" << text.toStdString();
    }
  }
}

TEST_F(TableGridPrint, ANumberWiderThanItsColumnPrintsHashesNeverItsLastDigits) {
  auto table = std::make_unique<COTableDef>(U("合计"));
  table->AddField(U("名称"), kFieldText, FALSE);
  table->AddField(U("金额"), kFieldDouble, FALSE);
  table->AppendRow(-1);
  table->AppendRow(-1);
  table->SetCellText(U("名称"), 0, "xtotal", 0);
  table->SetCellDouble(U("金额"), 0, 500132199.32, 0);
  table->SetCellText(U("名称"), 1, "xsmall", 0);
  table->SetCellDouble(U("金额"), 1, 7.5, 0);
  COTableDefCtrl& grid = Show(std::move(table));
  const int amount = grid.FindColumnByFieldName(U("金额"));
  const struct {
    int width;
    bool whole;  // the total prints whole, else as "###"
  } cases[] = {{40, false}, {300, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    grid.SetColumnWidth(amount, c.width);
    const QString pdf = PrintToPdf(c.whole ? "wide.pdf" : "narrow.pdf");
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = pdf_reader::Text(pdf);
    EXPECT_EQ(text.contains(QStringLiteral("500132199.32")), c.whole) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("###")), !c.whole) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2199.32")) && !c.whole) << "never the last digits alone";
    EXPECT_TRUE(text.contains(QStringLiteral("7.5"))) << "a number that fits prints";
  }
}

// A table grid's preview shows its table whole: rows or a column of it gone, the preview
// lays its pages out again from what the grid holds before it draws one; another table
// shown, none, or the table destroyed, the preview lets go of the grid and closes, and
// its idle updates and paints meanwhile reach nothing of the grid.
TEST_F(TableGridPrint, ThePreviewFollowsItsTable) {
  struct Case {
    const char* name;
    std::function<void(COTableDefCtrl&)> change;
    bool closes;
  };
  const Case cases[] = {
      {"rows deleted",
       [this](COTableDefCtrl& grid) {
         m_table->DeleteRowRange(20, m_table->GetRowCount(FALSE) - 1);
         grid.RefreshGrid();
       },
       false},
      {"a column removed",
       [this](COTableDefCtrl& grid) {
         m_table->RemoveField(U("备注"));
         grid.RefreshGrid();
       },
       false},
      {"another table shown", [this](COTableDefCtrl& grid) { grid.SetTableDef(m_database->GetTable(1)); },
       true},
      {"no table shown", [](COTableDefCtrl& grid) { grid.SetTableDef(nullptr); }, true},
      {"the table deleted", [this](COTableDefCtrl&) { m_database->DeleteTable(m_table->GetName()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COTableDefCtrl& grid = ShowOrders(150);
    m_database->AddTable(std::make_unique<COTableDef>(U("另一表")));
    grid.StartPreview();
    ProcessEvents();
    QPointer<CGridPreviewView> preview = m_host->findChild<CGridPreviewView*>();
    ASSERT_NE(preview, nullptr);
    const UINT pages = preview->GetPageCount();
    ASSERT_GT(pages, 2u);
    preview->SetCurrentPage(pages);
    c.change(grid);
    RunIdleUpdates();
    if (preview != nullptr) preview->grab();
    if (c.closes) {
      EXPECT_FALSE(grid.IsPreviewRunning());
      ProcessEvents();
      EXPECT_TRUE(preview.isNull()) << "the preview closed";
      continue;
    }
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(grid.IsPreviewRunning());
    EXPECT_EQ(grid.GetPagePlan().rowEnd, grid.GetRowCount()) << "laid out from the rows there are";
    EXPECT_EQ(grid.GetPagePlan().colEnd, grid.GetColumnCount()) << "laid out from the columns there are";
    EXPECT_LE(preview->GetCurrentPage(), preview->GetPageCount());
    if (std::string(c.name) == "rows deleted") EXPECT_LT(preview->GetPageCount(), pages);
    preview->SendCommand(AFX_ID_PREVIEW_CLOSE);
    ProcessEvents();
  }
}

}  // namespace
