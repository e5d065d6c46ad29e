/*
 * Checks an index that turns item sizes into start positions and finds items by position. A small
 * sample with items of size zero is queried and then edited by point updates, inserts, removals,
 * reordering and resizing. Two larger sets check sums beyond 32 bits and compare the index with
 * plainly added sums.
 */
#include "grid/position_index.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Sizes 10, 0, 5, 0, 0, 20: starts 0, 10, 10, 15, 15, 15, 35.
CPositionIndex Sample() {
  CPositionIndex index;
  index.SetCount(6, 0);
  const int sizes[] = {10, 0, 5, 0, 0, 20};
  for (int i = 0; i < 6; ++i) index.SetSize(i, sizes[i]);
  return index;
}

TEST(PositionIndex, StartsAndHitsStepOverItemsOfSizeZero) {
  const CPositionIndex index = Sample();
  const std::int64_t starts[] = {0, 10, 10, 15, 15, 15, 35};
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(index.GetStart(i), starts[i]) << i;
  EXPECT_EQ(index.GetTotal(), 35);
  // Position 10 is the start of items 1 and 2: ItemAt steps over the empty item 1 and gives 2,
  // while LowerBound gives the first of the two, 1. At 35, the total, there is no item left, but
  // LowerBound still gives 6, the end index.
  struct Case {
    std::int64_t pos;
    int item;        // ItemAt
    int lowerBound;  // the first start at or after pos
  } cases[] = {{-1, -1, 0}, {0, 0, 0}, {9, 0, 1}, {10, 2, 1}, {14, 2, 3}, {15, 5, 3}, {34, 5, 6}, {35, -1, 6}, {99, -1, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(index.ItemAt(c.pos), c.item) << c.pos;
    EXPECT_EQ(index.LowerBound(c.pos), c.lowerBound) << c.pos;
  }
}

TEST(PositionIndex, EditsKeepTheSumsRight) {
  CPositionIndex index = Sample();
  index.SetSize(1, 7);  // point update after the sums were built
  EXPECT_EQ(index.GetStart(2), 17);
  index.Insert(0, 3);
  EXPECT_EQ(index.GetStart(3), 20);
  EXPECT_EQ(index.GetTotal(), 45);
  index.Remove(6);
  EXPECT_EQ(index.GetTotal(), 25);
  index.Permute({5, 4, 3, 2, 1, 0});  // reversed: 0, 0, 5, 7, 10, 3
  EXPECT_EQ(index.GetSize(0), 0);
  EXPECT_EQ(index.GetSize(4), 10);
  EXPECT_EQ(index.GetStart(5), 22);
  // Shrinking keeps the first two sizes, both 0, so the 9 goes unused. Growing to four then gives
  // the two new items size 9, and position 17 is the last one inside item 3.
  index.SetCount(2, 9);
  EXPECT_EQ(index.GetTotal(), 0);
  index.SetCount(4, 9);
  EXPECT_EQ(index.GetTotal(), 18);
  EXPECT_EQ(index.ItemAt(17), 3);
}

TEST(PositionIndex, SumsPastTwoToTheThirtyOneStayExact) {
  CPositionIndex index;
  index.SetCount(5, 1 << 30);
  EXPECT_EQ(index.GetTotal(), std::int64_t{5} << 30);
  EXPECT_EQ(index.GetStart(4), std::int64_t{4} << 30);
  EXPECT_EQ(index.ItemAt((std::int64_t{3} << 30) + 1), 3);
  EXPECT_EQ(index.LowerBound((std::int64_t{3} << 30) + 1), 4);
}

TEST(PositionIndex, MatchesARunningSumOnManyItems) {
  CPositionIndex index;
  const int n = 1000;
  index.SetCount(n, 0);
  std::vector<std::int64_t> sums(n + 1, 0);
  for (int i = 0; i < n; ++i) {
    const int size = (i * 7919) % 23;  // some zeros among them
    index.SetSize(i, size);
    sums[i + 1] = sums[i] + size;
  }
  for (int i = 0; i <= n; i += 37) ASSERT_EQ(index.GetStart(i), sums[i]);
  for (std::int64_t pos = 0; pos < sums[n]; pos += 101) {
    const int item = index.ItemAt(pos);
    ASSERT_LE(sums[item], pos);
    ASSERT_GT(sums[item + 1], pos);
  }
}

}  // namespace
