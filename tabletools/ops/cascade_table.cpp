/*
 * Combines the double columns of two equally structured tables into a new table, matching rows by
 * a key column. The rows of a are copied first and their keys noted in KeyRows; each row of b then
 * looks up its key there and is either calculated into the row found or appended. The result is
 * built row by row outside any database, and a stop by the user discards it whole.
 */
#include "tabletools/ops/cascade_table.h"

#include <string>
#include <unordered_map>

#include "model/field_name_index.h"
#include "model/member_copy.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/table_copy.h"

namespace {

// The result's key column, hashed: the first row of every key value, kept up to date
// as rows are appended, so each row of b finds its row without a scan.
class KeyRows {
 public:
  // Keeps the first row of a repeated key, as emplace does not replace an entry. A value
  // EqualityKey refuses is not entered, and Find answers -1 for it.
  void Add(const FieldValue& value, int row) {
    std::string key;
    if (EqualityKey(value, key)) m_first.emplace(key, row);
  }
  int Find(const FieldValue& value) const {
    std::string key;
    if (!EqualityKey(value, key)) return -1;
    auto it = m_first.find(key);
    return it == m_first.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string, int> m_first;
};

}  // namespace

std::unique_ptr<COTableDef> BuildCascadeTable(COTableDef* a, COTableDef* b, CStringArray* columns,
                                              const CString& key, short operation,
                                              const OpsProgress& progress) {
  // The views must live as long as a and b are used, since both pointers come from them from here
  // on.
  const CUserTableView viewA(a), viewB(b);
  a = viewA.get();
  b = viewB.get();
  if (!a || !b || viewA.IsClosed() || viewB.IsClosed() || !columns || !HaveSameStructure(a, b))
    return nullptr;
  // Walks backwards so that erasing a name does not shift those still to be checked. Looking in a
  // alone is enough, because HaveSameStructure has already passed.
  for (std::size_t i = columns->size(); i-- > 0;) {
    const COField* field = a->FindField((*columns)[i]);
    if (!field || field->GetType() != kFieldDouble) columns->erase(columns->begin() + static_cast<long>(i));
  }
  if (columns->empty()) return nullptr;
  COField* keyA = a->FindField(key);
  COField* keyB = b->FindField(key);
  // With a repeated key in b, two of its rows would be calculated into the same result row.
  if (!keyA || !keyB || !keyA->HasUniqueValues() || !keyB->HasUniqueValues()) return nullptr;

  CString name;
  name.Format(LoadResString(IDS_CASCADE_TABLE_NAME).GetString(), a->GetTableName().GetString(),
              b->GetTableName().GetString());
  auto result = std::make_unique<COTableDef>(name);
  CFieldNameIndex fieldIndex(result.get());
  fieldIndex.Add(key, keyA->GetType());
  for (const CString& column : *columns) fieldIndex.Add(column, kFieldDouble);

  KeyRows keyRows;
  const int rowsA = a->GetRowCount(TRUE);
  const int rowsB = b->GetRowCount(TRUE);
  // Widened before adding, so the sum of two large row counts cannot overflow an int.
  const auto total = static_cast<std::uint64_t>(rowsA) + static_cast<std::uint64_t>(rowsB);
  // Asked every kStep rows of either table, counting both.
  CProgressTicker ticker(progress, total);
  for (int r = 0; r < rowsA; ++r) {
    if (!ticker.Tick(static_cast<std::uint64_t>(r))) return nullptr;
    FieldValue value;
    a->GetCellValue(key, r, &value, 0);
    result->SetCellValueCopy(key, r, value, 0);
    // Row r of a is row r of the result, so the number can be used for the result directly.
    keyRows.Add(value, r);
    for (const CString& column : *columns) {
      FieldValue cell;
      a->GetCellValue(column, r, &cell, 0);
      result->SetCellValueCopy(column, r, cell, 0);
    }
  }

  for (int r = 0; r < rowsB; ++r) {
    if (!ticker.Tick(static_cast<std::uint64_t>(rowsA) + static_cast<std::uint64_t>(r))) return nullptr;
    FieldValue keyValue;
    b->GetCellValue(key, r, &keyValue, 0);
    int row = keyRows.Find(keyValue);
    if (row < 0) {
      // The next free row: with 3 rows from a, the first unmatched row of b becomes row 3. Its
      // values are copied as they are, without the operation.
      row = result->GetRowCount(FALSE);
      for (const CString& column : *columns) {
        FieldValue cell;
        b->GetCellValue(column, r, &cell, 0);
        result->SetCellValueCopy(column, row, cell, 0);
      }
      // The new row's key cell stays empty, and a later row with an empty key meets it.
      FieldValue emptyKey;
      result->GetCellValue(key, row, &emptyKey, 0);
      keyRows.Add(emptyKey, row);
      continue;
    }
    for (const CString& column : *columns) {
      COField* cellField = result->FindField(column);
      // Nothing is calculated on an empty cell, so b's value does not fill it.
      if (cellField->IsCellEmpty(row)) continue;
      double x = cellField->GetCellNumber(row, 0);
      FieldValue other;
      b->GetCellValue(column, r, &other, 0);
      double y = other.m_double;
      switch (operation) {
        case kCascadeAdd: x += y; break;
        case kCascadeSubtract: x -= y; break;
        case kCascadeMultiply: x *= y; break;
        // 6 divided by 2 gives 3; a divisor that is 0 or empty clears the cell. The continue
        // statements in this switch go on to the next column and skip the write below.
        case kCascadeDivide:
          if (other.m_null || y == 0) {
            result->SetCellEmpty(column, row, 0);
            continue;
          }
          x /= y;
          break;
        default: continue;
      }
      result->SetCellDouble(column, row, x, 0);
    }
  }
  return result;
}
