#include "tabletools/ops/row_keys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "model/number_text.h"
#include "model/table_def.h"

namespace ops_internal {

namespace {

void AppendSized(const std::string& bytes, std::string& out) {
  const auto size = static_cast<std::uint32_t>(bytes.size());
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out += bytes;
}

template <class T>
void MoveByOrder(std::vector<T>& items, const std::vector<int>& order) {
  std::vector<T> moved;
  moved.reserve(items.size());
  for (int from : order) moved.push_back(std::move(items[static_cast<std::size_t>(from)]));
  items = std::move(moved);
}

template <class T>
int KeepByMask(std::vector<T>& items, const std::vector<char>& keep) {
  std::size_t to = 0;
  const std::size_t n = std::min(items.size(), keep.size());
  for (std::size_t from = 0; from < n; ++from) {
    if (!keep[from]) continue;
    if (to != from) items[to] = std::move(items[from]);
    ++to;
  }
  // Entries past the mask (a list longer than the rows) stay.
  for (std::size_t from = n; from < items.size(); ++from) items[to++] = std::move(items[from]);
  const int removed = static_cast<int>(items.size() - to);
  items.resize(to);
  return removed;
}

}  // namespace

SortKey MakeSortKey(COField* field, int row) {
  SortKey key;
  switch (field->GetType()) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 16:
    case 18:
    case 19:
    case 20:
    case 21:
    case kFieldDateTime:
      key.kind = SortKey::kNumber;
      key.number = field->GetCellNumber(row, 0);
      if (key.number == 0) key.number = 0;  // -0 compares equal to 0 and must hash alike
      break;
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture:
    case kFieldInternalFile: {
      CString text = field->GetCellText(row, 0);
      if (!field->m_customSortOrder.empty()) {
        // An earlier position compares greater; unlisted texts (999) are the smallest.
        key.kind = SortKey::kNumber;
        key.number = -static_cast<double>(field->GetCustomSortIndex(text));
      } else {
        key.kind = SortKey::kText;
        key.text = std::move(text.MakeLower().str());
      }
      break;
    }
    default: break;
  }
  return key;
}

int CompareSortKeys(const SortKey& a, const SortKey& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  switch (a.kind) {
    case SortKey::kNumber: return a.number > b.number ? 1 : a.number == b.number ? 0 : -1;
    case SortKey::kText: {
      int c = a.text.compare(b.text);
      return c > 0 ? 1 : c == 0 ? 0 : -1;
    }
    default: return 0;
  }
}

void AppendSortKeyBytes(const SortKey& key, std::string& out) {
  out += static_cast<char>(key.kind);
  if (key.kind == SortKey::kNumber) out.append(reinterpret_cast<const char*>(&key.number), sizeof key.number);
  if (key.kind == SortKey::kText) AppendSized(key.text, out);
}

bool AppendEqualityBytes(const FieldValue& value, std::string& out) {
  std::string key;
  if (!EqualityKey(value, key)) return false;
  AppendSized(key, out);
  return true;
}

std::vector<SortKey> MakeColumnKeys(COField* field, int rows) {
  std::vector<SortKey> keys;
  keys.reserve(static_cast<std::size_t>(std::max(rows, 0)));
  for (int row = 0; row < rows; ++row) keys.push_back(MakeSortKey(field, row));
  return keys;
}

void ApplyRowOrder(COTableDef* table, const std::vector<int>& order) {
  const std::size_t rows = order.size();
  for (auto& field : table->m_fields) {
    if (!field || field->m_cellTexts.size() != rows) continue;
    MoveByOrder(field->m_cellTexts, order);
    if (field->m_subTableCells.size() == rows) MoveByOrder(field->m_subTableCells, order);
  }
  if (table->m_rowInfos.size() == rows) MoveByOrder(table->m_rowInfos, order);
}

int RemoveRowsInMemory(COTableDef* table, const std::vector<char>& keep) {
  int removed = 0;
  for (auto& field : table->m_fields) {
    if (!field) continue;
    removed = KeepByMask(field->m_cellTexts, keep);
    if (field->m_type == kFieldSubTable) KeepByMask(field->m_subTableCells, keep);
  }
  KeepByMask(table->m_rowInfos, keep);
  return removed;
}

std::vector<int> StableRowOrder(const std::vector<const std::vector<SortKey>*>& columns, int rows,
                                BOOL ascending) {
  std::vector<int> order(static_cast<std::size_t>(std::max(rows, 0)));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (const auto* keys : columns) {
      int c = CompareSortKeys((*keys)[static_cast<std::size_t>(a)], (*keys)[static_cast<std::size_t>(b)]);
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
