// Group statistics tables and pivot tables: group breaks by type and date unit, the
// statistics of each kind, sorting, and the pivot's merging of equal values.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formula/table_services.h"
#include "model/number_text.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/group_stat_table.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/ops/pivot_table.h"
#include "tabletools/ops/tests/engine_fixture.h"

using engine_test::Header;
using engine_test::Lines;
using engine_test::MakeTable;
using engine_test::Rows;

namespace {

// Turns a calendar day into its serial number as text, because MakeTable takes its cells as
// strings. Rows gives a date cell back in the same form, so one Date text serves both as input and
// as expected output.
std::string Date(int year, int month, int day) {
  return FormatNumber(COleDateTime(year, month, day, 0, 0, 0), -1).str();
}

// Runs the builder with the captions "S:" for subtotals and "T" for the total row. The arrays come
// in by value, so the pointers handed on refer to copies that live for the whole call. A sort of
// -1 leaves the source rows in their order; 1 sorts them ascending and 0 descending.
std::unique_ptr<COTableDef> Group(COTableDef* source, CStringArray groups, std::vector<UINT> modes,
                                  CStringArray stats, CStringArray kinds, int sort = -1) {
  return BuildGroupStatTable(source, &groups, &modes, &stats, &kinds, "S:", "T", sort);
}

// "小计第<n><unit>", the label of a date group.
std::string DateLabel(int n, UINT unit) {
  // A date group's label starts with the caption from the string table, not with the "S:" that
  // Group passes, so the expected rows are built here from the same resources. The loaded strings
  // are temporaries that last until the end of the full expression, long enough for the pointers
  // from GetString.
  return FormatString(LoadResString(IDS_DATE_GROUP_LABEL).GetString(),
                      LoadResString(IDS_SUBTOTAL_CAPTION).GetString(), n, LoadResString(unit).GetString())
      .str();
}

}  // namespace

// Group x closes when y begins, with 1 + 2 = 3; y closes at the end of the table with 5, and the
// total row adds up to 8.
TEST(GroupStat, OneFieldGivesASubtotalPerGroupAndATotal) {
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}}, {{"x", "1"}, {"x", "2"}, {"y", "5"}});
  auto r = Group(t.get(), {"g"}, {}, {"n"}, {"SUM"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetName(), FormatString(LoadResString(IDS_GROUP_STAT_TABLE_NAME).GetString(), "T"));
  EXPECT_EQ(Header(*r), "g|n");
  EXPECT_EQ(Rows(*r), (Lines{"S:x|3", "S:y|5", "T|8"}));
}

TEST(GroupStat, NestedGroupsCloseInnerFirst) {
  auto t = MakeTable("T", {{"a", kFieldText}, {"b", kFieldText}, {"n", kFieldDouble}},
                     {{"a1", "b1", "1"}, {"a1", "b2", "2"}, {"a2", "b2", "4"}});
  // A change in the outer field also ends the inner group: b2 stands in rows 1 and 2, but a goes
  // from a1 to a2 between them, so b2 gets one subtotal of 2 and another of 4. An inner subtotal
  // repeats the outer value, while an outer one leaves b's column blank: S:a1 is 1 + 2 = 3.
  auto r = Group(t.get(), {"a", "b"}, {}, {"n"}, {"SUM"});
  ASSERT_TRUE(r);
  EXPECT_EQ(Rows(*r), (Lines{"a1|S:b1|1", "a1|S:b2|2", "S:a1||3", "a2|S:b2|4", "S:a2||4", "T||7"}));
}

TEST(GroupStat, EveryKindOverItsGroup) {
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}},
                     {{"x", "4"}, {"x", ""}, {"x", "-2"}, {"y", "5"}});
  // Row 2 holds the -2. Without it, x would sum to 4 and count 2 rows instead of 2 and 3.
  t->GetRowInfo(2)->m_filteredOut = 1;  // hidden rows count all the same
  // The empty cell adds nothing to a sum but still counts as a row: x averages (4 - 2) / 3 =
  // 0.666667, and the whole table 7 / 4 = 1.75. MEDIAN shows that a kind the builder does not
  // compute yields 0 instead of refusing the table.
  const struct {
    const char* kind;
    Lines rows;
  } cases[] = {
      {"SUM", {"S:x|2", "S:y|5", "T|7"}},        {"AVERAGE", {"S:x|0.666667", "S:y|5", "T|1.75"}},
      {"MIN", {"S:x|-2", "S:y|5", "T|-2"}},  // the empty cell is passed over
      {"MAX", {"S:x|4", "S:y|5", "T|5"}},        {"COUNT", {"S:x|3", "S:y|1", "T|4"}},
      {"FIRSTVALUE", {"S:x|4", "S:y|5", "T|4"}},  // of each group, not of the table
      {"LASTVALUE", {"S:x|-2", "S:y|5", "T|5"}}, {"MEDIAN", {"S:x|0", "S:y|0", "T|0"}},
  };
  for (const auto& c : cases) {
    // One source can serve each kind in turn because the default sort of -1 does not reorder its
    // rows.
    auto r = Group(t.get(), {"g"}, {}, {"n"}, {c.kind});
    ASSERT_TRUE(r) << c.kind;
    EXPECT_EQ(Rows(*r), c.rows) << c.kind;
  }
}

TEST(GroupStat, FirstAndLastValuesReadOnlyDoubleAndDateFields) {
  const std::string day = Date(2024, 3, 5);
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldLong}, {"d", kFieldDateTime}, {"s", kFieldText}},
                     {{"x", "4", day.c_str(), "7"}, {"x", "6", "", "8"}});
  // The long n and the text s give 0 although their cells hold numbers; only d yields a value, the
  // day in its first row. There is a single group, so the total row repeats the subtotal's values.
  auto r = Group(t.get(), {"g"}, {}, {"n", "d", "s"}, {"FIRSTVALUE", "FIRSTVALUE", "LASTVALUE"});
  ASSERT_TRUE(r);
  EXPECT_EQ(Rows(*r), (Lines{"S:x|0|" + day + "|0", "T|0|" + day + "|0"}));
}

TEST(GroupStat, DatesGroupByTheirUnit) {
  auto t = MakeTable(
      "T", {{"d", kFieldDateTime}, {"n", kFieldDouble}},
      {{Date(2024, 1, 5).c_str(), "1"}, {Date(2024, 1, 20).c_str(), "2"}, {Date(2024, 3, 3).c_str(), "4"}});
  // January 5 and January 20 share a month, so their group is 1 + 2 = 3, and March 3 gives 4.
  auto months = Group(t.get(), {"d"}, {kGroupByMonth}, {"n"}, {"SUM"});
  ASSERT_TRUE(months);
  // Groups are counted, not months: March is the second group.
  EXPECT_EQ(Rows(*months),
            (Lines{DateLabel(1, IDS_UNIT_MONTH) + "|3", DateLabel(2, IDS_UNIT_MONTH) + "|4", "T|7"}));
  // The three dates lie in the same year, so one group counts 3 rows.
  auto years = Group(t.get(), {"d"}, {kGroupByYear}, {"n"}, {"COUNT"});
  EXPECT_EQ(Rows(*years), (Lines{DateLabel(1, IDS_UNIT_YEAR) + "|3", "T|3"}));

  // Saturday 2024-03-09, Sunday 03-10, Saturday 03-16: a week starts on Sunday.
  auto w = MakeTable(
      "W", {{"d", kFieldDateTime}, {"n", kFieldDouble}},
      {{Date(2024, 3, 9).c_str(), "1"}, {Date(2024, 3, 10).c_str(), "2"}, {Date(2024, 3, 16).c_str(), "4"}});
  // The first Saturday closes a week alone with 1; the Sunday opens the next week, which runs to
  // the second Saturday: 2 + 4 = 6.
  auto weeks = Group(w.get(), {"d"}, {kGroupByWeek}, {"n"}, {"SUM"});
  EXPECT_EQ(Rows(*weeks),
            (Lines{DateLabel(1, IDS_UNIT_WEEK) + "|1", DateLabel(2, IDS_UNIT_WEEK) + "|6", "T|7"}));
}

TEST(GroupStat, DateModesCountOnlyWithOneEntryPerGroupField) {
  auto t = MakeTable(
      "T", {{"d", kFieldDateTime}, {"n", kFieldDouble}},
      {{Date(2024, 1, 5).c_str(), "1"}, {Date(2024, 1, 5).c_str(), "2"}, {Date(2024, 1, 20).c_str(), "4"}});
  // Two modes for one group field do not pair up, so neither is applied. By month the three dates
  // would form one group of 7; by exact date the two rows of January 5 give 1 + 2 = 3 and January
  // 20 gives 4.
  auto r = Group(t.get(), {"d"}, {kGroupByMonth, kGroupByYear}, {"n"}, {"SUM"});
  ASSERT_TRUE(r);
  // No date mode: exact dates, labelled by the caption and the date's display text.
  const Lines rows = Rows(*r);
  // Asserted because the checks below index rows 0 and 1. The middle of a label depends on how the
  // date is displayed, so only the caption and the closing value are compared.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, 2), "S:");
  EXPECT_EQ(rows[0].substr(rows[0].size() - 2), "|3");
  EXPECT_EQ(rows[1].substr(rows[1].size() - 2), "|4");
}

TEST(GroupStat, CustomSortOrderGroupsTextsMissingFromItsList) {
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}}, {{"p", "1"}, {"q", "2"}, {"hi", "4"}});
  // With this list set, group breaks compare positions in it instead of the texts. p and q are
  // both missing from it and therefore count as equal: they merge to 1 + 2 = 3 under the text of
  // their last row, q. hi has a position of its own and starts a new group.
  t->FindField("g")->m_customSortOrder = {"hi", "lo"};
  auto r = Group(t.get(), {"g"}, {}, {"n"}, {"SUM"});
  ASSERT_TRUE(r);
  EXPECT_EQ(Rows(*r), (Lines{"S:q|3", "S:hi|4", "T|7"})) << "p and q share position 999";
}

TEST(GroupStat, SortsTheSourceByAllGroupFields) {
  // Sorting field b only within runs of equal a, then c within runs of equal b, would
  // let the run b=x (spanning a=1 and a=2) mix the two a groups.
  auto t = MakeTable("T", {{"a", kFieldText}, {"b", kFieldText}, {"n", kFieldDouble}},
                     {{"2", "x", "1"}, {"1", "y", "2"}, {"1", "x", "4"}, {"2", "x", "8"}});
  // Orders by a, then by b. The two 2|x rows tie and keep their order, 1 before 8, and form one
  // group of 9.
  auto up = Group(t.get(), {"a", "b"}, {}, {"n"}, {"SUM"}, 1);
  ASSERT_TRUE(up);
  EXPECT_EQ(Rows(*t), (Lines{"1|x|4", "1|y|2", "2|x|1", "2|x|8"})) << "the source is sorted in place, stably";
  EXPECT_EQ(Rows(*up), (Lines{"1|S:x|4", "1|S:y|2", "S:1||6", "2|S:x|9", "S:2||9", "T||15"}));
  // Sorts the order that the first call left behind, so these two calls depend on their sequence.
  // Ties on a keep 1|x|4 ahead of 1|y|2; sorted from the rows as first made, 1|y|2 would come
  // first.
  auto down = Group(t.get(), {"a"}, {}, {"n"}, {"SUM"}, 0);
  EXPECT_EQ(Rows(*t), (Lines{"2|x|1", "2|x|8", "1|x|4", "1|y|2"}));
  EXPECT_EQ(Rows(*down), (Lines{"S:2|9", "S:1|6", "T|15"}));
}

TEST(GroupStat, StatisticsNamedLikeAGroupFieldShareItsColumn) {
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}}, {{"x", "1"}});
  // g is both the group field and a statistic. It adds no second column, and its label is not
  // overwritten by a sum.
  auto r = Group(t.get(), {"g"}, {}, {"g", "n"}, {"SUM", "SUM"});
  ASSERT_TRUE(r);
  EXPECT_EQ(Header(*r), "g|n");
  EXPECT_EQ(Rows(*r), (Lines{"S:x|1", "T|1"}));
}

TEST(GroupStat, RefusesMissingArguments) {
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}}, {{"x", "1"}});
  // Has the same fields as t, so the lack of rows alone accounts for the refusal.
  auto empty = MakeTable("E", {{"g", kFieldText}, {"n", kFieldDouble}}, {});
  EXPECT_FALSE(Group(empty.get(), {"g"}, {}, {"n"}, {"SUM"})) << "no rows";
  EXPECT_FALSE(Group(t.get(), {}, {}, {"n"}, {"SUM"}));
  EXPECT_FALSE(Group(t.get(), {"g"}, {}, {}, {}));
  EXPECT_FALSE(Group(t.get(), {"g"}, {}, {"n"}, {"SUM", "MAX"})) << "kinds do not pair with fields";
  EXPECT_FALSE(Group(t.get(), {"nope"}, {}, {"n"}, {"SUM"}));
  CStringArray g{"g"}, s{"n"}, k{"SUM"};
  // Calls the builder directly because Group cannot pass a null mode array. Null is refused, while
  // the empty array that Group passes elsewhere is accepted.
  EXPECT_FALSE(BuildGroupStatTable(t.get(), &g, nullptr, &s, &k, "S", "T", -1));
}

TEST(Pivot, SumsEveryPairOfValues) {
  auto t = MakeTable("T", {{"r", kFieldText}, {"c", kFieldText}, {"v", kFieldDouble}, {"other", kFieldText}},
                     {{"A", "x", "1", ""},
                      {"B", "y", "5", ""},
                      {"A", "x", "2", ""},
                      {"b", "X", "0.1", ""},
                      {"", "x", "100", ""},
                      {"A", "", "100", ""},
                      {"b", "y", "0.2", ""}});
  // The two values of 100 would stand out if their rows were taken in. A with x is 1 + 2 = 3, and
  // b with y is 5 + 0.2 = 5.2. A and y never meet in a row, so that cell stays empty and is not 0.
  auto p = BuildPivotTable(t.get(), "r", "c", "v");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetName(), "T" + LoadResString(IDS_PIVOT_TABLE_SUFFIX));
  // Letter case does not separate values: "b"/"B" is one row, named by its pair with
  // the smallest column ("b","X"), and "x"/"X" one column, named by its first text.
  // Rows with an empty row or column value take no part.
  EXPECT_EQ(Header(*p), "r|x|y");
  EXPECT_EQ(Rows(*p), (Lines{"A|3|", "b|0.1|5.2"}));
  EXPECT_EQ(t->GetFieldCount(), 4) << "the source is not changed";
}

// A logical column field names its columns as it shows its values, and a cell never set
// is 否, not an empty value: its rows are summed in the 否 column.
TEST(Pivot, ALogicalColumnFieldHasAColumnForEachValue) {
  auto t = MakeTable("T", {{"r", kFieldText}, {"paid", kFieldLogical}, {"v", kFieldDouble}},
                     {{"a", "", "820.4"}, {"a", "1", "100"}, {"b", "0", "50"}, {"b", "", "5"}});
  // Row b adds the 50 of its "0" cell and the 5 of its unset cell to 55, and its other column
  // stays blank because no row of b is set to 1.
  auto p = BuildPivotTable(t.get(), "r", "paid", "v");
  ASSERT_TRUE(p);
  const std::string yes = LoadResString(34324).str(), no = LoadResString(34325).str();
  EXPECT_EQ(Header(*p), "r|" + no + "|" + yes);
  EXPECT_EQ(Rows(*p), (Lines{"a|820.4|100", "b|55|"}));
  // The field's own value list now names the columns in place of the two resource strings.
  t->FindField("paid")->m_valueList = {"Paid", "Open"};
  auto named = BuildPivotTable(t.get(), "r", "paid", "v");
  ASSERT_TRUE(named);
  EXPECT_EQ(Header(*named), "r|Open|Paid");
}

TEST(Pivot, OrdersColumnsAndRowsByValue) {
  // Text order would put "10" before "9", and the source also starts with 10, so only a numeric
  // comparison puts 9 first on both axes.
  auto t = MakeTable("T", {{"r", kFieldDouble}, {"c", kFieldDouble}, {"v", kFieldDouble}},
                     {{"10", "10", "1"}, {"9", "9", "2"}, {"10", "9", "4"}});
  auto p = BuildPivotTable(t.get(), "r", "c", "v");
  ASSERT_TRUE(p);
  EXPECT_EQ(Header(*p), "r|9|10") << "numbers in numeric order, not text order";
  EXPECT_EQ(Rows(*p), (Lines{"9|2|", "10|4|1"}));
}

TEST(Pivot, ManyDistinctPairsSumAsFewDo) {
  // 300 row values by 300 column values, each pair in one row (and one pair twice): far
  // more possible pairs than rows.
  auto t = MakeTable("T", {{"r", kFieldText}, {"c", kFieldText}, {"v", kFieldDouble}}, {});
  char r[16], c[16];
  // Index 300 is one extra row that repeats pair 5 with 0.25.
  for (int i = 0; i <= 300; ++i) {
    const int k = i < 300 ? i : 5;
    std::snprintf(r, sizeof r, "r%03d", k);
    // 7 and 300 share no factor, so k * 7 % 300 reaches each column exactly once; k = 5 lands on
    // C035. The zero padding makes text order equal numeric order, which lets the checks below
    // find row k and column k * 7 % 300 + 1 by index.
    std::snprintf(c, sizeof c, "C%03d", k * 7 % 300);
    t->AppendRow(-1);
    t->GetField(0)->SetCellText(i, r);
    t->GetField(1)->SetCellText(i, c);
    t->GetField(2)->SetCellText(i, i < 300 ? std::to_string(k).c_str() : "0.25");
  }
  auto p = BuildPivotTable(t.get(), "r", "c", "v");
  ASSERT_TRUE(p);
  ASSERT_EQ(p->GetFieldCount(), 301);
  ASSERT_EQ(p->GetRowCount(FALSE), 300);
  for (int k = 0; k < 300; ++k) {
    std::snprintf(r, sizeof r, "r%03d", k);
    std::snprintf(c, sizeof c, "C%03d", k * 7 % 300);
    EXPECT_EQ(p->GetField(0)->m_cellTexts[static_cast<std::size_t>(k)], r);
    EXPECT_EQ(p->GetField(k * 7 % 300 + 1)->GetName(), c);
    // A row may have just one filled cell, since its other pairs never occur. For k = 0 the sum is
    // 0, and that must still be a filled cell.
    int filled = 0;
    for (int f = 1; f <= 300; ++f) filled += p->GetField(f)->m_cellTexts.IsEmpty(static_cast<std::size_t>(k)) ? 0 : 1;
    EXPECT_EQ(filled, 1) << r;
    // Pair 5 occurs twice, so its cell holds 5 + 0.25 = 5.25.
    EXPECT_EQ(p->GetField(k * 7 % 300 + 1)->m_cellTexts[static_cast<std::size_t>(k)],
              k == 5 ? "5.25" : std::to_string(k).c_str());
  }
}

TEST(Pivot, RefusesWhatItCannotSum) {
  // The table has no rows, which a pivot accepts, unlike group statistics: the last call returns a
  // table with just the row field. The calls before it are therefore refused for their arguments.
  auto t =
      MakeTable("T", {{"r", kFieldText}, {"c", kFieldText}, {"i", kFieldInteger}, {"v", kFieldDouble}}, {});
  EXPECT_FALSE(BuildPivotTable(t.get(), "r", "c", "i")) << "an integer value field";
  EXPECT_FALSE(BuildPivotTable(t.get(), "", "c", "v"));
  EXPECT_FALSE(BuildPivotTable(t.get(), "nope", "c", "v"));
  EXPECT_FALSE(BuildPivotTable(nullptr, "r", "c", "v"));
  auto empty = BuildPivotTable(t.get(), "r", "c", "v");
  ASSERT_TRUE(empty);
  EXPECT_EQ(Header(*empty), "r");
}

TEST(Pivot, IsTheFormulaEnginesCrossTable) {
  auto t = MakeTable("T", {{"r", kFieldText}, {"c", kFieldText}, {"v", kFieldDouble}}, {{"A", "x", "1"}});
  // Enters through the formula side's call instead of the builder and expects the same kind of
  // table.
  auto p = CallBuildPivotTable(t.get(), "r", "c", "v");
  ASSERT_TRUE(p);
  EXPECT_EQ(Rows(*p), (Lines{"A|1"}));
}

TEST(GroupStat, ProgressHearsTheRowsAndMayStopTheRun) {
  constexpr int kRows = 40000;
  auto t = MakeTable("T", {{"g", kFieldText}, {"n", kFieldDouble}}, {});
  t->GrowRows(kRows, 0);
  for (int r = 0; r < kRows; ++r) {
    // A new group starts at each hundredth row, which makes 400 groups.
    t->SetCellText("g", r, FormatString("g%d", r / 100), 0);
    t->SetCellDouble("n", r, 1, 0);
  }
  CStringArray groups{"g"}, stats{"n"}, kinds{"SUM"};
  // Empty but not null, since a null mode array would be refused.
  std::vector<UINT> modes;
  std::vector<std::uint64_t> heard;
  // Returning true lets the run go on.
  OpsProgress listen = [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, static_cast<std::uint64_t>(kRows));
    heard.push_back(done);
    return true;
  };
  auto whole = BuildGroupStatTable(t.get(), &groups, &modes, &stats, &kinds, "S:", "T", -1, listen);
  ASSERT_TRUE(whole);
  // Progress is reported at steps of 16384 rows, starting with 0. The next step, 49152, lies past
  // the 40000 rows, and no closing call reports the total.
  EXPECT_EQ(heard, (std::vector<std::uint64_t>{0, 16384, 32768}));
  EXPECT_EQ(Rows(*whole), Rows(*Group(t.get(), {"g"}, {}, {"n"}, {"SUM"}))) << "the same table as without";

  struct Case {
    std::uint64_t stopAt;
    const char* what;
  } cases[] = {{0, "before anything is read"}, {16384, "while the groups are read"}};
  for (const Case& c : cases) {
    // Returns false once done reaches stopAt: with 0 the first call already stops the run, with
    // 16384 the call at 0 passes and the second one stops it. A stopped run returns null, not a
    // partial table.
    OpsProgress stop = [&](std::uint64_t done, std::uint64_t) { return done < c.stopAt; };
    EXPECT_FALSE(BuildGroupStatTable(t.get(), &groups, &modes, &stats, &kinds, "S:", "T", -1, stop)) << c.what;
  }
}
