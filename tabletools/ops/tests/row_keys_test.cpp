// The ranks and the multi-column row order the engines sort and group by: the ranks read
// from stored cells (texts told apart as stored, then merged by the sort rule) against
// those made from every cell's key, and the counting sort against a comparison sort.
#include "tabletools/ops/row_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "model/field.h"
#include "model/table_def.h"
#include "tabletools/ops/tests/engine_fixture.h"

namespace {

using ops_internal::MakeSortRanks;
using ops_internal::SortRanks;
using ops_internal::StableRowOrder;

// A small random source: the next of `n` values.
struct Random {
  unsigned seed;
  std::size_t operator()(std::size_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::size_t>((seed >> 16) % n);
  }
};

TEST(RowKeys, StoredRanksEqualTheRanksOfEveryCellsKeyOnRandomTables) {
  // Texts equal but for case, long ones (kept in the column's heap) that differ past
  // their first bytes, double-byte ones; numbers equal in value but not in text, a text
  // in a number column, empty cells.
  const char* texts[] = {"a",
                         "A",
                         "b",
                         "",
                         "long text kept apart 1",
                         "LONG TEXT KEPT APART 1",
                         "long text kept apart 2",
                         "\xB0\xA1",
                         "\xB0\xA1x",
                         "\xB0\xA1X",
                         "5.7",
                         "5.70"};
  const char* numbers[] = {"5.7", "5.70",           "-0", "0", "", "1e3", "1000", "-2.25",
                           "abc", "123456789012.5", "7"};
  Random next{5};
  for (int round = 0; round < 4; ++round) {
    auto stored = engine_test::MakeTable(
        "S", {{"t", kFieldText}, {"x", kFieldDouble}, {"n", kFieldLong}, {"d", kFieldDateTime}}, {});
    const int rows = 50 + static_cast<int>(next(200));
    for (int r = 0; r < rows; ++r) {
      stored->AppendRow(-1);
      stored->GetField(0)->SetCellText(r, texts[next(std::size(texts))]);
      for (int f = 1; f < 4; ++f) stored->GetField(f)->SetCellText(r, numbers[next(std::size(numbers))]);
    }
    // An idle cell formula makes every cell count as computed: each key is made.
    auto typed = stored->Clone();
    typed->GetRowInfo(0)->SetAttribute("nowhere", "1+1");
    for (int f = 0; f < 4; ++f) {
      ASSERT_TRUE(stored->GetField(f)->ReadsStoredCells());
      ASSERT_FALSE(typed->GetField(f)->ReadsStoredCells());
      const SortRanks a = MakeSortRanks(stored->GetField(f), rows);
      const SortRanks b = MakeSortRanks(typed->GetField(f), rows);
      EXPECT_EQ(a.ranks, b.ranks) << round << " field " << f;
      EXPECT_EQ(a.count, b.count) << round << " field " << f;
      EXPECT_EQ(a.nan, b.nan) << round << " field " << f;
    }
  }
}

TEST(RowKeys, StableRowOrderSortsByEveryColumnInTurnAndKeepsTies) {
  // Column sizes whose products stay under a pass's limit, reach past it, and a column
  // past it alone.
  const std::vector<std::vector<std::uint32_t>> shapes = {{1},        {3, 5},        {2, 1, 4},    {300, 300},
                                                          {7, 70000}, {70000, 2, 3}, {12, 1000, 6}};
  Random next{9};
  for (const auto& counts : shapes) {
    const int rows = 400;
    std::vector<SortRanks> columns(counts.size());
    for (std::size_t c = 0; c < counts.size(); ++c) {
      columns[c].count = counts[c];
      // Ranks from a few of the column's values, so that rows tie.
      for (int r = 0; r < rows; ++r)
        columns[c].ranks.push_back(static_cast<std::uint32_t>(next(std::min<std::size_t>(counts[c], 4))) *
                                   (counts[c] - 1) / 3 % counts[c]);
    }
    std::vector<const SortRanks*> pointers;
    for (const SortRanks& column : columns) pointers.push_back(&column);
    for (BOOL ascending : {TRUE, FALSE}) {
      std::vector<int> expected(rows);
      std::iota(expected.begin(), expected.end(), 0);
      std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        for (const SortRanks& column : columns) {
          const auto x = column.ranks[static_cast<std::size_t>(a)],
                     y = column.ranks[static_cast<std::size_t>(b)];
          if (x != y) return ascending ? x < y : x > y;
        }
        return false;
      });
      EXPECT_EQ(StableRowOrder(pointers, rows, ascending), expected)
          << counts.size() << " columns, " << ascending;
    }
  }
}

}  // namespace
