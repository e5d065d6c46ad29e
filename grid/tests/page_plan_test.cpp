// Page plans: where pages begin, checked against counting row by row, and an item
// larger than the page on a page of its own.

#include "grid/page_plan.h"

#include <gtest/gtest.h>

#include <random>

namespace {

CPositionIndex Sizes(const std::vector<int>& sizes) {
  CPositionIndex index;
  index.SetCount(static_cast<int>(sizes.size()), 0);
  // SetCount gives every item size 0 first, so the index must have its full count before single
  // sizes are set.
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i) index.SetSize(i, sizes[i]);
  return index;
}

// Counting item by item: a running sum that starts a page at the item that passes the
// limit, never leaving a page empty.
std::vector<int> CountPages(const std::vector<int>& sizes, int first, int end, long long limit) {
  // The first page is there even for an empty range, which is why the cases below expect {2} and
  // {5} where no item is counted. The loop does not clamp end, so it must not exceed the size of
  // the vector.
  std::vector<int> starts{first};
  long long sum = 0;
  for (int i = first; i < end; ++i) {
    sum += sizes[i];
    // A sum equal to the limit still fits. The second test keeps an oversized item that already
    // opens a page from opening it again: with sizes 10, 100, 10, 10 and limit 30, pages start at
    // 0, 1 and 2.
    if (sum > limit && i != starts.back()) {
      starts.push_back(i);
      // The item that passed the limit belongs to the new page, so the sum restarts at its size,
      // not at 0.
      sum = sizes[i];
    }
  }
  return starts;
}

TEST(PagePlan, PagesBeginWhereTheRunningSumPassesThePage) {
  struct Case {
    const char* name;
    std::vector<int> sizes;
    int first, end;
    long long limit;
    std::vector<int> starts;
  };
  // Zero-size items never pass the limit by themselves: 10, 0, 0, 10 fills a page of 20 exactly,
  // and item 4 starts the next. The last case needs PlanPages to stop at the item count although
  // end is 9.
  const Case cases[] = {
      {"all fit", {10, 10, 10}, 0, 3, 30, {0}},
      {"one over", {10, 10, 10, 10}, 0, 4, 30, {0, 3}},
      {"exact pages", {10, 10, 10, 10}, 1, 4, 20, {1, 3}},
      {"an item larger than the page stands alone", {10, 100, 10, 10}, 0, 4, 30, {0, 1, 2}},
      {"a large first item", {100, 10, 10}, 0, 3, 30, {0, 1}},
      {"no items", {10, 10}, 2, 2, 30, {2}},
      {"first beyond the end", {10, 10}, 5, 2, 30, {5}},
      {"a page of nothing: one item each", {10, 10, 10}, 0, 3, 0, {0, 1, 2}},
      {"hidden items ride along", {10, 0, 0, 10, 10}, 0, 5, 20, {0, 4}},
      {"end past the count", {10, 10, 10}, 0, 9, 20, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlanPages(Sizes(c.sizes), c.first, c.end, c.limit), c.starts);
  }
}

TEST(PagePlan, AgreesWithCountingOnMixedSizes) {
  // The fixed seed repeats the same sizes on every run, so a failing round number can be
  // reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<int> sizes(1 + random() % 400);
    // About one size in five is drawn from 0 to 299 and the rest are 20, so with limits from 1 to
    // 250 both zero sizes and items larger than the page can occur.
    for (int& size : sizes) size = random() % 5 == 0 ? static_cast<int>(random() % 300) : 20;
    const int first = static_cast<int>(random() % sizes.size());
    const long long limit = 1 + random() % 250;
    const int end = static_cast<int>(sizes.size());
    SCOPED_TRACE(round);
    EXPECT_EQ(PlanPages(Sizes(sizes), first, end, limit), CountPages(sizes, first, end, limit));
  }
}

TEST(PagePlan, LocatesBandsAndPagesAcross) {
  CGridPagePlan plan;
  plan.rowStarts = {1, 30, 59};
  plan.rowEnd = 70;
  plan.colStarts = {1, 9};
  plan.colEnd = 12;
  // Three row bands times two column bands. Pages count from 1 and go across the columns before
  // moving down, so page 3 is the second row band with the first column band: rows 30 to 59,
  // columns 1 to 9, ends excluded.
  EXPECT_EQ(plan.GetPageCount(), 6);
  struct Case {
    int page, firstRow, endRow, firstCol, endCol;
  };
  for (const Case& c : {Case{1, 1, 30, 1, 9}, Case{2, 1, 30, 9, 12}, Case{3, 30, 59, 1, 9}, Case{6, 59, 70, 9, 12}}) {
    int r0, r1, c0, c1;
    ASSERT_TRUE(plan.Locate(c.page, &r0, &r1, &c0, &c1)) << c.page;
    EXPECT_EQ(std::vector<int>({r0, r1, c0, c1}), std::vector<int>({c.firstRow, c.endRow, c.firstCol, c.endCol}))
        << "page " << c.page;
  }
  int r0, r1, c0, c1;
  // Page numbers just outside 1 to 6 are refused.
  EXPECT_FALSE(plan.Locate(0, &r0, &r1, &c0, &c1));
  EXPECT_FALSE(plan.Locate(7, &r0, &r1, &c0, &c1));
}

}  // namespace
