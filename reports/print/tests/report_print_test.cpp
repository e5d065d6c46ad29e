/*
 * Runs whole print jobs over small tables into PDF files and checks the text, page counts and
 * record lists that come out. A test first sets the answer to the range question with AnswerRange,
 * then calls Print, which hands table, report and path to a printer and starts the job; the
 * fixture's hooks answer the dialogs, so nothing waits for a user. The file is then read back with
 * the PDF reader. Printer and table are also inspected after the job, since the print list and the
 * row filter outlive it. The last test skips printing and asks a printer directly for the texts of
 * objects.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/base/string_table.h"
#include "reports/print/report_printer.h"
#include "reports/print/tests/report_print_fixture.h"

using namespace report_print_test;

namespace {

// Prints `report` over `table` into a PDF file the way the designer's print command
// does: the range question (answered by the fixture), then the print dialog.
class ReportPrint : public PrintFixture {
 protected:
  // Pass a printer of your own to set shown or current records beforehand or to read its print
  // list afterwards; the default one is gone when this returns. An empty path makes the fixture's
  // file dialog hook answer as cancelled.
  BOOL Print(COTableDef* table, CReporterData* report, const CString& path, CReportPrinter* printer = nullptr) {
    CReportPrinter own;
    if (!printer) printer = &own;
    printer->SetTableDef(table);
    printer->SetReportData(report);
    m_answer = path;
    return printer->PrintReport(nullptr, TRUE);
  }
};

}  // namespace

// The records are numbered from 0, so page one holds 0 to 4, page two 5 to 9 and page three record
// 10 alone.
TEST_F(ReportPrint, ElevenRecordsAtFiveAPageMakeThreePages) {
  auto table = MakeOrders();
  auto report = MakeOrderReport();
  AnswerRange({kPrintAll, 0, 10, CString()});
  const CString path = PathOf("orders.pdf");
  ASSERT_TRUE(Print(table.get(), report.get(), path));
  // The fixture starts m_highest at -2, so 10 also proves that the question was asked. It is the
  // index of the last record, not the count of 11.
  EXPECT_EQ(m_highest, 10);
  ASSERT_EQ(pdf_reader::PageCount(ToQString(path)), 3);
  const QString one = Page(path, 1), two = Page(path, 2), three = Page(path, 3);
  EXPECT_TRUE(one.contains(QStringLiteral("订单报表标题"))) << one.toStdString();
  EXPECT_FALSE(two.contains(QStringLiteral("订单报表标题")));
  EXPECT_TRUE(two.contains(QStringLiteral("第2页 共3页")));
  EXPECT_TRUE(three.contains(QStringLiteral("第3页 共3页")));
  EXPECT_TRUE(three.contains(QStringLiteral("报表结束")));
  EXPECT_FALSE(two.contains(QStringLiteral("报表结束")));
  // Field boxes show display texts (money with two decimals), formulas their values.
  EXPECT_TRUE(one.contains("单4"));
  // Record 5 is the first of page two.
  EXPECT_FALSE(one.contains("单5"));
  // Record 3 has the amount 3 x 1.5 = 4.5, which the money field shows as 4.50.
  EXPECT_TRUE(one.contains("4.50"));
  // Record 7 has 7 x 1.5 = 10.5: the field box shows 10.50 and the formula box 10.5. The closing
  // \b keeps the pattern from matching inside 10.50, so both boxes must have printed.
  EXPECT_TRUE(two.contains("10.50") && two.contains(QRegularExpression("\\b10\\.5\\b")));
  EXPECT_TRUE(three.contains("单10"));
  // A bracketed name that is no field prints as typed.
  EXPECT_TRUE(one.contains(QStringLiteral("[没有此字段]")));
  // The page sums: 0 + 1 + 2 + 3 + 4, then 5 + ... + 9.
  EXPECT_TRUE(one.contains(QRegularExpression("\\b10\\b")));
  // 5 + 6 + 7 + 8 + 9 = 35; a running sum over both pages would give 45.
  EXPECT_TRUE(two.contains(QRegularExpression("\\b35\\b")));
  // The unknown field name in the detail band must not raise a message either.
  EXPECT_TRUE(m_sink.Messages().empty());
}

// A page after a large opening amount sums its own rows exactly: a difference of two plain
// running sums keeps only the digits the opening amount leaves room for (0.050001).
TEST_F(ReportPrint, APageSumAfterALargeAmountKeepsItsDecimals) {
  auto table = MakeOrders();
  // Only the summed field changes. Page two holds records 5 to 9, so its sum is 5 x 0.01 = 0.05,
  // and page three holds record 10 alone with 0.01.
  for (int r = 0; r < table->GetRowCount(TRUE); ++r) table->GetField(2)->SetCellText(r, r == 0 ? "10000000000000" : "0.01");
  auto report = MakeOrderReport();
  AnswerRange({kPrintAll, 0, 10, CString()});
  const CString path = PathOf("ledger.pdf");
  ASSERT_TRUE(Print(table.get(), report.get(), path));
  const QString two = Page(path, 2), three = Page(path, 3);
  EXPECT_TRUE(two.contains(QRegularExpression("\\b0\\.05\\b"))) << two.toStdString();
  // Catches a sum with stray digits, such as 0.050001, and one padded with zeros.
  EXPECT_FALSE(two.contains("0.0500")) << two.toStdString();
  EXPECT_TRUE(three.contains(QRegularExpression("\\b0\\.01\\b"))) << three.toStdString();
}

TEST_F(ReportPrint, EveryCellReadsBackWholeFromThePdf) {
  // Codes of letters and digits, characters whose glyphs the CJK faces share with
  // radicals (户, 食, 用), dates and amounts, in boxes as wide as the field needs.
  auto table = std::make_unique<COTableDef>(U("客户"));
  // All four fields start as text; the date and amount fields get their real types just below,
  // before any cell is filled.
  for (const char* name : {"编号", "客户", "日期", "金额"}) table->AddField(U(name), kFieldText, FALSE);
  table->GetField(2)->m_type = kFieldDateTime;
  table->GetField(3)->m_type = kFieldDouble;
  table->GetField(3)->m_editStyle = 7;
  const char* rows[][4] = {{"D0001", "食用油客户", "45356", "1234.5"}, {"A1B2C3", "用户甲", "45657.5", "0.75"}};
  for (int r = 0; r < 2; ++r) {
    table->AppendRow(-1);
    for (int f = 0; f < 4; ++f) table->GetField(f)->SetCellText(r, U(rows[r][f]));
  }
  auto report = MakeOrderReport();
  // Only the detail band is emptied and refilled. The title and the page foot of the order report
  // stay and are checked at the end.
  CReportRgn* detail = report->FindBand(kBandDetail);
  while (detail->GetObjectCount() > 0) detail->RemoveObject(detail->GetObject(0));
  AddBox(detail, 50, 220, U("[编号]"));
  AddBox(detail, 290, 400, U("[客户]"));
  AddBox(detail, 710, 400, U("[日期]"));
  AddBox(detail, 1130, 300, U("[金额]"));
  AnswerRange({kPrintAll, 0, 1, CString()});
  const CString path = PathOf("cells.pdf");
  ASSERT_TRUE(Print(table.get(), report.get(), path));
  // Page() would turn the radical U+2EDA into 页 and so hide the very mix-up the last check looks
  // for.
  const QString text = pdf_reader::Text(ToQString(path));  // as the reader gives it, nothing mended
  for (int r = 0; r < 2; ++r) {
    for (int f = 0; f < 4; ++f) {
      // The expected text comes from the table's own formatting, so the test holds for whatever
      // display format the date and amount fields use.
      CString shown;
      table->FormatCellText(table->GetFieldName(f), r, &shown);
      // An empty text is contained in every string, so without this check the next one could pass
      // on nothing.
      ASSERT_FALSE(shown.IsEmpty()) << r << "," << f;
      EXPECT_TRUE(text.contains(ToQString(shown))) << shown.ToUtf8() << " in\n" << text.toStdString();
    }
  }
  EXPECT_TRUE(text.contains(QStringLiteral("订单报表标题")));
  EXPECT_TRUE(text.contains(QStringLiteral("第1页 共1页"))) << "页 is no radical";
}

TEST_F(ReportPrint, AConditionPrintsTheMatchingRecordsAndHidesTheOthers) {
  auto table = MakeOrders();
  auto report = MakeOrderReport();
  // Record 6 has 6 x 1.5 = 9 and fails, record 7 has 10.5 and passes; four records match and fit
  // on one page.
  AnswerRange({kPrintCondition, 0, 10, U("[金额]>10")});
  const CString path = PathOf("condition.pdf");
  CReportPrinter printer;
  ASSERT_TRUE(Print(table.get(), report.get(), path, &printer));
  EXPECT_EQ(printer.GetPrintList(), (std::vector<DWORD>{7, 8, 9, 10}));
  EXPECT_EQ(pdf_reader::PageCount(ToQString(path)), 1);
  const QString text = Page(path, 1);
  EXPECT_TRUE(text.contains("单7") && text.contains("单10"));
  EXPECT_FALSE(text.contains("单6"));
  // The filter set for the job stays on the table after it: records 0 to 6 are hidden, 7 to 10
  // shown.
  for (int r = 0; r < 11; ++r) EXPECT_EQ(table->IsRowFiltered(r) != 0, r < 7) << r;
  // The ask flag is set again after every choice.
  EXPECT_TRUE(printer.GetAskFlag());

  // A condition the engine complains about is reported once for the job, not per row.
  AnswerRange({kPrintCondition, 0, 10, U("IF(1)")});
  // Called directly, so table, report and answered path are still those of the first job.
  printer.PrintReport(nullptr, TRUE);
  EXPECT_LE(m_sink.Messages().size(), 1u);
  EXPECT_TRUE(printer.GetPrintList().empty());
}

TEST_F(ReportPrint, ShownRecordsPrintInTheGridOrder) {
  auto table = MakeOrders();
  auto report = MakeOrderReport();
  AnswerRange({kPrintShown, 0, 10, CString()});
  CReportPrinter printer;
  // Six positions in an order that is not sorted: five fill page one, and record 1 goes to page
  // two.
  printer.SetShownRecords({4, 0, 9, 2, 7, 1});
  const CString path = PathOf("shown.pdf");
  ASSERT_TRUE(Print(table.get(), report.get(), path, &printer));
  // Every position of the list prints, though 0 follows 4.
  ASSERT_EQ(pdf_reader::PageCount(ToQString(path)), 2);
  const QString one = Page(path, 1);
  for (const char* name : {"单4", "单0", "单9", "单2", "单7"}) EXPECT_TRUE(one.contains(name)) << name;
  EXPECT_TRUE(Page(path, 2).contains("单1"));
  // Record 3 is not in the list and gets filtered out; record 9 is in it and stays.
  EXPECT_EQ(table->IsRowFiltered(3), 1);
  EXPECT_EQ(table->IsRowFiltered(9), 0);

  // Without shown records the current record prints alone.
  CReportPrinter current;
  current.SetCurrentRecord(6);
  AnswerRange({kPrintShown, 0, 10, CString()});
  const CString single = PathOf("current.pdf");
  ASSERT_TRUE(Print(table.get(), report.get(), single, &current));
  EXPECT_EQ(current.GetPrintList(), (std::vector<DWORD>{6}));
  EXPECT_EQ(pdf_reader::PageCount(ToQString(single)), 1);
}

TEST_F(ReportPrint, CancelledQuestionsPrintNothing) {
  auto table = MakeOrders();
  auto report = MakeOrderReport();
  // A false answer stands for a cancelled range question, so the job must end before a file is
  // written.
  SetPrintRangeAsker([](COTableDef*, int, PrintRangeChoice*) { return false; });
  CReportPrinter printer;
  EXPECT_FALSE(Print(table.get(), report.get(), PathOf("never.pdf"), &printer));
  EXPECT_FALSE(QFileInfo::exists(ToQString(PathOf("never.pdf"))));
  AnswerRange({kPrintAll, 0, 10, CString()});
  EXPECT_FALSE(Print(table.get(), report.get(), CString(), &printer));  // the file dialog cancelled
  CReportPrinter noTable;
  EXPECT_FALSE(noTable.PrintReport(nullptr, TRUE));
}

TEST_F(ReportPrint, CurrentRecordReportByNameWithoutQuestions) {
  auto table = MakeOrders();
  auto report = MakeOrderReport();
  report->SetName(U("明细"));
  // The table owns the report from here on, and the call below finds it by its name.
  table->AddReport(std::move(report));
  SetPrintRangeAsker([](COTableDef*, int, PrintRangeChoice*) -> bool {
    ADD_FAILURE() << "no range question";
    return false;
  });
  // Print is not used here, so the file dialog's answer has to be set by hand.
  m_answer = PathOf("one.pdf");
  ASSERT_TRUE(PrintCurrentRecordReport(table.get(), U("明细"), 3, CString()));
  EXPECT_EQ(pdf_reader::PageCount(ToQString(m_answer)), 1);
  const QString text = Page(m_answer, 1);
  EXPECT_TRUE(text.contains("单3"));
  EXPECT_FALSE(text.contains("单4"));

  EXPECT_FALSE(PrintCurrentRecordReport(table.get(), U("无此报表"), 3, CString()));
  // Stops the test before the first message is read if there is none.
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_EQ(m_sink.Messages()[0], FormatString(LoadResString(34077).GetString(), U("无此报表").GetString()));
}

TEST_F(ReportPrint, AReportWithoutADetailBandIsOnePage) {
  auto table = MakeOrders();
  auto report = MakeOrderReport();
  // Without a detail band the eleven chosen records add no pages, and the page count in the foot
  // must agree.
  report->RemoveBand(kBandDetail);
  AnswerRange({kPrintAll, 0, 10, CString()});
  const CString path = PathOf("nodetail.pdf");
  ASSERT_TRUE(Print(table.get(), report.get(), path));
  EXPECT_EQ(pdf_reader::PageCount(ToQString(path)), 1);
  EXPECT_TRUE(Page(path, 1).contains(QStringLiteral("第1页 共1页")));
}

// A plain test without the fixture: no PDF is written, so neither the printer nor the PDF tools
// are needed.
TEST(ReportText, ObjectTextsOfTheDesignedCases) {
  auto table = MakeOrders();
  CReporterData report;
  CReportPrinter printer;
  printer.SetReportData(&report);
  EXPECT_EQ(printer.GetObjectText("abc", 0, 0), "abc") << "no table: unchanged";
  printer.SetTableDef(table.get());
  struct Case {
    CString text;
    int record;
    int expression;
    CString expected;
  };
  // With expression 0 a bracketed field name gives its display text; with 1 the text is calculated
  // and the bare value comes back. For record 3, [金额]*2 is 4.5 x 2 = 9, not 9.00.
  const std::vector<Case> cases = {
      {U("[名称]"), 3, 0, U("单3")},
      {U("[金额]"), 3, 0, "4.50"},
      {U("[外号]"), 3, 0, U("[外号]")},
      {"[]", 3, 0, "[]"},
      {U("第%P页 共%S页"), 3, 0, U("第%P页 共%S页")},  // outside printing: as typed
      {"12.50", 0, 1, "12.5"},
      {"0", 0, 1, "0"},
      {U("[金额]*2"), 3, 1, "9"},
      {"", 0, 1, ""},
      {"1+", 0, 1, ""},  // a formula that fails prints nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printer.GetObjectText(c.text, c.record, c.expression), c.expected) << c.text.ToUtf8();
  }
  // The field name is accepted with or without brackets, and a name that is no field counts as
  // text.
  EXPECT_EQ(printer.GetReferencedFieldType(U("[金额]")), kFieldDouble);
  EXPECT_EQ(printer.GetReferencedFieldType(U("名称")), kFieldText);
  EXPECT_EQ(printer.GetReferencedFieldType("nothing"), kFieldText);
}
