#include "tabletools/ops/row_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <unordered_map>

#include "model/cell_keys.h"
#include "model/field.h"
#include "model/number_text.h"

namespace ops_internal {

namespace {

void AppendSized(const std::string& bytes, std::string& out) {
  const auto size = static_cast<std::uint32_t>(bytes.size());
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out += bytes;
}

}  // namespace

bool AppendEqualityBytes(const FieldValue& value, std::string& out) {
  std::string key;
  if (!EqualityKey(value, key)) return false;
  AppendSized(key, out);
  return true;
}

std::vector<int> StableRowOrder(const std::vector<const std::vector<CellSortKey>*>& columns, int rows,
                                BOOL ascending) {
  std::vector<int> order(static_cast<std::size_t>(std::max(rows, 0)));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (const auto* keys : columns) {
      int c = ::CompareSortKeys((*keys)[static_cast<std::size_t>(a)], (*keys)[static_cast<std::size_t>(b)]);
      if (c != 0) return ascending ? c < 0 : c > 0;
    }
    return false;
  });
  return order;
}

namespace {

// Ranks for the distinct keys (keys[d] of distinct key d); ranks[row] holds the row's
// distinct key on entry and its rank on return.
void RankDistinctKeys(const std::vector<CellSortKey>& keys, SortRanks& out) {
  std::vector<std::uint32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&keys](std::uint32_t a, std::uint32_t b) { return ::CompareSortKeys(keys[a], keys[b]) < 0; });
  std::vector<std::uint32_t> rankOf(keys.size());
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && ::CompareSortKeys(keys[order[i - 1]], keys[order[i]]) != 0) ++rank;
    rankOf[order[i]] = rank;
  }
  out.count = keys.empty() ? 0 : rank + 1;
  for (std::size_t d = 0; d < keys.size(); ++d) {
    if (keys[d].kind == CellSortKey::kNotANumber) out.nan = rankOf[d];
  }
  for (std::uint32_t& r : out.ranks) r = rankOf[r];
}

constexpr std::uint32_t kNoKey = UINT32_MAX;

// The distinct texts of a column's cells, each with the first row holding it: an open
// hash table of (hash, id) kept at most half full.
class ExactTexts {
 public:
  // The id of the text of cell `row` (ids count up from 0 in order of first rows);
  // a new text's first row is appended to `firsts`.
  std::uint32_t IdOf(const CCellTexts& cells, std::size_t row, std::vector<int>& firsts) {
    const std::uint64_t hash = cells.TextHash(row);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
      Slot& slot = m_slots[i];
      if (slot.id == kNoKey) {
        const auto id = static_cast<std::uint32_t>(firsts.size());
        slot = {hash, id};
        firsts.push_back(static_cast<int>(row));
        if (firsts.size() * 2 > m_slots.size()) Grow();
        return id;
      }
      if (slot.hash == hash && cells.SameText(row, cells, static_cast<std::size_t>(firsts[slot.id])))
        return slot.id;
    }
  }

 private:
  struct Slot {
    std::uint64_t hash;
    std::uint32_t id;
  };
  void Grow() {
    std::vector<Slot> old(m_slots.size() * 2, Slot{0, kNoKey});
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.id == kNoKey) continue;
      std::size_t i = slot.hash & m_mask;
      while (m_slots[i].id != kNoKey) i = (i + 1) & m_mask;
      m_slots[i] = slot;
    }
  }
  std::vector<Slot> m_slots = std::vector<Slot>(1024, Slot{0, kNoKey});
  std::size_t m_mask = 1023;
};

}  // namespace

SortRanks MakeSortRanks(COField* field, int rows) {
  SortRanks out;
  MakeSortRanks(field, rows, {}, out);
  return out;
}

bool MakeSortRanks(COField* field, int rows, const OpsProgress& progress, SortRanks& out) {
  out = SortRanks();
  const auto count = static_cast<std::size_t>(std::max(rows, 0));
  std::vector<int> firsts;  // the first row of each distinct key
  if (field->ReadsStoredCells() && field->GetValueCount() >= rows) {
    // Rows of equal stored texts have equal keys: the cells are told apart as texts first,
    // by the hash and the equality of their words (no text is folded, a short one never
    // leaves its word), and only the distinct texts get keys, which then merge texts
    // the sort rule takes for equal (case, "5.7" and "5.70", NaN numbers).
    const CCellTexts& cells = field->m_cellTexts;
    out.ranks.resize(count);
    ExactTexts texts;
    const bool read = ForEachSlice(progress, count, [&](std::uint64_t first, std::uint64_t end) {
      for (auto row = static_cast<std::size_t>(first); row < end; ++row)
        out.ranks[row] = texts.IdOf(cells, row, firsts);
    });
    if (!read) return false;
    RankDistinctKeys(MakeSortKeys(field, firsts), out);
    return true;
  }
  // Every key is made at once (formulas evaluated); the progress hears them ranked.
  if (!AskProgress(progress, 0, count)) return false;
  std::vector<CellSortKey> all = MakeSortKeys(field, 0, rows - 1);
  out.ranks.resize(all.size());
  std::unordered_map<std::string, std::uint32_t> distinct;
  std::vector<CellSortKey> keys;
  std::string bytes;
  CProgressTicker ticker(progress, all.size());
  for (std::size_t row = 0; row < all.size(); ++row) {
    if (!ticker.Tick(row)) return false;
    bytes.clear();
    AppendSortKeyBytes(all[row], bytes);  // a NaN's bytes are its kind alone: one key
    auto [it, added] = distinct.emplace(bytes, static_cast<std::uint32_t>(keys.size()));
    if (added) keys.push_back(std::move(all[row]));
    out.ranks[row] = it->second;
  }
  RankDistinctKeys(keys, out);
  return true;
}

std::vector<int> StableRowOrder(const std::vector<const SortRanks*>& columns, int rows, BOOL ascending) {
  const auto count = static_cast<std::size_t>(std::max(rows, 0));
  std::vector<int> order(count), sorted(count);
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::size_t> starts;
  // A counting sort by each run of columns, the last run first: each pass keeps the order
  // of the rows its columns tie. Neighbouring columns with few ranks between them share a
  // pass, their ranks read as the digits of one number.
  constexpr std::uint64_t kMostKeys = std::uint64_t{1} << 16;
  std::size_t end = columns.size();
  while (end > 0) {
    std::size_t begin = end - 1;
    std::uint64_t keys = std::max<std::uint32_t>(columns[begin]->count, 1);
    while (begin > 0 && keys * std::max<std::uint32_t>(columns[begin - 1]->count, 1) <= kMostKeys)
      keys *= std::max<std::uint32_t>(columns[--begin]->count, 1);
    auto key = [&columns, begin, end, keys, ascending](int row) {
      std::uint64_t value = 0;
      for (std::size_t c = begin; c < end; ++c) {
        const SortRanks& column = *columns[c];
        value =
            value * std::max<std::uint32_t>(column.count, 1) + column.ranks[static_cast<std::size_t>(row)];
      }
      return static_cast<std::size_t>(ascending ? value : keys - 1 - value);
    };
    starts.assign(static_cast<std::size_t>(keys) + 1, 0);
    for (int row : order) ++starts[key(row) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    for (int row : order) sorted[starts[key(row)]++] = row;
    order.swap(sorted);
    end = begin;
  }
  return order;
}

double StoredDouble(double value) {
  // Below 2^53 millionths the division is exact to the rounding strtod does on the text.
  std::int64_t millionths = 0;
  constexpr std::int64_t kExact = std::int64_t{1} << 53;
  if (NumberInMillionths(value, &millionths) && millionths != 0 && millionths < kExact &&
      millionths > -kExact)
    return static_cast<double>(millionths) / 1e6;
  CString text = FormatNumber(value, -1);
  return std::strtod(text.GetString(), nullptr);
}

}  // namespace ops_internal
