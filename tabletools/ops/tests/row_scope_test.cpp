// Row scopes (extraction, deletion, formula fill) and merging sub-tables.

#include <gtest/gtest.h>

#include "model/number_text.h"
#include "tabletools/ops/condition_rows.h"
#include "tabletools/ops/merge_sub_tables.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/ops/tests/engine_fixture.h"

using engine_test::Header;
using engine_test::Lines;
using engine_test::MakeTable;
using engine_test::Rows;

namespace {

// Rows a..e with n = 1..5; row 1 hidden by a filter.
std::unique_ptr<COTableDef> Five() {
  auto t = MakeTable("T", {{"k", kFieldText}, {"n", kFieldDouble}, {"m", kFieldText}},
                     {{"a", "1", "x"}, {"b", "2", "x"}, {"c", "3", "y"}, {"d", "4", "y"}, {"e", "5", "z"}});
  // Only the row's info is marked; the cells "b|2|x" stay in the table. Tests that count or list
  // rows depend on this one being hidden.
  t->GetRowInfo(1)->m_filteredOut = 1;
  return t;
}

}  // namespace

TEST(ExtractRows, AllRowsWithOrWithoutHiddenOnes) {
  auto t = Five();
  auto shown = ExtractTableRows(t.get(), kScopeAllRows, FALSE, "", nullptr, nullptr);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->GetName(), "T");
  EXPECT_EQ(Rows(*shown), (Lines{"a|1|x", "c|3|y", "d|4|y", "e|5|z"}));
  // The row infos must shrink along with the rows: four shown rows, four infos.
  EXPECT_EQ(shown->m_rowInfos.size(), 4u);
  auto all = ExtractTableRows(t.get(), kScopeAllRows, TRUE, "", nullptr, nullptr);
  EXPECT_EQ(Rows(*all), Rows(*t));
  auto structure = ExtractTableRows(t.get(), kScopeStructure, FALSE, "", nullptr, nullptr);
  ASSERT_TRUE(structure);
  EXPECT_EQ(Header(*structure), "k|n|m");
  // Unlike the extraction of all rows, which keeps the name "T", a structure alone comes back
  // unnamed.
  EXPECT_TRUE(structure->GetName().IsEmpty());
  EXPECT_TRUE(Rows(*structure).empty());
}

TEST(ExtractRows, ListedRowsByPosition) {
  auto t = Five();
  // 9 is past the end: an empty row when a later entry follows, nothing when last.
  std::vector<UINT> rows{3, 9, 0, 9};
  auto r = ExtractTableRows(t.get(), kScopeListedRows, FALSE, "", &rows, nullptr);
  ASSERT_TRUE(r);
  EXPECT_EQ(Rows(*r), (Lines{"d|4|y", "||", "a|1|x"}));
  // Without a list this scope gives no table at all, not an empty one.
  EXPECT_FALSE(ExtractTableRows(t.get(), kScopeListedRows, FALSE, "", nullptr, nullptr));
}

TEST(ExtractRows, ConditionRowsTakeOnlyExactlyOne) {
  auto t = Five();
  const struct {
    const char* condition;
    BOOL hidden;
    Lines rows;
  } cases[] = {
      {"[n]>2", FALSE, {"c|3|y", "d|4|y", "e|5|z"}},
      {"[n]<3", FALSE, {"a|1|x"}},
      {"[n]<3", TRUE, {"a|1|x", "b|2|x"}},
      {"[n]", FALSE, {"a|1|x"}},  // 2, 3 ... are not 1
      {"[k]", FALSE, {}},         // a text never holds
      {"[n]>(", FALSE, {}},       // does not parse
  };
  for (const auto& c : cases) {
    // The assert below holds for each case: a condition that matches nothing or does not parse
    // still gives a table, just without rows. Only the empty condition after the loop gives null.
    auto r = ExtractTableRows(t.get(), kScopeConditionRows, c.hidden, c.condition, nullptr, nullptr);
    ASSERT_TRUE(r) << c.condition;
    EXPECT_EQ(Rows(*r), c.rows) << c.condition;
  }
  EXPECT_FALSE(ExtractTableRows(t.get(), kScopeConditionRows, FALSE, "", nullptr, nullptr));
}

TEST(ExtractRows, SummaryRowsAsDataRows) {
  // 汇总类型 (34054) in CP936.
  const CString kind = "\xBB\xE3\xD7\xDC\xC0\xE0\xD0\xCD";
  auto t = Five();
  // The filled-in formula makes the final check meaningful: the extracted "n" must hold plain
  // values with no formula behind it.
  t->FindField("n")->SetFormula("[n]");  // column formulas do not come along
  auto sums = std::make_unique<CCollectRow>(nullptr);
  sums->m_caption = "total";
  sums->SetStatistic("n");
  sums->SetStatistic("k");
  auto counts = std::make_unique<CCollectRow>(nullptr);
  // The second summary row differs from the first in this key, and its statistic on "n" then reads
  // 4, one for each shown row, where the first gives 1+3+4+5 = 13.
  counts->m_rowKey = -6;
  counts->m_caption = "rows";
  counts->SetStatistic("n");
  t->AddSummaryRow(std::move(sums));
  t->AddSummaryRow(std::move(counts));
  auto r = ExtractTableRows(t.get(), kScopeSummaryRows, FALSE, "", nullptr, nullptr);
  ASSERT_TRUE(r);
  EXPECT_EQ(Header(*r), std::string(kind.str()) + "|k|n|m");
  // Hidden row b does not count; a text field takes the item's text, a number field the
  // number it reads as (0 for none).
  EXPECT_EQ(Rows(*r), (Lines{"total|0|13|", "rows||4|"}));
  EXPECT_TRUE(r->FindField("n")->GetFormula().IsEmpty());

  // The caption column that this scope puts in front is picked by its heading, like the table's
  // own fields.
  CStringArray fields{kind, "n"};
  auto narrowed = ExtractTableRows(t.get(), kScopeSummaryRows, FALSE, "", nullptr, &fields);
  ASSERT_TRUE(narrowed);
  EXPECT_EQ(Header(*narrowed), std::string(kind.str()) + "|n");
  // The source table is destroyed at the end of this statement, so the result must stand on its
  // own. A table without summary rows gives an empty table, not null.
  auto none = ExtractTableRows(Five().get(), kScopeSummaryRows, FALSE, "", nullptr, nullptr);
  ASSERT_TRUE(none);
  EXPECT_TRUE(Rows(*none).empty());
}

TEST(ExtractRows, FieldListKeepsNamedFieldsInTableOrder) {
  auto t = Five();
  // The list only selects: "m" before "k" still comes out as "k|m", and the unknown "nope" is
  // passed over.
  CStringArray fields{"m", "k", "nope"};
  auto r = ExtractTableRows(t.get(), kScopeStructure, FALSE, "", nullptr, &fields);
  ASSERT_TRUE(r);
  EXPECT_EQ(Header(*r), "k|m");
  // An empty list is refused, while a null list, as in the other tests, keeps all fields.
  CStringArray empty;
  EXPECT_FALSE(ExtractTableRows(t.get(), kScopeAllRows, FALSE, "", nullptr, &empty));
  EXPECT_FALSE(ExtractTableRows(t.get(), 5, FALSE, "", nullptr, nullptr));
  EXPECT_FALSE(ExtractTableRows(nullptr, kScopeAllRows, FALSE, "", nullptr, nullptr));
}

TEST(DeleteRows, ByScope) {
  const struct {
    const char* what;
    int scope;
    BOOL hidden;
    const char* condition;
    std::vector<UINT> rows;
    Lines left;
  } cases[] = {
      {"all", kScopeAllRows, FALSE, "", {}, {}},
      // From the last entry: row 1 (b) goes first, then row 3 of what is left (e).
      {"listed, one after the other", kScopeListedRows, FALSE, "", {3, 1}, {"a|1|x", "c|3|y", "d|4|y"}},
      {"listed, past the end",
       kScopeListedRows,
       FALSE,
       "",
       {7},
       {"a|1|x", "b|2|x", "c|3|y", "d|4|y", "e|5|z"}},
      {"condition", kScopeConditionRows, FALSE, "[n]<4", {}, {"b|2|x", "d|4|y", "e|5|z"}},
      {"condition with hidden rows", kScopeConditionRows, TRUE, "[n]<4", {}, {"d|4|y", "e|5|z"}},
      {"summary rows", kScopeSummaryRows, TRUE, "[n]<4", {}, {"a|1|x", "b|2|x", "c|3|y", "d|4|y", "e|5|z"}},
      {"structure", kScopeStructure, TRUE, "", {}, {"a|1|x", "b|2|x", "c|3|y", "d|4|y", "e|5|z"}},
      {"empty condition", kScopeConditionRows, TRUE, "", {}, {"a|1|x", "b|2|x", "c|3|y", "d|4|y", "e|5|z"}},
  };
  // Each case gets a fresh table because the deletion changes it in place. In the case
  // "condition", "[n]<4" holds for a, b and c, but b is hidden and stays unless hidden rows are
  // asked for.
  for (const auto& c : cases) {
    auto t = Five();
    DeleteRowsByScope(t.get(), c.scope, c.hidden, c.condition, &c.rows);
    EXPECT_EQ(Rows(*t), c.left) << c.what;
    // Row infos left behind would attach to the wrong rows, so their number is checked against the
    // rows that remain.
    EXPECT_EQ(t->m_rowInfos.size(), c.left.size()) << c.what;
  }
}

TEST(FillColumn, WritesTheFormulaInTheColumnsType) {
  auto t = MakeTable(
      "T", {{"text", kFieldText}, {"flag", kFieldLogical}, {"whole", kFieldInteger}, {"n", kFieldDouble}},
      {{"", "", "", "1"}, {"", "", "", "2"}, {"", "", "", "0"}});
  // The same kind of number lands differently by column type: text keeps "3.5", the logical column
  // turns 0.7 into 0, and the integer column cuts -2.9 towards zero to -2.
  FillColumnByFormula(t.get(), "text", kScopeAllRows, "3.5", FALSE, "", nullptr);
  FillColumnByFormula(t.get(), "flag", kScopeAllRows, "0.7", FALSE, "", nullptr);
  FillColumnByFormula(t.get(), "whole", kScopeAllRows, "-2.9", FALSE, "", nullptr);
  EXPECT_EQ(Rows(*t), (Lines{"3.5|0|-2|1", "3.5|0|-2|2", "3.5|0|-2|0"}));

  // The condition rows: the condition and the formula are evaluated on each row; a
  // formula that fails there (dividing by 0) leaves the cell alone.
  FillColumnByFormula(t.get(), "text", kScopeSummaryRows, "\"r\"+\"\"", FALSE, "[n]>0", nullptr);
  // Traced by row: 10/1 = 10, 10/2 = 5, and 10/0 fails, so the last row keeps its -2.
  FillColumnByFormula(t.get(), "whole", kScopeAllRows, "10/[n]", FALSE, "", nullptr);
  EXPECT_EQ(Rows(*t), (Lines{"r|0|10|1", "r|0|5|2", "3.5|0|-2|0"}));

  // Of these entries only row 2 is written: row 0 is hidden by the next line, and 8 is past the
  // end.
  std::vector<UINT> rows{2, 0, 8};
  t->GetRowInfo(0)->m_filteredOut = 1;
  FillColumnByFormula(t.get(), "n", kScopeListedRows, "7", FALSE, "", &rows);
  EXPECT_EQ(Rows(*t), (Lines{"r|0|10|1", "r|0|5|2", "3.5|0|-2|7"})) << "the hidden row is skipped";
  // The condition "1" would hold on every row, so the unchanged cells show that this scope itself
  // writes nothing here.
  FillColumnByFormula(t.get(), "n", kScopeConditionRows, "9", TRUE, "1", nullptr);
  FillColumnByFormula(t.get(), "n", kScopeAllRows, "", TRUE, "", nullptr);
  FillColumnByFormula(t.get(), "nope", kScopeAllRows, "9", TRUE, "", nullptr);
  EXPECT_EQ(Rows(*t)[2], "3.5|0|-2|7") << "scope 4, an empty formula and a missing column do nothing";
}

namespace {

// Orders with a sub-table column "lines"; each order's lines table as given.
std::unique_ptr<COTableDef> Orders() {
  auto t = MakeTable("Orders", {{"no", kFieldText}, {"lines", kFieldSubTable}, {"who", kFieldText}},
                     {{"o1", "", "ann"}, {"o2", "", "bob"}, {"o3", "", "cy"}, {"o4", "", "dan"}});
  COField* lines = t->FindField("lines");
  lines->SetSubTable(
      0, MakeTable("L1", {{"item", kFieldText}, {"qty", kFieldDouble}}, {{"pen", "2"}, {"ink", "1"}}));
  // The second order's lines lack "qty", have "note" and a "qty" of another type later.
  lines->SetSubTable(1, MakeTable("L2", {{"item", kFieldText}, {"note", kFieldText}}, {{"pad", "blue"}}));
  lines->SetSubTable(2, MakeTable("L3", {{"item", kFieldText}, {"qty", kFieldDouble}}, {}));
  // The fields stand in the other order than in the first table, so "cup" reaches the right column
  // only if fields are matched by name.
  lines->SetSubTable(3, MakeTable("L4", {{"qty", kFieldLong}, {"item", kFieldText}}, {{"5", "cup"}}));
  return t;
}

}  // namespace

TEST(MergeSubTables, AppendsEveryRowsSubTableWithItsOwnerValues) {
  auto t = Orders();
  // The owner columns follow this list, not the table: "who" comes before "no", though the table
  // has them the other way round. The repeated "no" adds no second column.
  CStringArray owners{"who", "no", "no"};
  // A range reaching past both ends is cut to the rows there are, here 0 to 3.
  auto m = MergeSubTables(t.get(), "lines", &owners, -1, 99);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->GetName().IsEmpty());
  EXPECT_EQ(Header(*m), "who|no|item|qty") << "owner fields first, each once; the first row's structure";
  // "note" exists only in a later sub-table and is dropped; a "qty" of another type
  // stays empty; the empty third sub-table adds nothing.
  EXPECT_EQ(Rows(*m), (Lines{"ann|o1|pen|2", "ann|o1|ink|1", "bob|o2|pad|", "dan|o4|cup|"}));
}

TEST(MergeSubTables, ACellHoldingNoTableAddsNoRows) {
  // The template takes the first table set without its rows; an empty cell adds none.
  auto t = MakeTable("Orders", {{"no", kFieldText}, {"lines", kFieldSubTable}},
                     {{"o1", ""}, {"o2", ""}, {"o3", ""}});
  COField* lines = t->FindField("lines");
  // Only the middle row gets a table, so the first row has none to take the structure from and the
  // field's template has to supply it.
  lines->SetSubTable(1, MakeTable("L", {{"item", kFieldText}}, {{"pen"}}));
  ASSERT_TRUE(lines->m_subTableTemplate);
  ASSERT_EQ(lines->m_subTableTemplate->GetRowCount(FALSE), 0);
  CStringArray owners{"no"};
  // A last row of -1 does not make the range empty: row 1 is still reached.
  auto m = MergeSubTables(t.get(), "lines", &owners, 0, -1);
  ASSERT_TRUE(m);
  EXPECT_EQ(Header(*m), "no|item") << "the template still gives the structure";
  EXPECT_EQ(Rows(*m), (Lines{"o2|pen"}));
}

TEST(MergeSubTables, RangesAndRefusals) {
  auto t = Orders();
  // The result is "pad|" and not "pad|blue": the structure is that of row 0, "item" and "qty",
  // even when the range starts at row 1. With null owners no owner columns are added.
  auto middle = MergeSubTables(t.get(), "lines", nullptr, 1, 1);
  ASSERT_TRUE(middle);
  EXPECT_EQ(Rows(*middle), (Lines{"pad|"}));
  // A range whose first row lies after its last gives a table with the structure and no rows,
  // unlike the refusals below, which give null.
  auto none = MergeSubTables(t.get(), "lines", nullptr, 3, 1);
  ASSERT_TRUE(none);
  EXPECT_EQ(Header(*none), "item|qty");
  EXPECT_TRUE(Rows(*none).empty());
  EXPECT_FALSE(MergeSubTables(t.get(), "who", nullptr, 0, 3)) << "not a sub-table field";
  EXPECT_FALSE(MergeSubTables(t.get(), "nope", nullptr, 0, 3));
  auto empty = MakeTable("E", {{"lines", kFieldSubTable}}, {});
  EXPECT_FALSE(MergeSubTables(empty.get(), "lines", nullptr, 0, 3)) << "no rows";
}

TEST(ConditionRows, MatchWhereTheConditionIsExactlyOneHiddenRowsIncluded) {
  auto t = Five();
  EXPECT_EQ(RowsWhereConditionHolds(t.get(), "[n]>2"), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(RowsWhereConditionHolds(t.get(), "[n]<3"), (std::vector<int>{0, 1})) << "hidden rows too";
  // The last argument limits the number of matches: rows 2, 3 and 4 fit, but only the first is
  // returned.
  EXPECT_EQ(RowsWhereConditionHolds(t.get(), "[n]>2", 1), std::vector<int>{2});
  // The value is 0, 1, 2, 3, 4 down the rows, so only row 1 gives exactly 1; other non-zero values
  // do not count as true.
  EXPECT_EQ(RowsWhereConditionHolds(t.get(), "[n]-1"), std::vector<int>{1}) << "exactly the number 1";
  // A missing field, an empty condition and a null table all end in an empty list.
  EXPECT_EQ(RowsWhereConditionHolds(t.get(), "[missing]>0"), std::vector<int>{});
  EXPECT_EQ(RowsWhereConditionHolds(t.get(), ""), std::vector<int>{});
  EXPECT_EQ(RowsWhereConditionHolds(nullptr, "1"), std::vector<int>{});
}
