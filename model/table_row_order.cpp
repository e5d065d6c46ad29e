// The order of a table's rows: exchanging two rows and stable sorts by a field, also
// within groups. A sort reads each cell's sort key once and sorts a permutation of the
// rows (O(n log n)); cells, sub-table cells and row information then move together, so
// every row keeps its record and its row information. Rows barred to the current user
// keep their places.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "model/formula_hook.h"
#include "model/row_order.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"

namespace {

// The key of a number as an unsigned integer that orders as the sort does: numbers by
// their value (-0 equal to 0), NaN after every number and equal to one another.
// Descending flips every bit, which also puts NaN first, as the comparison of sort keys
// reversed does.
std::uint64_t OrderedNumberBits(double number, bool ascending) {
  std::uint64_t bits = UINT64_MAX;
  if (!std::isnan(number)) {
    if (number == 0) number = 0;  // -0 equals 0
    std::memcpy(&bits, &number, sizeof bits);
    bits = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
  }
  return ascending ? bits : ~bits;
}

// The stable order of whole numbers of a small range (a count, a code, a year) by one
// counting pass over their values; false, `order` untouched, for any other numbers.
bool WholeNumberOrder(const std::vector<double>& numbers, BOOL ascending, std::vector<int>& order) {
  constexpr double kMostValues = 1 << 16;
  if (numbers.empty()) return false;
  double low = numbers[0], high = numbers[0];
  for (double x : numbers) {
    // NaN fails the comparison with its floor as well.
    if (!(x == std::floor(x)) || x - numbers[0] >= kMostValues || numbers[0] - x >= kMostValues) return false;
    low = std::min(low, x);
    high = std::max(high, x);
  }
  if (high - low >= kMostValues) return false;
  auto key = [low, high, ascending](double x) {
    return static_cast<std::size_t>(ascending ? x - low : high - x);  // -0 and 0 alike
  };
  std::vector<std::size_t> starts(static_cast<std::size_t>(high - low) + 2, 0);
  for (double x : numbers) ++starts[key(x) + 1];
  for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
  order.resize(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) order[starts[key(numbers[i])]++] = static_cast<int>(i);
  return true;
}

// The stable order of the numbers by a least-significant-digit radix sort of their
// ordered bits, a byte a pass: each pass keeps the order of the numbers it ties, so equal
// ones keep their index order, as a comparison sort with the index as last key gives.
// Bytes every number shares take no pass (whole numbers of a small range differ in two
// or three of eight).
std::vector<int> StableNumberOrder(const std::vector<double>& numbers, BOOL ascending) {
  if (std::vector<int> order; WholeNumberOrder(numbers, ascending, order)) return order;
  struct Entry {
    std::uint64_t bits;
    int index;
  };
  const std::size_t n = numbers.size();
  std::vector<Entry> entries(n), sorted(n);
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    entries[i] = {OrderedNumberBits(numbers[i], ascending != FALSE), static_cast<int>(i)};
    differ |= entries[i].bits ^ entries[0].bits;
  }
  for (unsigned shift = 0; shift < 64; shift += 8) {
    if (((differ >> shift) & 0xFF) == 0) continue;
    std::size_t starts[257] = {};
    for (const Entry& e : entries) ++starts[((e.bits >> shift) & 0xFF) + 1];
    for (std::size_t b = 1; b < 257; ++b) starts[b] += starts[b - 1];
    for (const Entry& e : entries) sorted[starts[(e.bits >> shift) & 0xFF]++] = e;
    entries.swap(sorted);
  }
  std::vector<int> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = entries[i].index;
  return order;
}

// A text key for the sort: its first 16 bytes (folded as the keys are), big-endian,
// which decide most comparisons without reaching the texts themselves.
struct TextEntry {
  std::uint64_t high, low;
  int index;
  int longer;  // the text has more than 16 bytes: a tie of the prefixes compares the texts
};

// The entry of `text`, its ASCII capitals lower-cased as CString::MakeLower does when
// `fold` (the bytes of a double-byte character stay as they are).
TextEntry MakeTextEntry(std::string_view text, int index, bool fold) {
  unsigned char bytes[16] = {};
  const std::size_t n = text.size();
  const std::size_t take = n < 16 ? n : 16;
  if (take > 0) std::memcpy(bytes, text.data(), take);
  std::uint64_t words[2];
  std::memcpy(words, bytes, sizeof words);
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  if (fold && ((words[0] | words[1]) & kHigh) == 0) {
    // ASCII alone, so no byte is part of a double-byte character: the capitals are
    // lower-cased eight at a time (a byte's high bit tells whether it is at least 'A',
    // and whether it is past 'Z', without a carry into the next byte).
    for (std::uint64_t& w : words) {
      const std::uint64_t upper = (w + (0x80 - 'A') * kOnes) & ~(w + (0x80 - 'Z' - 1) * kOnes) & kHigh;
      w |= upper >> 2;
    }
  } else if (fold) {
    for (std::size_t i = 0; i < take; ++i) {
      const auto c = bytes[i];
      if (cp936::IsLeadByte(c) && i + 1 < n) {
        ++i;  // its trail byte stays as it is
      } else if (c >= 'A' && c <= 'Z') {
        bytes[i] = static_cast<unsigned char>(c + 32);
      }
    }
    std::memcpy(words, bytes, sizeof words);
  }
  // Big-endian, so that the words compare as the bytes do.
  return {__builtin_bswap64(words[0]), __builtin_bswap64(words[1]), index, n > 16 ? 1 : 0};
}

// Sorts the entries, ties of texts broken by the index (a stable order); `compare(a, b)`
// compares the whole texts of entries a and b (by index) when their prefixes tie and
// one is longer than 16 bytes. Returns the indexes in their new order.
template <class Compare>
std::vector<int> SortTextEntries(std::vector<TextEntry>& entries, BOOL ascending, Compare compare) {
  // Descending, the prefixes are flipped, so that they compare one way only.
  if (!ascending) {
    for (TextEntry& e : entries) e.high = ~e.high, e.low = ~e.low;
  }
  std::sort(entries.begin(), entries.end(), [&compare, ascending](const TextEntry& a, const TextEntry& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (a.longer | b.longer) {
      const int c = compare(a.index, b.index);
      if (c != 0) return ascending ? c < 0 : c > 0;
    }
    return a.index < b.index;
  });
  std::vector<int> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].index;
  return order;
}

// The texts compared as their keys compare: lower-cased as CString::MakeLower does, then
// byte by byte (unsigned). Only ties of 16-byte prefixes come here.
int CompareFolded(std::string_view x, std::string_view y) {
  thread_local std::string a, b;
  auto fold = [](std::string_view text, std::string& out) {
    out.assign(text);
    for (std::size_t i = 0; i < out.size(); i += cp936::CharLength(out, i)) {
      const char c = out[i];
      if (c >= 'A' && c <= 'Z' && cp936::CharLength(out, i) == 1) out[i] = static_cast<char>(c + 32);
    }
  };
  fold(x, a);
  fold(y, b);
  return a.compare(b);
}

// A stable order of the keys: position i of the result is the index of the key that
// goes there. Ties are broken by the index, which makes any sort stable; numbers are
// sorted by their bits, texts as compact records of their first bytes.
std::vector<int> StableOrder(const std::vector<CellSortKey>& keys, BOOL ascending) {
  const std::size_t n = keys.size();
  std::vector<int> order(n);
  const bool numbers = std::all_of(keys.begin(), keys.end(), [](const CellSortKey& key) {
    return key.kind == CellSortKey::kNumber || key.kind == CellSortKey::kNotANumber;
  });
  if (numbers) {
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i)
      values[i] = keys[i].kind == CellSortKey::kNotANumber ? std::nan("") : keys[i].number;
    return StableNumberOrder(values, ascending);
  }
  const bool texts = std::all_of(keys.begin(), keys.end(),
                                 [](const CellSortKey& key) { return key.kind == CellSortKey::kText; });
  if (texts) {
    std::vector<TextEntry> entries(n);
    for (std::size_t i = 0; i < n; ++i) entries[i] = MakeTextEntry(keys[i].text, static_cast<int>(i), false);
    return SortTextEntries(entries, ascending, [&keys](int a, int b) {
      return keys[static_cast<std::size_t>(a)].text.compare(keys[static_cast<std::size_t>(b)].text);
    });
  }
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&keys, ascending](int a, int b) {
    const int c = CompareSortKeys(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
    if (c != 0) return ascending ? c < 0 : c > 0;
    return a < b;
  });
  return order;
}

// Whether a sort by `field` may read its texts as stored: a text field that computes
// nothing, without a custom order, holding a cell for every row up to `last`.
bool SortsByStoredTexts(COField* field, int last) {
  return IsTextFieldType(field->GetType()) && field->m_customSortOrder.empty() && field->ReadsStoredCells() &&
         last < field->GetValueCount();
}

// Whether a sort by `field` may read its numbers as stored: a field sorted by number that
// computes nothing, holding a cell for every row up to `last`.
bool SortsByStoredNumbers(COField* field, int last) {
  return IsNumberKeyType(field->GetType()) && field->ReadsStoredCells() && last < field->GetValueCount();
}

// The places (from `first`) of the rows of first .. last that are not barred to the user:
// with barred rows, his rows are sorted among the places they hold and the barred ones
// keep theirs.
std::vector<int> SortedPlaces(COTableDef* table, int first, int last) {
  std::vector<int> places;
  for (int i = 0; i <= last - first; ++i) {
    if (!table->IsRowBarred(first + i)) places.push_back(i);
  }
  return places;
}

// The order of rows first .. last from `shown`, the order of the rows at `places`
// (SortedPlaces), or of every row when nothing is `barred`.
std::vector<int> PlaceOrder(bool barred, const std::vector<int>& places, const std::vector<int>& shown,
                            int first, int last) {
  if (!barred) return shown;
  std::vector<int> order(static_cast<std::size_t>(last - first + 1));
  std::iota(order.begin(), order.end(), 0);
  for (std::size_t j = 0; j < shown.size(); ++j)
    order[static_cast<std::size_t>(places[j])] = places[static_cast<std::size_t>(shown[j])];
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
  std::vector<int> order;
  if (SortsByStoredTexts(column, last)) {
    // The texts as stored, read in place: no key is made for each row.
    UpdateBarredRows();
    const bool barred = HasBarredRows();
    const std::vector<int> places = barred ? SortedPlaces(this, first, last) : std::vector<int>();
    const CCellTexts& cells = column->m_cellTexts;
    auto rowOf = [&places, barred, first](int k) {
      return static_cast<std::size_t>(first + (barred ? places[static_cast<std::size_t>(k)] : k));
    };
    const std::size_t count = barred ? places.size() : static_cast<std::size_t>(last - first + 1);
    std::vector<TextEntry> entries(count);
    CCellTexts::Buffer buffer;
    for (std::size_t k = 0; k < count; ++k)
      entries[k] = MakeTextEntry(cells.View(rowOf(static_cast<int>(k)), buffer), static_cast<int>(k), true);
    const std::vector<int> shown = SortTextEntries(entries, ascending, [&cells, &rowOf](int a, int b) {
      CCellTexts::Buffer x, y;
      return CompareFolded(cells.View(rowOf(a), x), cells.View(rowOf(b), y));
    });
    order = PlaceOrder(barred, places, shown, first, last);
  } else if (SortsByStoredNumbers(column, last)) {
    // The numbers as stored, read in one pass.
    UpdateBarredRows();
    const bool barred = HasBarredRows();
    const std::vector<int> places = barred ? SortedPlaces(this, first, last) : std::vector<int>();
    std::vector<double> numbers(static_cast<std::size_t>(last - first + 1));
    column->m_cellTexts.ReadNumbers(static_cast<std::size_t>(first), numbers.size(), numbers.data());
    if (barred) {
      for (std::size_t k = 0; k < places.size(); ++k)
        numbers[k] = numbers[static_cast<std::size_t>(places[k])];
      numbers.resize(places.size());
    }
    order = PlaceOrder(barred, places, StableNumberOrder(numbers, ascending), first, last);
  } else {
    std::vector<CellSortKey> keys;
    {
      CFormulaOperation operation;  // a column formula is parsed once for all its cells
      keys = MakeSortKeys(column, first, last);
    }
    UpdateBarredRows();
    const bool barred = HasBarredRows();
    const std::vector<int> places = barred ? SortedPlaces(this, first, last) : std::vector<int>();
    if (barred) {
      std::vector<CellSortKey> shown;
      shown.reserve(places.size());
      for (int place : places) shown.push_back(std::move(keys[static_cast<std::size_t>(place)]));
      keys.swap(shown);
    }
    order = PlaceOrder(barred, places, StableOrder(keys, ascending), first, last);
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
