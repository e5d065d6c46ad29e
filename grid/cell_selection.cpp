/*
 * Answers which cells are selected from a list in which the newest entry wins. Adding first drops
 * the entries the new range hides, then appends or extends, which keeps the list short. IsSelected
 * reads it from the back, and GetBounds samples IsSelected while the list is short. The order of
 * m_entries carries meaning, so it must not be sorted, nor may entries be merged across others
 * that lie between them.
 */
#include "grid/cell_selection.h"

#include <algorithm>
#include <unordered_map>

namespace {
// Past this many entries the bounds are those of the selecting entries (a range that
// may be larger than the selected cells); below it they are exact.
constexpr std::size_t kExactBoundsLimit = 48;
}  // namespace

void CCellSelection::Add(const CCellRange& range, bool selected) {
  if (!range.IsValid()) return;
  // A covered entry can no longer decide a cell, the new range being later. One covered only in
  // part stays and is overridden where the two overlap.
  std::erase_if(m_entries, [&](const Entry& e) { return range.Contains(e.range); });
  Append(range, selected);
}

void CCellSelection::AddRows(const std::vector<CCellRange>& ranges, bool selected) {
  // Only an entry of one row can lie wholly inside a range of one row.
  std::unordered_map<int, const CCellRange*> byRow;
  for (const CCellRange& range : ranges) {
    if (range.IsValid()) byRow[range.GetMinRow()] = &range;
  }
  std::erase_if(m_entries, [&](const Entry& e) {
    if (e.range.GetMinRow() != e.range.GetMaxRow()) return false;
    auto it = byRow.find(e.range.GetMinRow());
    return it != byRow.end() && it->second->Contains(e.range);
  });
  // Where nothing is selected a deselecting range has nothing to take away.
  CCellRange reach;
  // reach is the box around the selecting entries, so it may hold unselected cells: a range
  // outside it can be left out for certain, while one inside may still be added to no effect.
  bool any = false;
  for (const Entry& e : m_entries) {
    if (!e.selected) continue;
    const CCellRange& r = e.range;
    reach = any ? CCellRange(std::min(reach.GetMinRow(), r.GetMinRow()), std::min(reach.GetMinCol(), r.GetMinCol()),
                             std::max(reach.GetMaxRow(), r.GetMaxRow()), std::max(reach.GetMaxCol(), r.GetMaxCol()))
                : r;
    any = true;
  }
  for (const CCellRange& range : ranges) {
    if (!range.IsValid()) continue;
    if (!selected && (!any || range.GetMaxRow() < reach.GetMinRow() || range.GetMinRow() > reach.GetMaxRow() ||
                      range.GetMaxCol() < reach.GetMinCol() || range.GetMinCol() > reach.GetMaxCol()))
      continue;
    Append(range, selected);
  }
}

void CCellSelection::Append(const CCellRange& range, bool selected) {
  if (!m_entries.empty()) {
    Entry& last = m_entries.back();
    const CCellRange& r = last.range;
    // Only the last entry may grow, as no later one can override it. Rows 0 to 2 and then row 3 in
    // the same columns become rows 0 to 3.
    if (last.selected == selected && r.GetMinCol() == range.GetMinCol() && r.GetMaxCol() == range.GetMaxCol() &&
        r.GetMaxRow() + 1 == range.GetMinRow()) {
      last.range.SetMaxRow(range.GetMaxRow());
      return;
    }
  }
  m_entries.push_back({range, selected});
}

bool CCellSelection::IsSelected(int row, int col) const {
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (it->range.InRange(row, col)) return it->selected;
  }
  return false;
}

void CCellSelection::ClipTo(int rowCount, int colCount) {
  for (Entry& e : m_entries) {
    // The lower edges stay, so an entry wholly outside turns inside out and is dropped below: with
    // 5 rows, rows 7 to 9 become 7 to 4.
    e.range = CCellRange(e.range.GetMinRow(), e.range.GetMinCol(), std::min(e.range.GetMaxRow(), rowCount - 1),
                         std::min(e.range.GetMaxCol(), colCount - 1));
  }
  std::erase_if(m_entries, [](const Entry& e) { return !e.range.IsValid(); });
}

CCellRange CCellSelection::GetBounds(int rowCount, int colCount) const {
  CCellRange none;
  if (rowCount <= 0 || colCount <= 0) return none;
  auto clampRange = [&](const CCellRange& r, CCellRange& out) {
    out = CCellRange(std::max(r.GetMinRow(), 0), std::max(r.GetMinCol(), 0), std::min(r.GetMaxRow(), rowCount - 1),
                     std::min(r.GetMaxCol(), colCount - 1));
    return out.IsValid();
  };
  // At 48 entries the exact way samples up to 97 by 97 blocks, each sample walking the list. Past
  // that, deselecting entries are ignored, so the result may be too large but not too small.
  if (m_entries.size() > kExactBoundsLimit) {
    CCellRange bounds;
    bool any = false;
    for (const Entry& e : m_entries) {
      CCellRange r;
      if (!e.selected || !clampRange(e.range, r)) continue;
      if (!any) {
        bounds = r;
        any = true;
      } else {
        bounds = CCellRange(std::min(bounds.GetMinRow(), r.GetMinRow()), std::min(bounds.GetMinCol(), r.GetMinCol()),
                            std::max(bounds.GetMaxRow(), r.GetMaxRow()), std::max(bounds.GetMaxCol(), r.GetMaxCol()));
      }
    }
    return any ? bounds : none;
  }
  // Within the blocks between consecutive entry edges every cell has the same state, so
  // one sample per block decides it.
  std::vector<int> rows{0, rowCount}, cols{0, colCount};
  for (const Entry& e : m_entries) {
    CCellRange r;
    if (!clampRange(e.range, r)) continue;
    // Ends are stored one past the last row or column: rows 2 to 4 of 10 give the edges 0, 2, 5,
    // 10 and so the blocks 0-1, 2-4 and 5-9.
    rows.push_back(r.GetMinRow());
    rows.push_back(r.GetMaxRow() + 1);
    cols.push_back(r.GetMinCol());
    cols.push_back(r.GetMaxCol() + 1);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::sort(cols.begin(), cols.end());
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  int minRow = rowCount, minCol = colCount, maxRow = -1, maxCol = -1;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    for (std::size_t j = 0; j + 1 < cols.size(); ++j) {
      if (!IsSelected(rows[i], cols[j])) continue;
      minRow = std::min(minRow, rows[i]);
      maxRow = std::max(maxRow, rows[i + 1] - 1);
      minCol = std::min(minCol, cols[j]);
      maxCol = std::max(maxCol, cols[j + 1] - 1);
    }
  }
  return maxRow < 0 ? none : CCellRange(minRow, minCol, maxRow, maxCol);
}
