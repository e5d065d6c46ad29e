// Merged blocks of header rows and of merge mode, from texts alone.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "grid/core/merge_blocks.h"

namespace {

std::vector<CStringArray> Columns(std::vector<std::vector<const char*>> columns) {
  std::vector<CStringArray> out;
  for (const auto& column : columns) {
    CStringArray parts;
    for (const char* p : column) parts.push_back(p);
    out.push_back(parts);
  }
  return out;
}

}  // namespace

TEST(MergeBlocks, HeaderPartsMergeAcrossThenDown) {
  const struct Case {
    std::vector<std::vector<const char*>> parts;
    int fixedCols;
    std::vector<MergeBlock> expected;
  } cases[] = {
      // A-B, A-C, F: A spans B and C; F reaches down both rows.
      {{{"A", "B"}, {"A", "C"}, {"F", ""}}, 1, {{0, 1, 0, 1}, {0, 3, 1, 0}}},
      // The same with column 1 frozen: no block crosses the freeze.
      {{{"A", "B"}, {"A", "C"}, {"F", ""}}, 2, {{0, 3, 1, 0}}},
      // A-B-C, A-B-D: A and B each span both columns.
      {{{"A", "B", "C"}, {"A", "B", "D"}}, 1, {{0, 1, 0, 1}, {1, 1, 0, 1}}},
      // Two one-part names "A" beside a two-row name: one block of two rows and columns.
      {{{"A", ""}, {"A", ""}, {"X", "Y"}}, 1, {{0, 1, 1, 1}}},
      // An empty top part asks for nothing.
      {{{"", "B"}, {"C", "D"}}, 1, {}},
  };
  for (const Case& c : cases) {
    const auto parts = Columns(c.parts);
    EXPECT_EQ(HeaderMergeBlocks(parts, static_cast<int>(parts[0].size()), c.fixedCols), c.expected)
        << c.parts[0][0] << " fixed " << c.fixedCols;
  }
}

TEST(MergeBlocks, EqualRunsMergeDownAndTheNextColumnOnlyInsideThem) {
  const std::map<std::pair<int, int>, const char*> cells = {
      {{1, 1}, "x"}, {{2, 1}, "x"}, {{3, 1}, "y"}, {{4, 1}, "y"}, {{5, 1}, ""}, {{6, 1}, ""},
      {{1, 2}, "a"}, {{2, 2}, "b"}, {{3, 2}, "c"}, {{4, 2}, "c"}, {{5, 2}, "c"}, {{6, 2}, "c"},
  };
  int reads = 0;
  const auto text = [&](int row, int col) {
    ++reads;
    return CString(cells.at({row, col}));
  };
  EXPECT_EQ(EqualRunBlocks(text, 1, 6, 1, 2), (std::vector<MergeBlock>{{1, 1, 1, 0}, {3, 1, 1, 0}, {3, 2, 1, 0}}));
  EXPECT_EQ(reads, 6 + 2 + 2);  // each cell of a visited column once
  EXPECT_TRUE(EqualRunBlocks(text, 1, 6, 3, 2).empty());
}
