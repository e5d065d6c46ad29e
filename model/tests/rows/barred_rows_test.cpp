// Rows the row-rights formula bars to a user, and columns his rights hide or make
// read-only: the model's own operations pass them by for him, whoever calls them, and
// the session leaves no mark of them in the stored table. Every formula reads as him
// unless it is one of the table's own stored definitions (the column formula, the
// default value, the validation rule, the row-rights formula, a trigger's alarm, a
// relation's cascade), which read every column; a row-rights formula that cannot be used
// bars every row.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "model/condition_format.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/trigger.h"
#include "model/user.h"
#include "platform/base/date_time.h"
#include "platform/base/ui_sink.h"

namespace {

using namespace rows_test;

// Orders a..e; the formula bars the rows of customer "x" (rows 1 and 3) to Li. Li may
// only read "price" and may see neither "note" nor "cost".
struct Session {
  Session() {
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    // Column rights are kept per user under a "table@column" key, so a renamed table or column
    // here needs its key changed too.
    db.FindUser("Li")->m_columnRights.SetAt("O@price", kRightReadOnly);
    db.FindUser("Li")->m_columnRights.SetAt("O@note", kRightStarHide);
    db.FindUser("Li")->m_columnRights.SetAt("O@cost", kRightStarHide);
    orders = AddTable(db, "O",
                      {{"k", kFieldText},
                       {"who", kFieldText},
                       {"n", kFieldLong},
                       {"price", kFieldDouble},
                       {"note", kFieldText},
                       {"cost", kFieldDouble}},
                      {{"a", "y", "1", "10", "n1", "10"},
                       {"b", "x", "2", "20", "n2", "20"},
                       {"c", "y", "3", "30", "", "30"},
                       {"d", "x", "4", "40", "n4", "40"},
                       {"e", "y", "5", "50", "n5", "50"}});
    // The formula states which rows are shown: it holds for a, c and e, and the two rows where it
    // does not hold, b and d, are barred.
    orders->m_userFilter = "[who]<>\"x\"";
    orders->m_allowedUsers = {"Li"};
    // Li takes over last, once cells and formula are in place; from here on the table judges each
    // call as his.
    As("Li");
  }
  // `formula` on `row` of the orders, as text; "(fails)" when it fails.
  std::string Evaluate(const char* formula, int row = 0) {
    // A failure must stay distinct from an empty text: a formula naming a column hidden from Li
    // fails, and the tests look for exactly that.
    FormulaValue value;
    if (!EvaluateFormula(orders, row, CString(), formula, value)) return "(fails)";
    return value.m_nKind == kFormulaKindText ? value.m_strText.str()
                                             : FormatNumber(value.m_dNumber, -1).str();
  }
  void As(const char* user) { db.m_currentUser = user; }
  // Runs `define` as the administrator, who stores the table's definitions (the member
  // may not), then goes back to the session's user.
  void AsAdministrator(const std::function<void()>& define) {
    // The name is copied before As overwrites it, so the former user comes back whoever he was,
    // not Li in particular.
    const CString user = db.m_currentUser;
    As("Admin");
    define();
    db.m_currentUser = user;
  }
  // The "k" cells, in row order.
  std::string Keys() const {
    // The row count and the cell reads used here include barred rows even in Li's session: he gets
    // "abcde" as well. That is how the deletion tests see which rows were spared.
    std::string keys;
    for (int row = 0; row < orders->GetRowCount(FALSE); ++row)
      keys += orders->GetField(0)->GetCellText(row, 0).str();
    return keys;
  }
  // One digit for each row, first row leftmost: "01010" means that b and d are barred.
  std::string BarredMarks() const {
    std::string marks;
    for (int row = 0; row < orders->GetRowCount(FALSE); ++row) marks += orders->IsRowBarred(row) ? '1' : '0';
    return marks;
  }
  CODatabase db;
  COTableDef* orders = nullptr;
};

// Each test gets a newly built Session through the fixture. Tests whose cases change the table
// create further Session objects of their own, so that no case sees the leftovers of another.
struct Barred : ::testing::Test, Session {};

TEST_F(Barred, TheFormulaBarsRowsApartFromTheFilterAndTheFileNeverHoldsTheMarks) {
  // Row 2 is hidden by the filter and is not barred, while rows 1 and 3 are barred and not
  // filtered; with no overlap, a mix-up of the two kinds of marks would show.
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

TEST_F(Barred, RecordNumbersCountOnlyTheRowsLeftToTheUser) {
  // Rows 1 and 3 are barred to Li: his rows are 0, 2 and 4, which he numbers 0, 1 and 2; a
  // filtered-out row keeps its number. The administrator numbers every row as it stands.
  orders->SetRowsFiltered(2, 2, 1);
  // Both lists start at -1, so the entry for row or number i stands at index i + 1. For Li,
  // whatever is out of range or barred gives -1; for the administrator the mapping is the identity
  // even for 5, one past the last row.
  const struct {
    const char* user;
    std::vector<int> numbers;  // of rows -1 .. 5
    std::vector<int> rows;     // of numbers -1 .. 5
    int count;
  } cases[] = {
      {"Li", {-1, 0, -1, 1, -1, 2, -1}, {-1, 0, 2, 4, -1, -1, -1}, 3},
      {"Admin", {-1, 0, 1, 2, 3, 4, 5}, {-1, 0, 1, 2, 3, 4, 5}, 5},
  };
  for (const auto& c : cases) {
    As(c.user);
    for (int row = -1; row <= 5; ++row)
      EXPECT_EQ(orders->UserRecordNumber(row), c.numbers[static_cast<std::size_t>(row + 1)]) << c.user << row;
    for (int number = -1; number <= 5; ++number)
      EXPECT_EQ(orders->RowOfUserRecordNumber(number), c.rows[static_cast<std::size_t>(number + 1)])
          << c.user << number;
    EXPECT_EQ(orders->UserRowCount(), c.count) << c.user;
  }
  // A barred row added before his rows moves their numbers not; one of his moves them.
  As("Li");
  // The second insertion pushes the first down, so the order becomes new y, new x, a, b, c, d, e.
  // Li's rows are then 0, 2, 4 and 6: row 2 has number 1, and number 3 is row 6.
  for (const char* who : {"x", "y"}) {
    orders->InsertRow(0, 0);
    orders->SetCellText("who", 0, who, 0);
  }
  EXPECT_EQ(orders->UserRecordNumber(2), 1) << "row a, after his new row 0 and the barred row 1";
  EXPECT_EQ(orders->RowOfUserRecordNumber(3), 6);
  EXPECT_EQ(orders->UserRowCount(), 4);
}

TEST_F(Barred, TheMarksFollowTheUserTheFormulaAndTheRowsWithoutBeingAskedFor) {
  // The steps share one session, so each starts from the cells and formula that the step before
  // left. With n running from 1 to 5, "[n]>3" holds for the last two rows and bars the first
  // three, and "[n]<3" does the reverse for rows 0 and 1.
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
      {[](Session& t) { t.orders->SetCellLong("n", 1, 9, 0); }, "00111",
       "his change that would bar his row is not written"},
      {[](Session& t) {
         // While this object lives the write goes through, although the same write was refused to
         // Li one step earlier. Row 1 then holds 9, fails "[n]<3" and is barred.
         const CWritesAsTable asTable;
         t.orders->SetCellLong("n", 1, 9, 0);
       },
       "01111", "a cell changed"},
      {[](Session& t) { t.orders->SetCellLong("n", 2, 0, 0); }, "01111", "a barred row is not written"},
      {[](Session& t) {
         // The new row is row 5, and its 2 meets "[n]<3", so it joins unbarred.
         t.orders->AppendRow(-1);
         t.orders->SetCellLong("n", 5, 2, 0);
       },
       "011110", "a row added"},
      {[](Session& t) { t.orders->m_userFilter = "SHOWROW(\"[n]<3\""; }, "111111",
       "a formula that does not parse bars every row"},
      {[](Session& t) { t.orders->m_userFilter.Empty(); }, "000000", "no formula"},
  };
  for (const auto& step : steps) {
    step.change(*this);
    // No step says that its change makes the marks stale; this call has to find that out from the
    // user, the formula and the stored data.
    orders->UpdateBarredRows();
    EXPECT_EQ(BarredMarks(), step.marks) << step.why;
  }
}

// Marks made by a formula that reads only its row's stored cells are kept while those
// cells stand, whatever is stored elsewhere; a change of a cell it reads, a cell formula
// in the table, or anything a formula reading further reads, judges the rows again.
TEST_F(Barred, MarksOfAFormulaReadingItsRowAloneHoldWhileItsCellsDo) {
  COTableDef* other = AddTable(db, "P", {{"v", kFieldLong}}, {{"1"}, {"2"}, {"3"}});
  other->m_allowedUsers = {"Li"};
  // Appends to the other table only, leaving the orders untouched, so a change of the marks
  // afterwards can come only from a formula that reads P. The write runs as the table's own
  // because the session's user is still Li.
  const auto appendToP = [other](long value) {
    const CWritesAsTable asTable;
    other->AppendRow(-1);
    other->SetCellLong("v", other->GetRowCount(FALSE) - 1, value, 0);
  };
  // The steps build on each other. P starts with 3 rows, so "[n]<DCOUNT(\"P\")" first shows n of 1
  // and 2; the fourth row of P lets 3 in as well.
  const struct {
    const char* formula;
    std::function<void(Session&)> change;
    const char* marks;
    const char* why;
  } steps[] = {
      {"[n]<4", [](Session&) {}, "00011", "applied on first use"},
      {"[n]<4", [](Session& t) { t.orders->SetCellText("k", 0, "z", 0); }, "00011",
       "a column it does not read"},
      {"[n]<DCOUNT(\"P\")", [](Session&) {}, "00111", "a formula reading another table: n below 3"},
      {"[n]<DCOUNT(\"P\")", [&appendToP](Session&) { appendToP(4); }, "00011",
       "a row of the other table: n below 4"},
      {"[n]<4", [](Session&) {}, "00011", "its row alone again"},
      {"[n]<4",
       [](Session& t) {
         const CWritesAsTable asTable;
         t.orders->SetCellLong("n", 0, 9, 0);
       },
       "10011", "a cell it reads"},
      {"[n]<4",
       [](Session& t) {
         t.AsAdministrator([&t] { t.orders->FindField("n")->SetCellFormula(1, "8"); });
         t.db.NoteChange();  // stored with the row's information
       },
       "11011", "a cell formula computing a cell it reads"},
      {"[n]<4",
       [](Session& t) {
         // P has 4 rows by now, so the formula gives 3 and row 2 still meets "[n]<4". The fifth
         // row in the next step makes it 4, and the last shown row becomes barred although its own
         // cells did not change.
         t.AsAdministrator([&t] { t.orders->FindField("n")->SetCellFormula(2, "DCOUNT(\"P\")-1"); });
         t.db.NoteChange();
       },
       "11011", "a cell formula reading another table: 3"},
      {"[n]<4", [&appendToP](Session&) { appendToP(5); }, "11111",
       "a row of the table that cell formula reads: 4"},
  };
  for (const auto& step : steps) {
    orders->m_userFilter = step.formula;
    step.change(*this);
    orders->UpdateBarredRows();
    EXPECT_EQ(BarredMarks(), step.marks) << step.why;
  }
}

TEST_F(Barred, AFormulaReadingTheClockIsJudgedAgainOnTheNextDay) {
  const std::time_t tenth = rows_test::LocalNoon(2024, 3, 10);  // DAY() is 10 there
  // On the 10th the limit is 10 - 7 = 3, which shows n of 1 and 2; on the 11th it is 4 and lets n
  // of 3 in. TODAY and NOW both have to tie the marks to the date.
  for (const char* formula : {"[n]<(DAY(TODAY())-7)", "[n]<(DAY(NOW())-7)"}) {
    SCOPED_TRACE(formula);
    CFixedCalendarClock clock(tenth);
    orders->m_userFilter = formula;
    orders->UpdateBarredRows();
    EXPECT_EQ(BarredMarks(), "00111") << "n below 3 on the 10th";
    {
      // Noon plus 11 hours is 23:00 of the same date. The block ends this clock before the one for
      // the next day is set up.
      CFixedCalendarClock night(tenth + 11 * 60 * 60);
      orders->UpdateBarredRows();
      EXPECT_EQ(BarredMarks(), "00111") << "the same day";
    }
    CFixedCalendarClock next(tenth + 24 * 60 * 60);
    orders->UpdateBarredRows();
    EXPECT_EQ(BarredMarks(), "00011") << "n below 4 on the 11th, though nothing was stored";
  }
}

TEST_F(Barred, StatisticsSearchesAndFiltersPassBarredRowsBy) {
  // Li's n values are 1, 3 and 5, the administrator's 1 to 5: sums 9 and 15, products 15 and 120.
  // The average is 3 for both, so that case alone could not tell the two apart.
  const struct {
    const char* what;
    // Counts, row numbers and sums share one signature by being returned as double; numbers this
    // small are exact there, so plain equality works.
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
         // Reading the cell of barred row 3 still gives its value, "d"; it is the search for that
         // value that passes the row over for Li.
         FieldValue value;
         t->GetCellValue("k", 3, &value, 0);
         return t->FindRowWithValue(&value, "k", 0);
       },
       -1, 3},
      {"filter passes over barred rows",
       [](COTableDef* t) {
         // Filter marks from earlier calls are cleared first. The administrator gets 1 although
         // two rows match, so the result is not a count of rows.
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
         // Row 1 is barred and row 2 is not: a list that mixes them loses c alone, and the barred
         // entry does not stop the rest.
         const CDWordArray rows{1, 2};
         t->DeleteRows(&rows);
       },
       "abde"},
      {"filtered rows",
       [](COTableDef* t) {
         // This call marks the rows as filtered out, which makes all of them candidates; b and d
         // survive because they are barred, not because the filter missed them.
         t->ShowAllRows(FALSE);
         t->DeleteFilteredRows();
       },
       "bd"},
      {"rows with an empty field",
       [](COTableDef* t) {
         // The first write empties a's key. The second aims at a barred row and is refused, so b
         // keeps its key and only a has an empty one to be deleted for.
         t->SetCellText("k", 0, "", 0);
         t->SetCellText("k", 1, "", 0);
         t->DeleteRowsWithEmptyField("k");
       },
       "bcde"},
  };
  for (const auto& c : cases) {
    // Every case deletes from its own table; a shared one would leave later cases too few rows.
    Session fresh;
    c.run(fresh.orders);
    EXPECT_EQ(fresh.Keys(), c.kept) << c.what;
  }
  // A later row equal to a barred one is no duplicate for Li.
  orders->SetCellText("who", 4, "x", 0);
  orders->SetCellText("who", 4, "y", 0);
  // Copies cells from barred row 1 into Li's row 4, whose key becomes b. The table then shows two
  // b's, the earlier of them barred, and the deletion must leave both.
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
  // Links each customer to the orders that carry his id in "who", with deletion passed on to them:
  // x owns b and d, y owns a, c and e.
  db.AddRelation("C@id", "O@who", TRUE);
  // Li may delete rows of both tables: only the barring refuses.
  for (COTableDef* table : {customers, orders}) table->m_allowedUsers = {"Li"};
  // Catches the messages of a refused deletion instead of letting them reach the user. The sink is
  // declared first so that it outlives the scope object pointing at it.
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  // The refusal is complete: neither the customer nor any order goes. Deleting the customer alone
  // would leave b and d without a master row.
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
  // The value comes from Li's own row 0, so the write to row 3 can fail only because of its
  // target.
  orders->GetCellValue("k", 0, &value, 0);
  orders->SetCellValue("k", 3, &value, 1);
  orders->ClearCell("k", 1, 1);
  // Row 2 is Li's, which shows that the setters work for him and that the writes above were
  // refused for the row. The capital C also serves the sort below.
  orders->SetCellText("k", 2, "C", 1);
  EXPECT_EQ(Keys(), "abCde");
  EXPECT_EQ(orders->GetField(2)->GetCellText(3, 0), "4");

  orders->SortRows("k", 0, -1, FALSE);  // e, C, a among places 0, 2, 4
  EXPECT_EQ(Keys(), "ebCda");
  // One of the two rows is Li's, but a swap would move barred row 1 as well, so nothing happens at
  // all.
  orders->SwapRows(0, 1);
  EXPECT_EQ(Keys(), "ebCda") << "a barred row does not move";
  As("Admin");
  orders->SortRows("k", 0, -1, TRUE);
  EXPECT_EQ(Keys(), "abCde") << "texts sort ignoring case";
}

TEST_F(Barred, ASortByNumbersMovesOnlyHisRowsWithinItsRange) {
  orders->UpdateBarredRows();
  orders->SortRows("n", 0, -1, FALSE);  // e, c, a among places 0, 2, 4
  EXPECT_EQ(Keys(), "ebcda");
  // Li has only read access to price, and that is enough to order his rows by it.
  orders->SortRows("price", 1, 4, TRUE);  // a (10) and c (30) among places 2 and 4
  EXPECT_EQ(Keys(), "ebadc");
  As("Admin");
  // Places 1 to 3 hold b, a and d with n of 2, 1 and 4, so they become a, b and d; places 0 and 4
  // lie outside the range and stay.
  orders->SortRows("n", 1, 3, TRUE);
  EXPECT_EQ(Keys(), "eabdc") << "the administrator's sort moves every row of the range";
}

TEST_F(Barred, AColumnHiddenFromTheUserDecidesNoFilterOrSearchOfHis) {
  EXPECT_TRUE(orders->CanUserReadField("price"));
  EXPECT_FALSE(orders->CanUserWriteField("price"));
  EXPECT_FALSE(orders->CanUserReadField("note"));
  EXPECT_FALSE(orders->CanUserWriteField("note"));
  EXPECT_TRUE(orders->CanUserWriteField("n"));
  // An unknown column counts as unreadable instead of raising an error, so callers can ask before
  // they look the column up.
  EXPECT_FALSE(orders->CanUserReadField("missing"));
  EXPECT_EQ(orders->FindRowByText("note", "n5", 1, 0, TRUE), -1);
  orders->FilterRowsByText("note", "n5", 1);
  // A filter on a hidden column does nothing at all. Hiding every row that does not match would
  // tell Li which of his rows hold "n5".
  for (int row = 0; row < 5; ++row) EXPECT_FALSE(orders->IsRowFiltered(row)) << row;
  EXPECT_EQ(orders->FindRowByText("k", "[note]==\"n5\"", 14, 0, TRUE), -1) << "nor a condition of his";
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

TEST_F(Barred, AFormulaOfTheMemberTakesTheHiddenColumnForNone) {
  // For the administrator, "[cost]>15" holds for 20, 30, 40 and 50, and the rows with a note add
  // up to 1 + 2 + 4 + 5 = 12. Li gets the answer of a condition that never holds.
  const struct {
    const char* what;
    std::function<std::string(Session&)> read;
    const char* li;
    const char* admin;
  } cases[] = {
      {"a reference", [](Session& s) { return s.Evaluate("[note]"); }, "(fails)", "n1"},
      {"arithmetic over a hidden number", [](Session& s) { return s.Evaluate("[cost]*2"); }, "(fails)", "20"},
      {"a condition searched row by row",
       [](Session& s) { return std::to_string(s.orders->FindRowByText("k", "[note]==\"n5\"", 14, 0, TRUE)); },
       "-1", "4"},
      {"a condition counted (in blocks of rows for numbers)",
       [](Session& s) { return std::to_string(s.orders->CountRowsWhere("[cost]>15", 0, -1)); }, "0", "4"},
      {"a condition summed",
       [](Session& s) { return FormatNumber(s.orders->SumWhere("[note]<>\"\"", "n", 0, -1), -1).str(); }, "0",
       "12"},
      {"a filter",
       [](Session& s) { return std::to_string(s.orders->FilterRowsByCondition("[note]==\"n1\"", TRUE)); },
       "0", "1"},
      {"a cell formula",
       [](Session& s) {
         // The administrator stores this formula, but the rights of the user reading the cell
         // decide: Li sees an empty text.
         s.AsAdministrator([&] { s.orders->FindField("k")->SetCellFormula(0, "[note]"); });
         return s.orders->FindField("k")->GetCellText(0, 0).str();
       },
       "", "n1"},
      {"a conditional format",
       [](Session& s) {
         COField* k = s.orders->FindField("k");
         auto format = std::make_unique<CConditionFormat>();
         format->m_condition = "[note]==\"n1\"";
         // A format without a font never applies, so one is set here; otherwise "plain" would
         // prove nothing about the hidden column.
         format->m_font = std::make_unique<LOGFONT>();
         k->AddConditionFormat(std::move(format));
         return std::string(k->GetAppliedConditionFormat(0) ? "drawn" : "plain");
       },
       "plain", "drawn"},
  };
  for (const auto& c : cases) {
    // A new session for each user, since some cases store a cell formula or a format that would
    // still be there for the second reading.
    Session li;
    EXPECT_EQ(c.read(li), c.li) << c.what << " as Li";
    Session admin;
    admin.As("Admin");
    EXPECT_EQ(c.read(admin), c.admin) << c.what << " as the administrator";
  }
}

TEST_F(Barred, TheTablesOwnDefinitionsReadEveryColumnOfIt) {
  // Only Li is tried here: the expected values can come out right only if hidden columns are read
  // for him, which an administrator's session would not show.
  const struct {
    const char* what;
    std::function<std::string(Session&)> read;
    const char* li;
  } cases[] = {
      {"a column formula",
       [](Session& s) {
         s.AsAdministrator([&] {
           s.orders->AddField("total", kFieldDouble, FALSE);
           s.orders->FindField("total")->SetFormula("[cost]*[n]");
         });
         // Row 2 gives 30 * 3 = 90. The sum shows both rules together: cost is read although it is
         // hidden, and the barred rows b and d still stay out.
         return s.orders->FindField("total")->GetCellText(2, 0).str() + " " +
                FormatNumber(s.orders->SumColumn("total", 0, -1, TRUE), -1).str();
       },
       "90 350"},  // 10 + 90 + 250: his rows only
      {"a column formula's condition over its own table",
       [](Session& s) {
         s.AsAdministrator([&] {
           s.orders->AddField("notes", kFieldDouble, FALSE);
           s.orders->FindField("notes")->SetFormula("DCOUNTIF(\"[note]<>\\\"\\\"\")");
         });
         return s.orders->FindField("notes")->GetCellText(0, 0).str();
       },
       "2"},  // n1 and n5: the barred rows stay absent
      {"a cell formula read by a column formula is still his",
       [](Session& s) {
         s.AsAdministrator([&] {
           s.orders->AddField("copy", kFieldText, FALSE);
           s.orders->FindField("copy")->SetFormula("[k]");
           s.orders->FindField("k")->SetCellFormula(0, "[note]");
         });
         // The two parts are row 0, where k holds the cell formula and gives Li nothing, and row
         // 2, where k is a plain "c". The free reading of a column formula does not pass on to the
         // cell formulas it meets.
         return s.orders->FindField("copy")->GetCellText(0, 0).str() + "|" +
                s.orders->FindField("copy")->GetCellText(2, 0).str();
       },
       "|c"},
      {"a default value",
       [](Session& s) {
         s.AsAdministrator([&] { s.orders->AddField("seen", kFieldDouble, FALSE); });
         s.orders->FindField("seen")->m_defaultData = "DCOUNTIF(\"[cost]>0\")";
         s.orders->AppendRow(-1);
         // Row 5 is the row just appended. Its default counts a, c and e: cost is read, and the
         // barred rows are left out.
         return s.orders->FindField("seen")->GetCellText(5, 0).str();
       },
       "3"},
      {"a validation rule",
       [](Session& s) {
         // Row 2 has n 3 and cost 30, so the rule holds exactly; if cost could not be read, it
         // could not.
         s.orders->FindField("n")->m_validationFormula = "([n]*10)==[cost]";
         return std::string(s.orders->FindField("n")->ValidationHolds(2) ? "holds" : "fails");
       },
       "holds"},
      {"the row-rights formula",
       [](Session& s) {
         // Row a fails on its note and row e on its cost of 50. Rows b, c and d pass, c because an
         // empty note also differs from "n1".
         s.orders->m_userFilter = "[note]<>\"n1\" AND [cost]<45";
         s.orders->UpdateBarredRows();
         std::string marks;
         for (int row = 0; row < 5; ++row) marks += s.orders->IsRowBarred(row) ? '1' : '0';
         return marks;
       },
       "10001"},
      {"a trigger's alarm",
       [](Session& s) {
         CRecordingUiSink sink;
         CScopedUiSink scope(&sink);
         COTrigger trigger;
         trigger.m_passiveTable = "O";
         trigger.m_passiveField = "n";
         trigger.m_passiveResult = "Add";
         // Row 2 has a cost of 30, which is over 25. The one recorded message therefore shows that
         // the condition read the hidden column.
         trigger.m_alarmConditions = {"[cost]>25"};
         trigger.m_alarmTexts = {"over"};
         FieldValue before, after;
         before.m_type = after.m_type = kFieldDouble;
         after.m_double = 1;
         trigger.FireOnChange(&s.db, 0, 2, before, after);
         return std::to_string(sink.Messages().size());
       },
       "1"},
      {"a relation's cascade through a hidden link column",
       [](Session& s) {
         COTableDef* customers = AddTable(s.db, "C", {{"id", kFieldText}}, {{"n1"}, {"n5"}});
         for (COTableDef* table : {customers, s.orders}) table->m_allowedUsers = {"Li"};
         s.db.AddRelation("C@id", "O@note", TRUE);
         // Removing customer n1 has to take the order whose note is n1, which is a. Skipping the
         // hidden link column would leave that order behind.
         customers->DeleteRow(0, TRUE);
         std::string keys;
         for (int row = 0; row < s.orders->GetRowCount(FALSE); ++row)
           keys += s.orders->FindField("k")->GetCellText(row, 0).str();
         return keys;
       },
       "bcde"},
  };
  for (const auto& c : cases) {
    Session li;
    EXPECT_EQ(c.read(li), c.li) << c.what;
  }
}

TEST_F(Barred, ARowRightsFormulaThatCannotBeUsedBarsEveryRow) {
  // Each usable formula bars b and d, so the three ways of writing the rule must agree. The faulty
  // ones cover both levels: the outer text and the condition quoted inside a row function.
  const struct {
    const char* formula;
    bool faulty;
  } cases[] = {
      {"[who]<>\"x\"", false},
      {"SHOWROW(\"[who]<>\\\"x\\\"\")", false},
      {"HIDEROW(\"[who]==\\\"x\\\"\")", false},
      {"SHOWROW(\"[who]<>\\\"x\\\"\"", true},  // the formula does not parse
      {"[who]<>\"x", true},
      {"HIDEROW(\"[who]==\")", true},    // nor the condition it applies
      {"HIDEROW(\"[gone]==1\")", true},  // a column the table does not have
      {"[gone]<>1", true},
  };
  for (const auto& c : cases) {
    Session s;
    s.orders->m_userFilter = c.formula;
    s.As("Admin");
    EXPECT_EQ(s.orders->IsRowRightsFormulaFaulty(c.formula), c.faulty) << c.formula;
    s.orders->UpdateBarredRows();
    // This holds for the faulty formulas too, so the administrator still sees the rows and can
    // replace the formula.
    EXPECT_FALSE(s.orders->HasBarredRows()) << c.formula << " never bars the administrator";
    s.As("Li");
    // Changing the user alone does not recompute the marks read below; this call does so for Li.
    s.orders->UpdateBarredRows();
    std::string marks;
    for (int row = 0; row < 5; ++row) marks += s.orders->IsRowBarred(row) ? '1' : '0';
    EXPECT_EQ(marks, c.faulty ? "11111" : "01010") << c.formula;
    for (int row = 0; row < 5; ++row)
      EXPECT_EQ(s.orders->IsRowFiltered(row), FALSE) << c.formula << ": the filter marks stay";
  }
}

// LOCKALL, LOCKROW and UNLOCKROW in the formula lock rows against the user's edits and
// hide none; a formula that cannot be used still bars every row. The locks are his
// session's own marks: the picks and filter marks stay as they were, and no formula he
// runs himself lifts them.
TEST_F(Barred, ARowRightsFormulaThatLocksRowsShowsThemLocked) {
  // UNLOCKROW locks the rows its condition leaves out, LOCKROW those it names, and function names
  // may be in lower case. In the combined case "[n]>3" names rows 3 and 4, but row 3 is barred,
  // which leaves only row 4 locked.
  const struct {
    const char* formula;
    const char* barred;
    const char* locked;
  } cases[] = {
      {"UNLOCKROW(\"[who]<>\\\"x\\\"\")", "00000", "01010"},
      {"LOCKROW(\"[who]==\\\"x\\\"\")", "00000", "01010"},
      {"lockrow(\"[n]>3\")", "00000", "00011"},
      {"LOCKALL()", "00000", "11111"},
      // Shown and locked by one formula: a barred row is no row of his to lock.
      {"SHOWROW(\"[who]<>\\\"x\\\"\")+LOCKROW(\"[n]>3\")", "01010", "00001"},
      {"UNLOCKROW(\"[who]<>\\\"x\\\"\"", "11111", "00000"},  // does not parse
      {"UNLOCKROW(\"[gone]==1\")", "11111", "00000"},        // a column the table lacks
  };
  for (const auto& c : cases) {
    Session s;
    s.orders->m_userFilter = c.formula;
    // One known filter mark is set beforehand, so that the expected "00001" would expose a formula
    // that adds marks as well as one that clears them.
    s.orders->SetRowsFiltered(4, 4, 1);
    std::string barred, locked, picks, filters;
    for (int row = 0; row < 5; ++row) {
      locked += s.orders->IsRowLocked(row) ? '1' : '0';  // applies the formula first
      barred += s.orders->IsRowBarred(row) ? '1' : '0';
      picks += s.orders->IsRowPicked(row) ? '1' : '0';
      filters += s.orders->IsRowFiltered(row) ? '1' : '0';
    }
    EXPECT_EQ(barred, c.barred) << c.formula;
    EXPECT_EQ(locked, c.locked) << c.formula;
    EXPECT_EQ(picks, "00000") << c.formula << ": the picks stay as they were";
    EXPECT_EQ(filters, "00001") << c.formula << ": the filter marks stay as they were";
    s.As("Admin");
    // A formula counts as faulty exactly in the cases where Li has every row barred, so the
    // expectation is taken from that column.
    EXPECT_EQ(s.orders->IsRowRightsFormulaFaulty(c.formula), std::string(c.barred) == "11111") << c.formula;
    for (int row = 0; row < 5; ++row)
      EXPECT_FALSE(s.orders->IsRowLocked(row)) << c.formula << ": the administrator's row " << row;
    s.orders->UpdateBarredRows();
    EXPECT_FALSE(s.orders->HasBarredRows()) << c.formula;
  }
}

TEST_F(Barred, NoFormulaOfTheMemberLiftsALockOfTheRowRights) {
  orders->m_userFilter = "UNLOCKROW(\"[who]<>\\\"x\\\"\")";
  // Reads the locks as the current user sees them, so the same call serves Li above and the
  // administrator at the end.
  const auto locks = [this] {
    std::string marks;
    for (int row = 0; row < 5; ++row) marks += orders->IsRowLocked(row) ? '1' : '0';
    return marks;
  };
  EXPECT_EQ(locks(), "01010");
  // His own formulas set the picks of the rows, as the row functions do ...
  EXPECT_EQ(Evaluate("UNLOCKROW(\"1\")"), "0");
  EXPECT_EQ(Evaluate("SHOWALL()"), "0");
  EXPECT_EQ(locks(), "01010") << "the formula's locks stay";
  // His pick names row 0, where n is 1. It adds to the locks on rows 1 and 3 and does not replace
  // them, which gives "11010".
  EXPECT_EQ(Evaluate("LOCKROW(\"[n]==1\")"), "0");
  EXPECT_EQ(locks(), "11010") << "... and his own pick locks for him as well";
  // The administrator checking a formula that locks rows is left with no pick of it.
  As("Admin");
  // Clears the picks left by Li's formulas, so any lock the administrator sees afterwards could
  // come only from the check on the next line.
  orders->PickAllRows(0);
  EXPECT_FALSE(orders->IsRowRightsFormulaFaulty("LOCKALL()"));
  EXPECT_EQ(locks(), "00000");
}

}  // namespace
