#include "tabletools/ops/pivot_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/table_services.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/ops/row_keys.h"
#include "tabletools/ops/table_algebra.h"
#include "tabletools/ops/table_copy.h"

namespace {

// One distinct pair of row value and column value of the working table.
struct Pair {
  int row;     // the first working row with the pair: its texts name the result
  double sum;  // the value field summed over the pair's rows, as the cell keeps it
};

bool IsEmptyCell(COTableDef* table, const CString& field, int row) {
  FieldValue value;
  table->GetCellValue(field, row, &value, 0);
  return value.m_null || (IsTextFieldType(value.m_type) && value.m_text.IsEmpty());
}

[[maybe_unused]] const bool g_installed = [] {
  SetPivotTableFunction(&BuildPivotTable);
  return true;
}();

}  // namespace

std::unique_ptr<COTableDef> BuildPivotTable(COTableDef* source, const CString& rowField,
                                            const CString& columnField, const CString& valueField) {
  if (!source || rowField.IsEmpty() || columnField.IsEmpty() || valueField.IsEmpty()) return nullptr;
  if (source->GetFieldType(valueField) != kFieldDouble) return nullptr;
  CStringArray names{rowField, columnField, valueField};
  std::unique_ptr<COTableDef> work = ProjectTable(source, &names);
  if (!work || !work->FindField(rowField) || !work->FindField(columnField) || !work->FindField(valueField)) {
    return nullptr;
  }
  const int rows = work->GetRowCount(FALSE);
  const std::vector<CellSortKey> rowKeys = MakeSortKeys(work->FindField(rowField), 0, rows - 1);
  const std::vector<CellSortKey> columnKeys = MakeSortKeys(work->FindField(columnField), 0, rows - 1);

  // Every pair once, its sum added up in row order as the merge of neighbours does.
  std::vector<Pair> pairs;
  std::unordered_map<std::string, std::size_t> pairOfKey;
  std::string key;
  for (int r = 0; r < rows; ++r) {
    if (IsEmptyCell(work.get(), rowField, r) || IsEmptyCell(work.get(), columnField, r)) continue;
    double value = 0;
    work->GetCellDouble(valueField, r, &value, 0);
    key.clear();
    AppendSortKeyBytes(rowKeys[static_cast<std::size_t>(r)], key);
    AppendSortKeyBytes(columnKeys[static_cast<std::size_t>(r)], key);
    auto [it, added] = pairOfKey.emplace(key, pairs.size());
    if (added) {
      pairs.push_back(Pair{r, value});
    } else {
      Pair& pair = pairs[it->second];
      pair.sum = ops_internal::StoredDouble(pair.sum + value);
    }
  }
  auto byRow = [&](const Pair& a, const Pair& b) {
    return CompareSortKeys(rowKeys[static_cast<std::size_t>(a.row)],
                           rowKeys[static_cast<std::size_t>(b.row)]) < 0;
  };
  auto byColumn = [&](const Pair& a, const Pair& b) {
    return CompareSortKeys(columnKeys[static_cast<std::size_t>(a.row)],
                           columnKeys[static_cast<std::size_t>(b.row)]) < 0;
  };
  std::sort(pairs.begin(), pairs.end(),
            [&](const Pair& a, const Pair& b) { return byRow(a, b) || (!byRow(b, a) && byColumn(a, b)); });

  auto result = std::make_unique<COTableDef>(source->GetName() + LoadResString(IDS_PIVOT_TABLE_SUFFIX));
  result->AddField(rowField, source->GetFieldType(rowField), FALSE);

  // One column per distinct column value, in ascending order, named by the first of its
  // texts in that order (equal values in row order): values that compare equal are one
  // column as they are one pair.
  std::vector<Pair> byColumnOrder = pairs;
  std::stable_sort(byColumnOrder.begin(), byColumnOrder.end(), byColumn);
  std::unordered_map<std::string, CString> columnOfKey;
  for (const Pair& pair : byColumnOrder) {
    key.clear();
    AppendSortKeyBytes(columnKeys[static_cast<std::size_t>(pair.row)], key);
    if (columnOfKey.count(key)) continue;
    CString text;
    work->GetCellText(columnField, pair.row, &text, 0);
    columnOfKey.emplace(key, text);
    if (!text.IsEmpty()) result->AddField(text, kFieldDouble, FALSE);
  }

  int resultRow = -1;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& pair = pairs[i];
    if (i == 0 || byRow(pairs[i - 1], pair)) {
      ++resultRow;
      FieldValue value;
      work->GetCellValue(rowField, pair.row, &value, 0);
      CopyValueInto(result.get(), rowField, resultRow, value, 0);
    }
    key.clear();
    AppendSortKeyBytes(columnKeys[static_cast<std::size_t>(pair.row)], key);
    const CString& column = columnOfKey[key];
    if (!column.IsEmpty()) result->SetCellDouble(column, resultRow, pair.sum, 0);
  }
  return result;
}
