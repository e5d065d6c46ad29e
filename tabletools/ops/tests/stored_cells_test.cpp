// Set operations, joins, projections and group statistics read and copy cells straight
// from the stored texts when no formula is involved, and cell by cell through typed
// values otherwise. Both ways must build the same tables. A cell formula under a name no field has sends
// an operation the typed way without changing any value.
#include <gtest/gtest.h>

#include <functional>

#include "tabletools/ops/group_stat_table.h"
#include "tabletools/ops/table_algebra.h"
#include "tabletools/ops/tests/engine_fixture.h"

namespace {

using engine_test::Column;
using engine_test::Lines;
using engine_test::MakeTable;
using engine_test::Rows;

// Every kind of value: texts differing only in case, numbers written as the program
// writes them and otherwise ("1.50", a text in a number column, out of range for the
// type, more decimals than a stored number keeps, large magnitudes), and empty cells.
const std::initializer_list<Column> kColumns = {
    {"Code", kFieldText},    {"Name", kFieldText},    {"Qty", kFieldLong},
    {"Price", kFieldDouble}, {"Day", kFieldDateTime}, {"Paid", kFieldLogical},
    {"Rate", kFieldFloat},   {"Small", kFieldByte},   {"Int", kFieldInteger}};

std::unique_ptr<COTableDef> TableA() {
  return MakeTable("A", kColumns,
                   {{"k1", "Bolt", "12", "1.5", "38418.5", "1", "0.1", "7", "3"},
                    {"k2", "nut", "1.50", "abc", "38418", "0", "2.5", "300", "-4"},
                    {"k3", "Washer", "2147483648", "-0", "", "2", "1e3", "-1", "2.9"},
                    {"k4", "", "", "7.0000001", "0.25", "", "", "", ""},
                    {"k5", "Gear", "-7", "123456789012.3", "45000.75", "1", "3.25", "255", "2147483647"},
                    {"k5", "Gear", "-7", "123456789012.3", "45000.75", "1", "3.25", "255", "2147483647"}});
}

std::unique_ptr<COTableDef> TableB() {
  return MakeTable("B", kColumns,
                   {{"k1", "BOLT", "12", "1.5", "38418.5", "1", "0.1", "7", "3"},
                    {"k2", "nut", "1.50", "abc", "38418", "0", "2.5", "300", "-4"},
                    {"k6", "Spring", "9", "0.000001", "1", "1", "1", "1", "1"},
                    {"k7", "spring", "9", "0.000001", "1", "1", "1", "1", "1"},
                    {"k4", "", "", "7.0000001", "0.25", "", "", "", ""}});
}

// Leaves every value alone but makes the tables' cells count as computed.
void AddIdleCellFormula(COTableDef* table) { table->GetRowInfo(0)->SetAttribute("nowhere", "1+1"); }

// The operation on fresh tables, once as they are and once with idle cell formulas.
void ExpectBothWaysAlike(const char* what,
                         const std::function<std::unique_ptr<COTableDef>(COTableDef*, COTableDef*)>& op) {
  auto a = TableA(), b = TableB();
  std::unique_ptr<COTableDef> stored = op(a.get(), b.get());
  auto c = TableA(), d = TableB();
  AddIdleCellFormula(c.get());
  AddIdleCellFormula(d.get());
  std::unique_ptr<COTableDef> typed = op(c.get(), d.get());
  ASSERT_TRUE(stored && typed) << what;
  EXPECT_EQ(engine_test::Header(*stored), engine_test::Header(*typed)) << what;
  EXPECT_EQ(Rows(*stored), Rows(*typed)) << what;
  EXPECT_FALSE(Rows(*stored).empty()) << what;
}

TEST(StoredCells, SetOperationsAndJoinsBuildTheSameTablesEitherWay) {
  ExpectBothWaysAlike("union", [](COTableDef* a, COTableDef* b) { return UnionTables(a, b); });
  ExpectBothWaysAlike("intersection", [](COTableDef* a, COTableDef* b) { return IntersectTables(a, b); });
  ExpectBothWaysAlike("difference", [](COTableDef* a, COTableDef* b) { return SubtractTables(a, b); });
  ExpectBothWaysAlike("projection", [](COTableDef* a, COTableDef*) {
    CStringArray names{"Price", "Code", "Rate", "Small", "nothing"};
    return ProjectTable(a, &names);
  });
  ExpectBothWaysAlike("natural join", [](COTableDef* a, COTableDef* b) {
    // b's other columns come in under new names, as a join on Code adds them.
    for (int i = 1; i < b->GetFieldCount(); ++i) b->GetField(i)->m_name = "B" + b->GetField(i)->m_name;
    EXPECT_TRUE(NaturalJoinTables(a, b, "Code"));
    return a->Clone();
  });
}

// The union finds b's duplicates before it copies b's rows when the copy keeps every
// cell as it is, and copies all of them first otherwise. Either way the rows that stay
// are those the typed way keeps; the expected lines pin the cases where comparing b's
// cells before the copy would be wrong.
TEST(StoredCells, UnionKeepsTheSameRowsWhetherItComparesBeforeOrAfterCopying) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<COTableDef>()> a, b;
    Lines expected;
  };
  const auto orders = [](const char* name, std::initializer_list<std::vector<const char*>> rows) {
    return MakeTable(name,
                     {{"Code", kFieldText},
                      {"Qty", kFieldLong},
                      {"Price", kFieldDouble},
                      {"Paid", kFieldLogical},
                      {"Small", kFieldByte},
                      {"Day", kFieldDateTime},
                      {"Note", kFieldMemo}},
                     rows);
  };
  const Case cases[] = {
      {"duplicates within a, within b and across, by case",
       [&] {
         return orders("A", {{"k1", "12", "1.5", "1", "7", "38418.5", "x"},
                             {"K1", "12", "1.5", "1", "7", "38418.5", "X"},
                             {"k2", "", "", "", "", "", ""},
                             {"k3", "-4", "0.25", "0", "255", "1", "y"}});
       },
       [&] {
         return orders("B", {{"k2", "", "", "", "", "", ""},
                             {"k4", "1", "2", "0", "0", "2", "z"},
                             {"k3", "-4", "0.25", "0", "255", "1", "Y"},
                             {"K4", "1", "2", "0", "0", "2", "Z"},
                             {"k5", "1", "2", "0", "0", "2", "z"},
                             {"k1", "12", "1.5", "1", "7", "38418.5", "x"}});
       },
       {"k1|12|1.5|1|7|38418.5|x", "k2||||||", "k3|-4|0.25|0|255|1|y", "k4|1|2|0|0|2|z", "k5|1|2|0|0|2|z"}},
      {"b's fields in another order, and one a lacks",
       [&] {
         return MakeTable("A", {{"k", kFieldText}, {"n", kFieldDouble}}, {{"x", "1"}, {"y", "2"}});
       },
       [&] {
         return MakeTable("B", {{"n", kFieldDouble}, {"extra", kFieldText}, {"k", kFieldText}},
                          {{"1", "", "X"}, {"2", "e", "y"}, {"3", "", "z"}, {"2", "E", "Y"}});
       },
       {"x|1|", "y|2|", "y|2|e", "z|3|"}},
      {"b's numbers become a's only when copied",
       [&] {
         return orders("A", {{"k", "2", "7", "1", "3", "1", ""}});
       },
       [&] {
         return orders("B", {{"k", "2.9", "7", "1", "3", "1", ""},
                             {"k", "2", "7.0000001", "1", "3", "1", ""},
                             {"k", "2", "7", "5", "3", "1", ""},
                             {"k", "2", "7.00", "1", "3", "1", ""},
                             {"k", "2", "7", "1", "3", "1.0000000001", ""},
                             {"k", "2", "7", "1", "3", "1", "more"}});
       },
       {"k|2|7|1|3|1|", "k|2|7|1|3|1|more"}},
      {"a's custom sort order makes unlisted texts alike",
       [&] {
         auto a = MakeTable("A", {{"g", kFieldText}}, {{"hi"}, {"zz"}});
         a->FindField("g")->m_customSortOrder = {"hi", "lo"};
         return a;
       },
       [&] {
         return MakeTable("B", {{"g", kFieldText}}, {{"lo"}, {"yy"}, {"HI"}});
       },
       {"hi", "zz", "lo"}},
      {"a trail byte is no letter; a lead byte at the end stands alone",
       [&] {
         return MakeTable("A", {{"g", kFieldText}}, {{"\x81\x41"}, {"Z\x81"}});
       },
       [&] {
         return MakeTable("B", {{"g", kFieldText}}, {{"\x81\x61"}, {"z\x81"}, {"\x81\x41"}});
       },
       {"\x81\x41", "Z\x81", "\x81\x61"}},
      {"a field of b with another type",
       [&] {
         return MakeTable("A", {{"k", kFieldText}, {"n", kFieldDouble}}, {{"x", "1"}});
       },
       [&] {
         return MakeTable("B", {{"k", kFieldText}, {"n", kFieldText}}, {{"x", "1"}, {"x", "2"}});
       },
       {"x|1", "x|"}},
  };
  for (const Case& c : cases) {
    auto a = c.a(), b = c.b();
    std::unique_ptr<COTableDef> stored = UnionTables(a.get(), b.get());
    auto typedA = c.a(), typedB = c.b();
    AddIdleCellFormula(typedA.get());
    AddIdleCellFormula(typedB.get());
    std::unique_ptr<COTableDef> typed = UnionTables(typedA.get(), typedB.get());
    ASSERT_TRUE(stored && typed) << c.what;
    EXPECT_EQ(Rows(*stored), c.expected) << c.what;
    EXPECT_EQ(Rows(*typed), c.expected) << c.what;
    EXPECT_EQ(engine_test::Header(*stored), engine_test::Header(*typed)) << c.what;
  }
}

TEST(StoredCells, GroupStatisticsGroupAndSortAlikeEitherWay) {
  // Each column as the outer group field, sorted both ways and not at all, so that
  // every type's ranks and group breaks are compared.
  for (const Column& column : kColumns) {
    for (int sort : {1, 0, -1}) {
      const std::string what = std::string("group by ") + column.name + ", sort " + std::to_string(sort);
      ExpectBothWaysAlike(what.c_str(), [&](COTableDef* a, COTableDef*) {
        // Every type's numbers and empty cells, as the statistics read them.
        CStringArray groups{column.name, "Name"},
            stats{"Qty", "Price", "Day", "Rate", "Small", "Int", "Paid", "Name"},
            kinds{"SUM", "MAX", "MIN", "AVERAGE", "SUM", "MIN", "SUM", "SUM"};
        std::vector<UINT> modes;
        auto result = BuildGroupStatTable(a, &groups, &modes, &stats, &kinds, "S", "T", sort);
        // The source is sorted in place: its order is part of the result.
        if (result) {
          for (const std::string& line : Rows(*a)) {
            const int row = result->GetRowCount(FALSE);
            result->AppendRow(-1);
            result->GetField(0)->SetCellText(row, line.c_str());
          }
        }
        return result;
      });
    }
  }
}

TEST(StoredCells, GroupStatisticsOfRandomTablesAlikeEitherWay) {
  // Many rows with few distinct values each, so that groups hold many rows; one field
  // with several statistics (read once for all of them).
  const char* texts[] = {"a", "A", "b", "", "long text kept apart", "LONG TEXT KEPT APART", "5.7", "5.70"};
  const char* numbers[] = {"5.7", "5.70", "-0", "", "1000", "-2.25", "abc", "7", "0.000001"};
  unsigned seed = 23;
  auto next = [&seed](std::size_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::size_t>((seed >> 16) % n);
  };
  for (int round = 0; round < 6; ++round) {
    auto source =
        MakeTable("R", {{"g", kFieldText}, {"h", kFieldDouble}, {"v", kFieldDouble}, {"w", kFieldLong}}, {});
    for (int r = 0; r < 150; ++r) {
      source->AppendRow(-1);
      source->GetField(0)->SetCellText(r, texts[next(std::size(texts))]);
      for (int f = 1; f < 4; ++f) source->GetField(f)->SetCellText(r, numbers[next(std::size(numbers))]);
    }
    const int sort = static_cast<int>(next(3)) - 1;
    CStringArray groups = round % 2 ? CStringArray{"h", "g"} : CStringArray{"g", "w"};
    CStringArray stats{"v", "v", "w", "v", "h"}, kinds{"SUM", "MAX", "MIN", "COUNT", "AVERAGE"};
    std::vector<UINT> modes;
    auto typedSource = source->Clone();
    AddIdleCellFormula(typedSource.get());
    auto stored = BuildGroupStatTable(source.get(), &groups, &modes, &stats, &kinds, "S", "T", sort);
    auto typed = BuildGroupStatTable(typedSource.get(), &groups, &modes, &stats, &kinds, "S", "T", sort);
    ASSERT_TRUE(stored && typed) << round;
    EXPECT_EQ(engine_test::Header(*stored), engine_test::Header(*typed)) << round;
    EXPECT_EQ(Rows(*stored), Rows(*typed)) << round << " sort " << sort;
    EXPECT_EQ(Rows(*source), Rows(*typedSource)) << round << " sort " << sort;
  }
}

}  // namespace
