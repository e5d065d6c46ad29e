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
    out.ranks.assign(count, kNoKey);
    const CRowKeys keys({field}, CellRule::sort);
    CRowSet set(keys, 1024);
    const bool hashed = ForEachHashedRowAsked(keys, rows, set, progress, [&](int row, std::uint64_t hash) {
      const int first = set.Find(keys, row, hash);
      if (first >= 0) {
        out.ranks[static_cast<std::size_t>(row)] = out.ranks[static_cast<std::size_t>(first)];
        return;
      }
      set.Add(row, hash);
      out.ranks[static_cast<std::size_t>(row)] = static_cast<std::uint32_t>(firsts.size());
      firsts.push_back(row);
    });
    if (!hashed) return false;
    // The rows left are NaN numbers, which hash to nothing but sort as one key.
    std::uint32_t nan = kNoKey;
    for (std::size_t row = 0; row < count; ++row) {
      if (out.ranks[row] != kNoKey) continue;
      if (nan == kNoKey) {
        nan = static_cast<std::uint32_t>(firsts.size());
        firsts.push_back(static_cast<int>(row));
      }
      out.ranks[row] = nan;
    }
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
  // A counting sort by each column, the last first: each pass keeps the order of the
  // rows its column ties.
  for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
    const SortRanks& column = **it;
    auto key = [&column, ascending](int row) {
      const std::uint32_t rank = column.ranks[static_cast<std::size_t>(row)];
      return ascending ? rank : column.count - 1 - rank;
    };
    starts.assign(static_cast<std::size_t>(column.count) + 1, 0);
    for (int row : order) ++starts[key(row) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    for (int row : order) sorted[starts[key(row)]++] = row;
    order.swap(sorted);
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
