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
    {"Code", kFieldText},  {"Name", kFieldText},   {"Qty", kFieldLong},  {"Price", kFieldDouble},
    {"Day", kFieldDateTime}, {"Paid", kFieldLogical}, {"Rate", kFieldFloat}, {"Small", kFieldByte},
    {"Int", kFieldInteger}};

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
void ExpectBothWaysAlike(const char* what, const std::function<std::unique_ptr<COTableDef>(COTableDef*, COTableDef*)>& op) {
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

TEST(StoredCells, GroupStatisticsGroupAndSortAlikeEitherWay) {
  // Each column as the outer group field, sorted both ways and not at all, so that
  // every type's ranks and group breaks are compared.
  for (const Column& column : kColumns) {
    for (int sort : {1, 0, -1}) {
      const std::string what = std::string("group by ") + column.name + ", sort " + std::to_string(sort);
      ExpectBothWaysAlike(what.c_str(), [&](COTableDef* a, COTableDef*) {
        CStringArray groups{column.name, "Name"}, stats{"Qty", "Price"}, kinds{"SUM", "MAX"};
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

}  // namespace
