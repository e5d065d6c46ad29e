// Row flags and picks, filters of every comparison kind, searches, related rows and the
// walk over visible rows.

#include <gtest/gtest.h>

#include "model/display_format.h"
#include "model/number_text.h"
#include "model/tests/rows/rows_fixture.h"
#include "platform/base/date_time.h"

using namespace rows_test;

namespace {

// The rows not flagged filtered-out, by the text of their first field.
Lines Shown(const COTableDef& t) {
  // Rows are gathered in table order, so a comparison with a Lines list checks the order as well
  // as which rows remain.
  Lines out;
  for (int r = 0; r < static_cast<int>(t.m_rowInfos.size()); ++r) {
    if (!t.IsRowFiltered(r)) out.push_back(t.GetField(0)->m_cellTexts[static_cast<std::size_t>(r)].str());
  }
  return out;
}

// n is the row index plus one, so a number filter's result can be read straight from the names.
// "apple" and "Apple" tell apart the kinds that ignore case from those that heed it, and the last
// row has an empty text but a number, 5.
std::unique_ptr<COTableDef> Fruit() {
  return MakeTable("F", {{"s", kFieldText}, {"n", kFieldDouble}},
                   {{"apple", "1"}, {"Apple", "2"}, {"banana", "3"}, {"cherry", "4"}, {"", "5"}});
}

// Cells are filled through SetCellText, so a date goes in as the text of its serial number.
CString Serial(int y, int m, int d, int h) { return FormatNumber(COleDateTime(y, m, d, h, 0, 0), -1); }

}  // namespace

TEST(RowFlags, RangesAndWholeTable) {
  auto t = Fruit();
  t->SetRowsFiltered(3, 1, 1);   // last below first
  t->SetRowsFiltered(0, 99, 1);  // past the end
  t->SetRowsFiltered(-1, 2, 1);
  // A bad range is refused whole and not clipped: 0 to 99 covers all five rows, yet none of them
  // is flagged.
  EXPECT_EQ(Shown(*t).size(), 5u);
  t->SetRowsFiltered(1, 2, 1);
  EXPECT_EQ(Shown(*t), (Lines{"apple", "cherry", ""}));
  EXPECT_EQ(t->IsRowFiltered(2), 1);
  EXPECT_EQ(t->IsRowFiltered(9), 0);
  // The result is the row count, not the number of rows changed: rows 1 and 2 were hidden already,
  // and it is still 5.
  EXPECT_EQ(t->ShowAllRows(FALSE), 5);
  EXPECT_TRUE(Shown(*t).empty());
  EXPECT_EQ(t->ShowAllRows(TRUE), 5);
  EXPECT_EQ(Shown(*t).size(), 5u);

  t->SetRowsPicked(1, 3, 1);
  // The range includes both ends: rows 1 and 3 give 1 each and row 4 gives 0, which makes 2.
  EXPECT_EQ(t->IsRowPicked(1) + t->IsRowPicked(3) + t->IsRowPicked(4), 2);
  EXPECT_EQ(t->IsRowPicked(-4), 0);
  EXPECT_EQ(t->PickAllRows(1), 5);
  EXPECT_EQ(t->IsRowPicked(0), 1);
}

// Kinds 1 to 6 are equal, greater, less, not equal, at most and at least, all ignoring case; the
// empty text sorts below "apple". Kinds 7 and 8 test whether the text is contained or not. Kind 14
// reads the text as a condition on the whole row, so the field named in the call plays no part in
// it.
TEST(FilterRows, EveryTextKind) {
  const struct {
    short kind;
    const char* text;
    Lines shown;
  } cases[] = {
      {1, "APPLE", {"apple", "Apple"}},
      {2, "apple", {"banana", "cherry"}},
      {3, "apple", {""}},
      {4, "apple", {"banana", "cherry", ""}},
      {5, "apple", {"apple", "Apple", ""}},
      {6, "apple", {"apple", "Apple", "banana", "cherry"}},
      {7, "A", {"Apple"}},  // case counts
      {8, "A", {"apple", "banana", "cherry", ""}},
      {14, "[n]>2", {"banana", "cherry", ""}},
      {16, "a", {"apple", "Apple", "banana", "cherry", ""}},  // a search kind: every row passes
      {99, "a", {"apple", "Apple", "banana", "cherry", ""}},
  };
  for (const auto& c : cases) {
    // A fresh table for each case, because a filter leaves its marks and the next one would only
    // narrow them.
    auto t = Fruit();
    t->FilterRowsByText("s", c.text, c.kind);
    EXPECT_EQ(Shown(*t), c.shown) << c.kind;
  }
  // Filters narrow one after the other: a hidden row stays hidden.
  auto t = Fruit();
  t->FilterRowsByText("s", "a", 7);
  t->FilterRowsByText("s", "n", 7);
  EXPECT_EQ(Shown(*t), (Lines{"banana"}));
  // A field that does not exist leaves the marks as they were; it neither hides the remaining row
  // nor brings others back.
  t->FilterRowsByText("nope", "x", 1);
  EXPECT_EQ(Shown(*t), (Lines{"banana"}));
}

// Kinds 1 to 6 mean the same comparisons here as for texts, and an unknown kind such as 42 lets
// every row pass.
TEST(FilterRows, EveryNumberAndDateKind) {
  const struct {
    short kind;
    double value;
    Lines shown;
  } numbers[] = {
      {1, 3, {"banana"}},
      {2, 3, {"cherry", ""}},
      {3, 3, {"apple", "Apple"}},
      {4, 3, {"apple", "Apple", "cherry", ""}},
      {5, 3, {"apple", "Apple", "banana"}},
      {6, 3, {"banana", "cherry", ""}},
      {42, 3, {"apple", "Apple", "banana", "cherry", ""}},
  };
  for (const auto& c : numbers) {
    auto t = Fruit();
    t->FilterRowsByNumber("n", c.value, c.kind);
    EXPECT_EQ(Shown(*t), c.shown) << c.kind;
  }

  // A Wednesday at noon: its week runs from Sunday noon to Saturday noon.
  const double value = COleDateTime(2024, 3, 6, 12, 0, 0);
  // The periods shrink from case to case: 10 drops only last year, 11 also April, 12 also
  // February, and 15 keeps the day alone, whatever the hour. The week of kind 13 is measured from
  // the value's own time, three days either way, so Saturday 11h is in and Saturday 13h is out.
  const struct {
    short kind;
    Lines shown;
  } dates[] = {
      {10, {"sun 13h", "sat 11h", "sat 13h", "feb", "apr", "same day"}},
      {11, {"sun 13h", "sat 11h", "sat 13h", "feb", "same day"}},
      {12, {"sun 13h", "sat 11h", "sat 13h", "same day"}},
      {13, {"sun 13h", "sat 11h", "same day"}},
      {15, {"same day"}},
  };
  for (const auto& c : dates) {
    auto t = MakeTable("D", {{"what", kFieldText}, {"when", kFieldDateTime}}, {});
    const std::pair<const char*, CString> rows[] = {
        {"sun 13h", Serial(2024, 3, 3, 13)},   {"sat 11h", Serial(2024, 3, 9, 11)},
        {"sat 13h", Serial(2024, 3, 9, 13)},   {"feb", Serial(2024, 2, 10, 0)},
        {"last year", Serial(2023, 3, 6, 12)}, {"apr", Serial(2024, 4, 1, 0)},
        {"same day", Serial(2024, 3, 6, 8)},
    };
    // The bound must match the number of entries in rows. Each row is appended before its cells
    // are written, so entry r lands in row r.
    for (int r = 0; r < 7; ++r) {
      t->AppendRow(-1);
      t->GetField(0)->SetCellText(r, rows[r].first);
      t->GetField(1)->SetCellText(r, rows[r].second);
    }
    t->FilterRowsByNumber("when", value, c.kind);
    EXPECT_EQ(Shown(*t), c.shown) << c.kind;
  }
}

TEST(FilterRows, ByCondition) {
  auto t = Fruit();
  // Row 4 meets [n]>2 (its n is 5) but is hidden beforehand, so only the second argument decides
  // whether it comes back.
  t->SetRowsFiltered(4, 4, 1);
  EXPECT_TRUE(t->FilterRowsByCondition("[n]>2", FALSE));
  EXPECT_EQ(Shown(*t), (Lines{"banana", "cherry"})) << "the hidden row was not examined";
  EXPECT_TRUE(t->FilterRowsByCondition("[n]>2", TRUE));
  EXPECT_EQ(Shown(*t), (Lines{"banana", "cherry", ""}));
  // FALSE means that no row passed; the filter is still applied, and every row ends up hidden.
  EXPECT_FALSE(t->FilterRowsByCondition("[n]>9", TRUE));
  EXPECT_TRUE(Shown(*t).empty());
  EXPECT_FALSE(t->FilterRowsByCondition("", TRUE));
}

TEST(FindRows, ByTextNumberAndValue) {
  // 张三 (zs), 李四 (ls), 张力 (zl) in code page 936.
  auto t =
      MakeTable("P", {{"name", kFieldText}, {"pay", kFieldDouble}},
                {{"\xD5\xC5\xC8\xFD", "1.0004"}, {"\xC0\xEE\xCB\xC4", "2"}, {"\xD5\xC5\xC1\xA6", "1.0006"}});
  // With "zs" in row 0 hidden, the last argument decides whether a search for "z" stops there or
  // goes on to "zl" in row 2.
  t->SetRowsFiltered(0, 0, 1);
  EXPECT_EQ(t->FindRowByText("name", "zl", 16, 0, FALSE), 2);
  EXPECT_EQ(t->FindRowByText("name", "z", 16, 0, TRUE), 0);
  EXPECT_EQ(t->FindRowByText("name", "z", 16, 0, FALSE), 2) << "a hidden row is stepped over";
  // A negative start row searches from the top.
  EXPECT_EQ(t->FindRowByText("name", "\xC0\xEE\xCB\xC4", 1, -3, FALSE), 1);
  // Kind 14 tests the text as a condition on each row: pay is 1.0004 in row 0 and 2 in row 1, so
  // row 1 is the first to pass.
  EXPECT_EQ(t->FindRowByText("name", "[pay]>1.5", 14, 0, TRUE), 1);
  EXPECT_EQ(t->FindRowByText("name", "x", 10, 0, TRUE), -1) << "a filter kind matches nothing";
  EXPECT_EQ(t->FindRowByText("nope", "x", 1, 0, TRUE), -1);

  EXPECT_EQ(t->FindRowByNumber("pay", 1.0006, 1, 0, TRUE), 2);
  EXPECT_EQ(t->FindRowByNumber("pay", 1.5, 2, 0, TRUE), 1);
  EXPECT_EQ(t->FindRowByNumber("pay", 1, 10, 0, TRUE), -1);
  // The number as its format rounds it (one place more than the two it shows).
  t->FindField("pay")->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
  // To three places 1.0006 becomes 1.001 and 1.0004 becomes 1.000, so 1.001 finds row 2 and 1
  // finds row 0. Without the format neither would match.
  EXPECT_EQ(t->FindRowByNumber("pay", 1.001, 1, 0, TRUE), 2);
  EXPECT_EQ(t->FindRowByNumber("pay", 1, 1, 0, TRUE), 0);

  FieldValue value;
  value.m_type = kFieldDouble;
  value.m_double = 2;
  EXPECT_EQ(t->FindRowWithValue(&value, "pay", 0), 1);
  // The search runs from the start row to the end and does not wrap round to row 1.
  EXPECT_EQ(t->FindRowWithValue(&value, "pay", 2), -1);
  EXPECT_EQ(t->FindRowWithValue(&value, "", 0), -1);
  EXPECT_EQ(t->FindRowWithValue(nullptr, "pay", 0), -1);

  // A pair whose field is missing leaves both arrays.
  FieldValue name;
  name.m_type = kFieldText;
  name.m_text = "\xD5\xC5\xC1\xA6";
  FieldValue other = value;
  // Values and fields are paired by index, so the number 2 belongs to "nope" and the name to
  // "name".
  std::vector<FieldValue> values{other, name};
  CStringArray fields{"nope", "name"};
  // The call edits the caller's arrays: the "nope" pair is dropped from both, and the name alone
  // finds row 2. Arrays that are needed again must be copied first.
  EXPECT_EQ(t->FindRowWithValues(&values, &fields, 0), 2);
  EXPECT_EQ(fields, (CStringArray{"name"}));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].m_text, name.m_text);
  CStringArray missing{"nope"};
  std::vector<FieldValue> one{name};
  // Once its only pair is dropped nothing is left to compare, and that counts as not found, not as
  // a match on every row.
  EXPECT_EQ(t->FindRowWithValues(&one, &missing, 0), -1);
  EXPECT_TRUE(missing.empty());
}

TEST(FindRelatedRow, NthRowWithTheRelatedValues) {
  CODatabase db;
  COTableDef* orders =
      AddTable(db, "Orders", {{"id", kFieldText}, {"year", kFieldLong}}, {{"A", "1"}, {"B", "2"}});
  COTableDef* lines = AddTable(db, "Lines", {{"order", kFieldText}, {"y", kFieldLong}, {"qty", kFieldLong}},
                               {{"B", "2", "10"}, {"A", "1", "20"}, {"A", "2", "30"}, {"A", "1", "40"}});
  // Both relations must match together. Order A of year 1 fits rows 1 and 3 of Lines, while row 2
  // has the right order but year 2 and is skipped.
  db.AddRelation("Orders@id", "Lines@order", TRUE);
  db.AddRelation("Orders@year", "Lines@y", TRUE);
  // Holds the same id "A" but has no relation, so equal values alone must not make its row a
  // related one.
  AddTable(db, "Alone", {{"id", kFieldText}}, {{"A"}});
  EXPECT_EQ(orders->FindRelatedRow("Lines", 0, 1), 1);
  EXPECT_EQ(orders->FindRelatedRow("lines", 0, 2), 3) << "the table name ignores case";
  EXPECT_EQ(orders->FindRelatedRow("Lines", 0, 3), -1);
  EXPECT_EQ(orders->FindRelatedRow("Lines", 0, 0), 1) << "nth below 1 is the first";
  EXPECT_EQ(orders->FindRelatedRow("Lines", 1, -4), 0);
  EXPECT_EQ(lines->FindRelatedRow("Orders", 2, 1), -1) << "A with year 2 has no order";
  EXPECT_EQ(orders->FindRelatedRow("Alone", 0, 1), -1) << "not related";
  // Orders has only rows 0 and 1, so row 2 is past its end.
  EXPECT_EQ(orders->FindRelatedRow("Lines", 2, 1), -1);
  EXPECT_EQ(orders->FindRelatedRow("", 0, 1), -1);
  auto outside = MakeTable("Orders", {{"id", kFieldText}}, {{"A"}});
  EXPECT_EQ(outside->FindRelatedRow("Lines", 0, 1), -1) << "no database";
}

TEST(VisibleRows, APlainRowRightsConditionNamesTheRowsToShow) {
  CODatabase db;
  db.AddUser("Admin", "");
  db.AddUser("Li", "");
  COTableDef* t = AddTable(db, "V", {{"k", kFieldText}}, {{"a"}, {"b"}, {"c"}, {"b"}});
  t->m_allowedUsers = {"Li"};
  // A bare condition and SHOWROW name the rows to show, HIDEROW the rows to hide, and the function
  // names ignore case. Hence [k]=="b" inside HIDEROW bars rows 1 and 3, just as [k]<>"b" does on
  // its own.
  const struct {
    const char* user;
    const char* filter;
    const char* hidden;  // one flag per row
  } cases[] = {
      {"Li", "[k]<>\"b\"", "0101"},
      {"Li", "[k]==\"b\" Or [k]==\"c\"", "1000"},
      {"Li", "HIDEROW(\"[k]==\\\"b\\\"\")", "0101"},
      {"Li", "showrow(\"[k]==\\\"a\\\"\")", "0111"},
      {"Admin", "[k]<>\"b\"", "0000"},
  };
  for (const auto& c : cases) {
    t->ShowAllRows(TRUE);
    // Row 3 is marked as a filter would mark it, to show that barring a row is kept apart from
    // filtering it.
    t->SetRowsFiltered(3, 3, 1);
    db.m_currentUser = c.user;
    t->m_userFilter = c.filter;
    // The bars are worked out afresh for the current user and formula: the Admin case clears the
    // 0111 left by the case before it.
    t->ApplyUserFilter();
    std::string hidden;
    for (int row = 0; row < 4; ++row) hidden += t->IsRowBarred(row) ? '1' : '0';
    EXPECT_EQ(hidden, c.hidden) << c.user << " " << c.filter;
    std::string filtered;
    for (int row = 0; row < 4; ++row) filtered += t->IsRowFiltered(row) ? '1' : '0';
    EXPECT_EQ(filtered, "0001") << "the filter's own marks stay: " << c.user << " " << c.filter;
  }
}

TEST(VisibleRows, UserFilterAppliesToAnyoneButTheAdministrator) {
  CODatabase db;
  db.AddUser("Admin", "");
  db.AddUser("Li", "");
  COTableDef* t = AddTable(db, "V", {{"k", kFieldText}}, {{"a"}, {"b"}, {"c"}, {"d"}});
  t->m_allowedUsers = {"Li"};
  // Row 0 hidden by a filter; the formula bars row 2 to Li.
  t->SetRowsFiltered(0, 0, 1);
  // With no formula in force, for Admin or for an empty one, the walk stops on row 0 although it
  // is flagged as filtered out. Once the formula applies to Li, both marks count and only rows 1
  // and 3 remain, so the row before 1 is 1 itself.
  const struct {
    const char* user;
    const char* filter;
    int first, last, nextOf0, nextOf1, prevOf3, prevOf1;
  } cases[] = {
      {"Admin", "[k]!=\"c\"", 0, 3, 1, 2, 2, 0},
      {"Li", "", 0, 3, 1, 2, 2, 0},
      {"Li", "[k]!=\"c\"", 1, 3, 1, 3, 1, 1},
  };
  for (const auto& c : cases) {
    db.m_currentUser = c.user;
    t->m_userFilter = c.filter;
    // ApplyUserFilter is not called here; the walk takes up the changed user and formula by
    // itself.
    EXPECT_EQ(t->GetFirstVisibleRow(), c.first) << c.user << c.filter;
    EXPECT_EQ(t->GetLastVisibleRow(), c.last) << c.user << c.filter;
    EXPECT_EQ(t->GetNextVisibleRow(0), c.nextOf0) << c.user << c.filter;
    EXPECT_EQ(t->GetNextVisibleRow(1), c.nextOf1) << c.user << c.filter;
    EXPECT_EQ(t->GetPrevVisibleRow(3), c.prevOf3) << c.user << c.filter;
    EXPECT_EQ(t->GetPrevVisibleRow(1), c.prevOf1) << c.user << c.filter;
  }
  db.m_currentUser = "Admin";
  t->m_userFilter.Empty();
  // At either end the walk stays on the row it was given.
  EXPECT_EQ(t->GetPrevVisibleRow(0), 0);
  EXPECT_EQ(t->GetNextVisibleRow(3), 3);
  t->ShowAllRows(FALSE);
  db.m_currentUser = "Li";
  // This formula holds on every row and bars none, so the filter flags alone leave nothing
  // visible. The walk then gives -1 and not the row it started from.
  t->m_userFilter = "1";
  EXPECT_EQ(t->GetFirstVisibleRow(), -1);
  EXPECT_EQ(t->GetNextVisibleRow(0), -1);
  auto empty = MakeTable("E", {{"k", kFieldText}}, {});
  EXPECT_EQ(empty->GetFirstVisibleRow(), -1);
}
