#include "tabletools/ops/table_algebra.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/adding_rows.h"
#include "model/cell_keys.h"
#include "model/database.h"
#include "model/field_name_index.h"
#include "model/field_value.h"
#include "model/member_copy.h"
#include "model/model_strings.h"
#include "model/stored_copy.h"
#include "model/table_def.h"
#include "model/table_writes.h"
#include "model/text_utils.h"
#include "model/user.h"
#include "platform/base/large_arrays.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/ops/row_keys.h"
#include "tabletools/ops/table_copy.h"

using ops_internal::AppendEqualityBytes;
using ops_internal::ForEachHashedRowAsked;

namespace {

void ClearColumnFormulas(COTableDef* table) {
  for (auto& field : table->m_fields) {
    if (field) field->SetFormula(CString());
  }
}

// Adds to `target` (memory only) a field of each name and type of `source`.
void AddFieldsOf(COTableDef* target, const COTableDef* source) {
  CFieldNameIndex fieldIndex(target);
  for (int i = 0; i < source->GetFieldCount(); ++i) {
    const COField* field = source->GetField(i);
    fieldIndex.Add(field->GetName(), field->GetType());
  }
}

// A copy of a, made the union of a and b: no column formulas, its name, and a field for
// each field of b it lacks.
void NameUnion(COTableDef* result, const COTableDef* a, const COTableDef* b) {
  ClearColumnFormulas(result);
  result->m_name = FormatString("%sU%s", a->GetName().GetString(), b->GetName().GetString());
  AddFieldsOf(result, b);
}

// The equality key of `row` over the named fields of `table`, in that order; false when
// some value equals nothing (the row then equals no row).
bool RowEqualityKey(COTableDef* table, const CStringArray& names, int row, std::string& key) {
  key.clear();
  for (const CString& name : names) {
    FieldValue value;
    table->GetCellValue(name, row, &value, 0);
    if (!AppendEqualityBytes(value, key)) return false;
  }
  return true;
}

// The fields of `table` of the given names (as FindField finds them), when every one
// exists and reads its stored cells; empty otherwise.
std::vector<COField*> StoredFields(COTableDef* table, const CStringArray& names) {
  std::vector<COField*> fields;
  if (table->HasCellFormulas()) return fields;
  for (const CString& name : names) {
    COField* field = table->FindField(name);
    if (!field || !field->ReadsStoredCells()) return {};
    fields.push_back(field);
  }
  return fields;
}

// Marks in `remove` (an entry for each row 0 .. rows - 1) every row of `keys` equal to
// an earlier one, adding the others to `seen`; `marked` tells whether any was. A row
// with a NaN cell hashes to nothing: it equals no row and always stays. FALSE when
// `progress` (rows) stopped the run.
bool MarkRepeatedRows(const CRowKeys& keys, int rows, CRowSet& seen, std::vector<char>& remove, bool& marked,
                      const OpsProgress& progress) {
  marked = false;
  return ForEachHashedRowAsked(keys, rows, seen, progress, [&](int row, std::uint64_t hash) {
    if (seen.Find(keys, row, hash) >= 0) {
      remove[static_cast<std::size_t>(row)] = 1;
      marked = true;
    } else {
      seen.Add(row, hash);
    }
  });
}

// The fields of `b` that fill the fields of `result`, in result's order, when b's rows
// would land in `result` byte for byte: each field of `result` has one field of `b` of
// its name, type and custom sort order, no field of `b` is left over, both read stored
// cells, every field of a table holds its rows, new rows of `result` are plain, and
// the copy keeps every cell of `b` as it is (model/stored_copy.h). Empty otherwise.
std::vector<COField*> FieldsCopiedUnchanged(COTableDef* result, int rows, COTableDef* b, int rowsB) {
  const CStringArray names = TableFieldNames(result);
  std::vector<COField*> fieldsB = StoredFields(b, names);
  if (fieldsB.empty() || static_cast<int>(fieldsB.size()) != b->GetFieldCount() ||
      !GrowsPlainRows(result, 0)) {
    return {};
  }
  std::vector<COField*> distinct = fieldsB;
  std::sort(distinct.begin(), distinct.end());
  if (std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end()) return {};
  for (std::size_t f = 0; f < fieldsB.size(); ++f) {
    const COField* to = result->GetField(static_cast<int>(f));
    const COField* from = fieldsB[f];
    if (from->GetType() != to->GetType() || from->m_customSortOrder != to->m_customSortOrder ||
        to->GetValueCount() != rows || from->GetValueCount() != rowsB ||
        !CopiesCellsUnchanged(to->GetType(), from->m_cellTexts, static_cast<std::size_t>(rowsB))) {
      return {};
    }
  }
  return fieldsB;
}

// The union made by copying only the rows that stay: a's rows each hashed into one set,
// b's rows looked up there and in a set of b's rows kept so far; then a copy of a
// without its repeated rows, made with room for b's kept rows, takes those. Applies when
// a's fields read stored cells and b's rows would land in a's copy unchanged
// (FieldsCopiedUnchanged), so that comparing the two tables' own cells compares the
// copies; `applied` is false and nothing is made otherwise. The rows that stay and their
// order are those of copying every row and then removing the duplicates. `progress`
// hears a's rows, b's rows and then b's rows copied; nullptr when it stopped the run or
// memory ran out.
std::unique_ptr<COTableDef> UnionCopyingKeptRows(COTableDef* a, int rows, COTableDef* b, int rowsB,
                                                 const OpsProgress& progress, bool& applied) {
  std::vector<COField*> fieldsA = StoredFields(a, TableFieldNames(a));
  std::vector<COField*> fieldsB = FieldsCopiedUnchanged(a, rows, b, rowsB);
  applied = !fieldsA.empty() && !fieldsB.empty();
  if (!applied) return nullptr;
  const CRowKeys keysA(std::move(fieldsA), CellRule::sort), keysB(std::move(fieldsB), CellRule::sort);
  const auto countA = static_cast<std::uint64_t>(rows), countB = static_cast<std::uint64_t>(rowsB);
  const std::uint64_t heard = countA + 2 * countB;

  CRowSet seenA(keysA, static_cast<std::size_t>(rows));
  std::vector<char> removeA(static_cast<std::size_t>(rows), 0);
  bool removedA = false;
  if (!MarkRepeatedRows(keysA, rows, seenA, removeA, removedA, ProgressStep(progress, 0, countA, heard))) {
    return nullptr;
  }
  CRowSet seenB(keysB, static_cast<std::size_t>(rowsB));
  std::vector<char> dropB(static_cast<std::size_t>(rowsB), 0);
  // b's rows with a NaN cell are never visited: they stay, as they do in the other way.
  const OpsProgress hashingB = ProgressStep(progress, countA, countB, heard);
  const bool hashed = ForEachHashedRowAsked(keysB, rowsB, seenA, hashingB, [&](int row, std::uint64_t hash) {
    if (seenA.Find(keysB, row, hash) >= 0 || seenB.Find(keysB, row, hash) >= 0) {
      dropB[static_cast<std::size_t>(row)] = 1;
    } else {
      seenB.Add(row, hash);
    }
  });
  if (!hashed) return nullptr;
  std::vector<int> kept;
  kept.reserve(static_cast<std::size_t>(rowsB));
  for (int row = 0; row < rowsB; ++row) {
    if (!dropB[static_cast<std::size_t>(row)]) kept.push_back(row);
  }

  // Room for the kept rows at once, so that no column grows twice.
  std::unique_ptr<COTableDef> result = a->CloneRows(removeA, kept.size());
  if (!result) return nullptr;
  NameUnion(result.get(), a, b);
  const int first = result->GetRowCount(FALSE);
  if (!CopyRowsInto(b, TableFieldNames(b), kept, result.get(), RowRange(first, static_cast<int>(kept.size())),
                    0, ProgressStep(progress, countA + countB, countB, heard))) {
    return nullptr;
  }
  return result;
}

// Marks in `found` (an entry for each row of `table`) the rows of `table` (read by `keys`)
// that equal some row of `other` (read by `otherKeys`) by value, each row hashed once.
// `progress` hears other's rows, then table's; FALSE when it stopped the run.
bool RowsFoundIn(COTableDef* table, const CRowKeys& keys, COTableDef* other, const CRowKeys& otherKeys,
                 const OpsProgress& progress, std::vector<char>& found) {
  const int otherRows = other->GetRowCount(TRUE);
  const int rows = table->GetRowCount(TRUE);
  const auto countOther = static_cast<std::uint64_t>(otherRows), count = static_cast<std::uint64_t>(rows);
  CRowSet set(otherKeys, static_cast<std::size_t>(otherRows));
  const bool hashed = ForEachHashedRowAsked(otherKeys, otherRows, set,
                                            ProgressStep(progress, 0, countOther, countOther + count),
                                            [&](int row, std::uint64_t hash) {
                                              if (set.Find(otherKeys, row, hash) < 0) set.Add(row, hash);
                                            });
  if (!hashed) return false;
  found.assign(static_cast<std::size_t>(rows), 0);
  return ForEachHashedRowAsked(keys, rows, set, ProgressStep(progress, countOther, count, countOther + count),
                               [&](int row, std::uint64_t hash) {
                                 found[static_cast<std::size_t>(row)] = set.Find(keys, row, hash) >= 0;
                               });
}

// Adds to `keys` the equality keys of every row of `table` over `names` that can equal
// anything. FALSE when `progress` (rows) stopped the run.
bool RowEqualityKeys(COTableDef* table, const CStringArray& names, const OpsProgress& progress,
                     std::unordered_set<std::string>& keys) {
  const int rows = table->GetRowCount(TRUE);
  keys.reserve(static_cast<std::size_t>(rows));
  CProgressTicker ticker(progress, static_cast<std::uint64_t>(rows));
  std::string key;
  for (int row = 0; row < rows; ++row) {
    if (!ticker.Tick(static_cast<std::uint64_t>(row))) return false;
    if (RowEqualityKey(table, names, row, key)) keys.insert(key);
  }
  return true;
}

// Whether the current user's right on the column `name` of `a` (there or to be added) lets
// him write it.
bool MayUserWriteColumn(const COTableDef* a, const CString& name) {
  const CString right = a->GetFieldRight(name);
  return right != kRightReadOnly && right != kRightStarHide;
}

// Whether the current user may make the natural join's writes into `a`: add the fields
// `joined` (b's, into every row), write b's `joined` values into the rows of `a` that
// join a row of `matched`, and append b's rows `left` with every field of `names`. A
// column his right keeps him from writing may take no value, fields are added only where
// he may design `a`, and no appended row may be one his row-rights formula bars. Told
// when not.
bool JoinMayWrite(COTableDef* a, COTableDef* b, const CStringArray& joined, const CStringArray& names,
                  const std::vector<int>& matched, const std::vector<int>& left) {
  if (!joined.empty() && !a->MayWrite(TableWrite::AddField)) return false;
  auto holdsAValue = [b](const CString& name, const std::vector<int>& rows) {
    const COField* field = b->FindField(name);
    return field != nullptr &&
           std::any_of(rows.begin(), rows.end(), [field](int row) { return !field->IsCellEmpty(row); });
  };
  for (const CString& name : names) {
    if (MayUserWriteColumn(a, name)) continue;
    const bool joinedField = FindStringInArray(joined, name) >= 0;
    if (holdsAValue(name, left) || (joinedField && holdsAValue(name, matched))) {
      TellWriteRefusal(LoadResString(IDS_MAY_NOT_MODIFY));
      return false;
    }
  }
  const std::vector<char> barred = a->RowsBarredAsNew(b, names, left);
  if (std::find(barred.begin(), barred.end(), 1) != barred.end()) {
    TellWriteRefusal(LoadResString(IDS_NEW_ROW_BARRED));
    return false;
  }
  return true;
}

}  // namespace

BOOL GetCommonFields(const COTableDef* a, const COTableDef* b, CStringArray* sameType,
                     CStringArray* otherType) {
  if (!a || !b) return FALSE;
  BOOL any = FALSE;
  // Looked for among the columns of the current user's copies (member_copy.h): a column
  // hidden from him in either table is no common field, and no key of a join.
  for (int i = 0; i < a->GetFieldCount(); ++i) {
    const COField* field = a->GetField(i);
    if (!a->CanUserReadField(field)) continue;
    const COField* other = b->FindField(field->GetName());
    if (!other || !b->CanUserReadField(other)) continue;
    if (other->GetType() == field->GetType()) {
      if (sameType) sameType->push_back(field->GetName());
      any = TRUE;
    } else if (otherType) {
      otherType->push_back(field->GetName());
    }
  }
  return any;
}

BOOL AreRowsEqual(COTableDef* a, int rowA, COTableDef* b, int rowB) {
  if (!a || !b || a->GetFieldCount() != b->GetFieldCount()) return FALSE;
  if (rowA < 0 || rowA >= a->GetRowCount(TRUE) || rowB < 0 || rowB >= b->GetRowCount(TRUE)) return FALSE;
  for (int i = 0; i < a->GetFieldCount(); ++i) {
    const CString name = a->GetField(i)->GetName();
    FieldValue x, y;
    a->GetCellValue(name, rowA, &x, 0);
    b->GetCellValue(name, rowB, &y, 0);
    if (!x.IsEqual(y)) return FALSE;
  }
  return TRUE;
}

std::unique_ptr<COTableDef> UnionTables(COTableDef* a, COTableDef* b, const OpsProgress& progress) {
  const CUserTableView viewA(a), viewB(b);
  a = viewA.get();
  b = viewB.get();
  if (!a || !b || viewA.IsClosed() || viewB.IsClosed()) return nullptr;
  bool shared = false;
  for (int i = 0; i < a->GetFieldCount() && !shared; ++i) shared = b->FindField(a->GetField(i)->GetName());
  if (!shared) return nullptr;
  // Either way the run walks a's rows once and b's rows twice.
  const auto countA = static_cast<std::uint64_t>(a->GetRowCount(TRUE));
  const auto countB = static_cast<std::uint64_t>(b->GetRowCount(TRUE));
  const std::uint64_t total = countA + 2 * countB;
  if (!AskProgress(progress, 0, total)) return nullptr;

  bool applied = false;
  if (std::unique_ptr<COTableDef> result =
          UnionCopyingKeptRows(a, static_cast<int>(countA), b, static_cast<int>(countB), progress, applied);
      applied) {
    return result;
  }
  std::unique_ptr<COTableDef> result = a->Clone();
  if (!result) return nullptr;
  NameUnion(result.get(), a, b);
  const int first = result->GetRowCount(FALSE);
  const int rowsB = b->GetRowCount(TRUE);
  if (!CopyRowsInto(b, TableFieldNames(b), RowRange(0, rowsB), result.get(), RowRange(first, rowsB), 0,
                    ProgressStep(progress, 0, countB, total))) {
    return nullptr;
  }

  // Duplicates by the sort comparison of every field; the first occurrence stays. A row
  // with a NaN cell equals no other row, as in the table's own duplicate removal.
  const OpsProgress deduplicating = ProgressStep(progress, countB, countA + countB, total);
  const int rows = result->GetRowCount(FALSE);
  const auto count = static_cast<std::size_t>(rows);
  if (std::vector<COField*> fields = StoredFields(result.get(), TableFieldNames(result.get()));
      !fields.empty()) {
    const CRowKeys keys(std::move(fields), CellRule::sort);
    CRowSet seen(keys, count);
    std::vector<char> remove(count, 0);
    bool marked = false;
    if (!MarkRepeatedRows(keys, rows, seen, remove, marked, deduplicating)) return nullptr;
    if (marked) RemoveMarkedRows(result.get(), remove);
    return result;
  }
  std::vector<std::string> rowKeys(count);
  std::vector<char> comparable(count, 1);
  for (std::size_t f = 0; f < result->m_fields.size(); ++f) {
    // Keys are made a field at a time (formulas evaluated): the progress hears fields.
    if (!AskProgress(deduplicating, f, result->m_fields.size())) return nullptr;
    const std::vector<CellSortKey> keys = MakeSortKeys(result->m_fields[f].get(), 0, rows - 1);
    for (std::size_t row = 0; row < keys.size(); ++row) {
      if (!AppendSortKeyBytes(keys[row], rowKeys[row])) comparable[row] = 0;
    }
  }
  std::vector<char> remove(count, 0);
  std::unordered_set<std::string> seen;
  seen.reserve(count);
  bool removed = false;
  for (std::size_t row = 0; row < count; ++row) {
    if (comparable[row] && !seen.insert(std::move(rowKeys[row])).second) remove[row] = 1, removed = true;
  }
  if (removed) RemoveMarkedRows(result.get(), remove);
  return result;
}

std::unique_ptr<COTableDef> IntersectTables(COTableDef* a, COTableDef* b, const OpsProgress& progress) {
  const CUserTableView viewA(a), viewB(b);
  a = viewA.get();
  b = viewB.get();
  if (!a || !b || viewA.IsClosed() || viewB.IsClosed() || !HaveSameStructure(a, b)) return nullptr;
  auto result =
      std::make_unique<COTableDef>(FormatString("%sn%s", a->GetName().GetString(), b->GetName().GetString()));
  AddFieldsOf(result.get(), a);

  const CStringArray names = TableFieldNames(a);
  const auto countB =
      static_cast<std::uint64_t>(b->GetRowCount(TRUE));  // rows are read before their formulas are looked for
  const auto countA = static_cast<std::uint64_t>(a->GetRowCount(TRUE));
  std::vector<COField*> fieldsA = StoredFields(a, names), fieldsB = StoredFields(b, names);
  const bool hashed = !names.empty() && !fieldsA.empty() && !fieldsB.empty();
  // b's rows hashed, a's rows looked up (and the rows found copied, when hashed).
  const std::uint64_t total = countB + (hashed ? 2 : 1) * countA;
  if (!AskProgress(progress, 0, total)) return nullptr;
  if (hashed) {
    std::vector<char> found;
    if (!RowsFoundIn(a, CRowKeys(std::move(fieldsA), CellRule::value), b,
                     CRowKeys(std::move(fieldsB), CellRule::value),
                     ProgressStep(progress, 0, countB + countA, total), found)) {
      return nullptr;
    }
    std::vector<int> rows;
    for (std::size_t row = 0; row < found.size(); ++row) {
      if (found[row]) rows.push_back(static_cast<int>(row));
    }
    if (!CopyRowsInto(a, names, rows, result.get(), RowRange(0, static_cast<int>(rows.size())), 0,
                      ProgressStep(progress, countB + countA, countA, total))) {
      return nullptr;
    }
    return result;
  }
  std::unordered_set<std::string> keysB;
  if (!RowEqualityKeys(b, names, ProgressStep(progress, 0, countB, total), keysB)) return nullptr;
  const OpsProgress copying = ProgressStep(progress, countB, countA, total);
  CProgressTicker ticker(copying, countA);
  std::string key;
  int next = 0;
  for (std::uint64_t row = 0; row < countA; ++row) {
    if (!ticker.Tick(row)) return nullptr;
    if (!RowEqualityKey(a, names, static_cast<int>(row), key) || !keysB.count(key)) continue;
    CopyRowInto(a, names, static_cast<int>(row), result.get(), next++, 0);
  }
  return result;
}

std::unique_ptr<COTableDef> SubtractTables(COTableDef* a, COTableDef* b, const OpsProgress& progress) {
  const CUserTableView viewA(a), viewB(b);
  a = viewA.get();
  b = viewB.get();
  if (!a || !b || viewA.IsClosed() || viewB.IsClosed() || !HaveSameStructure(a, b)) return nullptr;
  // b's rows hashed (or keyed), then a's rows looked up.
  const auto countB =
      static_cast<std::uint64_t>(b->GetRowCount(TRUE));  // rows are read before their formulas are looked for
  const std::uint64_t total = countB + static_cast<std::uint64_t>(a->GetRowCount(TRUE));
  if (!AskProgress(progress, 0, total)) return nullptr;
  const CString name = FormatString("%s-%s", a->GetName().GetString(), b->GetName().GetString());

  const CStringArray names = TableFieldNames(a);
  std::vector<COField*> fieldsA = StoredFields(a, names), fieldsB = StoredFields(b, names);
  if (!names.empty() && !fieldsA.empty() && !fieldsB.empty()) {
    // a's own stored cells are what its copy would hold: only the rows that stay are copied.
    std::vector<char> remove;
    if (!RowsFoundIn(a, CRowKeys(std::move(fieldsA), CellRule::value), b,
                     CRowKeys(std::move(fieldsB), CellRule::value), progress, remove)) {
      return nullptr;
    }
    std::unique_ptr<COTableDef> result = a->CloneRows(remove);
    if (result) result->m_name = name;
    return result;
  }
  std::unique_ptr<COTableDef> result = a->Clone();
  if (!result) return nullptr;
  result->m_name = name;
  const int rows = result->GetRowCount(FALSE);
  std::unordered_set<std::string> keysB;
  if (!RowEqualityKeys(b, names, ProgressStep(progress, 0, countB, total), keysB)) return nullptr;
  const OpsProgress comparing = ProgressStep(progress, countB, total - countB, total);
  CProgressTicker ticker(comparing, static_cast<std::uint64_t>(rows));
  std::vector<char> remove(static_cast<std::size_t>(rows), 0);
  std::string key;
  bool removed = false;
  for (int row = 0; row < rows; ++row) {
    if (!ticker.Tick(static_cast<std::uint64_t>(row))) return nullptr;
    if (RowEqualityKey(result.get(), names, row, key) && keysB.count(key)) {
      remove[static_cast<std::size_t>(row)] = 1;
      removed = true;
    }
  }
  if (removed) RemoveMarkedRows(result.get(), remove);
  return result;
}

std::unique_ptr<COTableDef> ProjectTable(COTableDef* t, CStringArray* fields, const OpsProgress& progress) {
  if (!t) return nullptr;
  CStringArray all;
  if (!fields) all = TableFieldNames(t);
  // Only the named fields are read, so the member's rows are read in place where they can be.
  const CUserTableView view(t, fields ? *fields : all);
  t = view.get();
  if (!fields) {
    // Read in place, every field checked is his to read; a copy holds only those.
    if (!view.Rows()) all = TableFieldNames(t);
    fields = &all;
  }
  auto result = std::make_unique<COTableDef>(
      FormatString(LoadResString(IDS_PROJECTION_TABLE_NAME).GetString(), t->GetName().GetString()));
  CStringArray taken;
  const CFieldNameIndex sourceFields(t);
  CFieldNameIndex fieldIndex(result.get());
  // The names asked for that the table lacks are dropped from the list; one pass, as
  // erasing each from a list of many would cost their square.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < fields->size(); ++i) {
    const CString& name = (*fields)[i];
    const COField* field = sourceFields.Find(name);
    if (!field) continue;
    if (!fieldIndex.Find(name)) {
      fieldIndex.Add(name, field->GetType());
      taken.push_back(name);
    }
    if (kept != i) (*fields)[kept] = name;
    ++kept;
  }
  fields->resize(kept);
  if (taken.empty()) return nullptr;
  const std::vector<int> everyRow = view.Rows() ? std::vector<int>() : RowRange(0, t->GetRowCount(TRUE));
  const std::vector<int>& from = view.Rows() ? *view.Rows() : everyRow;
  const int rows = static_cast<int>(from.size());
  const auto count = static_cast<std::uint64_t>(rows);
  if (!AskProgress(progress, 0, count)) return nullptr;
  if (!CopyRowsInto(t, taken, from, result.get(), RowRange(0, rows), 0,
                    ProgressStep(progress, 0, count, count))) {
    return nullptr;
  }
  return result;
}

BOOL IsCartesianTooLarge(COTableDef* a, COTableDef* b) {
  if (!a || !b) return FALSE;
  const long long rows = static_cast<long long>(a->GetRowCount(TRUE)) * b->GetRowCount(TRUE);
  const long long cells = rows * (a->GetFieldCount() + b->GetFieldCount());
  return (rows > kMaxCartesianRows || cells > kMaxCartesianCells) ? TRUE : FALSE;
}

std::unique_ptr<COTableDef> CartesianTables(COTableDef* a, COTableDef* b, const OpsProgress& progress) {
  const CUserTableView viewA(a), viewB(b);
  a = viewA.get();
  b = viewB.get();
  if (!a || !b || viewA.IsClosed() || viewB.IsClosed() || IsCartesianTooLarge(a, b)) return nullptr;
  // The progress hears b's rows read, then the rows made.
  const auto countB = static_cast<std::uint64_t>(b->GetRowCount(TRUE));
  const std::uint64_t made = static_cast<std::uint64_t>(a->GetRowCount(TRUE)) * countB;
  if (!AskProgress(progress, 0, countB + made)) return nullptr;
  CStringArray sameType;
  GetCommonFields(a, b, &sameType, nullptr);
  std::unique_ptr<COTableDef> copyOfB;
  COTableDef* right = b;
  if (!sameType.empty()) {
    copyOfB = b->Clone();
    if (!copyOfB) return nullptr;
    ClearColumnFormulas(copyOfB.get());
    for (const CString& name : sameType) {
      if (COField* field = copyOfB->FindField(name)) field->m_name = b->GetName() + "." + name;
    }
    right = copyOfB.get();
  }

  auto result = std::make_unique<COTableDef>();
  AddFieldsOf(result.get(), a);
  AddFieldsOf(result.get(), right);

  const CStringArray namesA = TableFieldNames(a);
  const CStringArray namesB = TableFieldNames(right);
  const int rowsA = a->GetRowCount(TRUE);
  const int rowsB = right->GetRowCount(TRUE);
  const OpsProgress reading = ProgressStep(progress, 0, countB, countB + made);
  const OpsProgress making = ProgressStep(progress, countB, made, countB + made);
  // b's rows are read once, not once per row of a.
  std::vector<FieldValue> valuesB;
  valuesB.reserve(static_cast<std::size_t>(rowsB) * namesB.size());
  CProgressTicker readTicker(reading, countB);
  for (int j = 0; j < rowsB; ++j) {
    if (!readTicker.Tick(static_cast<std::uint64_t>(j))) return nullptr;
    for (const CString& name : namesB) {
      FieldValue value;
      right->GetCellValue(name, j, &value, 0);
      valuesB.push_back(value);
    }
  }
  std::vector<FieldValue> valuesA(namesA.size());
  CProgressTicker makeTicker(making, made);
  int row = 0;
  for (int i = 0; i < rowsA; ++i) {
    for (std::size_t f = 0; f < namesA.size(); ++f) a->GetCellValue(namesA[f], i, &valuesA[f], 0);
    for (int j = 0; j < rowsB; ++j, ++row) {
      if (!makeTicker.Tick(static_cast<std::uint64_t>(row))) return nullptr;
      for (std::size_t f = 0; f < namesA.size(); ++f) result->SetCellValueCopy(namesA[f], row, valuesA[f], 0);
      const FieldValue* rowB = valuesB.data() + static_cast<std::size_t>(j) * namesB.size();
      for (std::size_t f = 0; f < namesB.size(); ++f) result->SetCellValueCopy(namesB[f], row, rowB[f], 0);
    }
  }
  return result;
}

BOOL NaturalJoinTables(COTableDef* a, COTableDef* b, const CString& key) {
  // `a` changes in place, where the model keeps its barred rows from every write.
  const CUserTableView viewB(b);
  b = viewB.get();
  CStringArray sameType, otherType;
  if (!a || !b || viewB.IsClosed() || !GetCommonFields(a, b, &sameType, &otherType)) return FALSE;
  std::unique_ptr<COTableDef> copyOfB = b->Clone();
  if (!copyOfB) return FALSE;
  ClearColumnFormulas(copyOfB.get());
  for (const CString& name : otherType) {
    if (COField* field = copyOfB->FindField(name)) field->m_name = b->GetName() + "." + name;
  }
  COField* keyOfB = copyOfB->FindField(key);
  if (!a->CanUserReadField(key) || !keyOfB || !keyOfB->HasUniqueValues()) return FALSE;

  const std::unordered_set<std::string> common([&] {
    std::unordered_set<std::string> names;
    for (const CString& name : sameType) names.insert(name.str());
    return names;
  }());
  const CStringArray namesB = TableFieldNames(copyOfB.get());
  CStringArray joined;  // b's fields that are not same-type common fields
  for (const CString& name : namesB) {
    if (!common.count(name.str())) joined.push_back(name);
  }
  const int rowsB = copyOfB->GetRowCount(FALSE);
  const int rowsA = a->GetRowCount(TRUE);
  // Each of b's rows joins the first row of a with its key (b's keys are unique); a row of
  // `a` barred to the user joins nothing, and the row of b meant for it is appended.
  a->UpdateBarredRows();
  std::vector<int> from, to;  // b's row joined, the row of a joining it
  std::vector<char> used(static_cast<std::size_t>(rowsB), 0);
  std::vector<COField*> keyA = StoredFields(a, {key}), keyB = StoredFields(copyOfB.get(), {key});
  if (!keyA.empty() && !keyB.empty()) {
    const CRowKeys keysA(std::move(keyA), CellRule::value), keysB(std::move(keyB), CellRule::value);
    CRowSet rowsOfB(keysB, static_cast<std::size_t>(rowsB));
    ForEachHashedRow(keysB, rowsB, rowsOfB, [&](int j, std::uint64_t hash) { rowsOfB.Add(j, hash); });
    ForEachHashedRow(keysA, rowsA, rowsOfB, [&](int i, std::uint64_t hash) {
      const int j = rowsOfB.Find(keysA, i, hash);
      if (j < 0 || used[static_cast<std::size_t>(j)] || a->IsRowBarred(i)) return;
      used[static_cast<std::size_t>(j)] = 1;
      from.push_back(j);
      to.push_back(i);
    });
  } else {
    // The first row of b's copy for each key value.
    std::unordered_map<std::string, int> rowOfKey;
    std::string bytes;
    for (int j = 0; j < rowsB; ++j) {
      FieldValue value;
      copyOfB->GetCellValue(key, j, &value, 0);
      bytes.clear();
      if (AppendEqualityBytes(value, bytes)) rowOfKey.emplace(bytes, j);
    }
    for (int i = 0; i < rowsA; ++i) {
      if (a->IsRowBarred(i)) continue;
      FieldValue value;
      a->GetCellValue(key, i, &value, 0);
      bytes.clear();
      if (!AppendEqualityBytes(value, bytes)) continue;
      auto it = rowOfKey.find(bytes);
      if (it == rowOfKey.end() || used[static_cast<std::size_t>(it->second)]) continue;
      used[static_cast<std::size_t>(it->second)] = 1;
      from.push_back(it->second);
      to.push_back(i);
    }
  }
  std::vector<int> left;  // b's rows appended to `a`
  for (int j = 0; j < rowsB; ++j) {
    if (!used[static_cast<std::size_t>(j)]) left.push_back(j);
  }

  // All or nothing: what the user may not write is refused before anything is written.
  if (!JoinMayWrite(a, copyOfB.get(), joined, namesB, from, left)) return FALSE;

  const BOOL inDatabase = a->GetDatabase() ? TRUE : FALSE;
  CFieldNameIndex fieldIndex(a);
  for (const CString& name : joined) fieldIndex.Add(name, copyOfB->GetFieldType(name), inDatabase);
  // A column he may not write holds nothing of b's for him (JoinMayWrite): it is left as
  // the rows have it.
  auto writable = [a](const CStringArray& names) {
    CStringArray out;
    for (const CString& name : names) {
      if (MayUserWriteColumn(a, name)) out.push_back(name);
    }
    return out;
  };
  // The rows appended are judged again as they stand, and go with a refusal.
  CAddingRows adding(a);
  CopyRowsInto(copyOfB.get(), writable(joined), from, a, to, 1);
  AppendRowsFrom(copyOfB.get(), writable(namesB), left, a, 1);
  return adding.Keep() ? TRUE : FALSE;
}
