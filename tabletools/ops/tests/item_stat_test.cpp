// One-dimensional, two-dimensional and universal statistics: which rows an item
// counts, how the range combines with item conditions, and the summary row.

#include <gtest/gtest.h>

#include "model/collect_row.h"
#include "model/display_format.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/item_stat_tables.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/ops/tests/engine_fixture.h"

using engine_test::Header;
using engine_test::Lines;
using engine_test::MakeTable;
using engine_test::Rows;

namespace {

std::string Item() { return LoadResString(IDS_STAT_ITEM_FIELD).str(); }
std::string Count() { return LoadResString(IDS_STAT_COUNT_FIELD).str(); }

}  // namespace

TEST(OneDimStat, CountsAndSumsEachItem) {
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}, {"k", kFieldLong}},
                     {{"a", "1", "10"}, {"b", "2", "20"}, {"a", "4", "40"}, {"", "8", "80"}});
  t->FindField("g")->m_editStyle = 1;
  CStringArray sums{"n", "g", "k", "n"};
  auto r = BuildOneDimStatTable(t.get(), "g", &sums, FALSE, "");
  ASSERT_TRUE(r);
  EXPECT_EQ(Header(*r), Item() + "|" + Count() + "|n|k") << "the item field and repeats get no column";
  EXPECT_EQ(r->GetField(0)->GetType(), kFieldText);
  EXPECT_EQ(r->GetField(0)->m_editStyle, 1) << "items show as in the source";
  EXPECT_EQ(Rows(*r), (Lines{"a|2|5|50", "b|1|2|20", "|1|8|80"})) << "an empty cell is an item of its own";
  EXPECT_TRUE(r->m_summaryRows.empty());
  EXPECT_FALSE(BuildOneDimStatTable(t.get(), "", &sums, FALSE, ""));
  EXPECT_FALSE(BuildOneDimStatTable(t.get(), "nope", &sums, FALSE, ""));
}

TEST(OneDimStat, NumbersMatchAsPrintedWithSixDecimals) {
  // 1.1234567 is an item of its own, but its condition reads "1.123457": it counts the
  // row holding 1.123457, not itself.
  auto t = MakeTable("T", {{"x", kFieldDouble}}, {{"1.1234567"}, {"1.123457"}, {"-2"}, {"-2"}});
  auto r = BuildOneDimStatTable(t.get(), "x", nullptr, FALSE, "");
  ASSERT_TRUE(r);
  EXPECT_EQ(Rows(*r), (Lines{"1.123457|1", "1.123457|1", "-2|2"}));
}

TEST(OneDimStat, TheRangeFindsItemsWhenItHoldsAndCountsWhenItIsTrue) {
  // "[n]" gives 2 on the second row: not exactly 1, so that row finds no item, but as
  // the second part of "(item) And (range)" it is true and the row is counted.
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}},
                     {{"a", "1"}, {"a", "2"}, {"b", "2"}, {"a", "0"}});
  auto r = BuildOneDimStatTable(t.get(), "g", nullptr, FALSE, "[n]");
  ASSERT_TRUE(r);
  EXPECT_EQ(Rows(*r), (Lines{"a|2"}));
  auto none = BuildOneDimStatTable(t.get(), "g", nullptr, FALSE, "[n]>100");
  ASSERT_TRUE(none);
  EXPECT_TRUE(Rows(*none).empty());
  auto broken = BuildOneDimStatTable(t.get(), "g", nullptr, FALSE, "[n]+(");
  ASSERT_TRUE(broken);
  EXPECT_TRUE(Rows(*broken).empty()) << "a range that does not parse lets no row through";
}

TEST(OneDimStat, SummaryRowSumsEveryNumberColumn) {
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}}, {{"a", "1"}});
  CStringArray sums{"n"};
  auto r = BuildOneDimStatTable(t.get(), "g", &sums, TRUE, "");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->m_summaryRows.size(), 1u);
  const CCollectRow& row = *r->m_summaryRows[0];
  EXPECT_EQ(row.m_rowKey, -2);
  EXPECT_EQ(row.GetCaption(), LoadResString(IDS_TOTAL_CAPTION));
  ASSERT_EQ(row.m_statements.size(), 2u);
  EXPECT_EQ(row.m_statements[0]->m_fieldName.str(), Count());
  EXPECT_EQ(row.m_statements[1]->m_fieldName, "n");
  EXPECT_EQ(row.m_statements[1]->m_keyword, "SUM");
}

TEST(TwoDimStat, CrossesTheValuesOfRowAndColumnFields) {
  auto t =
      MakeTable("T", {{"g", kFieldText}, {"h", kFieldText}, {"n", kFieldDouble}, {"c", kFieldText}},
                {{"a", "x", "1", "p"}, {"b", "y", "2", "p"}, {"a", "x", "4", "q"}, {"a", "y", "8", "p"}});
  CStringArray rows{"g", "c"}, columns{"h"};
  auto counts = BuildTwoDimStatTable(t.get(), &rows, &columns, "COUNT", "", TRUE, "");
  ASSERT_TRUE(counts);
  EXPECT_EQ(Header(*counts), Item() + "|h==x|h==y");
  EXPECT_EQ(Rows(*counts), (Lines{"g==a|2|1", "g==b|0|1", "c==p|1|2", "c==q|1|0"}));
  ASSERT_EQ(counts->m_summaryRows.size(), 1u);
  EXPECT_EQ(counts->m_summaryRows[0]->m_statements.size(), 2u);

  auto sums = BuildTwoDimStatTable(t.get(), &rows, &columns, "SUM", "n", FALSE, "[n]<8");
  ASSERT_TRUE(sums);
  EXPECT_EQ(Rows(*sums), (Lines{"g==a|5|0", "g==b|0|2", "c==p|1|2", "c==q|4|0"}));
  // Summing without a field leaves the cells empty.
  auto empty = BuildTwoDimStatTable(t.get(), &rows, &columns, "SUM", "", FALSE, "");
  EXPECT_EQ(Rows(*empty), (Lines{"g==a||", "g==b||", "c==p||", "c==q||"}));
}

TEST(TwoDimStat, ValuesEqualToSixDecimalsAreOneItem) {
  auto t = MakeTable("T", {{"x", kFieldDouble}, {"h", kFieldText}}, {{"1.0000001", "k"}, {"1.0000002", "k"}});
  CStringArray rows{"x"}, columns{"h", "nope"};
  auto r = BuildTwoDimStatTable(t.get(), &rows, &columns, "COUNT", "", FALSE, "");
  ASSERT_TRUE(r);
  // One item, whose condition compares with 1.000000: neither row holds exactly that.
  EXPECT_EQ(Rows(*r), (Lines{"x==1.0000001|0"}));
  CStringArray none;
  EXPECT_FALSE(BuildTwoDimStatTable(t.get(), &none, &columns, "COUNT", "", FALSE, ""));
}

// Every value of the column fields has its column, so that a row's columns add up to
// its rows: a logical field's values are named 是 and 否 (an empty cell counts as 否),
// and values shown alike share one column that adds up both.
TEST(TwoDimStat, EveryValueOfTheColumnFieldsIsInAColumn) {
  auto t =
      MakeTable("T", {{"g", kFieldText}, {"paid", kFieldLogical}, {"n", kFieldDouble}, {"x", kFieldDouble}},
                {{"a", "", "820.4", "1.001"}, {"a", "1", "100", "1.004"}, {"b", "0", "50", "2"}});
  auto money = t->FindField("x");
  money->SetNumberFormat(std::make_unique<CAttrib_Amount>());  // two decimals: 1.00 twice
  const CString yes = LoadResString(34324), no = LoadResString(34325);
  CStringArray rows{"g"}, paid{"paid"}, rounded{"x"};
  auto byPaid = BuildTwoDimStatTable(t.get(), &rows, &paid, "SUM", "n", FALSE, "");
  ASSERT_TRUE(byPaid);
  EXPECT_EQ(Header(*byPaid), Item() + "|paid==" + no.str() + "|paid==" + yes.str());
  EXPECT_EQ(Rows(*byPaid), (Lines{"g==a|820.4|100", "g==b|50|0"}));

  auto byAmount = BuildTwoDimStatTable(t.get(), &rows, &rounded, "SUM", "n", FALSE, "");
  ASSERT_TRUE(byAmount);
  EXPECT_EQ(Header(*byAmount), Item() + "|x==1.00|x==2.00");
  EXPECT_EQ(Rows(*byAmount), (Lines{"g==a|920.4|0", "g==b|0|50"}));
  // Listed twice, a field's rows are counted once in each of its columns.
  CStringArray twice{"paid", "paid"};
  auto counts = BuildTwoDimStatTable(t.get(), &rows, &twice, "COUNT", "", FALSE, "");
  ASSERT_TRUE(counts);
  EXPECT_EQ(Rows(*counts), (Lines{"g==a|1|1", "g==b|1|0"}));
}

TEST(UniversalStat, CombinesColumnRowAndRangeConditions) {
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}},
                     {{"a", "1"}, {"a", "2"}, {"b", "3"}, {"b", "1"}});
  CStringArray rows{"|ra|[g]==\"a\"|", "|all||"};
  CStringArray columns{"|cnt|COUNT||[n]>1|", "|sum|SUM|n|[n]>0|", "|none|COUNT|||", "|one|COUNT||[n]|",
                       "|odd|MEDIAN|n|[n]>0|"};
  auto r = BuildUniversalStatTable(t.get(), &rows, &columns, TRUE, "");
  ASSERT_TRUE(r);
  EXPECT_EQ(Header(*r), Item() + "|cnt|sum|none|one|odd");
  // "one": alone, "[n]" must give exactly 1 (two rows); joined with the row condition it
  // only has to be true (both a rows).
  EXPECT_EQ(Rows(*r), (Lines{"ra|1|3||2|", "all|2|7||2|"}));
  ASSERT_EQ(r->m_summaryRows.size(), 1u);
  EXPECT_EQ(r->m_summaryRows[0]->m_statements.size(), 5u);

  auto ranged = BuildUniversalStatTable(t.get(), &rows, &columns, FALSE, "[g]==\"b\"");
  ASSERT_TRUE(ranged);
  EXPECT_EQ(Rows(*ranged), (Lines{"ra|0|0||0|", "all|1|4||2|"}));
}

TEST(UniversalStat, EveryItemNeedsAName) {
  auto t = MakeTable("T", {{"n", kFieldDouble}}, {{"1"}});
  CStringArray rows{"|r|[n]>0|"}, columns{"|c|COUNT||[n]>0|"}, noName{"||COUNT||[n]>0|"}, empty;
  EXPECT_TRUE(BuildUniversalStatTable(t.get(), &rows, &columns, FALSE, ""));
  EXPECT_FALSE(BuildUniversalStatTable(t.get(), &rows, &noName, FALSE, ""));
  EXPECT_FALSE(BuildUniversalStatTable(t.get(), &noName, &columns, FALSE, ""));
  EXPECT_FALSE(BuildUniversalStatTable(t.get(), &rows, &empty, FALSE, ""));
  EXPECT_FALSE(BuildUniversalStatTable(nullptr, &rows, &columns, FALSE, ""));
}

namespace {
TEST(UniversalStat, ConditionsKeepTheirOr) {
  // The conditions come last in each item: "||" inside one is the formula's Or, not the
  // end of the item.
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}},
                     {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"a", "4"}});
  CStringArray rows{"|ab|[g]==\"a\"||[g]==\"b\"|"};
  CStringArray columns{"|cnt|COUNT||[n]==1||[n]==2||[n]==4|", "|sum|SUM|n|[n]>3||[n]<2|"};
  auto r = BuildUniversalStatTable(t.get(), &rows, &columns, FALSE, "[n]>0||[g]==\"c\"");
  ASSERT_TRUE(r);
  EXPECT_EQ(Rows(*r), (Lines{"ab|3|5"}));
}
}  // namespace

// A thousand amounts of 500132.2 in one item: each statistic's sum is 500132200, where a
// plain running sum gives 500132199.999992.
TEST(ItemStatistics, SumsOfManyAmountsKeepTheirDecimalValue) {
  auto t = MakeTable("T", {{"g", kFieldText}, {"h", kFieldText}, {"n", kFieldDouble}}, {});
  for (int row = 0; row < 1000; ++row) {
    t->AppendRow(0);
    t->FindField("g")->SetCellText(row, "a");
    t->FindField("h")->SetCellText(row, "x");
    t->SetCellDouble("n", row, 500132.2, 0);
  }
  CStringArray sums{"n"}, rowFields{"g"}, columnFields{"h"};
  CStringArray rowItems{"|all||"}, columnItems{"|sum|SUM|n|[n]>0|"};
  const struct {
    const char* what;
    std::unique_ptr<COTableDef> result;
    const char* column;
  } cases[] = {
      {"one-dimensional", BuildOneDimStatTable(t.get(), "g", &sums, FALSE, ""), "n"},
      {"two-dimensional", BuildTwoDimStatTable(t.get(), &rowFields, &columnFields, "SUM", "n", FALSE, ""), "h==x"},
      {"universal", BuildUniversalStatTable(t.get(), &rowItems, &columnItems, FALSE, ""), "sum"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.result) << c.what;
    double total = 0;
    c.result->GetCellDouble(c.column, 0, &total, 0);
    EXPECT_EQ(total, 500132200) << c.what;
  }
}
