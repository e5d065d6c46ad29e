// The engines that build a table from others hear of their progress and stop when it
// answers false: each operation, each way it walks its rows, stopped at every question
// it asks builds nothing and leaves its sources as they were; heard to the end it builds
// the table it builds without a progress.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/base/string_table.h"
#include "tabletools/ops/ops_progress.h"
#include "tabletools/ops/pivot_table.h"
#include "tabletools/ops/table_algebra.h"
#include "tabletools/ops/tests/engine_fixture.h"

namespace {

using engine_test::Header;
using engine_test::Lines;
using engine_test::MakeTable;
using engine_test::Rows;

// Rows enough for the engines to ask more than once in each of their steps.
constexpr int kRowsA = 24000;
constexpr int kRowsB = 18000;

// Items first .. first + count - 1 as rows: a code repeating every 15,000 items, a
// number and a month, so that the union finds repeats, the intersection and difference
// find b's rows among a's and the pivot sums several rows into a cell. Without `month`
// the table lacks that field.
std::unique_ptr<COTableDef> Items(const char* name, int first, int count, bool month = true) {
  auto table = month ? MakeTable(name, {{"k", kFieldText}, {"n", kFieldDouble}, {"g", kFieldText}}, {})
                     : MakeTable(name, {{"k", kFieldText}, {"n", kFieldDouble}}, {});
  table->GrowRows(count, 0);
  for (int r = 0; r < count; ++r) {
    const int item = first + r;
    table->GetField(0)->SetCellText(r, FormatString("k%d", item % 15000));
    table->GetField(1)->SetCellText(r, FormatString("%d", item % 7));
    if (month) table->GetField(2)->SetCellText(r, FormatString("g%d", item % 12));
  }
  return table;
}

// Leaves every value alone but sends the engines the way that reads typed values.
void AddIdleCellFormula(COTableDef* table) { table->GetRowInfo(0)->SetAttribute("nowhere", "1+1"); }

using Operation =
    std::function<std::unique_ptr<COTableDef>(COTableDef* a, COTableDef* b, const OpsProgress&)>;

struct Case {
  const char* what;
  Operation operation;
  std::function<std::unique_ptr<COTableDef>()> a, b;
  bool typed;  // both tables carry an idle cell formula
};

std::vector<Case> Cases() {
  const auto a = [] { return Items("A", 0, kRowsA); };
  const auto b = [] { return Items("B", 12000, kRowsB); };
  const auto few = [] { return Items("A", 0, 3); };
  const auto withoutMonth = [] { return Items("B", 12000, kRowsB, false); };
  const Operation unite = [](COTableDef* x, COTableDef* y, const OpsProgress& p) {
    return UnionTables(x, y, p);
  };
  const Operation intersect = [](COTableDef* x, COTableDef* y, const OpsProgress& p) {
    return IntersectTables(x, y, p);
  };
  const Operation subtract = [](COTableDef* x, COTableDef* y, const OpsProgress& p) {
    return SubtractTables(x, y, p);
  };
  const Operation project = [](COTableDef* x, COTableDef*, const OpsProgress& p) {
    CStringArray names{"g", "k"};
    return ProjectTable(x, &names, p);
  };
  const Operation multiply = [](COTableDef* x, COTableDef* y, const OpsProgress& p) {
    return CartesianTables(x, y, p);
  };
  const Operation pivot = [](COTableDef* x, COTableDef*, const OpsProgress& p) {
    return BuildPivotTable(x, "k", "g", "n", p);
  };
  return {
      {"union, b's rows compared before they are copied", unite, a, b, false},
      {"union, b's rows copied and then compared", unite, a, withoutMonth, false},
      {"union of typed values", unite, a, b, true},
      {"intersection", intersect, a, b, false},
      {"intersection of typed values", intersect, a, b, true},
      {"difference", subtract, a, b, false},
      {"difference of typed values", subtract, a, b, true},
      {"projection", project, a, b, false},
      {"projection of typed values", project, a, b, true},
      {"Cartesian product", multiply, few, b, false},
      {"pivot", pivot, a, b, false},
      {"pivot of typed values", pivot, a, b, true},
  };
}

TEST(EngineProgress, EveryOperationCanBeStoppedAtEveryQuestionAndBuildsNothing) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    auto a = c.a(), b = c.b();
    if (c.typed) {
      AddIdleCellFormula(a.get());
      AddIdleCellFormula(b.get());
    }
    const Lines rowsA = Rows(*a), rowsB = Rows(*b);
    std::unique_ptr<COTableDef> plain = c.operation(a.get(), b.get(), {});
    ASSERT_TRUE(plain);

    std::vector<std::pair<std::uint64_t, std::uint64_t>> heard;
    const OpsProgress listen = [&](std::uint64_t done, std::uint64_t total) {
      heard.emplace_back(done, total);
      return true;
    };
    std::unique_ptr<COTableDef> listened = c.operation(a.get(), b.get(), listen);
    ASSERT_TRUE(listened);
    EXPECT_EQ(Header(*listened), Header(*plain));
    EXPECT_EQ(Rows(*listened), Rows(*plain)) << "the same table as without a progress";
    ASSERT_GE(heard.size(), 3u) << "asked while it works, not only at its start";
    const std::uint64_t total = heard.front().second;
    for (std::size_t k = 0; k < heard.size(); ++k) {
      EXPECT_EQ(heard[k].second, total) << "question " << k;
      EXPECT_LE(heard[k].first, total) << "question " << k;
      if (k > 0) EXPECT_GE(heard[k].first, heard[k - 1].first) << "question " << k;
    }
    EXPECT_EQ(heard.front().first, 0u);
    EXPECT_GE(heard.back().first, total / 2) << "the questions go on to the run's last step";

    for (std::size_t stopAt = 0; stopAt < heard.size(); ++stopAt) {
      std::size_t asked = 0;
      const OpsProgress stop = [&](std::uint64_t, std::uint64_t) { return asked++ < stopAt; };
      EXPECT_FALSE(c.operation(a.get(), b.get(), stop)) << "stopped at question " << stopAt;
      EXPECT_EQ(asked, stopAt + 1) << "not asked again once stopped";
    }
    EXPECT_EQ(Rows(*a), rowsA) << "the sources are as they were";
    EXPECT_EQ(Rows(*b), rowsB);
  }
}

}  // namespace
