// A report printed by a member whose row-rights formula bars him some orders and whose
// column rights hide him a column: its expressions (cells, statistics of the table,
// conditions, page sums, relation look-ups) print the same as the report of a table
// holding only his rows and columns (built from his view), printed by the administrator.

#include <gtest/gtest.h>

#include "model/database.h"
#include "model/user.h"
#include "reports/print/report_printer.h"
#include "reports/print/tests/report_print_fixture.h"
#include "model/member_copy.h"

using namespace report_print_test;

namespace {

class MemberReport : public PrintFixture {
 protected:
  QString PrintAll(COTableDef* table, CReporterData* report, const char* file) {
    CReportPrinter printer;
    printer.SetTableDef(table);
    printer.SetReportData(report);
    m_answer = PathOf(file);
    AnswerRange({kPrintAll, 0, table->GetRowCount(TRUE) - 1, CString()});
    EXPECT_TRUE(printer.PrintReport(nullptr, TRUE)) << file;
    return Page(m_answer, 0);
  }
};

TEST_F(MemberReport, ExpressionsPrintWhatATableOfHisRowsAndColumnsPrints) {
  CODatabase db;
  db.AddUser("Admin", "");
  db.AddUser("Li", "");
  db.FindUser("Li")->m_columnRights.SetAt(U("订单@备注"), kRightStarHide);
  db.FindUser("Li")->m_columnRights.SetAt(U("订单@成本"), kRightStarHide);
  auto orders = MakeOrders(6);
  orders->AddField(U("客户"), kFieldText, FALSE);
  orders->AddField(U("备注"), kFieldText, FALSE);
  orders->AddField(U("成本"), kFieldDouble, FALSE);
  for (int row = 0; row < 6; ++row) {
    // Rows 0, 3 and 4 are 王芳's, barred to Li.
    orders->SetCellText(U("客户"), row, row == 0 || row == 3 || row == 4 ? U("王芳") : U("李强"), 0);
    orders->SetCellText(U("备注"), row, U("密") + FormatString("%d", row), 0);
    orders->SetCellDouble(U("成本"), row, 100 * (row + 1), 0);
  }
  orders->m_userFilter = U("[客户]<>\"王芳\"");
  orders->m_allowedUsers = {"Li"};
  COTableDef* o = orders.get();
  db.AddTable(std::move(orders));
  auto clients = std::make_unique<COTableDef>(U("客户表"));
  clients->AddField(U("姓名"), kFieldText, FALSE);
  clients->AddField(U("城市"), kFieldText, FALSE);
  clients->SetCellText(U("姓名"), 0, U("李强"), 0);
  clients->SetCellText(U("城市"), 0, U("杭州"), 0);
  clients->SetCellText(U("姓名"), 1, U("王芳"), 0);
  clients->SetCellText(U("城市"), 1, U("苏州"), 0);
  clients->m_allowedUsers = {"Li"};
  db.AddTable(std::move(clients));
  db.AddRelation(U("客户表@姓名"), U("订单@客户"), FALSE);

  auto report = MakeOrderReport();
  CReporterData& r = *report;
  int x = 150;
  for (const char* expression : {"[数量]*2", "[备注]", "DSUM(\"数量\")", "DCOUNTIF(\"[成本]>0\")",
                                 "DMAX(\"数量\")", "DLISTFOR(\"名称\",\"数量\",\">\",0)", "[客户表@城市]"}) {
    AddBox(r.FindBand(kBandDetail), x, 250, U(expression), 1);
    x += 260;
  }
  AddBox(r.FindBand(kBandReportFooter), 800, 400, U("DAVERAGE(\"数量\")"), 1);
  r.LayoutBands();

  db.m_currentUser = "Li";
  std::unique_ptr<COTableDef> copy = CloneForUser(o);
  ASSERT_NE(copy, nullptr);
  const QString his = PrintAll(o, report.get(), "his.pdf");
  EXPECT_FALSE(his.contains(QString::fromUtf8("密"))) << his.toStdString();
  EXPECT_FALSE(his.contains(QString::fromUtf8("苏州"))) << his.toStdString();

  // His rows and columns as the orders of a document without rights.
  CODatabase mine;
  COTableDef* m = copy.get();
  copy->m_userFilter.Empty();
  mine.AddTable(std::move(copy));
  auto moreClients = std::make_unique<COTableDef>(U("客户表"));
  moreClients->CopyDefinitionFrom(db.FindTable(U("客户表")));
  moreClients->SetCellText(U("姓名"), 0, U("李强"), 0);
  moreClients->SetCellText(U("城市"), 0, U("杭州"), 0);
  mine.AddTable(std::move(moreClients));
  mine.AddRelation(U("客户表@姓名"), U("订单@客户"), FALSE);
  const QString expected = PrintAll(m, report.get(), "mine.pdf");
  EXPECT_EQ(his, expected);
}

}  // namespace
