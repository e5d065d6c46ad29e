// Rows written for a member pass his row-rights formula before they are his, as a row
// policy checks every row an insert writes: judged before they are written, held while an
// operation writes them and kept or withdrawn together, and a row no window claims is
// his while he writes it and is judged when the document is saved or closed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/adding_rows.h"
#include "model/model_strings.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

using namespace rows_test;

// Orders a..c; the formula shows Li the rows of customers other than "x" and of no note
// "secret" (a column hidden from him); Admin sees every row.
struct NewRows : ::testing::Test {
  // Li becomes the current user only after the three rows are in, so row b, which his formula
  // bars, counts as an old row. The tests below expect it to outlast every withdrawal of new rows.
  NewRows() {
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    db.FindUser("Li")->m_columnRights.SetAt("O@note", kRightStarHide);
    orders = AddTable(db, "O", {{"k", kFieldText}, {"who", kFieldText}, {"note", kFieldText}},
                      {{"a", "y", ""}, {"b", "x", ""}, {"c", "y", ""}});
    // Of the starting rows a and c pass this, while b fails on its customer "x".
    orders->m_userFilter = "([who]<>\"x\")&&([note]<>\"secret\")";
    orders->m_allowedUsers = {"Li"};
    db.m_currentUser = "Li";
  }
  // A table of the values to write: k, who and note of each row.
  static std::unique_ptr<COTableDef> Values(std::initializer_list<std::vector<const char*>> rows) {
    return MakeTable("V", {{"k", kFieldText}, {"who", kFieldText}, {"note", kFieldText}}, rows);
  }
  // Gives one digit for each row number in `rows`, in that order, '1' for barred. The field list
  // is left empty here, and the verdicts then rest on who and note as well as k.
  std::string Bars(COTableDef* values, std::vector<int> rows) {
    std::string out;
    for (const char bar : orders->RowsBarredAsNew(values, CStringArray(), rows)) out += bar ? '1' : '0';
    return out;
  }
  // Counts only messages that equal the string as a whole. A question that joins this string to
  // another one is not counted.
  int Told(UINT id) const {
    int n = 0;
    for (const CString& text : sink.Messages()) n += text == LoadResString(id) ? 1 : 0;
    return n;
  }
  // Appends a row for the current user and gives it `who`.
  int AppendWho(const char* who) {
    // The count before appending is the number of the new row, as AppendRow(-1) adds at the end.
    // The row exists before `who` is set, so it passes through a state with an empty customer.
    const int row = orders->GetRowCount(TRUE);
    orders->AppendRow(-1);
    orders->SetCellText("k", row, "n", 0);
    orders->SetCellText("who", row, who, 0);
    return row;
  }

  // The order of these members matters: the scope takes the address of the sink, so the sink is
  // built first and destroyed after it. The database goes before both, while the sink is still in
  // place.
  CRecordingUiSink sink;
  CScopedUiSink scope{&sink};
  CODatabase db;
  COTableDef* orders = nullptr;
};

TEST_F(NewRows, RowsAreJudgedAsNewRowsOfTheTableBeforeAnyIsWritten) {
  // With the fixture's formula d passes, e fails on its customer, f passes because an empty
  // customer is not "x", and g fails on its note: "0101". The SHOWROW case compares who with note,
  // so only f, where both are empty, is barred: "0010".
  const auto values = Values({{"d", "y", ""}, {"e", "x", ""}, {"f", "", ""}, {"g", "y", "secret"}});
  const struct {
    const char* what;
    const char* user;
    const char* formula;
    const char* bars;
  } cases[] = {
      {"his customers, and a note hidden from him the formula reads all the same", "Li", nullptr, "0101"},
      {"the administrator", "Admin", nullptr, "0000"},
      {"a formula that cannot be used", "Li", "[who]<>", "1111"},
      {"a formula of row functions", "Li", "SHOWROW(\"[who]<>[note]\")", "0010"},
  };
  for (const auto& c : cases) {
    db.m_currentUser = c.user;
    // A case with a null formula runs on the fixture's own, so each replacement is undone before
    // the next case.
    const CString formula = orders->m_userFilter;
    if (c.formula) orders->m_userFilter = c.formula;
    EXPECT_EQ(Bars(values.get(), {0, 1, 2, 3}), c.bars) << c.what;
    orders->m_userFilter = formula;
  }
  db.m_currentUser = "Li";
  EXPECT_EQ(Bars(values.get(), {3, 1}), "11") << "the rows listed, in the list's order";
  // A new row's default value is part of what is judged.
  {
    // The object lives for this block only and is gone before the rows are judged again below.
    const CWritesAsTable asTable;
    orders->FindField("who")->SetDefaultData("\"x\"");
  }
  // Row d holds "y" as its customer, which would pass. Since only k is listed, that "y" is left
  // out and the default "x" is judged instead.
  CStringArray only{"k"};
  std::string bars;
  for (const char bar : orders->RowsBarredAsNew(values.get(), only, {0})) bars += bar ? '1' : '0';
  EXPECT_EQ(bars, "1") << "written without its customer, the row takes the default one";
  EXPECT_EQ(Rows(*orders), (Lines{"a|y|", "b|x|", "c|y|"})) << "nothing of the table changed";
}

TEST_F(NewRows, AnOperationsRowsAreHisWhileWrittenAndKeptOrWithdrawnTogether) {
  {
    // The operation's lifetime is this block. It adds row 3, which passes, and row 4, which does
    // not; Keep then fails for both, since one barred row is enough to withdraw the whole
    // operation.
    CAddingRows adding(orders);
    AppendWho("y");
    const int barred = AppendWho("x");
    EXPECT_EQ(orders->RowAddedBy(barred), &adding);
    orders->UpdateBarredRows();
    EXPECT_FALSE(orders->IsRowBarred(barred)) << "his while the operation writes it";
    EXPECT_FALSE(adding.Keep());
  }
  EXPECT_EQ(Told(IDS_NEW_ROW_BARRED), 1);
  EXPECT_EQ(Rows(*orders), (Lines{"a|y|", "b|x|", "c|y|"})) << "neither row stays";

  sink.Clear();
  {
    CAddingRows adding(orders);
    AppendWho("y");
    // The number is 3 again because the two rows of the failed operation are gone.
    EXPECT_EQ(adding.Rows(), (std::vector<int>{3}));
    EXPECT_TRUE(adding.Keep());
  }
  EXPECT_EQ(sink.Messages(), std::vector<CString>{});
  ASSERT_EQ(orders->GetRowCount(FALSE), 4);
  EXPECT_EQ(orders->RowAddedBy(3), nullptr) << "a row like any other now";

  {
    // Leaving the block without calling Keep withdraws the row even though its customer "y" would
    // pass.
    CAddingRows adding(orders);
    AppendWho("y");
    // Ended without Keep (stopped half way): nothing of it stays.
  }
  EXPECT_EQ(orders->GetRowCount(FALSE), 4);
}

TEST_F(NewRows, ARowAppendedWithValuesIsRefusedBeforeItIsWritten) {
  const CStringArray fields{"k", "who"};
  // Values go with the field names by position: entry 0 is k, entry 1 is who. The two sets differ
  // only in the customer, so the customer alone decides between refusal and acceptance.
  const std::vector<FieldValue> barred = [] {
    std::vector<FieldValue> values(2);
    for (FieldValue& value : values) value.m_type = kFieldText;
    values[0].m_text = "n";
    values[1].m_text = "x";
    return values;
  }();
  std::vector<FieldValue> allowed = barred;
  allowed[1].m_text = "y";
  // An unchanged generation shows that the row was never written, which a row count alone could
  // not tell from a row written and taken out again.
  const std::uint64_t generation = db.GetChangeGeneration();
  EXPECT_FALSE(orders->AppendRowWithValues(&fields, &barred, TRUE));
  EXPECT_EQ(orders->GetRowCount(FALSE), 3);
  EXPECT_EQ(db.GetChangeGeneration(), generation) << "a refused row changes nothing";
  EXPECT_EQ(Told(IDS_NEW_ROW_BARRED), 1);
  EXPECT_TRUE(orders->AppendRowWithValues(&fields, &allowed, TRUE));
  ASSERT_EQ(orders->GetRowCount(FALSE), 4);
  // These values were judged ahead of the write, so the finished row has no holder and waits for
  // no later verdict.
  EXPECT_EQ(orders->RowAddedBy(3), nullptr);
  db.m_currentUser = "Admin";
  EXPECT_TRUE(orders->AppendRowWithValues(&fields, &barred, TRUE)) << "the administrator is barred nothing";
}

TEST_F(NewRows, ARowNoWindowClaimsIsJudgedWhenTheDocumentIsSavedOrClosed) {
  // No CAddingRows is open and no window is named, so both rows, 3 and 4, fall to the shared owner
  // for unclaimed rows.
  const int barred = AppendWho("x");
  const int his = AppendWho("y");
  EXPECT_EQ(orders->RowAddedBy(barred), COTableDef::UnclaimedRowsOwner());
  orders->UpdateBarredRows();
  EXPECT_TRUE(orders->IsRowBarred(barred)) << "nobody holds it for him: it leaves his rows";
  const std::vector<char> saved = orders->BarredAddedRows();
  // There is one flag for each row of the table, the three old ones included, so a row number
  // serves directly as the index.
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[static_cast<std::size_t>(barred)], 1) << "a save leaves it out";
  EXPECT_EQ(saved[static_cast<std::size_t>(his)], 0);
  EXPECT_EQ(orders->FilledBarredAddedRows(nullptr), std::vector<int>{barred});
  EXPECT_TRUE(HasBarredNewRows(&db)) << "a save tells him";
  EXPECT_TRUE(LetGoOfBarredNewRows(&db, nullptr)) << "no question on a row he cannot go back to";
  EXPECT_EQ(sink.Messages(), std::vector<CString>{});
  // This drops the barred row 3 and ends the claim on the other, which moves up from 4 to 3. That
  // is why row 3 is checked next.
  orders->EndEveryRowAdded();
  EXPECT_EQ(Rows(*orders), (Lines{"a|y|", "b|x|", "c|y|", "n|y|"}));
  EXPECT_EQ(orders->RowAddedBy(3), nullptr);

  db.m_currentUser = "Admin";
  AppendWho("x");
  EXPECT_EQ(orders->RowAddedBy(4), nullptr) << "nothing is claimed for the administrator";
}

TEST_F(NewRows, ClosingOverARowHeFilledWithBarredValuesAsksAndKeepsItOnNo) {
  // Only the address identifies the holder; the value is never read.
  const int window = 0;  // stands for the window adding the rows
  const int filled = orders->AddRowFor(&window, -1);
  orders->SetCellText("who", filled, "x", 0);
  const int untouched = orders->AddRowFor(&window, -1);
  ASSERT_EQ(untouched, filled + 1);
  EXPECT_EQ(orders->FilledBarredAddedRows(&window), std::vector<int>{filled})
      << "not the row left as it came";

  // The answer has to be queued before the call that asks the question. On No the function returns
  // FALSE, and both added rows stay with the window, making five.
  sink.QueueAnswer(IDNO);
  EXPECT_FALSE(LetGoOfBarredNewRows(&db, &window));
  ASSERT_EQ(sink.Messages().size(), 1u);
  EXPECT_EQ(sink.Messages()[0],
            LoadResString(IDS_NEW_ROW_BARRED) + "\n" + LoadResString(IDS_CLOSE_DROPS_NEW_ROW));
  EXPECT_EQ(orders->GetRowCount(FALSE), 5) << "he goes back to it";
  EXPECT_EQ(orders->RowAddedBy(filled), &window);

  sink.QueueAnswer(IDYES);
  EXPECT_TRUE(LetGoOfBarredNewRows(&db, &window));
  EXPECT_EQ(orders->GetRowCount(FALSE), 4) << "the filled row goes; the untouched one is the window's own";
  sink.Clear();
  // The untouched row moved up by one when the filled row before it was removed. With "y" it now
  // holds a value that passes, so no answer is queued and no message is expected.
  orders->SetCellText("who", untouched - 1, "y", 0);
  EXPECT_TRUE(LetGoOfBarredNewRows(&db, &window));
  EXPECT_EQ(sink.Messages(), std::vector<CString>{}) << "nothing to ask";
}

}  // namespace
