// Union, intersection, difference, projection, Cartesian product and natural join on
// small tables that show their equality rules.

#include "tabletools/ops/table_algebra.h"

#include <gtest/gtest.h>

#include "model/cell.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/ops/tests/engine_fixture.h"

using engine_test::Header;
using engine_test::Lines;
using engine_test::MakeTable;
using engine_test::Rows;

TEST(CommonFields, SortsNamesBySameOrOtherTypeAndAppends) {
  auto a = MakeTable("A", {{"id", kFieldText}, {"n", kFieldDouble}, {"only", kFieldText}}, {});
  // B holds n as a long and A as a double, so the name lands in the other list although both are
  // numbers.
  auto b = MakeTable("B", {{"n", kFieldLong}, {"id", kFieldText}}, {});
  CStringArray same{"kept"}, other;
  EXPECT_TRUE(GetCommonFields(a.get(), b.get(), &same, &other));
  EXPECT_EQ(same, (CStringArray{"kept", "id"}));
  EXPECT_EQ(other, (CStringArray{"n"}));
  // The flag reports a shared name of the same type. Both lists may be null when only the flag is
  // wanted.
  auto c = MakeTable("C", {{"n", kFieldText}}, {});
  EXPECT_FALSE(GetCommonFields(a.get(), c.get(), nullptr, nullptr)) << "a name of another type only";
  EXPECT_FALSE(GetCommonFields(a.get(), nullptr, nullptr, nullptr));
}

TEST(Union, DropsDuplicatesIgnoringCaseAndKeepsFirstOccurrences) {
  auto a = MakeTable("A", {{"name", kFieldText}, {"n", kFieldDouble}},
                     {{"x", "1"}, {"y", "2"}, {"X", "1"}, {"y", "2"}});
  // Were the formula still in force, the union would show 10 and 20 in n. It shows the stored 1
  // and 2.
  a->FindField("n")->SetFormula("[n]*10");
  // Fields are paired by name, so n standing first here makes no difference. A's rows get an empty
  // cell for extra.
  auto b = MakeTable("B", {{"n", kFieldDouble}, {"name", kFieldText}, {"extra", kFieldText}},
                     {{"3", "z", ""}, {"1", "x", ""}, {"1", "x", "e"}});
  auto u = UnionTables(a.get(), b.get());
  ASSERT_TRUE(u);
  EXPECT_EQ(u->GetName(), "AUB");
  EXPECT_EQ(Header(*u), "name|n|extra");
  EXPECT_TRUE(u->FindField("n")->GetFormula().IsEmpty()) << "formulas are removed";
  // A's rows keep their stored texts; "X" repeats "x"; B's "x,1" repeats A's first row
  // but "x,1,e" differs in the added field.
  EXPECT_EQ(Rows(*u), (Lines{"x|1|", "y|2|", "z|3|", "x|1|e"}));
}

TEST(Union, NeedsACommonNameAndHandlesOtherTypesAndItself) {
  // Equal rows within A alone are reduced too, so one "a|1" is left whatever B brings.
  auto a = MakeTable("A", {{"k", kFieldText}, {"v", kFieldDouble}}, {{"a", "1"}, {"a", "1"}});
  auto b = MakeTable("B", {{"v", kFieldText}}, {{"text"}});
  auto u = UnionTables(a.get(), b.get());
  ASSERT_TRUE(u) << "names decide, not types";
  // B's only field has another type than A's: its text goes nowhere, and with nothing
  // written its row never comes into being.
  EXPECT_EQ(Rows(*u), (Lines{"a|1"}));
  // No shared name gives no table, unlike the shared name of another type above.
  auto c = MakeTable("C", {{"other", kFieldText}}, {{"q"}});
  EXPECT_FALSE(UnionTables(a.get(), c.get()));
  EXPECT_FALSE(UnionTables(nullptr, a.get()));
  // The same object may serve as both operands, which leaves its distinct rows.
  auto self = UnionTables(a.get(), a.get());
  ASSERT_TRUE(self);
  EXPECT_EQ(Rows(*self), (Lines{"a|1"}));
}

TEST(Intersection, ComparesExactlyAndByName) {
  // Against B's (x, 1) and (y, 2), rows 0, 2 and 3 stay. "X" differs from "x" here, though a union
  // would treat them as equal, and 1.5 is not 1.
  auto a = MakeTable("A", {{"k", kFieldText}, {"v", kFieldDouble}},
                     {{"x", "1"}, {"X", "1"}, {"y", "2"}, {"x", "1"}, {"x", "1.5"}});
  // A width other than the default, so that a field definition copied whole would show up below.
  a->FindField("v")->m_columnWidth = 300;
  // The same fields in another order; "1.0" reads as the number 1.
  auto b = MakeTable("B", {{"v", kFieldDouble}, {"k", kFieldText}}, {{"1.0", "x"}, {"2", "y"}, {"2", "y"}});
  auto n = IntersectTables(a.get(), b.get());
  ASSERT_TRUE(n);
  EXPECT_EQ(n->GetName(), "AnB");
  EXPECT_EQ(Header(*n), "k|v");
  EXPECT_EQ(n->FindField("v")->m_columnWidth, -1) << "only name and type are carried";
  EXPECT_EQ(Rows(*n), (Lines{"x|1", "y|2", "x|1"})) << "a repeated row of A is taken each time";
}

TEST(Intersection, RefusesOtherStructures) {
  auto a = MakeTable("A", {{"k", kFieldText}, {"v", kFieldDouble}}, {{"x", "1"}});
  const struct {
    const char* what;
    // The array owns the tables, which live until the loop is done.
    std::unique_ptr<COTableDef> b;
  } cases[] = {
      {"another type", MakeTable("B", {{"k", kFieldText}, {"v", kFieldLong}}, {{"x", "1"}})},
      {"another name", MakeTable("B", {{"k", kFieldText}, {"w", kFieldDouble}}, {{"x", "1"}})},
      {"a field more", MakeTable("B", {{"k", kFieldText}, {"v", kFieldDouble}, {"z", kFieldText}}, {})},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(IntersectTables(a.get(), c.b.get())) << c.what;
    EXPECT_FALSE(SubtractTables(a.get(), c.b.get())) << c.what;
  }
  // An empty partner with the right fields is no refusal: the result is a table without rows, not
  // null. Field order plays no part in the structure check.
  auto empty = MakeTable("E", {{"v", kFieldDouble}, {"k", kFieldText}}, {});
  auto n = IntersectTables(a.get(), empty.get());
  ASSERT_TRUE(n);
  EXPECT_TRUE(Rows(*n).empty());
}

TEST(Difference, KeepsFormulasAndOrderAndComparesExactly) {
  auto a = MakeTable("A", {{"k", kFieldText}, {"v", kFieldDouble}, {"w", kFieldText}},
                     {{"x", "1"}, {"X", "1"}, {"y", "2"}, {"x", "1"}, {"", ""}});
  // Gives w the value of k when computed, so rows 0 and 3 become (x, 1, x) and match B's row. With
  // the stored empty w they would both stay.
  a->FindField("w")->SetFormula("[k]");
  auto b = MakeTable("B", {{"k", kFieldText}, {"v", kFieldDouble}, {"w", kFieldText}}, {{"x", "1", "x"}});
  auto d = SubtractTables(a.get(), b.get());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetName(), "A-B");
  EXPECT_EQ(d->FindField("w")->GetFormula(), "[k]");
  // The copy's formula column is computed for the comparison (and keeps its results);
  // every row equal to B's goes, letter case counts.
  EXPECT_EQ(Rows(*d), (Lines{"X|1|X", "y|2|y", "||"}));
}

TEST(RowEquality, PicturesAndSubTablesAlwaysEqualEmptyCellsOnlyEmpty) {
  auto a = MakeTable("A", {{"pic", kFieldBinary}, {"sub", kFieldSubTable}, {"t", kFieldText}},
                     {{"", "", ""}, {"", "", "a"}});
  auto b =
      MakeTable("B", {{"t", kFieldText}, {"pic", kFieldBinary}, {"sub", kFieldSubTable}}, {{"", "", ""}});
  // The inner tables differ in their fields and row count, yet row 0 still equals B's row 0, where
  // picture and text are empty on both sides.
  a->FindField("sub")->SetSubTable(0, MakeTable("inner", {{"q", kFieldText}}, {{"1"}}));
  b->FindField("sub")->SetSubTable(0, MakeTable("other", {{"r", kFieldDouble}}, {}));
  EXPECT_TRUE(AreRowsEqual(a.get(), 0, b.get(), 0)) << "sub-tables are never compared";
  EXPECT_FALSE(AreRowsEqual(a.get(), 1, b.get(), 0));
  // A has rows 0 and 1 only. An index beyond either end of the range gives false.
  EXPECT_FALSE(AreRowsEqual(a.get(), 2, b.get(), 0)) << "row out of range";
  EXPECT_FALSE(AreRowsEqual(a.get(), -1, b.get(), 0));
  auto zero = MakeTable("Z", {{"t", kFieldDouble}}, {{"0"}, {""}});
  EXPECT_FALSE(AreRowsEqual(zero.get(), 0, zero.get(), 1)) << "an empty number is not 0";
}

TEST(Projection, TakesListedFieldsAndDropsUnknownNames) {
  auto t = MakeTable("T", {{"a", kFieldText}, {"b", kFieldDouble}, {"c", kFieldText}},
                     {{"1", "2", "3"}, {"1", "2", "3"}});
  // One name is unknown and one is listed twice. Only the unknown one is taken off the caller's
  // list, while the result has a single c, placed where it is first named.
  CStringArray fields{"c", "nope", "a", "c"};
  auto p = ProjectTable(t.get(), &fields);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetName(), FormatString(LoadResString(IDS_PROJECTION_TABLE_NAME).GetString(), "T"));
  EXPECT_EQ(fields, (CStringArray{"c", "a", "c"})) << "the caller's list loses the unknown name";
  EXPECT_EQ(Header(*p), "c|a");
  EXPECT_EQ(Rows(*p), (Lines{"3|1", "3|1"})) << "duplicates stay";
  // A null list stands for every field, whereas a list left empty once its unknown names are gone
  // gives no table.
  auto all = ProjectTable(t.get(), nullptr);
  ASSERT_TRUE(all);
  EXPECT_EQ(Header(*all), "a|b|c");
  CStringArray unknown{"x", "y"};
  EXPECT_FALSE(ProjectTable(t.get(), &unknown));
  EXPECT_TRUE(unknown.empty());
}

TEST(Cartesian, PairsEveryRowAndRenamesSharedFields) {
  auto a = MakeTable("A", {{"id", kFieldText}, {"n", kFieldDouble}}, {{"a1", "1"}, {"a2", "2"}, {"a3", "3"}});
  auto b = MakeTable("B", {{"id", kFieldText}, {"n", kFieldText}},
                     {{"b1", "x"}, {"b2", "y"}, {"b3", "z"}, {"b4", "w"}});
  auto p = CartesianTables(a.get(), b.get());
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->GetName().IsEmpty());
  // "id" has the same type in both: B's is renamed; "n" differs: it shares A's column and
  // B's texts do not fit it.
  EXPECT_EQ(Header(*p), "id|n|B.id");
  // Rows run through B for each row of A, so the pair (i, j) sits at 4 * i + j: index 4 is (1, 0)
  // and index 11 is (2, 3).
  const Lines rows = Rows(*p);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0], "a1|1|b1");
  EXPECT_EQ(rows[1], "a1|1|b2");
  EXPECT_EQ(rows[4], "a2|2|b1");
  EXPECT_EQ(rows[11], "a3|3|b4");
}

TEST(Cartesian, RefusesAProductTooLargeToHold) {
  auto a = MakeTable("A", {{"x", kFieldText}}, {});
  auto b = MakeTable("B", {{"y", kFieldText}}, {});
  // 20000 by 20000 rows would make 400 million pairs. The rows are left empty, since their number
  // alone is enough for the refusal.
  for (int i = 0; i < 20000; ++i) a->AppendRow(-1), b->AppendRow(-1);
  EXPECT_TRUE(IsCartesianTooLarge(a.get(), b.get()));
  EXPECT_FALSE(CartesianTables(a.get(), b.get()));
  EXPECT_FALSE(CartesianTables(a.get(), nullptr));
}

TEST(NaturalJoin, FillsFirstPartnersAndAppendsTheRest) {
  engine_test::Database db;
  // The join writes into A, so the caller's table is the result. k1 occurs twice here, which is
  // allowed in A but not in B.
  COTableDef* a = db.Add(MakeTable("A", {{"id", kFieldText}, {"qty", kFieldDouble}, {"code", kFieldText}},
                                   {{"k1", "1", "c"}, {"k2", "2", "c"}, {"k1", "3", "c"}}));
  // k2 is B's last row but pairs with A's second: partners are found by key, not by position.
  auto b = MakeTable("B", {{"id", kFieldText}, {"price", kFieldDouble}, {"code", kFieldLong}},
                     {{"k1", "9.5", "7"}, {"k3", "4", "8"}, {"k2", "1", "9"}});
  ASSERT_TRUE(NaturalJoinTables(a, b.get(), "id"));
  // B's "code" is of another type: it joins as "B.code". The second k1 finds B's row
  // already used; k3 has no partner and is appended with every field of B.
  EXPECT_EQ(Header(*a), "id|qty|code|price|B.code");
  EXPECT_EQ(Rows(*a), (Lines{"k1|1|c|9.5|7", "k2|2|c|1|9", "k1|3|c||", "k3|||4|8"}));
}

TEST(NaturalJoin, RefusesWithoutAUsableKey) {
  auto a = MakeTable("A", {{"id", kFieldText}, {"x", kFieldText}}, {{"k1", "1"}});
  const struct {
    const char* what;
    std::unique_ptr<COTableDef> b;
    const char* key;
  } cases[] = {
      {"repeated key in B",
       MakeTable("B", {{"id", kFieldText}, {"p", kFieldText}}, {{"k1", "1"}, {"k1", "2"}}), "id"},
      {"no same-type common field", MakeTable("B", {{"id", kFieldLong}}, {{"1"}}), "id"},
      {"key missing from A", MakeTable("B", {{"id", kFieldText}, {"p", kFieldText}}, {{"k1", "1"}}), "p"},
      {"key missing from B", MakeTable("B", {{"id", kFieldText}}, {{"k1"}}), "x"},
  };
  // The cases share one A, so a refusal has to come before any field is added, or the next case
  // would start from a changed table.
  for (const auto& c : cases) {
    EXPECT_FALSE(NaturalJoinTables(a.get(), c.b.get(), c.key)) << c.what;
    EXPECT_EQ(Header(*a), "id|x") << c.what;
  }
}
