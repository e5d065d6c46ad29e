#include "model/row_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "model/table_def.h"

namespace {

template <class T>
void PermuteRange(std::vector<T>& items, int first, const std::vector<int>& order) {
  const std::size_t begin = static_cast<std::size_t>(first);
  if (begin + order.size() > items.size()) return;
  std::vector<T> moved;
  moved.reserve(order.size());
  for (int from : order) moved.push_back(std::move(items[begin + static_cast<std::size_t>(from)]));
  if (begin == 0 && moved.size() == items.size()) {
    items.swap(moved);  // the whole list: no second pass
    return;
  }
  std::move(moved.begin(), moved.end(), items.begin() + static_cast<std::ptrdiff_t>(begin));
}

template <class T>
int RemoveByMask(std::vector<T>& items, const std::vector<char>& remove) {
  // Every item moves down and only a kept one advances the write position, without a
  // jump on whether each goes (removed rows fall at random). A removed item waits at the
  // write position until the next one moved there ends it.
  std::size_t to = 0;
  const std::size_t marked = std::min(remove.size(), items.size());
  for (std::size_t from = 0; from < marked; ++from) {
    if (to != from) items[to] = std::move(items[from]);
    to += remove[from] == 0 ? 1 : 0;
  }
  for (std::size_t from = marked; from < items.size(); ++from) {
    if (to != from) items[to] = std::move(items[from]);
    ++to;
  }
  const int removed = static_cast<int>(items.size() - to);
  items.resize(to);
  return removed;
}

}  // namespace

namespace {

// The keys of `count` rows of `field`, key i of row rowAt(i).
template <class RowAt>
std::vector<CellSortKey> SortKeysOfRows(COField* field, std::size_t count, RowAt rowAt) {
  std::vector<CellSortKey> keys(count);
  const FieldType type = field->GetType();
  // Reading a cell first looks for a cell formula in its row's information, which a sort
  // leaves scattered over the heap: fetching it a few rows ahead hides most of the wait.
  const COTableDef* table = field->GetTableDef();
  auto prefetch = [table, count, &rowAt](std::size_t i) {
    if (i >= count) return;
    const int row = rowAt(i);
    if (table && row < static_cast<int>(table->m_rowInfos.size()))
      __builtin_prefetch(table->m_rowInfos[static_cast<std::size_t>(row)].get());
  };
  if (IsNumberKeyType(type)) {
    for (std::size_t i = 0; i < count; ++i) {
      prefetch(i + 16);
      CellSortKey& key = keys[i];
      const double number = field->GetCellNumber(rowAt(i), 0);
      key.kind = std::isnan(number) ? CellSortKey::kNotANumber : CellSortKey::kNumber;
      key.number = number == 0 ? 0 : number;  // -0 equals 0 and must hash alike
    }
  } else if (IsTextFieldType(type)) {
    // The custom order's position of each text (the first listed wins), looked up by
    // hashing rather than by searching the list for every row.
    std::unordered_map<std::string, int> positions;
    for (std::size_t i = 0; i < field->m_customSortOrder.size(); ++i)
      positions.emplace(field->m_customSortOrder[i].str(), static_cast<int>(i));
    const bool custom = !field->m_customSortOrder.empty();
    for (std::size_t i = 0; i < count; ++i) {
      prefetch(i + 16);
      CellSortKey& key = keys[i];
      CString text = field->GetCellText(rowAt(i), 0);
      if (custom) {
        // An earlier position compares greater; unlisted texts (999) are the smallest.
        auto it = positions.find(text.str());
        key.kind = CellSortKey::kNumber;
        key.number = -static_cast<double>(it != positions.end() ? it->second : 999);
      } else {
        key.kind = CellSortKey::kText;
        key.text = std::move(text.MakeLower().str());
      }
    }
  }
  return keys;
}

}  // namespace

std::vector<CellSortKey> MakeSortKeys(COField* field, int first, int last) {
  if (!field || first < 0 || last < first) return {};
  return SortKeysOfRows(field, static_cast<std::size_t>(last - first + 1),
                        [first](std::size_t i) { return first + static_cast<int>(i); });
}

std::vector<CellSortKey> MakeSortKeys(COField* field, const std::vector<int>& rows) {
  if (!field) return {};
  return SortKeysOfRows(field, rows.size(), [&rows](std::size_t i) { return rows[i]; });
}

int CompareSortKeys(const CellSortKey& a, const CellSortKey& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  switch (a.kind) {
    case CellSortKey::kNumber: return a.number > b.number ? 1 : a.number == b.number ? 0 : -1;
    case CellSortKey::kText: {
      // std::string compares bytes as unsigned, as CompareNoCase does after folding.
      const int c = a.text.compare(b.text);
      return c > 0 ? 1 : c == 0 ? 0 : -1;
    }
    default: return 0;
  }
}

bool AppendSortKeyBytes(const CellSortKey& key, std::string& out) {
  out += static_cast<char>(key.kind);
  switch (key.kind) {
    case CellSortKey::kNotANumber: return false;
    case CellSortKey::kNumber: {
      char bytes[sizeof key.number];
      std::memcpy(bytes, &key.number, sizeof key.number);
      out.append(bytes, sizeof bytes);
      return true;
    }
    case CellSortKey::kText: {
      const auto size = static_cast<std::uint32_t>(key.text.size());
      char bytes[sizeof size];
      std::memcpy(bytes, &size, sizeof size);
      out.append(bytes, sizeof bytes);
      out += key.text;
      return true;
    }
    default: return true;
  }
}

void ReorderRows(COTableDef* table, int first, const std::vector<int>& order) {
  if (!table || first < 0 || order.empty()) return;
  for (auto& field : table->m_fields) {
    if (!field) continue;
    field->m_cellTexts.Permute(static_cast<std::size_t>(first), order);
    if (field->GetType() == kFieldSubTable) PermuteRange(field->m_subTableCells, first, order);
  }
  PermuteRange(table->m_rowInfos, first, order);
  table->NoteRowsChange();
}

int RemoveMarkedRows(COTableDef* table, const std::vector<char>& remove) {
  if (!table) return 0;
  int removed = 0;
  for (auto& field : table->m_fields) {
    if (!field) continue;
    removed = field->m_cellTexts.RemoveMarked(remove);
    if (field->GetType() == kFieldSubTable) RemoveByMask(field->m_subTableCells, remove);
  }
  CORowInfoSlot::RemoveMarked(table->m_rowInfos, remove);
  return removed;
}
