// Column statistics, condition statistics, empty and distinct cells, sub-table
// statistics and formula cells.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/display_format.h"
#include "model/tests/rows/rows_fixture.h"

using namespace rows_test;

namespace {

// n: 4, -5, "", -3, 2 (row 2 empty); t: text; l: long; d: double. Row 4 hidden.
std::unique_ptr<COTableDef> Numbers() {
  auto t = MakeTable("N", {{"n", kFieldDouble}, {"t", kFieldText}, {"l", kFieldLong}},
                     {{"4", "a", "1"}, {"-5", "A", "2"}, {"", "", "3"}, {"-3", "b", "4"}, {"2", "a", "5"}});
  // The hidden row holds n = 2 and l = 5, so a statistic that skips hidden rows differs from one
  // that takes them: n sums to -4 without it and to -2 with it.
  t->GetRowInfo(4)->m_filteredOut = 1;
  return t;
}

}  // namespace

// The two numbers in a call are the first and last row, and a last row of -1 means the end of the
// table. A last row past the end stops at the end: 3..99 adds -3 and 2. A first row outside the
// table starts from row 0: 99..1 adds 4 and -5. A first row that exists but lies after the last
// one gives an empty range and 0. Where a TRUE or FALSE follows, TRUE takes the hidden rows in.
TEST(ColumnStatistics, RangesFiltersAndEmptyCells) {
  auto t = Numbers();
  // Each case returns a double, counts included, so one loop can compare them all. The cases share
  // one table, so a case added here must leave its cells and hidden marks as they were.
  const struct {
    const char* what;
    std::function<double(COTableDef&)> run;
    // Sum, average and product read an empty cell as 0, while maximum and minimum pass over it.
    // The shown average is (4 - 5 + 0 - 3) / 4 = -1, with the empty row in the divisor. The
    // maximum of rows 1 to 3 is -3, where an empty cell read as 0 would have won.
    double expected;
  } cases[] = {
      {"sum shown", [](COTableDef& x) { return x.SumColumn("n", 0, -1, FALSE); }, -4},
      {"sum all", [](COTableDef& x) { return x.SumColumn("n", 0, -1, TRUE); }, -2},
      {"sum range", [](COTableDef& x) { return x.SumColumn("n", 1, 3, TRUE); }, -8},
      {"sum last past end", [](COTableDef& x) { return x.SumColumn("n", 3, 99, TRUE); }, -1},
      {"sum first past end", [](COTableDef& x) { return x.SumColumn("n", 99, 1, TRUE); }, -1},
      {"sum first after last", [](COTableDef& x) { return x.SumColumn("n", 3, 1, TRUE); }, 0},
      {"sum of a long column", [](COTableDef& x) { return x.SumColumn("l", 0, -1, TRUE); }, 15},
      {"count counts empty cells", [](COTableDef& x) { return x.CountRows("n", 0, -1, FALSE); }, 4},
      {"count all", [](COTableDef& x) { return x.CountRows("n", -7, -1, TRUE); }, 5},
      {"average shown", [](COTableDef& x) { return x.AverageColumn("n", 0, -1); }, -1},
      {"max of negatives", [](COTableDef& x) { return x.MaxColumn("n", 1, 3, TRUE); }, -3},
      {"min skips empty", [](COTableDef& x) { return x.MinColumn("n", 2, 3, TRUE); }, -3},
      {"max shown", [](COTableDef& x) { return x.MaxColumn("n", 0, -1, FALSE); }, 4},
      {"min all", [](COTableDef& x) { return x.MinColumn("n", 0, -1, TRUE); }, -5},
      {"max of nothing", [](COTableDef& x) { return x.MaxColumn("n", 2, 2, TRUE); }, 0},
      {"product takes empty cells", [](COTableDef& x) { return x.ProductColumn("n", 0, 1, TRUE); }, -20},
      {"product with empty", [](COTableDef& x) { return x.ProductColumn("n", 1, 2, TRUE); }, 0},
      {"product shown", [](COTableDef& x) { return x.ProductColumn("l", 0, -1, FALSE); }, 24},
      {"missing field", [](COTableDef& x) { return x.SumColumn("nope", 0, -1, TRUE); }, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(*t), c.expected) << c.what;

  // With no rows the average is 0, not the outcome of a division by zero, and the product is 0.
  // The conditional product differs: it starts from 1 and stays there when no row matches.
  auto empty = MakeTable("E", {{"n", kFieldDouble}}, {});
  EXPECT_EQ(empty->AverageColumn("n", 0, -1), 0);
  EXPECT_EQ(empty->ProductColumn("n", 0, -1, TRUE), 0);
  EXPECT_EQ(empty->CountRows("n", 0, -1, TRUE), 0);
}

// The condition is evaluated for each row in the range, hidden rows included, and a row counts
// when the result is the number 1. "[l]" gives 1 to 5 down the table, so one row holds. A
// condition that is empty or does not parse matches nothing.
TEST(ConditionStatistics, OnlyTheNumberOneHolds) {
  auto t = Numbers();
  const struct {
    const char* what;
    std::function<double(COTableDef&)> run;
    // The condition and the summed column may differ: "[n]<0" picks rows 1 and 3, whose l cells
    // are 2 and 4, hence the sum 6 and the average 3. In "[l]>1" the empty n cell of row 2 is
    // among the matches, and the maximum and minimum pass over it.
    double expected;
  } cases[] = {
      {"count", [](COTableDef& x) { return x.CountRowsWhere("[n]<0", 0, -1); }, 2},
      {"hidden rows count too", [](COTableDef& x) { return x.CountRowsWhere("[n]>0", 0, -1); }, 2},
      {"a value of 2 does not hold", [](COTableDef& x) { return x.CountRowsWhere("[l]", 0, -1); }, 1},
      {"a text does not hold", [](COTableDef& x) { return x.CountRowsWhere("[t]", 0, -1); }, 0},
      {"no parse", [](COTableDef& x) { return x.CountRowsWhere("[n]<(", 0, -1); }, 0},
      {"empty condition", [](COTableDef& x) { return x.CountRowsWhere("", 0, -1); }, 0},
      {"first", [](COTableDef& x) { return x.FindFirstRowWhere("[n]<0", 2, -1); }, 3},
      {"first none", [](COTableDef& x) { return x.FindFirstRowWhere("[n]>100", 0, -1); }, -1},
      {"sum", [](COTableDef& x) { return x.SumWhere("[n]<0", "n", 0, -1); }, -8},
      // A long column sums its numbers, not 0.
      {"sum of a long column", [](COTableDef& x) { return x.SumWhere("[n]<0", "l", 0, -1); }, 6},
      {"sum of a text column", [](COTableDef& x) { return x.SumWhere("[n]<0", "t", 0, -1); }, 0},
      {"average", [](COTableDef& x) { return x.AverageWhere("[n]<0", "l", 0, -1); }, 3},
      {"average of none", [](COTableDef& x) { return x.AverageWhere("[n]>100", "l", 0, -1); }, 0},
      {"max skips empty", [](COTableDef& x) { return x.MaxWhere("[l]>1", "n", 0, -1); }, 2},
      {"max of negatives", [](COTableDef& x) { return x.MaxWhere("[n]<0", "n", 0, -1); }, -3},
      {"min", [](COTableDef& x) { return x.MinWhere("[l]>1", "n", 0, 3); }, -5},
      {"min of none", [](COTableDef& x) { return x.MinWhere("[l]>9", "n", 0, -1); }, 0},
      {"product", [](COTableDef& x) { return x.ProductWhere("[n]<0", "n", 0, -1); }, 15},
      {"product of none", [](COTableDef& x) { return x.ProductWhere("[n]>100", "n", 0, -1); }, 1},
      {"missing field", [](COTableDef& x) { return x.MaxWhere("[n]<0", "nope", 0, -1); }, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(*t), c.expected) << c.what;

  // A first row that stays after the last one makes the range empty.
  auto ten = MakeTable("Ten", {{"n", kFieldLong}},
                       {{"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}});
  // Row 7 exists, so it is kept and 7..3 holds no row, although every cell matches.
  EXPECT_EQ(ten->FindFirstRowWhere("[n]==1", 7, 3), -1);
  EXPECT_EQ(ten->FindFirstRowWhere("[n]==1", 7, -1), 7);
  // Row 12 is past the ten rows, so the search starts from row 0 and the range becomes 0..3.
  EXPECT_EQ(ten->FindFirstRowWhere("[n]==1", 12, 3), 0);
}

TEST(CellCounts, EmptyAndDistinctCells) {
  auto t = MakeTable("C", {{"s", kFieldText}, {"f", kFieldDouble}, {"n", kFieldLong}},
                     {{"a", "", "1"}, {"A", "", ""}, {"", "", "1"}, {"a", "", "01"}});
  // The f cells are stored empty and get their values from the formula: n reads as 1, 0, 1 and 1,
  // which gives 2, 0, 2 and 2, so two distinct values.
  t->FindField("f")->SetFormula("[n]*2");
  EXPECT_EQ(t->CountEmptyCells("s"), 1);
  EXPECT_EQ(t->CountEmptyCells("n"), 1);
  EXPECT_EQ(t->CountEmptyCells("f"), 0) << "a formula cell is never empty";
  EXPECT_EQ(t->CountEmptyCells("nope"), 0);
  EXPECT_EQ(t->CountDistinctValues("s"), 2) << "a and A differ; empty cells do not count";
  EXPECT_EQ(t->CountDistinctValues("n"), 2) << "display texts: 1 and 01 differ";
  EXPECT_EQ(t->CountDistinctValues("f"), 2) << "2 and 0";
  EXPECT_EQ(t->CountDistinctValues("nope"), 0);
}

// Distinct shown texts: a long text repeated, a number stored from a number and from
// its text, and columns that show their cells otherwise (dates by day, logicals by
// their captions, numbers in a format) count what they show, not what they store.
TEST(CellCounts, DistinctCellsCountWhatTheCellsShow) {
  auto t = MakeTable("D",
                     {{"s", kFieldText}, {"x", kFieldDouble}, {"d", kFieldDateTime}, {"b", kFieldLogical},
                      {"y", kFieldDouble}},
                     {{"a text longer than a word", "12.5", "38418.25", "1", "12.5"},
                      {"a text longer than a word", "", "38418.75", "2", "12.50"},
                      {"A text longer than a word", "12.50", "38419", "0", "3"},
                      {"", "", "", "", ""}});
  // The cell filled from a number shows the same as one already stored as text, so x still has two
  // distinct texts, 12.5 and 12.50.
  t->SetCellDouble("x", 3, 12.5, 0);
  COField* b = t->FindField("b");
  b->AddListItem("yes");
  b->AddListItem("no");
  // The format makes 12.5 and 12.50 show alike, so y counts them once and 3 once. Column x has no
  // format and keeps the two apart.
  t->FindField("y")->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
  const struct {
    const char* field;
    int expected;
  } cases[] = {{"s", 2}, {"x", 2}, {"d", 2}, {"b", 2}, {"y", 2}};
  for (const auto& c : cases) EXPECT_EQ(t->CountDistinctValues(c.field), c.expected) << c.field;
  // A column of one repeated long text, and one of nothing but empty cells.
  auto same = MakeTable("S", {{"s", kFieldMemo}, {"e", kFieldText}},
                        {{"the same long text", ""}, {"the same long text", ""}});
  EXPECT_EQ(same->CountDistinctValues("s"), 1);
  EXPECT_EQ(same->CountDistinctValues("e"), 0);
}

TEST(SubTableStatistics, OverEverySubTableOfTheField) {
  auto t = MakeTable("Orders", {{"id", kFieldText}, {"lines", kFieldSubTable}}, {{"1"}, {"2"}, {"3"}});
  auto part = [](std::initializer_list<std::vector<const char*>> rows) {
    return MakeTable("L", {{"qty", kFieldDouble}, {"what", kFieldText}}, rows);
  };
  // The statistics run over the rows of all three sub-tables together: -5, -7, -3 and an empty
  // cell. That cell counts as a row and as 0, so the average is -15 / 4 = -3.75 and the product is
  // 0, but it is passed over for the maximum.
  t->SetSubTable("lines", 0, part({{"-5", "x"}, {"-7", "y"}}), 0);
  t->SetSubTable("lines", 1, part({{"-3", "z"}}), 0);
  t->SetSubTable("lines", 2, part({{"", "w"}}), 0);
  // This row holds -3, the greatest value, so skipping hidden rows would turn the maximum into -5.
  t->GetSubTable("lines", 1, 0)->GetRowInfo(0)->m_filteredOut = 1;  // counted all the same
  EXPECT_EQ(t->SubTableSum("qty", "lines"), -15);
  EXPECT_EQ(t->SubTableRowCount("lines"), 4);
  EXPECT_EQ(t->SubTableAverage("qty", "lines"), -3.75);
  EXPECT_EQ(t->SubTableMax("qty", "lines"), -3) << "not 0: every maximum is negative";
  EXPECT_EQ(t->SubTableMin("qty", "lines"), -7);
  EXPECT_EQ(t->SubTableProduct("qty", "lines"), 35 * -3 * 0);
  EXPECT_EQ(t->SubTableSum("qty", "nope"), 0);
  EXPECT_EQ(t->SubTableProduct("qty", "nope"), 0);
  EXPECT_EQ(t->SubTableAverage("qty", "nope"), 0);

  // The search covers the sub-table of one row and returns an index within that sub-table. "z" is
  // in the sub-table of row 1, so looking from row 0 finds nothing.
  EXPECT_EQ(t->FindRowInSubTable("lines", 0, "[what]==\"y\""), 1);
  EXPECT_EQ(t->FindRowInSubTable("lines", 0, "[what]==\"z\""), -1);
  EXPECT_EQ(t->FindRowInSubTable("id", 0, "[what]==\"y\""), -1) << "no sub-table field";
}

// An empty cell reads as empty, whatever rows came into its template (the template is
// the column's structure, never another record's rows), and reading makes no sub-table:
// one made for every empty cell would be stored with the document.
TEST(SubTableStatistics, AnEmptyCellReadsAsEmptyAndStaysEmpty) {
  auto t = MakeTable("Orders", {{"id", kFieldText}, {"lines", kFieldSubTable}}, {{"1"}, {"2"}, {"3"}});
  COField* lines = t->FindField("lines");
  // The template's row would show up in the results if it were read for the two empty cells: the
  // sum would be 5 + 2 + 2 = 9 and the row count 3.
  lines->m_subTableTemplate = MakeTable("L", {{"qty", kFieldDouble}, {"what", kFieldText}}, {{"2", "t"}});
  t->SetSubTable("lines", 0, MakeTable("L", {{"qty", kFieldDouble}, {"what", kFieldText}}, {{"5", "x"}}), 0);
  EXPECT_EQ(t->SubTableSum("qty", "lines"), 5);
  EXPECT_EQ(t->SubTableRowCount("lines"), 1);
  EXPECT_EQ(t->SubTableMax("qty", "lines"), 5);
  EXPECT_EQ(t->FindRowInSubTable("lines", 2, "[what]==\"t\""), -1);
  EXPECT_EQ(lines->PeekSubTable(1), nullptr);
  EXPECT_EQ(lines->PeekSubTable(2), nullptr);
  // An empty cell is read through the template object itself, not a copy, so a caller must not
  // change what it gets here.
  EXPECT_EQ(lines->SubTableToRead(1), lines->m_subTableTemplate.get());

  // Without a template an empty cell reads as the default one (five text columns, no
  // row), and the field still gets none.
  lines->m_subTableTemplate.reset();
  // The one row counted is that of row 0's own sub-table, which does not depend on the template.
  EXPECT_EQ(t->SubTableRowCount("lines"), 1);
  EXPECT_EQ(lines->m_subTableTemplate, nullptr);
  EXPECT_EQ(lines->PeekSubTable(1), nullptr);
}

TEST(FormulaCells, RecalcClearAndHiddenRows) {
  auto t = MakeTable("F", {{"a", kFieldLong}, {"b", kFieldLong}}, {{"1", ""}, {"2", ""}, {"3", ""}});
  t->FindField("b")->SetFormula("[a]*10");
  // Setting the column formula leaves the stored cells empty until a row is recalculated. Row 1
  // becomes 2 * 10 = 20, and row 7, past the end, changes nothing.
  t->RecalcRow(1);
  t->RecalcRow(7);
  EXPECT_EQ(Column(*t, "b"), (Lines{"", "20", ""}));

  t->GetRowInfo(2)->m_filteredOut = 1;
  t->FindField("a")->SetCellFormula(2, "5+5");
  // In the hidden row the cell formula in a has to be worked out before the column formula in b: a
  // becomes 10 and then b 100, where the old 3 would have given 30. Row 0 is shown, so its b cell
  // stays empty.
  t->EvaluateHiddenRowFormulas();
  EXPECT_EQ(Column(*t, "a"), (Lines{"1", "2", "10"}));
  EXPECT_EQ(Column(*t, "b"), (Lines{"", "20", "100"}));

  t->ClearAllFormulas();
  EXPECT_TRUE(t->FindField("b")->GetFormula().IsEmpty());
  EXPECT_EQ(t->FindField("a")->GetCellFormula(2), "5+5") << "cell formulas stay";
}
