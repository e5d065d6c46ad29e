// Rows the row-rights formula bars to a user, and columns his rights hide or make
// read-only: the model's own operations pass them by for him, whoever calls them, and
// the session leaves no mark of them in the stored table.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/formula_hook.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"

namespace {

using namespace rows_test;

// Orders a..e; the formula bars the rows of customer "x" (rows 1 and 3) to Li. Li may
// only read "price" and may not see "note".
struct Session {
  Session() {
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    db.FindUser("Li")->m_columnRights.SetAt("O@price", kRightReadOnly);
    db.FindUser("Li")->m_columnRights.SetAt("O@note", kRightStarHide);
    orders = AddTable(db, "O",
                      {{"k", kFieldText},
                       {"who", kFieldText},
                       {"n", kFieldLong},
                       {"price", kFieldDouble},
                       {"note", kFieldText}},
                      {{"a", "y", "1", "10", "n1"},
                       {"b", "x", "2", "20", "n2"},
                       {"c", "y", "3", "30", ""},
                       {"d", "x", "4", "40", "n4"},
                       {"e", "y", "5", "50", "n5"}});
    orders->m_userFilter = "[who]<>\"x\"";
    orders->m_allowedUsers = {"Li"};
    As("Li");
  }
  void As(const char* user) { db.m_currentUser = user; }
  // The "k" cells, in row order.
  std::string Keys() const {
    std::string keys;
    for (int row = 0; row < orders->GetRowCount(FALSE); ++row)
      keys += orders->GetField(0)->GetCellText(row, 0).str();
    return keys;
  }
  std::string BarredMarks() const {
    std::string marks;
    for (int row = 0; row < orders->GetRowCount(FALSE); ++row) marks += orders->IsRowBarred(row) ? '1' : '0';
    return marks;
  }
  CODatabase db;
  COTableDef* orders = nullptr;
};

struct Barred : ::testing::Test, Session {};

TEST_F(Barred, TheFormulaBarsRowsApartFromTheFilterAndTheFileNeverHoldsTheMarks) {
  orders->SetRowsFiltered(2, 2, 1);
  orders->ApplyUserFilter();
  EXPECT_EQ(BarredMarks(), "01010");
  std::string filtered;
  for (int row = 0; row < 5; ++row) filtered += orders->IsRowFiltered(row) ? '1' : '0';
  EXPECT_EQ(filtered, "00100") << "the filter's marks stay as they were";
  // What Li's session stores (each row's filter mark) is what the administrator reads:
  // only the filter's row hidden.
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(orders->PeekRowInfo(row)->m_filteredOut, row == 2 ? 1 : 0) << row;
  orders->ShowAllRows(TRUE);
  EXPECT_EQ(BarredMarks(), "01010") << "showing all rows brings no barred row back";
}

TEST_F(Barred, TheMarksFollowTheUserTheFormulaAndTheRowsWithoutBeingAskedFor) {
  const struct {
    std::function<void(Session&)> change;
    const char* marks;
    const char* why;
  } steps[] = {
      {[](Session&) {}, "01010", "applied on first use"},
      {[](Session& t) { t.As("Admin"); }, "00000", "the administrator is never barred"},
      {[](Session& t) { t.As("Li"); }, "01010", "back to Li"},
      {[](Session& t) { t.orders->m_userFilter = "[n]>3"; }, "11100", "a new formula"},
      {[](Session& t) { t.orders->m_userFilter = "SHOWROW(\"[n]<3\")"; }, "00111",
       "a formula of row functions"},
      {[](Session& t) { t.orders->SetCellLong("n", 1, 9, 0); }, "01111", "a cell changed"},
      {[](Session& t) { t.orders->SetCellLong("n", 2, 0, 0); }, "01111", "a barred row is not written"},
      {[](Session& t) {
         t.orders->AppendRow(-1);
         t.orders->SetCellLong("n", 5, 2, 0);
       },
       "011110", "a row added"},
      {[](Session& t) { t.orders->m_userFilter = "SHOWROW(\"[n]<3\""; }, "011110",
       "a formula that does not parse changes nothing"},
      {[](Session& t) { t.orders->m_userFilter.Empty(); }, "000000", "no formula"},
  };
  for (const auto& step : steps) {
    step.change(*this);
    orders->UpdateBarredRows();
    EXPECT_EQ(BarredMarks(), step.marks) << step.why;
  }
}

TEST_F(Barred, StatisticsSearchesAndFiltersPassBarredRowsBy) {
  const struct {
    const char* what;
    std::function<double(COTableDef*)> run;
    double li, admin;
  } cases[] = {
      {"sum with hidden rows", [](COTableDef* t) { return t->SumColumn("n", 0, -1, TRUE); }, 9, 15},
      {"count with hidden rows", [](COTableDef* t) { return t->CountRows("n", 0, -1, TRUE); }, 3, 5},
      {"max", [](COTableDef* t) { return t->MaxColumn("n", 0, -1, TRUE); }, 5, 5},
      {"max of a range", [](COTableDef* t) { return t->MaxColumn("n", 0, 3, TRUE); }, 3, 4},
      {"average", [](COTableDef* t) { return t->AverageColumn("n", 0, -1); }, 3, 3},
      {"product", [](COTableDef* t) { return t->ProductColumn("n", 0, -1, TRUE); }, 15, 120},
      {"count where", [](COTableDef* t) { return t->CountRowsWhere("[n]>0", 0, -1); }, 3, 5},
      {"sum where", [](COTableDef* t) { return t->SumWhere("[n]>1", "n", 0, -1); }, 8, 14},
      {"first where", [](COTableDef* t) { return t->FindFirstRowWhere("[who]==\"x\"", 0, -1); }, -1, 1},
      {"empty cells", [](COTableDef* t) { return t->CountEmptyCells("k"); }, 0, 0},
      {"distinct values", [](COTableDef* t) { return t->CountDistinctValues("who"); }, 1, 2},
      {"text search with hidden rows", [](COTableDef* t) { return t->FindRowByText("k", "b", 1, 0, TRUE); },
       -1, 1},
      {"number search", [](COTableDef* t) { return t->FindRowByNumber("n", 4, 1, 0, TRUE); }, -1, 3},
      {"value search",
       [](COTableDef* t) {
         FieldValue value;
         t->GetCellValue("k", 3, &value, 0);
         return t->FindRowWithValue(&value, "k", 0);
       },
       -1, 3},
      {"filter passes over barred rows",
       [](COTableDef* t) {
         t->ShowAllRows(TRUE);
         return t->FilterRowsByCondition("[who]==\"x\"", TRUE);
       },
       0, 1},
  };
  for (const auto& c : cases) {
    As("Li");
    EXPECT_EQ(c.run(orders), c.li) << c.what << " as Li";
    As("Admin");
    EXPECT_EQ(c.run(orders), c.admin) << c.what << " as the administrator";
  }
}

TEST_F(Barred, NoDeletionTakesABarredRow) {
  const struct {
    const char* what;
    std::function<void(COTableDef*)> run;
    const char* kept;
  } cases[] = {
      {"every row", [](COTableDef* t) { t->DeleteAllRows(); }, "bd"},
      {"a range", [](COTableDef* t) { t->DeleteRowRange(1, 3); }, "abde"},
      {"one row", [](COTableDef* t) { EXPECT_FALSE(t->DeleteRow(1, TRUE)); }, "abcde"},
      {"where, hidden rows included", [](COTableDef* t) { t->DeleteRowsWhere("1", TRUE); }, "bd"},
      {"listed rows",
       [](COTableDef* t) {
         const CDWordArray rows{1, 2};
         t->DeleteRows(&rows);
       },
       "abde"},
      {"filtered rows",
       [](COTableDef* t) {
         t->ShowAllRows(FALSE);
         t->DeleteFilteredRows();
       },
       "bd"},
      {"rows with an empty field",
       [](COTableDef* t) {
         t->SetCellText("k", 0, "", 0);
         t->SetCellText("k", 1, "", 0);
         t->DeleteRowsWithEmptyField("k");
       },
       "bcde"},
  };
  for (const auto& c : cases) {
    Session fresh;
    c.run(fresh.orders);
    EXPECT_EQ(fresh.Keys(), c.kept) << c.what;
  }
  // A later row equal to a barred one is no duplicate for Li.
  orders->SetCellText("who", 4, "x", 0);
  orders->SetCellText("who", 4, "y", 0);
  for (const char* field : {"k", "n", "price", "note"}) {
    FieldValue value;
    orders->GetCellValue(field, 1, &value, 0);
    orders->SetCellValueCopy(field, 4, value, 0);
  }
  EXPECT_FALSE(orders->DeleteDuplicateRows());
  EXPECT_EQ(Keys(), "abcdb");
}

TEST_F(Barred, ACascadeThatWouldReachABarredDetailRowKeepsItsMasterRow) {
  COTableDef* customers = AddTable(db, "C", {{"id", kFieldText}}, {{"x"}, {"y"}});
  db.AddRelation("C@id", "O@who", TRUE);
  // Li may delete rows of both tables: only the barring refuses.
  for (COTableDef* table : {customers, orders}) table->m_allowedUsers = {"Li"};
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  EXPECT_FALSE(customers->DeleteRow(0, TRUE)) << "x's orders are barred to Li";
  EXPECT_EQ(Keys(), "abcde");
  EXPECT_EQ(customers->GetRowCount(FALSE), 2);
  EXPECT_TRUE(customers->DeleteRow(1, TRUE));
  EXPECT_EQ(Keys(), "bd");
}

TEST_F(Barred, NoSetterWritesABarredRowAndASortLeavesThemInPlace) {
  orders->UpdateBarredRows();
  orders->SetCellText("k", 1, "changed", 1);
  orders->SetCellLong("n", 3, 99, 1);
  FieldValue value;
  orders->GetCellValue("k", 0, &value, 0);
  orders->SetCellValue("k", 3, &value, 1);
  orders->ClearCell("k", 1, 1);
  orders->SetCellText("k", 2, "C", 1);
  EXPECT_EQ(Keys(), "abCde");
  EXPECT_EQ(orders->GetField(2)->GetCellText(3, 0), "4");

  orders->SortRows("k", 0, -1, FALSE);  // e, C, a among places 0, 2, 4
  EXPECT_EQ(Keys(), "ebCda");
  orders->SwapRows(0, 1);
  EXPECT_EQ(Keys(), "ebCda") << "a barred row does not move";
  As("Admin");
  orders->SortRows("k", 0, -1, TRUE);
  EXPECT_EQ(Keys(), "abCde") << "texts sort ignoring case";
}

TEST_F(Barred, AColumnHiddenFromTheUserDecidesNoFilterOrSearchOfHis) {
  EXPECT_TRUE(orders->CanUserReadField("price"));
  EXPECT_FALSE(orders->CanUserWriteField("price"));
  EXPECT_FALSE(orders->CanUserReadField("note"));
  EXPECT_FALSE(orders->CanUserWriteField("note"));
  EXPECT_TRUE(orders->CanUserWriteField("n"));
  EXPECT_FALSE(orders->CanUserReadField("missing"));
  EXPECT_EQ(orders->FindRowByText("note", "n5", 1, 0, TRUE), -1);
  orders->FilterRowsByText("note", "n5", 1);
  for (int row = 0; row < 5; ++row) EXPECT_FALSE(orders->IsRowFiltered(row)) << row;
  EXPECT_EQ(orders->FindRowByText("k", "[note]==\"n5\"", 14, 0, TRUE), 4) << "a condition is a formula's";
  // Nor does any statistic read it for him.
  db.FindUser("Li")->m_columnRights.SetAt("O@n", kRightStarHide);
  EXPECT_EQ(orders->SumColumn("n", 0, -1, TRUE), 0);
  EXPECT_EQ(orders->MaxColumn("n", 0, -1, TRUE), 0);
  EXPECT_EQ(orders->SumWhere("1", "n", 0, -1), 0);
  EXPECT_EQ(orders->CountDistinctValues("n"), 0);
  As("Admin");
  EXPECT_TRUE(orders->CanUserWriteField("note"));
  EXPECT_EQ(orders->FindRowByText("note", "n5", 1, 0, TRUE), 4);
  EXPECT_EQ(orders->SumColumn("n", 0, -1, TRUE), 15);
}

}  // namespace
