#include "tabletools/ops/related_cell.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/formula_batch.h"
#include "formula/table_services.h"
#include "model/database.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/link_index.h"
#include "model/read_scope.h"
#include "model/table_def.h"

namespace {

// The table part of a relation end "table@field" and its field part; false without "@".
bool SplitEnd(const CString& end, CString& table, CString& field) {
  int at = end.Find('@');
  if (at < 0) return false;
  table = end.Left(at);
  field = end.Mid(at + 1);
  return true;
}

// The first row of `table` from 0 whose `field` cell equals `value`, or -1. Here and below
// rows barred to the current user are not part of the table: a look-up finds the first
// row he may see.
int FindFirstRowLinear(COTableDef* table, const CString& field, const FieldValue& value) {
  if (!table->FindField(field)) return -1;
  const int rows = table->GetRowCount(TRUE);
  for (int r = 0; r < rows; ++r) {
    if (table->IsRowBarred(r)) continue;
    FieldValue cell;
    table->GetCellValue(field, r, &cell, 0);
    if (cell.IsEqual(value)) return r;
  }
  return -1;
}

// The first row of every key value of one column, built once per formula batch. A
// formula over many rows reads the same related table for each of them; scanning it
// every time would make the operation quadratic.
struct KeyIndex {
  unsigned batch = 0;
  COTableDef* table = nullptr;
  CString field;
  int rows = -1;
  std::unordered_map<std::string, int> firstRow;
};

// Each index is held by pointer: building one reads the key column, whose formula may
// look up a third table and add that table's index while the first is being filled.
KeyIndex& IndexFor(COTableDef* table, const CString& field) {
  thread_local std::vector<std::unique_ptr<KeyIndex>> indexes;
  const unsigned batch = FormulaBatchId();
  for (auto& index : indexes) {
    if (index->batch == batch && index->table == table && index->field == field) return *index;
  }
  // Indexes of an earlier batch only: those of this one may be in use further up.
  for (auto it = indexes.begin(); it != indexes.end();) {
    it = (*it)->batch != batch ? indexes.erase(it) : std::next(it);
  }
  indexes.push_back(std::make_unique<KeyIndex>(KeyIndex{batch, table, field, -1, {}}));
  return *indexes.back();
}

void Build(KeyIndex& index) {
  index.firstRow.clear();
  index.rows = index.table->GetRowCount(TRUE);
  std::string key;
  for (int r = 0; r < index.rows; ++r) {
    if (index.table->IsRowBarred(r)) continue;
    FieldValue cell;
    index.table->GetCellValue(index.field, r, &cell, 0);
    if (EqualityKey(cell, key)) index.firstRow.emplace(key, r);
  }
}

// The first row of `table` whose `field` cell equals `value`, found through the field's
// shared index (link_index.h), which lives as long as the cells stay as they are: across
// jumps and single look-ups. kNoIndex when the field has none.
constexpr int kNoIndex = -2;
int FindFirstRowIndexed(COTableDef* table, COField& field, const FieldValue& value) {
  const CLinkIndex* index = CLinkIndex::Of(field, LinkKey::value, table->GetRowCount(TRUE));
  if (!index) return kNoIndex;
  if (value.m_type != field.GetType()) return -1;  // values of two types are never equal
  std::uint64_t hash = 0;
  if (IsTextFieldType(value.m_type)) {
    hash = CLinkIndex::TextHash(value.m_text.view());
  } else if (!CLinkIndex::NumberHash(value.ToDouble(), &hash)) {
    return -1;  // NaN equals nothing
  }
  int found = -1;
  index->ForEachRow(hash, [&](int r) {
    if (table->IsRowBarred(r)) return true;
    FieldValue cell;
    field.GetCellValue(r, &cell, 0);
    if (!cell.IsEqual(value)) return true;
    found = r;
    return false;
  });
  return found;
}

int FindFirstRow(COTableDef* table, const CString& field, const FieldValue& value) {
  COField* column = table->FindField(field);
  if (!column) return -1;
  // A formula operation hashes the keys once for itself: it may write the key column
  // row by row, which would remake the shared index at every row.
  if (FormulaBatchId() == 0) {
    const int found = FindFirstRowIndexed(table, *column, value);
    return found != kNoIndex ? found : FindFirstRowLinear(table, field, value);  // a computed field
  }
  std::string key;
  if (!EqualityKey(value, key)) return -1;
  KeyIndex& index = IndexFor(table, field);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (index.rows != table->GetRowCount(TRUE)) Build(index);
    auto it = index.firstRow.find(key);
    if (it == index.firstRow.end()) return -1;
    FieldValue cell;
    table->GetCellValue(field, it->second, &cell, 0);
    if (cell.IsEqual(value)) return it->second;
    index.rows = -1;  // the table changed under the operation: hash it again
  }
  return FindFirstRowLinear(table, field, value);
}

// Installs the lookup into the formula engine when the library is loaded.
[[maybe_unused]] const bool g_relatedCellInstalled = [] {
  SetRelatedCellFunction(&GetRelatedCell);
  return true;
}();

}  // namespace

int GetRelatedCell(const CString& currentColumn, int row, COTableDef* source, COTableDef* target,
                   const CString& targetColumn, FieldValue* out) {
  if (!source || !target || !out) return -1;
  CODatabase* database = source->GetDatabase();
  // A column hidden from the current user is read for him by no formula.
  if (!database || row < 0 || row >= source->GetRowCount(TRUE) || !MayReadColumn(target, targetColumn))
    return -1;

  const CString sourceName = source->GetTableName();
  const CString targetName = target->GetTableName();
  CStringArray relations;
  if (!database->AreTablesRelated(sourceName, targetName, &relations, FALSE) || relations.empty()) return -1;

  CString sourceKey, targetKey;
  for (std::size_t i = 0; i < relations.size() && (sourceKey.IsEmpty() || targetKey.IsEmpty()); ++i) {
    const CString& text = relations[i];
    int bar = text.Find('|');
    if (bar < 0) continue;
    const CString ends[2] = {text.Left(bar), text.Mid(bar + 1)};
    CString tables[2], fields[2];
    bool split[2] = {SplitEnd(ends[0], tables[0], fields[0]), SplitEnd(ends[1], tables[1], fields[1])};
    // A first relation whose end names the looked-up column (any end containing its
    // name) gives way to the next one.
    if (i == 0 && relations.size() >= 2 && (ends[0].Find(targetColumn) >= 0 || ends[1].Find(targetColumn) >= 0))
      continue;
    for (int e = 0; e < 2; ++e) {
      if (!split[e]) continue;
      if (tables[e] == sourceName)
        sourceKey = fields[e];
      else if (tables[e] == targetName)
        targetKey = fields[e];
    }
  }
  if (sourceKey.IsEmpty() || targetKey.IsEmpty() || currentColumn == sourceKey) return -1;
  // A link column hidden from the user joins nothing for him: the row found would tell
  // him its value.
  if (!MayReadColumn(source, sourceKey) || !MayReadColumn(target, targetKey)) return -1;

  FieldValue key;
  source->GetCellValue(sourceKey, row, &key, 0);
  target->UpdateBarredRows();
  int found = FindFirstRow(target, targetKey, key);
  if (found < 0) return -1;
  target->GetCellValue(targetColumn, found, out, 0);
  return found;
}
