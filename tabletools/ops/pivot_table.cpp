#include "tabletools/ops/pivot_table.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/table_services.h"
#include "model/field_name_index.h"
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
  std::uint32_t rowRank, columnRank;
};

constexpr std::uint32_t kNoPair = UINT32_MAX;

using ops_internal::MakeSortRanks;
using ops_internal::SortRanks;

bool IsEmptyCell(COTableDef* table, const CString& field, int row) {
  FieldValue value;
  table->GetCellValue(field, row, &value, 0);
  return value.m_null || (IsTextFieldType(value.m_type) && value.m_text.IsEmpty());
}

[[maybe_unused]] const bool g_pivotInstalled = [] {
  SetPivotTableFunction(
      [](COTableDef* source, const CString& rowField, const CString& columnField, const CString& valueField) {
        return BuildPivotTable(source, rowField, columnField, valueField);
      });
  return true;
}();

}  // namespace

std::unique_ptr<COTableDef> BuildPivotTable(COTableDef* source, const CString& rowField,
                                            const CString& columnField, const CString& valueField,
                                            const OpsProgress& progress) {
  if (!source || rowField.IsEmpty() || columnField.IsEmpty() || valueField.IsEmpty()) return nullptr;
  if (source->GetFieldType(valueField) != kFieldDouble) return nullptr;
  // The source's rows are copied, ranked by the row field and by the column field, summed
  // and then (as pairs, at most one per row) laid out.
  const auto count = static_cast<std::uint64_t>(source->GetRowCount(TRUE));
  const std::uint64_t total = 5 * count;
  if (!AskProgress(progress, 0, total)) return nullptr;
  CStringArray names{rowField, columnField, valueField};
  std::unique_ptr<COTableDef> work = ProjectTable(source, &names, ProgressStep(progress, 0, count, total));
  if (!work || !work->FindField(rowField) || !work->FindField(columnField) || !work->FindField(valueField)) {
    return nullptr;
  }
  const int rows = work->GetRowCount(FALSE);
  COField* rowCells = work->FindField(rowField);
  COField* columnCells = work->FindField(columnField);
  COField* valueCells = work->FindField(valueField);
  SortRanks rowRanks, columnRanks;
  if (!MakeSortRanks(rowCells, rows, ProgressStep(progress, count, count, total), rowRanks) ||
      !MakeSortRanks(columnCells, rows, ProgressStep(progress, 2 * count, count, total), columnRanks)) {
    return nullptr;
  }
  const bool plainKeys = rowCells->ReadsStoredCells() && columnCells->ReadsStoredCells() &&
                         rowCells->GetValueCount() >= rows && columnCells->GetValueCount() >= rows;
  auto empty = [&](COField* field, const CString& name, int r) {
    // A logical cell always holds a value: one never set is 否 (an unticked box), and its
    // rows belong in the 否 column as much as those set to it.
    if (field->GetType() == kFieldLogical) return false;
    // A stored cell is empty exactly when its text is.
    return plainKeys ? field->m_cellTexts.IsEmpty(static_cast<std::size_t>(r))
                     : IsEmptyCell(work.get(), name, r);
  };
  const bool plainValues = valueCells->ReadsStoredCells() && valueCells->GetValueCount() >= rows;

  // Every pair once, its sum added up in row order as the merge of neighbours does. A
  // pair's number is its row rank times the column ranks plus its column rank; a table
  // of them when it is not much larger than the rows, else a hash map.
  std::vector<Pair> pairs;
  const std::uint64_t columnCount = columnRanks.count;
  const std::uint64_t pairCount = static_cast<std::uint64_t>(rowRanks.count) * columnCount;
  const bool dense = pairCount <= 4 * static_cast<std::uint64_t>(rows) + 65536;
  std::vector<std::uint32_t> pairOfNumber(dense ? pairCount : 0, kNoPair);
  std::unordered_map<std::uint64_t, std::uint32_t> pairOfKey;
  const OpsProgress summing = ProgressStep(progress, 3 * count, count, total);
  CProgressTicker sumTicker(summing, static_cast<std::uint64_t>(rows));
  for (int r = 0; r < rows; ++r) {
    if (!sumTicker.Tick(static_cast<std::uint64_t>(r))) return nullptr;
    if (empty(rowCells, rowField, r) || empty(columnCells, columnField, r)) continue;
    double value = 0;
    if (plainValues) {
      valueCells->m_cellTexts.Number(static_cast<std::size_t>(r), &value);
    } else {
      work->GetCellDouble(valueField, r, &value, 0);
    }
    const auto i = static_cast<std::size_t>(r);
    const std::uint64_t number = rowRanks.ranks[i] * columnCount + columnRanks.ranks[i];
    std::uint32_t* index = nullptr;
    if (dense) {
      index = &pairOfNumber[number];
    } else {
      index = &pairOfKey.try_emplace(number, kNoPair).first->second;
    }
    if (*index == kNoPair) {
      *index = static_cast<std::uint32_t>(pairs.size());
      pairs.push_back(Pair{r, value, rowRanks.ranks[i], columnRanks.ranks[i]});
    } else {
      Pair& pair = pairs[*index];
      pair.sum = ops_internal::StoredDouble(pair.sum + value);
    }
  }
  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    return a.rowRank != b.rowRank ? a.rowRank < b.rowRank : a.columnRank < b.columnRank;
  });

  auto result = std::make_unique<COTableDef>(source->GetName() + LoadResString(IDS_PIVOT_TABLE_SUFFIX));
  CFieldNameIndex fieldIndex(result.get());
  fieldIndex.Add(rowField, source->GetFieldType(rowField));

  // One column per distinct column value, in ascending order, named by the first of its
  // texts in that order (equal values in row order): values that compare equal are one
  // column as they are one pair.
  // A logical column field names its columns as it shows its values (是, 否 or its own
  // pair), not by the stored 1 and 0.
  std::vector<CString> columnNames(columnRanks.count);
  std::vector<char> named(columnRanks.count, 0);
  const COField* shownColumn =
      columnCells->GetType() == kFieldLogical ? source->FindField(columnField) : nullptr;
  for (const Pair& pair : pairs) {
    if (named[pair.columnRank]) continue;
    named[pair.columnRank] = 1;
    if (shownColumn) {
      columnNames[pair.columnRank] = shownColumn->LogicalText(columnCells->GetCellNumber(pair.row, 0) != 0);
    } else {
      work->GetCellText(columnField, pair.row, &columnNames[pair.columnRank], 0);
    }
  }
  // The field of each column (a name met again, or the row field's name, is the field
  // already there); cells are written through it, not looked up by name each time.
  std::vector<COField*> columns(columnNames.size(), nullptr);
  for (std::size_t c = 0; c < columnNames.size(); ++c) {
    if (named[c] && !columnNames[c].IsEmpty()) columns[c] = fieldIndex.Add(columnNames[c], kFieldDouble);
  }

  const OpsProgress layingOut = ProgressStep(progress, 4 * count, count, total);
  CProgressTicker layTicker(layingOut, pairs.size());
  int resultRow = -1;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!layTicker.Tick(i)) return nullptr;
    const Pair& pair = pairs[i];
    if (i == 0 || pairs[i - 1].rowRank != pair.rowRank) {
      ++resultRow;
      FieldValue value;
      work->GetCellValue(rowField, pair.row, &value, 0);
      result->SetCellValueCopy(rowField, resultRow, value, 0);
      // The row is there for the sums even when the row field took no value.
      if (result->GetRowCount(FALSE) <= resultRow) result->GrowRows(resultRow + 1, 0);
    }
    StoreResultNumber(columns[pair.columnRank], resultRow, pair.sum);
  }
  return result;
}
