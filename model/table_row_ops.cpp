// Inserting and deleting whole rows. A row's deletion runs the table's deletion
// triggers, the cascade to the detail rows of related tables and the deletion of its
// record before the row leaves memory. Deletions nest (a trigger or cascade deletes
// rows of other tables, and of this one round a cycle of relations): while one is
// under way the rows it deleted are only marked, so row numbers stay put, and they
// leave memory together when the outermost deletion ends. That also makes a bulk
// deletion one pass over the cells instead of one pass per row.

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/adding_rows.h"
#include "model/cell_numbers.h"
#include "model/computed_numbers.h"
#include "model/database.h"
#include "model/formula_hook.h"
#include "model/model_strings.h"
#include "model/number_text.h"
#include "model/related_rows.h"
#include "model/row_order.h"
#include "model/table_def.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

constexpr UINT IDS_NO_DELETE_RIGHT = 33867;  // 你无权删除记录。

// The deletion that has told its refusal of a row with detail rows the user may not
// delete: a deletion of many rows says it once.
thread_local const void* g_refusalShownFor = nullptr;

// The text InsertRow stores for a new-row value of a field of `type`; false when the
// type keeps an empty cell.
bool NewRowText(FieldType type, const FormulaValue& value, CString& text) {
  const double number = value.m_dNumber;
  const int whole = TruncToInt(number);
  switch (type) {
    case kFieldLogical: text = number != 0 ? "1" : "0"; return true;
    case kFieldByte: text = FormatNumber(whole & 0xFF, -1); return true;
    case kFieldInteger:
    case kFieldLong: text = FormatNumber(whole, -1); return true;
    case kFieldDouble:
    case kFieldFloat:
    case kFieldDateTime: text = FormatNumber(number, -1); return true;
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture: text = value.m_strText; return true;
    default: return false;
  }
}

// Positions of the rows still in a table while listed rows are deleted one after the
// other: the position a later entry names counts only the rows left by the ones before.
class LiveRows {
 public:
  explicit LiveRows(const std::vector<char>& gone) : m_tree(gone.size() + 1, 0) {
    const int n = static_cast<int>(gone.size());
    for (int i = 1; i <= n; ++i) {
      if (!gone[static_cast<std::size_t>(i - 1)]) {
        m_tree[static_cast<std::size_t>(i)] += 1;
        ++m_count;
      }
      const int parent = i + (i & -i);
      if (parent <= n) m_tree[static_cast<std::size_t>(parent)] += m_tree[static_cast<std::size_t>(i)];
    }
  }
  int Count() const { return m_count; }
  // The row now at `position` (0 <= position < Count()).
  int RowAt(int position) const {
    int at = 0;
    int left = position + 1;
    const int n = static_cast<int>(m_tree.size()) - 1;
    int step = 1;
    while (step * 2 <= n) step *= 2;
    for (; step > 0; step /= 2) {
      const int next = at + step;
      if (next <= n && m_tree[static_cast<std::size_t>(next)] < left) {
        at = next;
        left -= m_tree[static_cast<std::size_t>(next)];
      }
    }
    return at;
  }
  void Remove(int row) {
    for (int i = row + 1; i < static_cast<int>(m_tree.size()); i += i & -i)
      m_tree[static_cast<std::size_t>(i)] -= 1;
    --m_count;
  }

 private:
  std::vector<int> m_tree;
  int m_count = 0;
};

}  // namespace

// ---- deletions under way ------------------------------------------------------------------

void COTableDef::BeginRowDeletion() {
  // The outermost deletion takes the barred marks as they are; rows barred to the
  // current user are never deleted for him (DeleteDataRow).
  if (!m_deletion) UpdateBarredRows();
  if (!m_deletion) {
    m_deletion = std::make_unique<RowDeletion>();
    m_deletion->writes = std::make_unique<CDbWriteUnit>(this);
  }
  ++m_deletion->depth;
  // Rows appended while an outer deletion is under way join unmarked.
  const auto rows = static_cast<std::size_t>(GetRowCount(FALSE));
  if (m_deletion->marked.size() < rows) m_deletion->marked.resize(rows, 0);
}

void COTableDef::EndRowDeletion() {
  if (!m_deletion || --m_deletion->depth > 0) return;
  std::unique_ptr<RowDeletion> done = std::move(m_deletion);
  if (g_refusalShownFor == done.get()) g_refusalShownFor = nullptr;
  // Records first, while each row still names its own. Refused, none goes: the rows stay
  // in memory as in the database until the transaction's undoing reads them again.
  if (!done->writes->Stopped() && !DeleteMarkedRecords(done->recorded, *done->writes)) {
    done->writes->Rollback();
    return;
  }
  if (std::find(done->marked.begin(), done->marked.end(), 1) != done->marked.end())
    RemoveMarkedRows(this, done->marked);
  // The rows have left memory: the records go with them, or, stopped or refused, the
  // table reads the rows its database still holds.
  done->writes->Commit();
}

bool COTableDef::DeleteMarkedRecords(const std::vector<char>& rows, CDbWriteUnit& writes) {
  std::vector<LONG> records;
  for (std::size_t row = 0; row < rows.size() && row < m_rowInfos.size(); ++row) {
    const int record = rows[row] ? m_rowInfos[row].Record() : -1;
    if (record >= 0) records.push_back(record);
  }
  if (records.empty()) return true;
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  if (!OpenRecordset(FALSE)) return false;
  try {
    // The progress window is asked as the records go; stopped, the transaction undoes
    // what went.
    if (!m_recordset.DeleteRecords(records, [&writes] { return writes.GoesOn(); })) return false;
  } catch (const CDbException&) {
    return false;
  }
  // Each record after a deleted one moves up by the deleted records before it.
  for (std::size_t row = 0; row < m_rowInfos.size(); ++row) {
    const int record = m_rowInfos[row].Record();
    if (record < 0) continue;
    if (row < rows.size() && rows[row]) {
      m_rowInfos[row].SetRecord(-1);
      continue;
    }
    const auto before = std::lower_bound(records.begin(), records.end(), record) - records.begin();
    if (before > 0) m_rowInfos[row].SetRecord(record - static_cast<int>(before));
  }
  for (auto& field : m_fields) {
    if (!field) continue;
    for (auto record = records.rbegin(); record != records.rend(); ++record)
      field->m_originals.RecordDeleted(*record);
  }
  std::size_t kept = 0, next = 0;
  for (std::size_t record = 0; record < m_recordsWithoutInfo.size(); ++record) {
    if (next < records.size() && static_cast<std::size_t>(records[next]) == record) {
      ++next;
      continue;
    }
    m_recordsWithoutInfo[kept++] = m_recordsWithoutInfo[record];
  }
  m_recordsWithoutInfo.resize(kept);
  return true;
}

bool COTableDef::IsRowBeingDeleted(int row) const {
  return m_deletion && row >= 0 && static_cast<std::size_t>(row) < m_deletion->marked.size() &&
         m_deletion->marked[static_cast<std::size_t>(row)];
}

bool COTableDef::DeletionStopped() const { return m_deletion && m_deletion->writes->Stopped(); }

namespace {

// Opens a deletion for the lifetime of the scope.
class DeletionScope {
 public:
  explicit DeletionScope(COTableDef* table, void (COTableDef::*begin)(), void (COTableDef::*end)())
      : m_table(table), m_end(end) {
    (table->*begin)();
  }
  ~DeletionScope() { (m_table->*m_end)(); }
  DeletionScope(const DeletionScope&) = delete;
  DeletionScope& operator=(const DeletionScope&) = delete;

 private:
  COTableDef* m_table;
  void (COTableDef::*m_end)();
};

}  // namespace

BOOL COTableDef::DeleteDataRow(int row, int writeThrough) {
  if (row < 0 || row >= GetRowCount(FALSE) || IsRowBeingDeleted(row) || !m_deletion || IsRowBarred(row))
    return FALSE;
  if (!m_deletion->writes->GoesOn()) return FALSE;
  // Only a table of the database has its triggers and relations: a sub-table or a copy
  // kept in a cell may bear the name of one without being it.
  CODatabase* database = OwningDatabase();
  // Detail rows the user may not delete keep their master row, and nothing of either
  // goes: the whole deletion of the row is refused before its triggers run.
  if (database) {
    const CString refused = FindRefusedCascade(database, m_name, row);
    if (!refused.IsEmpty()) {
      if (g_refusalShownFor != m_deletion.get()) {
        g_refusalShownFor = m_deletion.get();
        TellAfterLiftedRights(refused + ": " + LoadResString(IDS_NO_DELETE_RIGHT),
                              MB_OK | MB_ICONEXCLAMATION);
      }
      return FALSE;
    }
  }
  if (database && database->HasTrigger(m_name) && !database->FireTriggers(m_name, row)) return FALSE;
  // Marked before the cascade, so a cascade that comes back to this table round a cycle
  // of relations finds the row's deletion under way and ends there.
  if (static_cast<std::size_t>(row) >= m_deletion->marked.size())
    m_deletion->marked.resize(static_cast<std::size_t>(row) + 1, 0);
  m_deletion->marked[static_cast<std::size_t>(row)] = 1;
  if (database) CascadeDeleteRelatedRows(database, m_name, row);
  // Its record goes with the others as the outermost deletion ends (one that never got a
  // record, added in memory only, has none to delete).
  if (writeThrough && GetRecordOfRow(row) >= 0) {
    if (static_cast<std::size_t>(row) >= m_deletion->recorded.size())
      m_deletion->recorded.resize(static_cast<std::size_t>(row) + 1, 0);
    m_deletion->recorded[static_cast<std::size_t>(row)] = 1;
  }
  NoteRowsChange();
  return TRUE;
}

// ---- insertion ------------------------------------------------------------------------------

void COTableDef::InsertRow(int row, int writeThrough) {
  (void)writeThrough;
  if (!MayWrite(TableWrite::InsertRow)) return;
  if (row < 0) row = 0;
  const int rows = GetRowCount(TRUE);
  if (row >= rows || OpenRecordset(FALSE)) {
    AppendRow(-1);
    return;
  }
  // The whole row is in place before any new-row value is computed, so a default
  // formula reads a row whose every field has its cell.
  for (auto& field : m_fields) {
    if (field) field->InsertCell(row);
  }
  m_rowInfos.insert(
      m_rowInfos.begin() + std::min<std::size_t>(static_cast<std::size_t>(row), m_rowInfos.size()),
      std::make_unique<CORowInfo>());
  NoteRowsChange();
  const bool detail = GetDatabase() && !m_masterTable.IsEmpty() && m_masterRow >= 0;
  for (auto& field : m_fields) {
    if (!field || (field->GetDefaultData().IsEmpty() && !detail)) continue;
    FormulaValue value;
    CString text;
    if (field->GetNewRowValue(row, &value) && NewRowText(field->GetType(), value, text))
      field->SetCellText(row, text);
  }
  ClaimNewRows(row, row + 1);
}

BOOL COTableDef::HasRowWithValues(const CStringArray* fields, const std::vector<FieldValue>* values) {
  if (!fields || !values) return FALSE;
  const std::size_t k = std::min(fields->size(), values->size());
  bool allNull = true;
  for (std::size_t i = 0; i < k; ++i) allNull = allNull && (*values)[i].m_null != 0;
  if (allNull) return TRUE;
  std::vector<COField*> columns(k);
  for (std::size_t i = 0; i < k; ++i) {
    columns[i] = FindField((*fields)[i]);
    if (!columns[i]) return FALSE;  // a cell that cannot be read equals no value
  }
  CFormulaOperation operation;
  const int rows = GetRowCount(TRUE);
  UpdateBarredRows();
  FieldValue cell;
  for (int row = 0; row < rows; ++row) {
    if (IsRowBarred(row)) continue;
    bool equal = true;
    for (std::size_t i = 0; i < k && equal; ++i) {
      columns[i]->GetCellValue(row, &cell, 0);
      equal = cell.IsEqual((*values)[i]) != FALSE;
    }
    if (equal) return TRUE;
  }
  return FALSE;
}

BOOL COTableDef::AppendRowWithValues(const CStringArray* fields, const std::vector<FieldValue>* values,
                                     BOOL allowDuplicate) {
  if (!MayWrite(TableWrite::AppendRowWithValues)) return FALSE;
  if (fields && values) {
    // A value for a column he may only read refuses the row, not only that cell.
    for (std::size_t i = 0; i < std::min(fields->size(), values->size()); ++i) {
      const COField* field = FindField((*fields)[i]);
      if (field && !MayWrite(TableWrite::AppendRowWithValues, field)) return FALSE;
    }
  }
  if (!allowDuplicate && HasRowWithValues(fields, values)) return FALSE;
  // A row the user's row-rights formula would bar is not his to write: refused before
  // anything is, as a row policy checks an insert. Inside an operation holding the
  // table's new rows, that operation judges them all at once (CAddingRows::Keep).
  const bool own = m_addingOwner == nullptr;
  if (own && !CWritesAsTable::IsOpen() && RowBarredAsNew(fields, values)) {
    TellWriteRefusal(LoadResString(IDS_NEW_ROW_BARRED));
    return FALSE;
  }
  std::optional<CAddingRows> adding;
  if (own) adding.emplace(this);
  const int before = GetRowCount(TRUE);
  if (!AppendRow(-1) || GetRowCount(FALSE) != before + 1) return FALSE;
  if (fields && values) {
    const std::size_t k = std::min(fields->size(), values->size());
    // Written through: a database-backed table keeps the values in the new record, not
    // only in memory where the next load would lose them.
    for (std::size_t i = 0; i < k; ++i) SetCellValueCopy((*fields)[i], before, (*values)[i], 1);
  }
  return !adding || adding->Keep() ? TRUE : FALSE;
}

// ---- deletion -------------------------------------------------------------------------------

BOOL COTableDef::DeleteRow(int row, int writeThrough) {
  if (row >= GetRowCount(TRUE)) return FALSE;
  if (row < -99) return TRUE;
  if (row <= -2) {
    // A summary row is part of the table's definition, not one of its rows.
    if (!MayWrite(TableWrite::SummaryRows)) return FALSE;
    DeleteSummaryRows(row);
    return TRUE;
  }
  if (row < 0 || !MayWrite(TableWrite::DeleteRow, nullptr, row)) return FALSE;
  DeletionScope scope(this, &COTableDef::BeginRowDeletion, &COTableDef::EndRowDeletion);
  return DeleteDataRow(row, writeThrough);
}

BOOL COTableDef::DeleteRows(const CDWordArray* rows) {
  if (!rows || rows->empty() || !MayWrite(TableWrite::DeleteRows)) return FALSE;
  GetRowCount(TRUE);
  DeletionScope scope(this, &COTableDef::BeginRowDeletion, &COTableDef::EndRowDeletion);
  // The number of a later entry counts the rows the earlier deletions left.
  LiveRows live(m_deletion->marked);
  BOOL result = FALSE;
  for (std::size_t i = rows->size(); i-- > 0 && !DeletionStopped();) {
    const DWORD position = (*rows)[i];
    result = FALSE;
    if (position >= static_cast<DWORD>(live.Count())) continue;
    const int row = live.RowAt(static_cast<int>(position));
    result = DeleteDataRow(row, TRUE);
    if (result) live.Remove(row);
  }
  return result;
}

void COTableDef::DeleteRowRange(int from, int to) {
  if (!MayWrite(TableWrite::DeleteRowRange)) return;
  const int rows = GetRowCount(TRUE);
  DeletionScope scope(this, &COTableDef::BeginRowDeletion, &COTableDef::EndRowDeletion);
  auto deleteSummaryRows = [this](int high, int low) {
    // Summary rows are part of the table's definition, not among its rows.
    if (!FindSummaryRowIn(high, low) || !MayWrite(TableWrite::SummaryRows)) return;
    for (int key = high; key >= low; --key) {
      if (key <= -2 && key >= -99) DeleteSummaryRows(key);
    }
  };
  if (from >= 0 && to >= from) {
    for (int row = std::min(to, rows - 1); row >= from; --row) DeleteDataRow(row, TRUE);
  } else if (from >= 0 && to < 0) {
    for (int row = rows - 1; row >= from; --row) DeleteDataRow(row, TRUE);
    if (to >= -8) deleteSummaryRows(to, -8);
  } else if (from <= -2 && to >= -8 && to <= from) {
    deleteSummaryRows(from, to);
  }
}

void COTableDef::DeleteAllRows() {
  const int rows = GetRowCount(TRUE);
  if (rows > 0) DeleteRowRange(0, rows - 1);
}

void COTableDef::DeleteRowsWhere(const CString& condition, BOOL includeFiltered) {
  if (condition.IsEmpty() || !MayWrite(TableWrite::DeleteRowsWhere)) return;
  const int rows = GetRowCount(TRUE);
  DeletionScope scope(this, &COTableDef::BeginRowDeletion, &COTableDef::EndRowDeletion);
  if (rows == 0) return;
  // Deleted rows are only marked until the scope ends, so the cells of the rows still to
  // be tested stay as they are, unless a trigger of the table writes them: then each row
  // is tested only after the rows before it went.
  const CODatabase* database = OwningDatabase();
  CConditionRows test(this, condition, 0, rows - 1, !(database && database->HasTrigger(m_name)));
  // A trigger may take rows away, and 取消 stops the deletion: the rows after either are
  // left alone (the stopped command's transaction undoes the rest).
  // Computed in blocks, every row's condition is computed anyway, and a row gone or
  // under way meanwhile is one DeleteDataRow passes by: the rows need no asking first.
  test.ForEachRowWhere(
      0, rows - 1, includeFiltered,
      [this, &test](int row) {
        return test.RunsInBlocks() || (row < GetRowCount(FALSE) && !IsRowBeingDeleted(row));
      },
      [this](int row) {
        if (!DeletionStopped() && row < GetRowCount(FALSE)) DeleteDataRow(row, TRUE);
      });
}

void COTableDef::DeleteRowsWithEmptyField(const CString& field) {
  COField* column = FindField(field);
  if (!column || !MayWrite(TableWrite::DeleteRowsWithEmptyField)) return;
  const int rows = GetRowCount(TRUE);
  DeletionScope scope(this, &COTableDef::BeginRowDeletion, &COTableDef::EndRowDeletion);
  CFormulaOperation operation;
  FieldValue value;
  for (int row = 0; row < rows && row < GetRowCount(FALSE) && !DeletionStopped(); ++row) {
    if (IsRowBeingDeleted(row) || IsRowBarred(row)) continue;
    column->GetCellValue(row, &value, 0);
    const bool empty = value.m_null || (value.m_text.IsEmpty() && IsTextFieldType(value.m_type));
    if (empty) DeleteDataRow(row, TRUE);
  }
}

void COTableDef::DeleteFilteredRows() {
  if (!MayWrite(TableWrite::DeleteFilteredRows)) return;
  const int rows = GetRowCount(TRUE);
  DeletionScope scope(this, &COTableDef::BeginRowDeletion, &COTableDef::EndRowDeletion);
  for (int row = rows - 1; row >= 0 && !DeletionStopped(); --row) {
    if (IsRowFiltered(row)) DeleteDataRow(row, TRUE);
  }
}

BOOL COTableDef::RowsEqual(int a, int b) {
  const int rows = GetRowCount(TRUE);
  if (a < 0 || b < 0 || a >= rows || b >= rows) return FALSE;
  for (auto& field : m_fields) {
    if (field && field->CompareCells(a, b, static_cast<unsigned>(-1)) != 0) return FALSE;
  }
  return TRUE;
}

BOOL COTableDef::DeleteDuplicateRows() {
  const int rows = GetRowCount(TRUE);
  if (rows < 2 || !MayWrite(TableWrite::DeleteDuplicateRows)) return FALSE;
  // Rows are equal exactly when every field's sort keys are: one hash set finds them.
  std::vector<std::vector<CellSortKey>> keys;
  {
    CFormulaOperation operation;
    for (auto& field : m_fields) keys.push_back(MakeSortKeys(field.get(), 0, rows - 1));
  }
  DeletionScope scope(this, &COTableDef::BeginRowDeletion, &COTableDef::EndRowDeletion);
  std::unordered_set<std::string> seen;
  std::string rowKey;
  BOOL found = FALSE;
  for (int row = 0; row < rows && !DeletionStopped(); ++row) {
    // A barred row is no row the user's rows could repeat.
    if (IsRowBeingDeleted(row) || IsRowBarred(row)) continue;
    rowKey.clear();
    bool comparable = true;
    for (const auto& column : keys) {
      if (static_cast<std::size_t>(row) < column.size())
        comparable = AppendSortKeyBytes(column[static_cast<std::size_t>(row)], rowKey) && comparable;
    }
    if (!comparable) continue;  // a NaN cell equals no other row
    if (seen.insert(rowKey).second) continue;
    found = TRUE;
    DeleteDataRow(row, TRUE);
  }
  return found;
}

void COTableDef::DeleteSummaryRows(int key) {
  bool erased = false;
  for (std::size_t i = m_summaryRows.size(); i-- > 0;) {
    if (m_summaryRows[i] && m_summaryRows[i]->m_rowKey == key) {
      m_summaryRows.erase(m_summaryRows.begin() + static_cast<std::ptrdiff_t>(i));
      erased = true;
    }
  }
  if (erased) NoteDefinitionChange();
}

bool COTableDef::FindSummaryRowIn(int high, int low) const {
  for (const auto& row : m_summaryRows) {
    if (row && row->m_rowKey <= high && row->m_rowKey >= low) return true;
  }
  return false;
}
