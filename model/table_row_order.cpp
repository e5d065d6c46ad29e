// The order of a table's rows: exchanging two rows and stable sorts by a field, also
// within groups. A sort reads each cell's sort key once and sorts a permutation of the
// rows (O(n log n)); cells, sub-table cells and row information then move together, so
// every row keeps its record and its row information. Rows barred to the current user
// keep their places.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "model/formula_hook.h"
#include "model/row_order.h"
#include "model/table_def.h"

namespace {

// A stable order of the keys: position i of the result is the index of the key that
// goes there. Ties are broken by the index, which makes any sort stable; numbers are
// sorted as compact (rank, number, index) records, which keeps the sort in the cache.
std::vector<int> StableOrder(const std::vector<CellSortKey>& keys, BOOL ascending) {
  const std::size_t n = keys.size();
  std::vector<int> order(n);
  const bool numbers = std::all_of(keys.begin(), keys.end(), [](const CellSortKey& key) {
    return key.kind == CellSortKey::kNumber || key.kind == CellSortKey::kNotANumber;
  });
  if (numbers) {
    struct Entry {
      double number;  // NaN cells rank after every number and equal one another
      int rank;
      int index;
    };
    std::vector<Entry> entries(n);
    for (std::size_t i = 0; i < n; ++i) {
      const bool nan = keys[i].kind == CellSortKey::kNotANumber;
      entries[i] = {nan ? 0 : keys[i].number, nan ? 1 : 0, static_cast<int>(i)};
    }
    std::sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
      if (a.rank != b.rank) return ascending ? a.rank < b.rank : a.rank > b.rank;
      if (a.number != b.number) return ascending ? a.number < b.number : a.number > b.number;
      return a.index < b.index;
    });
    for (std::size_t i = 0; i < n; ++i) order[i] = entries[i].index;
    return order;
  }
  const bool texts = std::all_of(keys.begin(), keys.end(),
                                 [](const CellSortKey& key) { return key.kind == CellSortKey::kText; });
  if (texts) {
    // The first 16 bytes of each text, big-endian, decide most comparisons without
    // reaching the texts themselves.
    struct Entry {
      std::uint64_t high, low;
      int index;
    };
    auto prefix = [](const std::string& text, std::size_t from) {
      std::uint64_t value = 0;
      for (std::size_t i = from; i < from + 8; ++i)
        value = (value << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
      return value;
    };
    std::vector<Entry> entries(n);
    for (std::size_t i = 0; i < n; ++i)
      entries[i] = {prefix(keys[i].text, 0), prefix(keys[i].text, 8), static_cast<int>(i)};
    std::sort(entries.begin(), entries.end(), [&keys, ascending](const Entry& a, const Entry& b) {
      int c = 0;
      if (a.high != b.high) {
        c = a.high < b.high ? -1 : 1;
      } else if (a.low != b.low) {
        c = a.low < b.low ? -1 : 1;
      } else {
        const std::string& x = keys[static_cast<std::size_t>(a.index)].text;
        const std::string& y = keys[static_cast<std::size_t>(b.index)].text;
        if (x.size() > 16 || y.size() > 16) c = x.compare(y);
      }
      if (c != 0) return ascending ? c < 0 : c > 0;
      return a.index < b.index;
    });
    for (std::size_t i = 0; i < n; ++i) order[i] = entries[i].index;
    return order;
  }
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&keys, ascending](int a, int b) {
    const int c = CompareSortKeys(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
    if (c != 0) return ascending ? c < 0 : c > 0;
    return a < b;
  });
  return order;
}

bool IsIdentity(const std::vector<int>& order) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] != static_cast<int>(i)) return false;
  }
  return true;
}

}  // namespace

void COTableDef::SwapRows(int a, int b) {
  const int rows = GetRowCount(FALSE);
  if (a == b || a < 0 || b < 0 || a >= rows || b >= rows || IsRowBarred(a) || IsRowBarred(b)) return;
  for (auto& field : m_fields) {
    if (field) field->SwapCells(a, b);
  }
  if (static_cast<std::size_t>(std::max(a, b)) < m_rowInfos.size()) std::swap(m_rowInfos[a], m_rowInfos[b]);
  NoteRowsChange();
}

void COTableDef::SortRows(const CString& field, int first, int last, BOOL ascending) {
  COField* column = FindField(field);
  const int rows = GetRowCount(TRUE);
  if (last == -1) last = rows - 1;
  if (!column || first < 0 || last < 0 || first >= rows || last >= rows || first >= last) return;
  std::vector<CellSortKey> keys;
  {
    CFormulaOperation operation;  // a column formula is parsed once for all its cells
    keys = MakeSortKeys(column, first, last);
  }
  UpdateBarredRows();
  std::vector<int> order;
  if (!HasBarredRows()) {
    order = StableOrder(keys, ascending);
  } else {
    // Rows barred to the user keep their places: his rows are sorted among the places
    // they hold, so a sort leaves the barred ones as they were.
    std::vector<int> places;
    std::vector<CellSortKey> shown;
    for (int i = 0; i <= last - first; ++i) {
      if (IsRowBarred(first + i)) continue;
      places.push_back(i);
      shown.push_back(std::move(keys[static_cast<std::size_t>(i)]));
    }
    const std::vector<int> shownOrder = StableOrder(shown, ascending);
    order.resize(static_cast<std::size_t>(last - first + 1));
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t j = 0; j < places.size(); ++j)
      order[static_cast<std::size_t>(places[j])] = places[static_cast<std::size_t>(shownOrder[j])];
  }
  if (!IsIdentity(order)) ReorderRows(this, first, order);
}

void COTableDef::SortWithinGroups(const CString& groupField, const CString& sortField, BOOL ascending) {
  COField* group = FindField(groupField);
  const int rows = GetRowCount(TRUE);
  if (!group || rows < 2) return;
  // One operation for the group keys and every run's sort, so a column formula is
  // parsed, and its messages shown, once rather than once per group.
  CFormulaOperation operation;
  const std::vector<CellSortKey> groups = MakeSortKeys(group, 0, rows - 1);
  // Sorting inside a run leaves the group keys of the rows after it where they were.
  int start = 0;
  while (start < rows) {
    int end = start;
    const CellSortKey& key = groups[static_cast<std::size_t>(start)];
    // A NaN cell compares equal to no other cell: its row is a run of its own.
    while (key.kind != CellSortKey::kNotANumber && end + 1 < rows &&
           CompareSortKeys(key, groups[static_cast<std::size_t>(end + 1)]) == 0) {
      ++end;
    }
    SortRows(sortField, start, end, ascending);
    start = end + 1;
  }
}
