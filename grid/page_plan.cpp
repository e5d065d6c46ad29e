/*
 * Cuts a run of rows or columns into pages by searching their running sums, and turns a page
 * number back into its band of rows and page across.
 */
#include "grid/page_plan.h"

#include <algorithm>

std::vector<int> PlanPages(const CPositionIndex& sizes, int first, int end, std::int64_t limit) {
  std::vector<int> starts{first};
  end = std::min(end, sizes.GetCount());
  int start = first;
  while (start < end) {
    const std::int64_t top = sizes.GetStart(start);
    if (sizes.GetStart(end) - top <= limit) break;
    // The first item whose end passes the page: the smallest k with start(k + 1) beyond
    // top + limit begins the next page.
    int next = sizes.LowerBound(top + limit + 1) - 1;
    // An item larger than the limit gives next == start; moving one on keeps the loop advancing.
    next = std::max(next, start + 1);
    if (next >= end) break;
    starts.push_back(next);
    start = next;
  }
  return starts;
}

bool CGridPagePlan::Locate(int page, int* firstRow, int* endRow, int* firstCol, int* endCol) const {
  const int across = GetPagesAcross();
  if (page < 1 || page > GetPageCount() || across == 0) return false;
  // Pages run across before down: with 3 across, page 5 is band 1, column 1, counted from 0.
  const std::size_t band = static_cast<std::size_t>((page - 1) / across);
  const std::size_t column = static_cast<std::size_t>((page - 1) % across);
  *firstRow = rowStarts[band];
  *endRow = band + 1 < rowStarts.size() ? rowStarts[band + 1] : rowEnd;
  *firstCol = colStarts[column];
  *endCol = column + 1 < colStarts.size() ? colStarts[column + 1] : colEnd;
  return true;
}
