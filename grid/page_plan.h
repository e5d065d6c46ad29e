#pragma once
// Where the pages of a printout begin: the rows (or columns across) are cut into pages
// from their running sums, so a printout of a million rows is planned in
// O(pages x log n) and the rows of any page are found in O(1) afterwards.

#include <cstdint>
#include <vector>

#include "grid/position_index.h"

// The first item of each page for the items first .. end - 1 of `sizes`: a page holds the
// items whose sizes add up to at most `limit`, and at least one item, so an item larger
// than the page gets a page of its own (drawn clipped) instead of stopping the printout.
// One page starting at `first` when there are no items.
std::vector<int> PlanPages(const CPositionIndex& sizes, int first, int end, std::int64_t limit);

// The pages of a grid printout: bands of rows down, pages across for each band.
struct CGridPagePlan {
  std::vector<int> rowStarts;  // the first row of each band
  int rowEnd = 0;              // one past the last printable row
  std::vector<int> colStarts;  // the first column of each page across
  int colEnd = 0;              // one past the last column

  int GetPageCount() const { return static_cast<int>(rowStarts.size() * colStarts.size()); }
  int GetPagesAcross() const { return static_cast<int>(colStarts.size()); }
  // The rows [first, end) and columns [first, end) of page `page` (from 1); FALSE for a
  // page outside the plan.
  bool Locate(int page, int* firstRow, int* endRow, int* firstCol, int* endCol) const;
};
