#include "tabletools/ops/row_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>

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

double StoredDouble(double value) {
  CString text = FormatNumber(value, -1);
  return std::strtod(text.GetString(), nullptr);
}

}  // namespace ops_internal
