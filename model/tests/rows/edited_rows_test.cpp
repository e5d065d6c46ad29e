// A member's change of a row he may see passes his row-rights formula before it stands, as
// a row policy checks every row an update writes: a cell write is judged with the row's
// other values before it is written, and the cells one operation changes are judged
// together once written and all given back when one row would leave his rows.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/editing_rows.h"
#include "model/model_strings.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

using namespace rows_test;

// Orders a..c with an amount; the formula shows Li the rows of customers other than "x",
// of amounts below 100 and of no note "secret" (a column hidden from him).
struct EditedRows : ::testing::Test {
  EditedRows() {
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    db.FindUser("Li")->m_columnRights.SetAt("O@note", kRightStarHide);
    orders =
        AddTable(db, "O", {{"k", kFieldText}, {"who", kFieldText}, {"n", kFieldLong}, {"note", kFieldText}},
                 {{"a", "y", "1", ""}, {"b", "x", "2", ""}, {"c", "y", "3", ""}});
    orders->m_userFilter = "([who]<>\"x\")&&([n]<100)&&([note]<>\"secret\")";
    orders->m_allowedUsers = {"Li"};
    db.m_currentUser = "Li";
  }
  int Told() const {
    int n = 0;
    for (const CString& text : sink.Messages()) n += text == LoadResString(IDS_NEW_ROW_BARRED) ? 1 : 0;
    return n;
  }

  CRecordingUiSink sink;
  CScopedUiSink scope{&sink};
  CODatabase db;
  COTableDef* orders = nullptr;
};

TEST_F(EditedRows, ACellWriteThatWouldBarHisRowIsRefusedBeforeItIsWritten) {
  FieldValue x;
  x.m_type = kFieldText;
  x.m_text = "x";
  FieldValue hundred;
  hundred.m_type = kFieldLong;
  hundred.m_long = 100;
  const struct {
    const char* what;
    std::function<void(COTableDef*)> write;  // writes row 0 (a|y|1|)
    bool bars;
    const char* after;  // row 0 once written, when allowed
  } cases[] = {
      {"a text into a barred customer", [](COTableDef* t) { t->SetCellText("who", 0, "x", 0); }, true,
       nullptr},
      {"a text into another customer of his", [](COTableDef* t) { t->SetCellText("who", 0, "z", 0); }, false,
       "a|z|1|"},
      {"a value into a barred customer",
       [&x](COTableDef* t) {
         FieldValue v = x;
         t->SetCellValue("who", 0, &v, 0);
       },
       true, nullptr},
      {"a number out of his range", [](COTableDef* t) { t->SetCellLong("n", 0, 500, 0); }, true, nullptr},
      {"a number value out of his range",
       [&hundred](COTableDef* t) {
         FieldValue v = hundred;
         t->SetCellValue("n", 0, &v, 0);
       },
       true, nullptr},
      {"a number within it", [](COTableDef* t) { t->SetCellLong("n", 0, 99, 0); }, false, "a|y|99|"},
      {"a cleared key the formula does not read", [](COTableDef* t) { t->ClearCell("k", 0, 0); }, false,
       "|y|1|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      const CWritesAsTable asTable;
      for (int i = 0; i < 4; ++i)
        orders->GetField(i)->SetCellText(0, std::vector<const char*>{"a", "y", "1", ""}[i]);
    }
    sink.Clear();
    const std::uint64_t generation = db.GetChangeGeneration();
    c.write(orders);
    EXPECT_EQ(Told(), c.bars ? 1 : 0);
    EXPECT_EQ(Rows(*orders)[0], c.bars ? "a|y|1|" : c.after);
    if (c.bars) EXPECT_EQ(db.GetChangeGeneration(), generation) << "a refused write changes nothing";
  }
}

TEST_F(EditedRows, TheRowIsJudgedByItsValuesAsTheyStandHiddenOnesIncluded) {
  {
    const CWritesAsTable asTable;
    orders->GetField(3)->SetCellText(2, "secre");
  }
  // His write of another column is judged with the note he cannot see, as it stands: the
  // row stays his.
  orders->SetCellText("k", 2, "c2", 0);
  EXPECT_EQ(Told(), 0);
  EXPECT_EQ(Rows(*orders)[2], "c2|y|3|secre");
  // The administrator and the table's own writes are judged by nothing.
  db.m_currentUser = "Admin";
  orders->SetCellText("who", 0, "x", 0);
  db.m_currentUser = "Li";
  {
    const CWritesAsTable asTable;
    orders->SetCellText("who", 2, "x", 0);
  }
  EXPECT_EQ(Told(), 0);
  EXPECT_EQ(Rows(*orders), (Lines{"a|x|1|", "b|x|2|", "c2|x|3|secre"}));
}

TEST_F(EditedRows, AnOperationsChangedRowsAreKeptOrGivenBackTogether) {
  {
    CEditingRows editing(orders);
    orders->SetCellText("who", 0, "x", 0);  // barred meanwhile, his again below
    orders->SetCellText("who", 0, "z", 0);
    orders->SetCellLong("n", 2, 7, 0);
    EXPECT_TRUE(editing.Keep());
  }
  EXPECT_EQ(Told(), 0);
  EXPECT_EQ(Rows(*orders), (Lines{"a|z|1|", "b|x|2|", "c|y|7|"}));

  const std::uint64_t rows = orders->GetRowCount(FALSE);
  {
    CEditingRows editing(orders);
    {
      CEditingRows inner(orders);  // judged by the outer one
      orders->SetCellText("k", 0, "a2", 0);
      orders->SetCellText("who", 2, "x", 0);
    }
    EXPECT_EQ(Rows(*orders)[2], "c|x|7|") << "the inner scope judged nothing";
    orders->SetCellLong("n", 0, 5, 0);
    // Ended without Keep: judged all the same.
  }
  EXPECT_EQ(Told(), 1);
  EXPECT_EQ(Rows(*orders), (Lines{"a|z|1|", "b|x|2|", "c|y|7|"})) << "every change given back";
  EXPECT_EQ(static_cast<std::uint64_t>(orders->GetRowCount(FALSE)), rows);
  orders->UpdateBarredRows();
  EXPECT_FALSE(orders->IsRowBarred(2)) << "his row is his again";
}

TEST_F(EditedRows, ARowBeingAddedIsLeftToItsAdder) {
  const int window = 0;  // stands for the window adding the row
  const int row = orders->AddRowFor(&window, -1);
  orders->SetCellText("who", row, "x", 0);
  EXPECT_EQ(Told(), 0) << "judged when he leaves it";
  EXPECT_EQ(orders->GetField(1)->GetCellText(row, 0), "x");
  EXPECT_EQ(orders->LeaveAddedRow(row, &window, false), COTableDef::AddedRowLeaving::kRefused);
}

}  // namespace
