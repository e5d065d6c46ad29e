// Inserting, appending and deleting rows of tables kept in memory.

#include <gtest/gtest.h>

#include "model/tests/rows/rows_fixture.h"

using namespace rows_test;

namespace {

// Rows a..e with n = 1..5; row 1 is hidden by a filter; each row's height names it.
std::unique_ptr<COTableDef> Five() {
  auto t = MakeTable("T", {{"k", kFieldText}, {"n", kFieldLong}},
                     {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}});
  for (int r = 0; r < 5; ++r) t->GetRowInfo(r)->m_height = 20 + r;
  t->GetRowInfo(1)->m_filteredOut = 1;
  return t;
}

std::vector<int> Heights(const COTableDef& t) {
  std::vector<int> out;
  for (const auto& info : t.m_rowInfos) out.push_back(info->m_height);
  return out;
}

void AddSummaryRows(COTableDef& t, std::initializer_list<int> keys) {
  for (int key : keys) {
    auto row = std::make_unique<CCollectRow>(nullptr);
    row->m_rowKey = key;
    t.AddSummaryRow(std::move(row));
  }
}

std::vector<int> SummaryKeys(const COTableDef& t) {
  std::vector<int> out;
  for (const auto& row : t.m_summaryRows) out.push_back(row->m_rowKey);
  return out;
}

}  // namespace

TEST(InsertRow, PlacesARowWithItsNewRowValues) {
  auto t = Five();
  t->AddField("d", kFieldDouble, FALSE);
  t->AddField("s", kFieldText, FALSE);
  t->AddField("b", kFieldByte, FALSE);
  t->FindField("d")->SetDefaultData("2.5*3");
  t->FindField("s")->SetDefaultData("\"new\"");
  t->FindField("b")->SetDefaultData("258.9");  // whole, then its low byte
  t->FindField("n")->SetDefaultData("-7.8");   // truncated towards zero

  t->InsertRow(-5, 0);  // a negative row is row 0
  t->InsertRow(3, 0);
  t->InsertRow(99, 0);  // past the end: appended, with the new-row values of appending
  EXPECT_EQ(Rows(*t), (Lines{"|-7|7.5|new|2", "a|1|||", "b|2|||", "|-7|7.5|new|2", "c|3|||", "d|4|||",
                             "e|5|||", "|-7|7.5|new|2"}));
  EXPECT_EQ(Heights(*t), (std::vector<int>{17, 20, 21, 17, 22, 23, 24, 17}));
  EXPECT_EQ(t->IsRowFiltered(2), 1) << "row b moved down with its row information";
  ExpectConsistent(*t);
}

TEST(DeleteRow, RowNumbersOfEveryKind) {
  const struct {
    int row;
    BOOL result;
    Lines left;
    std::vector<int> summaries;
  } cases[] = {
      {1, TRUE, {"a|1", "c|3", "d|4", "e|5"}, {-2, -3, -3, -9}},
      {5, FALSE, {"a|1", "b|2", "c|3", "d|4", "e|5"}, {-2, -3, -3, -9}},
      {-1, FALSE, {"a|1", "b|2", "c|3", "d|4", "e|5"}, {-2, -3, -3, -9}},
      {-3, TRUE, {"a|1", "b|2", "c|3", "d|4", "e|5"}, {-2, -9}},
      {-150, TRUE, {"a|1", "b|2", "c|3", "d|4", "e|5"}, {-2, -3, -3, -9}},
  };
  for (const auto& c : cases) {
    auto t = Five();
    AddSummaryRows(*t, {-2, -3, -3, -9});
    EXPECT_EQ(t->DeleteRow(c.row, 0), c.result) << c.row;
    EXPECT_EQ(Rows(*t), c.left) << c.row;
    EXPECT_EQ(SummaryKeys(*t), c.summaries) << c.row;
    ExpectConsistent(*t);
  }
}

TEST(DeleteRowRange, DataAndSummaryRows) {
  const struct {
    int from, to;
    Lines left;
    std::vector<int> summaries;
  } cases[] = {
      {1, 3, {"a|1", "e|5"}, {-2, -5, -8, -9}},
      {3, 1, {"a|1", "b|2", "c|3", "d|4", "e|5"}, {-2, -5, -8, -9}},
      {2, 99, {"a|1", "b|2"}, {-2, -5, -8, -9}},
      // To the end, then the summary rows -2 .. -8 (row -1 itself is no row).
      {2, -1, {"a|1", "b|2"}, {-9}},
      {2, -9, {"a|1", "b|2"}, {-2, -5, -8, -9}},
      {-2, -5, {"a|1", "b|2", "c|3", "d|4", "e|5"}, {-8, -9}},
      {-2, -9, {"a|1", "b|2", "c|3", "d|4", "e|5"}, {-2, -5, -8, -9}},
      {-1, 3, {"a|1", "b|2", "c|3", "d|4", "e|5"}, {-2, -5, -8, -9}},
  };
  for (const auto& c : cases) {
    auto t = Five();
    AddSummaryRows(*t, {-2, -5, -8, -9});
    t->DeleteRowRange(c.from, c.to);
    EXPECT_EQ(Rows(*t), c.left) << c.from << ".." << c.to;
    EXPECT_EQ(SummaryKeys(*t), c.summaries) << c.from << ".." << c.to;
    ExpectConsistent(*t);
  }
  auto t = Five();
  t->DeleteAllRows();
  EXPECT_TRUE(Rows(*t).empty());
  EXPECT_TRUE(t->m_rowInfos.empty());
}

TEST(DeleteRows, EachNumberCountsTheRowsLeftBeforeIt) {
  const struct {
    CDWordArray rows;
    BOOL result;
    Lines left;
  } cases[] = {
      // From the last entry: row 1 (b) goes, then row 3 of what is left (e).
      {{3, 1}, TRUE, {"a|1", "c|3", "d|4"}},
      // Row 0 twice: a, then the row that moved up into its place.
      {{0, 0}, TRUE, {"c|3", "d|4", "e|5"}},
      // The first entry is past the end of what the second left: its result counts.
      {{4, 0}, FALSE, {"b|2", "c|3", "d|4", "e|5"}},
      {{}, FALSE, {"a|1", "b|2", "c|3", "d|4", "e|5"}},
  };
  for (const auto& c : cases) {
    auto t = Five();
    EXPECT_EQ(t->DeleteRows(&c.rows), c.result);
    EXPECT_EQ(Rows(*t), c.left);
    ExpectConsistent(*t);
  }
  auto t = Five();
  EXPECT_FALSE(t->DeleteRows(nullptr));
}

TEST(DeleteRows, ByConditionEmptyCellAndFilterFlag) {
  {
    auto t = Five();
    t->DeleteRowsWhere("[n]<4", FALSE);  // b is hidden and stays
    EXPECT_EQ(Rows(*t), (Lines{"b|2", "d|4", "e|5"}));
    EXPECT_EQ(Heights(*t), (std::vector<int>{21, 23, 24}));
  }
  {
    auto t = Five();
    t->DeleteRowsWhere("[n]<4", TRUE);
    EXPECT_EQ(Rows(*t), (Lines{"d|4", "e|5"}));
  }
  {
    auto t = Five();
    t->DeleteRowsWhere("[n]", TRUE);  // only the number 1 holds
    EXPECT_EQ(Rows(*t), (Lines{"b|2", "c|3", "d|4", "e|5"}));
    t->DeleteRowsWhere("[k]", TRUE);    // a text never holds
    t->DeleteRowsWhere("[n]>(", TRUE);  // does not parse
    t->DeleteRowsWhere("", TRUE);
    EXPECT_EQ(Rows(*t).size(), 4u);
  }
  {
    auto t = MakeTable("E", {{"s", kFieldText}, {"n", kFieldLong}, {"f", kFieldDouble}},
                       {{"x", "", ""}, {"", "1", ""}, {"y", "2", ""}, {"", "", ""}});
    t->FindField("f")->SetFormula("[n]*2");  // a formula cell is never empty
    t->DeleteRowsWithEmptyField("s");
    EXPECT_EQ(Column(*t, "s"), (Lines{"x", "y"}));
    t->DeleteRowsWithEmptyField("n");
    EXPECT_EQ(Column(*t, "s"), (Lines{"y"}));
    t->DeleteRowsWithEmptyField("f");
    t->DeleteRowsWithEmptyField("nope");
    EXPECT_EQ(Column(*t, "s"), (Lines{"y"}));
  }
  {
    auto t = Five();
    t->GetRowInfo(4)->m_filteredOut = 1;
    t->DeleteFilteredRows();
    EXPECT_EQ(Rows(*t), (Lines{"a|1", "c|3", "d|4"}));
    ExpectConsistent(*t);
  }
}

TEST(DeleteDuplicateRows, KeepsTheFirstOfEveryEqualSet) {
  // Texts compare ignoring case, numbers by value (an empty cell is 0); binary cells
  // never differ.
  auto t = MakeTable("D", {{"s", kFieldText}, {"n", kFieldDouble}, {"b", kFieldBinary}},
                     {{"Ab", "1", "x"},
                      {"ab", "1.0", "y"},
                      {"ab", "2", ""},
                      {"AB", "1", ""},
                      {"c", "", ""},
                      {"c", "0", ""},
                      {"c", "0.5", ""}});
  EXPECT_TRUE(t->RowsEqual(0, 3));
  EXPECT_FALSE(t->RowsEqual(0, 2));
  EXPECT_FALSE(t->RowsEqual(0, 7)) << "row out of range";
  EXPECT_TRUE(t->DeleteDuplicateRows());
  EXPECT_EQ(Rows(*t), (Lines{"Ab|1|x", "ab|2|", "c||", "c|0.5|"}));
  EXPECT_FALSE(t->DeleteDuplicateRows());
  ExpectConsistent(*t);
}

TEST(DeleteDuplicateRows, AgreesWithRowsEqualOnManyRows) {
  // Every row that goes is equal to an earlier row that stays, and no two rows left are
  // equal: what the pairwise comparison of every row with every later one gives.
  auto t = MakeTable("R", {{"s", kFieldText}, {"n", kFieldLong}, {"d", kFieldDateTime}}, {});
  const char* texts[] = {"a", "A", "b", "", "B", "\xB0\xA1", "\xB0\xA1"};
  const char* numbers[] = {"1", "01", "2", "", "0", "-0"};
  const char* dates[] = {"45000", "45000.5", "", "45000.50"};
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int r = 0; r < 300; ++r) {
    t->AppendRow(-1);
    t->GetField(0)->SetCellText(r, texts[next(7)]);
    t->GetField(1)->SetCellText(r, numbers[next(6)]);
    t->GetField(2)->SetCellText(r, dates[next(4)]);
  }
  auto reference = t->Clone();
  for (int i = 0; i < reference->GetRowCount(FALSE); ++i) {
    for (int j = reference->GetRowCount(FALSE) - 1; j > i; --j) {
      if (reference->RowsEqual(i, j)) reference->DeleteRow(j, 0);
    }
  }
  EXPECT_TRUE(t->DeleteDuplicateRows());
  EXPECT_EQ(Rows(*t), Rows(*reference));
  ExpectConsistent(*t);
}

TEST(AppendRowWithValues, RefusesARowThatIsThereAlready) {
  auto t = MakeTable("V", {{"s", kFieldText}, {"n", kFieldLong}}, {{"Pear", "3"}});
  CStringArray fields{"s", "n"};
  FieldValue s, n;
  s.m_type = kFieldText;
  s.m_text = "Pear";
  n.m_type = kFieldLong;
  n.m_long = 3;
  std::vector<FieldValue> values{s, n};
  EXPECT_TRUE(t->HasRowWithValues(&fields, &values));
  EXPECT_FALSE(t->AppendRowWithValues(&fields, &values, FALSE));
  EXPECT_TRUE(t->AppendRowWithValues(&fields, &values, TRUE));
  values[0].m_text = "pear";  // case counts
  EXPECT_TRUE(t->AppendRowWithValues(&fields, &values, FALSE));
  EXPECT_EQ(Rows(*t), (Lines{"Pear|3", "Pear|3", "pear|3"}));

  // Only null values (or none): "already there", nothing appended.
  FieldValue empty;
  empty.m_type = kFieldText;
  empty.m_null = 1;
  std::vector<FieldValue> nulls{empty};
  EXPECT_FALSE(t->AppendRowWithValues(&fields, &nulls, FALSE));
  std::vector<FieldValue> none;
  EXPECT_FALSE(t->AppendRowWithValues(&fields, &none, FALSE));
  // A field the table does not have holds no value.
  CStringArray missing{"nope"};
  EXPECT_FALSE(t->HasRowWithValues(&missing, &values));
  EXPECT_EQ(t->GetRowCount(FALSE), 3);
  ExpectConsistent(*t);
}

TEST(AppendRowWithValues, CopiesASubTableAndLeavesTheCallersOwn) {
  auto source = MakeTable("S", {{"lines", kFieldSubTable}}, {{""}});
  source->SetSubTable("lines", 0, MakeTable("L", {{"what", kFieldText}}, {{"x"}}), 0);
  auto target = MakeTable("T", {{"lines", kFieldSubTable}}, {});
  FieldValue value;
  source->GetCellValue("lines", 0, &value, 0);
  ASSERT_NE(value.m_subTable, nullptr);
  CStringArray fields{"lines"};
  std::vector<FieldValue> values{value};
  ASSERT_TRUE(target->AppendRowWithValues(&fields, &values, TRUE));

  COTableDef* copied = target->GetSubTable("lines", 0, 0);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, source->GetSubTable("lines", 0, 0)) << "two cells would own one table";
  EXPECT_EQ(copied->m_parentTable, target.get());
  CString text;
  copied->GetCellText("what", 0, &text, 0);
  EXPECT_EQ(text, "x");
  // Both tables leave memory on their own: under the address sanitizer a shared
  // sub-table is freed twice here.
  target.reset();
  source->GetSubTable("lines", 0, 0)->GetCellText("what", 0, &text, 0);
  EXPECT_EQ(text, "x");
}
