#include "tabletools/ops/item_stat_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/collect_row.h"
#include "model/field_name_index.h"
#include "model/member_copy.h"
#include "model/number_sum.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/ops_progress.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/ops/row_conditions.h"
#include "tabletools/ops/row_keys.h"
#include "tabletools/ops/stat_settings.h"
#include "tabletools/ops/table_copy.h"

using ops_internal::ConditionResult;

namespace {

bool IsNumericItemType(FieldType type) { return IsNumberFieldType(type) || type == kFieldDateTime; }

// The bytes an item condition compares a cell by: a number as the six-decimal text of
// the condition reads back, anything else by its text.
std::string ItemKeyOfNumber(double number) {
  if (number == 0) number = 0;
  std::string key(1, 'N');
  key.append(reinterpret_cast<const char*>(&number), sizeof number);
  return key;
}

std::string ItemKeyOfText(const CString& text) { return "T" + text.str(); }

// The key of an item value of a field of `type`.
std::string ItemKey(const FieldValue& value, FieldType type) {
  if (IsNumericItemType(type)) {
    return ItemKeyOfNumber(std::strtod(FormatString("%f", value.ToDouble()).GetString(), nullptr));
  }
  return ItemKeyOfText(value.ToText());
}

// The key a row's cell matches by.
std::string RowKey(COField* field, int row) {
  const FieldType type = field->GetType();
  if (IsNumericItemType(type)) return ItemKeyOfNumber(field->GetCellNumber(row, 0));
  if (IsTextFieldType(type)) return ItemKeyOfText(field->GetCellText(row, 0));
  return ItemKeyOfText(CString());
}

// The number a sum reads from a cell: that of a numeric or date field, else 0.
double SummedNumber(COField* field, int row) {
  return field && IsNumericItemType(field->GetType()) ? field->GetCellNumber(row, 0) : 0;
}

// Which rows the range lets through: for finding items (the range holds) and for
// counting (the range is true as the second part of "(item) And (range)").
struct RangeRows {
  std::vector<ConditionResult> results;
  bool all = true;
  bool ForItems(int row) const { return all || ops_internal::Holds(results[static_cast<std::size_t>(row)]); }
  bool ForCounts(int row) const {
    return all || ops_internal::IsTrue(results[static_cast<std::size_t>(row)]);
  }
};

// Stopped by `progress`, the results are fewer than `rows`.
RangeRows EvaluateRange(COTableDef* table, const CString& range, int rows, const OpsProgress& progress = {}) {
  RangeRows r;
  if (range.IsEmpty()) return r;
  r.all = false;
  r.results = ops_internal::EvaluateOnRows(table, range, rows, progress);
  return r;
}

void AddSummaryRow(COTableDef* result) {
  auto row = std::make_unique<CCollectRow>(nullptr);
  row->m_rowKey = -2;
  row->m_caption = LoadResString(IDS_TOTAL_CAPTION);
  result->AddSummaryRow(std::move(row));
}

// Gives the result's summary row, when it has one, the statistic of each field named, as
// CCollectRow::SetStatistic does, but with the names it holds in a set: its look through
// every item for each new one would make a result of many columns cost their square.
class CSumStatements {
 public:
  explicit CSumStatements(COTableDef* result) : m_row(result->GetSummaryRow(0)) {
    if (!m_row) return;
    for (const auto& statement : m_row->m_statements) m_names.insert(Folded(statement->m_fieldName));
  }
  void Add(const CString& field) {
    if (!m_row || !m_names.insert(Folded(field)).second) return;
    m_row->m_statements.push_back(
        std::make_unique<CCollectStatement>(field, CCollectRow::KeywordOfKey(m_row->m_rowKey)));
  }

 private:
  // Names a row holds once, ignoring case.
  static std::string Folded(CString name) { return name.MakeLower().str(); }

  CCollectRow* m_row;
  std::unordered_set<std::string> m_names;
};

}  // namespace

std::unique_ptr<COTableDef> BuildOneDimStatTable(COTableDef* table, const CString& itemField,
                                                 const CStringArray* sumFields, BOOL addSummaryRow,
                                                 const CString& range, const OpsProgress& progress) {
  const CUserTableView view(table);
  table = view.get();
  if (!table || itemField.IsEmpty()) return nullptr;
  COField* item = table->FindField(itemField);
  if (!item) return nullptr;
  const CString itemColumn = LoadResString(IDS_STAT_ITEM_FIELD);
  const CString countColumn = LoadResString(IDS_STAT_COUNT_FIELD);

  auto result = std::make_unique<COTableDef>();
  CFieldNameIndex fieldIndex(result.get());
  if (COField* column = fieldIndex.Add(itemColumn, item->GetType())) {
    column->m_editStyle = item->m_editStyle;
    column->m_valueList = item->m_valueList;
  }
  fieldIndex.Add(countColumn, kFieldDouble);
  std::vector<CString> sums;
  std::vector<COField*> sumColumns;
  if (sumFields) {
    for (const CString& name : *sumFields) {
      if (name == itemField || fieldIndex.Find(name)) continue;
      sumColumns.push_back(fieldIndex.Add(name, kFieldDouble));
      sums.push_back(name);
    }
  }
  if (addSummaryRow) AddSummaryRow(result.get());

  const int rows = table->GetRowCount(TRUE);
  // The steps, each heard as a pass over the rows: the range, the items, the counts and
  // the result's rows.
  const auto passRows = static_cast<std::uint64_t>(rows);
  const std::uint64_t passes = range.IsEmpty() ? 3 : 4;
  std::uint64_t passesDone = 0;
  const auto pass = [&] {
    return ProgressStep(progress, passRows * passesDone++, passRows, passRows * passes);
  };
  if (!AskProgress(progress, 0, passRows * passes)) return nullptr;
  const OpsProgress ranging = range.IsEmpty() ? OpsProgress() : pass();
  const RangeRows inRange = EvaluateRange(table, range, rows, ranging);
  if (!inRange.all && inRange.results.size() < static_cast<std::size_t>(rows)) return nullptr;

  // Items in order of first occurrence, distinct by value equality.
  std::vector<FieldValue> items;
  std::unordered_map<std::string, std::size_t> itemOfValue;
  std::string bytes;
  const OpsProgress finding = pass();
  CProgressTicker findTicker(finding, passRows);
  for (int row = 0; row < rows; ++row) {
    if (!findTicker.Tick(static_cast<std::uint64_t>(row))) return nullptr;
    if (!inRange.ForItems(row)) continue;
    FieldValue value;
    table->GetCellValue(itemField, row, &value, 0);
    bytes.clear();
    if (ops_internal::AppendEqualityBytes(value, bytes) && !itemOfValue.emplace(bytes, items.size()).second)
      continue;
    items.push_back(value);
  }

  // Counts and sums per matching key, over the rows in range, in row order.
  struct Totals {
    double count = 0;
    std::vector<CNumberSum> sums;
  };
  std::unordered_map<std::string, Totals> totals;
  for (const FieldValue& value : items)
    totals.emplace(ItemKey(value, item->GetType()), Totals{0, std::vector<CNumberSum>(sums.size())});
  std::vector<COField*> sumSources;
  for (const CString& name : sums) sumSources.push_back(table->FindField(name));
  const OpsProgress counting = pass();
  CProgressTicker countTicker(counting, passRows);
  for (int row = 0; row < rows; ++row) {
    if (!countTicker.Tick(static_cast<std::uint64_t>(row))) return nullptr;
    if (!inRange.ForCounts(row)) continue;
    auto it = totals.find(RowKey(item, row));
    if (it == totals.end()) continue;
    it->second.count += 1;
    for (std::size_t i = 0; i < sumSources.size(); ++i)
      it->second.sums[i].Add(SummedNumber(sumSources[i], row));
  }

  const OpsProgress writing = pass();
  CProgressTicker writeTicker(writing, items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!writeTicker.Tick(i)) return nullptr;
    const int row = static_cast<int>(i);
    result->SetCellValueCopy(itemColumn, row, items[i], 0);
    const Totals& t = totals[ItemKey(items[i], item->GetType())];
    result->SetCellDouble(countColumn, row, t.count, 0);
    for (std::size_t s = 0; s < sums.size(); ++s) StoreResultNumber(sumColumns[s], row, t.sums[s].Value());
  }
  if (addSummaryRow) {
    CSumStatements statements(result.get());
    statements.Add(countColumn);
    for (const CString& name : sums) statements.Add(name);
  }
  return result;
}

std::unique_ptr<COTableDef> BuildUniversalStatTable(COTableDef* table, const CStringArray* rowItems,
                                                    const CStringArray* columnItems, BOOL addSummaryRow,
                                                    const CString& range) {
  const CUserTableView view(table);
  table = view.get();
  if (!table || !rowItems || !columnItems || rowItems->empty() || columnItems->empty()) return nullptr;
  const CString itemColumn = LoadResString(IDS_STAT_ITEM_FIELD);
  auto result = std::make_unique<COTableDef>();
  CFieldNameIndex fieldIndex(result.get());
  fieldIndex.Add(itemColumn, kFieldText);
  CStringArray rowConditions;
  for (std::size_t j = 0; j < rowItems->size(); ++j) {
    const CStatRowItem item = ParseRowItem((*rowItems)[j]);
    if (item.name.IsEmpty()) return nullptr;
    result->SetCellText(itemColumn, static_cast<int>(j), item.name, 0);
    rowConditions.push_back(item.condition);
  }
  if (addSummaryRow) AddSummaryRow(result.get());
  CSumStatements statements(result.get());

  const int rows = table->GetRowCount(TRUE);
  // Each distinct formula is evaluated once on every row.
  std::map<std::string, std::vector<ConditionResult>> evaluated;
  auto resultsOf = [&](const CString& formula) -> const std::vector<ConditionResult>& {
    auto it = evaluated.find(formula.str());
    if (it == evaluated.end()) {
      it = evaluated.emplace(formula.str(), ops_internal::EvaluateOnRows(table, formula, rows)).first;
    }
    return it->second;
  };

  for (const CString& columnItem : *columnItems) {
    const CStatColumnItem item = ParseColumnItem(columnItem);
    const CString& name = item.name;
    if (name.IsEmpty()) return nullptr;
    COField* cells = fieldIndex.Add(name, kFieldDouble);
    statements.Add(name);
    const CString& kind = item.kind;
    const CString& sumField = item.sumField;
    const CString& condition = item.condition;
    if (condition.IsEmpty()) continue;
    const bool count = kind == "COUNT";
    if (!count && !(kind == "SUM" && !sumField.IsEmpty())) continue;
    COField* summed = count ? nullptr : table->FindField(sumField);

    const std::vector<ConditionResult>& column = resultsOf(condition);
    const std::vector<ConditionResult>* inRange = range.IsEmpty() ? nullptr : &resultsOf(range);
    for (std::size_t j = 0; j < rowConditions.size(); ++j) {
      const std::vector<ConditionResult>* rowResults =
          rowConditions[j].IsEmpty() ? nullptr : &resultsOf(rowConditions[j]);
      // Alone, the column condition must hold; joined by "And" each part must be true.
      const bool joined = inRange || rowResults;
      CNumberSum value;
      for (int r = 0; r < rows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        const bool passes = joined ? ops_internal::IsTrue(column[i]) &&
                                         (!inRange || ops_internal::IsTrue((*inRange)[i])) &&
                                         (!rowResults || ops_internal::IsTrue((*rowResults)[i]))
                                   : ops_internal::Holds(column[i]);
        if (passes) value.Add(count ? 1 : SummedNumber(summed, r));
      }
      StoreResultNumber(cells, static_cast<int>(j), value.Value());
    }
  }
  return result;
}

namespace {

// The items one field contributes to the rows or the columns of the two-dimensional
// statistics: their labels and the item of each matching key.
struct FieldItems {
  COField* field = nullptr;
  std::unordered_map<std::string, int> itemOfKey;  // -> index among all items of the side
};

// Finds the items of every field of `names` among the rows in range, appending their
// labels to `labels`.
std::vector<FieldItems> CollectItems(COTableDef* table, const CStringArray& names, int rows,
                                     const RangeRows& range, CStringArray& labels) {
  std::vector<FieldItems> sides;
  for (const CString& name : names) {
    FieldItems items;
    items.field = table->FindField(name);
    if (!items.field) continue;
    for (int row = 0; row < rows; ++row) {
      if (!range.ForItems(row)) continue;
      FieldValue value;
      table->GetCellValue(name, row, &value, 0);
      std::string key = ItemKey(value, items.field->GetType());
      if (items.itemOfKey.count(key)) continue;
      items.itemOfKey.emplace(std::move(key), static_cast<int>(labels.size()));
      CString text;
      table->FormatCellText(name, row, &text);
      labels.push_back(name + "==" + text);
    }
    sides.push_back(std::move(items));
  }
  return sides;
}

}  // namespace

std::unique_ptr<COTableDef> BuildTwoDimStatTable(COTableDef* table, const CStringArray* rowFields,
                                                 const CStringArray* columnFields, const CString& kind,
                                                 const CString& sumField, BOOL addSummaryRow,
                                                 const CString& range) {
  const CUserTableView view(table);
  table = view.get();
  if (!table || !rowFields || !columnFields || rowFields->empty() || columnFields->empty()) return nullptr;
  const CString itemColumn = LoadResString(IDS_STAT_ITEM_FIELD);
  auto result = std::make_unique<COTableDef>();
  CFieldNameIndex fieldIndex(result.get());
  fieldIndex.Add(itemColumn, kFieldText);
  if (addSummaryRow) AddSummaryRow(result.get());
  CSumStatements statements(result.get());

  const int rows = table->GetRowCount(TRUE);
  const RangeRows inRange = EvaluateRange(table, range, rows);
  CStringArray rowLabels, columnLabels;
  const std::vector<FieldItems> rowSides = CollectItems(table, *rowFields, rows, inRange, rowLabels);
  const std::vector<FieldItems> columnSides = CollectItems(table, *columnFields, rows, inRange, columnLabels);
  for (std::size_t r = 0; r < rowLabels.size(); ++r)
    result->SetCellText(itemColumn, static_cast<int>(r), rowLabels[r], 0);
  // A label met again is the column already there, and that column adds up the items it
  // names: two values shown alike (numbers rounded by a format, dates of a style that
  // shows no day) each keep their rows in it, so that the columns add up to the rows.
  std::vector<COField*> columns;          // the result's columns, each once
  std::vector<std::size_t> columnOfItem;  // -> index in `columns`
  std::unordered_map<const COField*, std::size_t> indexOfColumn;
  columnOfItem.reserve(columnLabels.size());
  for (const CString& label : columnLabels) {
    COField* column = fieldIndex.Find(label);
    if (!column) {
      column = fieldIndex.Add(label, kFieldDouble);
      statements.Add(label);
    }
    const auto [at, added] = indexOfColumn.emplace(column, columns.size());
    if (added) columns.push_back(column);
    columnOfItem.push_back(at->second);
  }

  const bool count = kind == "COUNT";
  if (!count && !(kind == "SUM" && !sumField.IsEmpty())) return result;
  COField* summed = count ? nullptr : table->FindField(sumField);
  const std::size_t width = columns.size();
  std::vector<CNumberSum> cells(rowLabels.size() * width);
  std::vector<int> rowHits, columnHits;
  for (int row = 0; row < rows; ++row) {
    if (!inRange.ForCounts(row)) continue;
    rowHits.clear();
    columnHits.clear();
    for (const FieldItems& side : rowSides) {
      auto it = side.itemOfKey.find(RowKey(side.field, row));
      if (it != side.itemOfKey.end()) rowHits.push_back(it->second);
    }
    for (const FieldItems& side : columnSides) {
      auto it = side.itemOfKey.find(RowKey(side.field, row));
      if (it == side.itemOfKey.end()) continue;
      // A row counts once in a column, also when two of its items share it.
      const int column = static_cast<int>(columnOfItem[static_cast<std::size_t>(it->second)]);
      if (std::find(columnHits.begin(), columnHits.end(), column) == columnHits.end())
        columnHits.push_back(column);
    }
    if (rowHits.empty() || columnHits.empty()) continue;
    const double add = count ? 1 : SummedNumber(summed, row);
    for (int r : rowHits) {
      for (int c : columnHits)
        cells[static_cast<std::size_t>(r) * width + static_cast<std::size_t>(c)].Add(add);
    }
  }
  for (std::size_t c = 0; c < width; ++c) {
    for (std::size_t r = 0; r < rowLabels.size(); ++r) {
      StoreResultNumber(columns[c], static_cast<int>(r), cells[r * width + c].Value());
    }
  }
  return result;
}
