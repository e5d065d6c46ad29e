// A table the member makes in his session of a database-backed document (his orders a
// query listed, saved as a table: the orders' definition, row-rights formula and all):
// its rows stay while they are written into its new database table, and when the
// document is opened again it is his and whole (SQLite and PostgreSQL).

#include <gtest/gtest.h>

#include "model/tests/db/db_doc_support.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/row_scopes.h"

namespace {

class MemberTableDb : public DbDocTest {
 protected:
  // Orders a to d, b and d of customer "y", a and c of "x", whose rows the formula bars
  // to Li; the amount a formula of the count.
  void MakeOrders() {
    auto admin = NewDocument();
    auto t = std::make_unique<COTableDef>("O");
    t->AddField("k", kFieldText, FALSE);
    t->AddField("who", kFieldText, FALSE);
    t->AddField("n", kFieldDouble, FALSE);
    t->AddField("amount", kFieldDouble, FALSE);
    for (int row = 0; row < 4; ++row) {
      t->SetCellText("k", row, FormatString("%c", 'a' + row), 0);
      t->SetCellText("who", row, row % 2 == 0 ? "x" : "y", 0);
      t->SetCellDouble("n", row, row + 1, 0);
    }
    t->FindField("amount")->SetFormula("[n]*2");
    t->m_userFilter = "[who]<>\"x\"";
    t->m_allowedUsers = {"Li"};
    ASSERT_TRUE(admin->AddTable(std::move(t)));
  }
  static std::string Rows(COTableDef* table) {
    std::string out;
    for (int row = 0; row < table->GetRowCount(TRUE); ++row)
      out += CellOf(*table, "k", row).str() + CellOf(*table, "amount", row).str() + "|";
    return out;
  }
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};
INSTANTIATE_TEST_SUITE_P(Backends, MemberTableDb, TV_DB_BACKENDS, BackendName);

TEST_P(MemberTableDb, ATableHeMakesKeepsItsRowsAndIsHisWhenOpenedAgain) {
  MakeOrders();
  auto li = ReopenSession(Text(), "Li");
  COTableDef* orders = li->FindTable("O");
  ASSERT_NE(orders, nullptr);
  const std::vector<UINT> listed = {1, 3};
  std::unique_ptr<COTableDef> made =
      ExtractTableRows(orders, kScopeListedRows, FALSE, CString(), &listed, nullptr);
  ASSERT_NE(made, nullptr);
  made->SetTableName("Mine");
  ASSERT_EQ(made->m_userFilter, orders->m_userFilter) << "the formula comes with the definition";
  COTableDef* mine = made.get();
  ASSERT_TRUE(li->AddNewTable(std::move(made)));
  EXPECT_EQ(Rows(mine), "b4|d8|");
  EXPECT_TRUE(mine->CanDesign(CString()));
  EXPECT_TRUE(mine->CanModify(CString()));
  EXPECT_TRUE(m_sink.Messages().empty());

  auto again = ReopenSession(Text(), "Li");
  COTableDef* stored = again->FindTable("Mine");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->m_creator, "Li");
  EXPECT_EQ(stored->m_allowedUsers, CStringArray{"Li"});
  EXPECT_EQ(Rows(stored), "b4|d8|");
}

}  // namespace
