/*
 * Moves cells and rows between tables and answers whether two tables match in structure or a row
 * in its values. A bulk copy takes one of two paths: cell by cell through the tables' getters and
 * setters, or whole columns of stored cells at once. StoredPairs chooses, asking GrowsPlainRows
 * about the target and checking the source fields and row numbers, and it collects the field pairs
 * that CopyPairs then walks. CopyPairs adds no rows, so its callers grow the target first.
 */
#include "tabletools/ops/table_copy.h"

#include <algorithm>
#include <numeric>

#include "model/table_def.h"

// Looks up only a's names in `b`; with equal counts this covers b's fields too, as long as no name
// repeats in `a`.
BOOL HaveSameStructure(const COTableDef* a, const COTableDef* b) {
  if (!a || !b || a->GetFieldCount() != b->GetFieldCount()) return FALSE;
  for (int i = 0; i < a->GetFieldCount(); ++i) {
    const COField* field = a->GetField(i);
    const COField* other = b->FindField(field->GetName());
    if (!other || other->GetType() != field->GetType()) return FALSE;
  }
  return TRUE;
}

// `table` must not be nullptr; there is no test here as there is in HaveSameStructure.
CStringArray TableFieldNames(const COTableDef* table) {
  CStringArray names;
  for (int i = 0; i < table->GetFieldCount(); ++i) names.push_back(table->GetField(i)->GetName());
  return names;
}

void CopyRowInto(COTableDef* source, const CStringArray& names, int row, COTableDef* target, int targetRow,
                 int writeThrough) {
  for (const CString& name : names) {
    // A fresh value for each field, so nothing read for the previous one can carry over.
    FieldValue value;
    source->GetCellValue(name, row, &value, 0);
    target->SetCellValueCopy(name, targetRow, value, writeThrough);
  }
}

bool RowHoldsValuesOf(COTableDef* table, int row, COTableDef* source, int sourceRow,
                      const CStringArray& names) {
  for (const CString& name : names) {
    const COField* field = source->FindField(name);
    // A skipped name counts as no difference, so a row whose names are all skipped passes.
    if (!field || field->GetType() == kFieldSubTable || field->GetType() == kFieldBinary) continue;
    FieldValue held, meant;
    table->GetCellValue(name, row, &held, 0);
    source->GetCellValue(name, sourceRow, &meant, 0);
    if (!held.IsEqual(meant)) return false;
  }
  return true;
}

void StoreResultNumber(COField* field, int row, double number) {
  if (!field || (field->GetType() != kFieldDouble && field->GetType() != kFieldDateTime)) return;
  field->SetCellNumberText(row, number);
}

bool GrowsPlainRows(const COTableDef* table, int writeThrough) {
  if (writeThrough && table->IsDatabaseBacked()) return false;
  // Master row 0 is a real row; only a negative number means there is none.
  if (table->GetDatabase() && !table->m_masterTable.IsEmpty() && table->m_masterRow >= 0) return false;
  return std::none_of(table->m_fields.begin(), table->m_fields.end(),
                      [](const auto& field) { return field && !field->GetDefaultData().IsEmpty(); });
}

namespace {

// The fields that take values from `source` into `target` by the copy rule (a source
// field and a target field of its type that is not 28), when all the named source
// fields exist only as stored cells at the listed rows and `target` grows plain rows;
// false when the cells must go one by one.
bool StoredPairs(COTableDef* source, const CStringArray& names, const std::vector<int>& rows,
                 COTableDef* target, int writeThrough, std::vector<std::pair<COField*, COField*>>* pairs) {
  // Rows barred to the current user are kept from writes by the table's setters only.
  if (!GrowsPlainRows(target, writeThrough) || source->HasCellFormulas() || target->HasBarredRows())
    return false;
  // A name the source lacks is passed over, but one field that computes its cells sends the whole
  // copy down the slow path. `pairs` may then be partly filled, so callers must not use it after
  // false.
  for (const CString& name : names) {
    COField* from = source->FindField(name);
    if (!from) continue;
    if (!from->ReadsStoredCells()) return false;
    COField* to = target->FindField(name);
    if (to && to->GetType() == from->GetType() && to->GetType() != kFieldInternalFile)
      pairs->emplace_back(from, to);
  }
  const int rowCount = source->GetRowCount(FALSE);
  // One row number outside the source is enough to refuse: with 5 rows, {0, 4} passes and {0, 5}
  // does not.
  return std::all_of(rows.begin(), rows.end(), [rowCount](int row) { return row >= 0 && row < rowCount; });
}

// Column by column; FALSE when `progress` (asked before each column, hearing cells)
// stopped the copy.
bool CopyPairs(const std::vector<std::pair<COField*, COField*>>& pairs, const std::vector<int>& rows,
               const std::vector<int>& targetRows, const OpsProgress& progress = {}) {
  // Progress counts cells: 3 pairs over 1000 rows report 0, 1000 and 2000 of 3000.
  const std::uint64_t cells = pairs.size() * rows.size();
  for (std::size_t f = 0; f < pairs.size(); ++f) {
    if (!AskProgress(progress, f * rows.size(), cells)) return false;
    const auto& [from, to] = pairs[f];
    to->CopyStoredValuesFrom(*from, rows.data(), targetRows.data(), rows.size());
  }
  return true;
}

}  // namespace

bool CopyRowsInto(COTableDef* source, const CStringArray& names, const std::vector<int>& rows,
                  COTableDef* target, const std::vector<int>& targetRows, int writeThrough,
                  const OpsProgress& progress) {
  // Leaving on an empty list also keeps min_element and max_element below from dereferencing an
  // end iterator.
  if (rows.empty() || rows.size() != targetRows.size()) return true;
  std::vector<std::pair<COField*, COField*>> pairs;
  if (!StoredPairs(source, names, rows, target, writeThrough, &pairs) ||
      *std::min_element(targetRows.begin(), targetRows.end()) < 0) {
    CProgressTicker ticker(progress, rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (!ticker.Tick(k)) return false;
      CopyRowInto(source, names, rows[k], target, targetRows[k], writeThrough);
    }
    return true;
  }
  if (pairs.empty()) return true;  // nothing is written, so the target does not grow either
  const int last = *std::max_element(targetRows.begin(), targetRows.end());
  // Grown once to the highest target row: for target rows {2, 7} in a table of 5, `last` is 7 and
  // the table gets 8 rows. They stay if the copy is stopped.
  if (last >= target->GetRowCount(FALSE)) target->GrowRows(last + 1, 0);
  return CopyPairs(pairs, rows, targetRows, progress);
}

void AppendRowsFrom(COTableDef* source, const CStringArray& names, const std::vector<int>& rows,
                    COTableDef* target, int writeThrough) {
  std::vector<std::pair<COField*, COField*>> pairs;
  const int first = target->GetRowCount(FALSE);
  // Passes 1 whatever the caller's writeThrough, so a database-backed target always gets its rows
  // one by one through AppendRow.
  if (target->m_fields.empty() || !StoredPairs(source, names, rows, target, 1, &pairs)) {
    for (int row : rows) {
      // Read before AppendRow, so it is the index the new row will have.
      const int at = target->GetRowCount(FALSE);
      target->AppendRow(-1);
      CopyRowInto(source, names, row, target, at, writeThrough);
    }
    return;
  }
  // Grows even when no field pairs up, since each listed row must still add a row. With 5 rows and
  // 3 to append, the table grows to 8 and the cells go to rows 5, 6 and 7.
  target->GrowRows(first + static_cast<int>(rows.size()), 0);
  CopyPairs(pairs, rows, RowRange(first, static_cast<int>(rows.size())));
}

std::vector<int> RowRange(int first, int count) {
  // A negative count gives an empty list instead of a huge size after the cast.
  std::vector<int> rows(static_cast<std::size_t>(std::max(count, 0)));
  std::iota(rows.begin(), rows.end(), first);
  return rows;
}
