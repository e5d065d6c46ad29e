// Which rows a table shows: the filtered-out flag and the pick of each row, filters by a
// condition formula, a text or a number comparison, searches, rows related to a row of
// another table, and the walk over the rows the current user sees when a user filter
// (the row-right formula) applies. Rows barred to the current user take part in none of
// them (table_barred_rows.cpp).

#include <algorithm>

#include "model/computed_numbers.h"
#include "model/database.h"
#include "model/formula_hook.h"
#include "model/read_scope.h"
#include "model/related_rows.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"

namespace {

constexpr short kConditionKind = 14;
constexpr short kPinyinKind = 16;

// The ordering comparisons 1 to 6 on the sign of (cell - given).
bool PassesOrder(int sign, short kind) {
  switch (kind) {
    case 1: return sign == 0;
    case 2: return sign > 0;
    case 3: return sign < 0;
    case 4: return sign != 0;
    case 5: return sign <= 0;
    case 6: return sign >= 0;
    default: return false;
  }
}

bool IsOrderKind(short kind) { return kind >= 1 && kind <= 6; }

// Text kinds 1 to 8 and 16 (14 is the caller's: it needs the row). Texts of kinds 1 to 6
// compare ignoring case in the code page's byte order.
bool PassesText(const CString& cell, const CString& text, short kind) {
  if (IsOrderKind(kind)) return PassesOrder(cell.CompareNoCase(text), kind);
  switch (kind) {
    case 7: return cell.Find(text) >= 0;
    case 8: return cell.Find(text) < 0;
    case kPinyinKind: return PinyinInitials(cell).Find(text) >= 0;
    default: return false;
  }
}

int SignOf(double a, double b) { return a > b ? 1 : a < b ? -1 : 0; }

// Number kinds of the filters: 1 to 6 and the date kinds 10 to 15.
bool PassesNumberFilter(double cell, double value, short kind) {
  if (IsOrderKind(kind)) return PassesOrder(SignOf(cell, value), kind);
  const COleDateTime c(cell), v(value);
  switch (kind) {
    case 10: return c.GetYear() == v.GetYear();
    case 11:
      return c.GetYear() == v.GetYear() && MonthToQuarter(c.GetMonth()) == MonthToQuarter(v.GetMonth());
    case 12: return c.GetYear() == v.GetYear() && c.GetMonth() == v.GetMonth();
    case 13: {
      // The week (Sunday first) of the value, beginning at the value's own time of day.
      const double weekStart = value - (v.GetDayOfWeek() - 1);
      return cell >= weekStart && cell <= weekStart + 6;
    }
    case 15: return c.GetYear() == v.GetYear() && c.GetMonth() == v.GetMonth() && c.GetDay() == v.GetDay();
    default: return true;  // an unknown kind hides nothing
  }
}

}  // namespace

// ---- flags and picks ----------------------------------------------------------------------

void COTableDef::SetRowsFiltered(int first, int last, int value) {
  const int rows = static_cast<int>(m_rowInfos.size());
  if (first < 0 || last < 0 || first >= rows || last >= rows) return;
  for (int row = first; row <= last; ++row) m_rowInfos[static_cast<std::size_t>(row)].SetFilteredOut(value);
}

int COTableDef::IsRowFiltered(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rowInfos.size())) return 0;
  return m_rowInfos[static_cast<std::size_t>(row)].FilteredOut();
}

int COTableDef::ShowAllRows(BOOL show) {
  for (auto& info : m_rowInfos) info.SetFilteredOut(show ? 0 : 1);
  return static_cast<int>(m_rowInfos.size());
}

void COTableDef::SetRowsPicked(int first, int last, int value) {
  const int rows = static_cast<int>(m_rowInfos.size());
  if (first < 0 || last < 0 || first >= rows || last >= rows) return;
  for (int row = first; row <= last; ++row) m_rowInfos[static_cast<std::size_t>(row)].SetPick(value);
}

int COTableDef::IsRowPicked(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rowInfos.size())) return 0;
  return m_rowInfos[static_cast<std::size_t>(row)].Pick();
}

int COTableDef::PickAllRows(int value) {
  for (auto& info : m_rowInfos) info.SetPick(value);
  return static_cast<int>(m_rowInfos.size());
}

// ---- filters -------------------------------------------------------------------------------------

BOOL COTableDef::ShowViewFiltered(const CString& view, const CString& condition) {
  if (!MayWrite(TableWrite::ViewAndFilter)) return FALSE;
  SelectView(view);
  FilterRowsByCondition(condition, TRUE);
  return TRUE;
}

BOOL COTableDef::FilterRowsByCondition(const CString& condition, BOOL includeFiltered) {
  if (condition.IsEmpty()) return FALSE;
  const int rows = GetRowCount(TRUE);
  CConditionRows test(this, condition, 0, rows - 1);
  UpdateBarredRows();
  bool any = false;
  test.ForEachRowTested(
      0, rows - 1, includeFiltered, [](int) { return true; },
      [&](int row, bool passes) {
        // The condition may have changed the table's rows; the row is looked up again.
        if (row < static_cast<int>(m_rowInfos.size()))
          m_rowInfos[static_cast<std::size_t>(row)].SetFilteredOut(static_cast<int>(!passes));
        any |= passes;
      });
  return any ? TRUE : FALSE;
}

void COTableDef::FilterRowsByText(const CString& field, const CString& text, short kind) {
  COField* column = FindField(field);
  // The values of a column hidden from the user decide nothing for him.
  if (!column || (kind != kConditionKind && !CanUserReadField(field))) return;
  // Kinds a filter does not know (16 among them) let every row pass.
  if (!IsOrderKind(kind) && kind != 7 && kind != 8 && kind != kConditionKind) return;
  const int rows = GetRowCount(TRUE);
  CFormulaOperation operation;
  std::unique_ptr<CRowFormula> test;
  if (kind == kConditionKind) test = std::make_unique<CRowFormula>(this, CString(), text);
  UpdateBarredRows();
  for (int row = 0; row < rows; ++row) {
    if (!IsRowInScope(row, FALSE)) continue;
    const bool passes =
        test ? test->Holds(row) != FALSE : PassesText(column->GetCellText(row, 0), text, kind);
    if (!passes) SetRowsFiltered(row, row, 1);
  }
}

void COTableDef::FilterRowsByNumber(const CString& field, double value, short kind) {
  COField* column = FindField(field);
  if (!column || !CanUserReadField(field)) return;
  const int rows = GetRowCount(TRUE);
  CFormulaOperation operation;
  UpdateBarredRows();
  for (int row = 0; row < rows; ++row) {
    if (!IsRowInScope(row, FALSE)) continue;
    if (!PassesNumberFilter(column->GetCellNumber(row, 0), value, kind)) SetRowsFiltered(row, row, 1);
  }
}

// ---- searches ------------------------------------------------------------------------------------

int COTableDef::FindRowByText(const CString& field, const CString& text, short kind, int start,
                              BOOL includeFiltered) {
  COField* column = FindField(field);
  if (!column || (kind != kConditionKind && !CanUserReadField(field))) return -1;
  if (!IsOrderKind(kind) && kind != 7 && kind != 8 && kind != kConditionKind && kind != kPinyinKind)
    return -1;
  const int rows = GetRowCount(TRUE);
  CFormulaOperation operation;
  std::unique_ptr<CRowFormula> test;
  if (kind == kConditionKind) test = std::make_unique<CRowFormula>(this, CString(), text);
  UpdateBarredRows();
  for (int row = std::max(start, 0); row < rows; ++row) {
    if (!IsRowInScope(row, includeFiltered)) continue;
    const bool passes =
        test ? test->Holds(row) != FALSE : PassesText(column->FormatCellText(row, 0), text, kind);
    if (passes) return row;
  }
  return -1;
}

int COTableDef::FindRowByNumber(const CString& field, double value, short kind, int start,
                                BOOL includeFiltered) {
  COField* column = FindField(field);
  if (!column || !IsOrderKind(kind) || !CanUserReadField(field)) return -1;
  const int rows = GetRowCount(TRUE);
  CFormulaOperation operation;
  UpdateBarredRows();
  for (int row = std::max(start, 0); row < rows; ++row) {
    if (!IsRowInScope(row, includeFiltered)) continue;
    if (PassesOrder(SignOf(column->GetRoundedNumber(row), value), kind)) return row;
  }
  return -1;
}

int COTableDef::FindRowWithValue(const FieldValue* value, const CString& field, int start) {
  COField* column = FindField(field);
  if (!column || !value) return -1;
  const int rows = GetRowCount(TRUE);
  CFormulaOperation operation;
  UpdateBarredRows();
  FieldValue cell;
  for (int row = std::max(start, 0); row < rows; ++row) {
    if (IsRowBarred(row)) continue;
    column->GetCellValue(row, &cell, 0);
    if (cell.IsEqual(*value)) return row;
  }
  return -1;
}

int COTableDef::FindRowWithValues(std::vector<FieldValue>* values, CStringArray* fields, int start) {
  if (!values || !fields) return -1;
  const std::size_t pairs = std::min(values->size(), fields->size());
  std::vector<COField*> columns;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    COField* column = FindField((*fields)[i]);
    if (!column) continue;
    columns.push_back(column);
    if (kept != i) {
      (*values)[kept] = (*values)[i];
      (*fields)[kept] = (*fields)[i];
    }
    ++kept;
  }
  // The pairs removed leave both arrays; entries past the shorter array stay after them.
  values->erase(values->begin() + static_cast<std::ptrdiff_t>(kept),
                values->begin() + static_cast<std::ptrdiff_t>(pairs));
  fields->erase(fields->begin() + static_cast<std::ptrdiff_t>(kept),
                fields->begin() + static_cast<std::ptrdiff_t>(pairs));
  if (columns.empty()) return -1;
  const int rows = GetRowCount(TRUE);
  CFormulaOperation operation;
  UpdateBarredRows();
  FieldValue cell;
  for (int row = std::max(start, 0); row < rows; ++row) {
    if (IsRowBarred(row)) continue;
    bool equal = true;
    for (std::size_t i = 0; i < columns.size() && equal; ++i) {
      columns[i]->GetCellValue(row, &cell, 0);
      equal = cell.IsEqual((*values)[i]) != FALSE;
    }
    if (equal) return row;
  }
  return -1;
}

int COTableDef::FindRelatedRow(const CString& otherTable, int row, int nth) {
  if (otherTable.IsEmpty() || row < 0 || row >= GetRowCount(TRUE)) return -1;
  CODatabase* database = GetDatabase();
  COTableDef* other = database ? database->FindTable(otherTable) : nullptr;
  if (!other) return -1;
  // For the session a barred row is no row of the table, also inside a scope reading as
  // it: the row it relates to would tell its link values, and so would a row joined
  // through a link column hidden from what runs now.
  UpdateBarredRows();
  if (IsRowBarred(row) || !MayFollowRelation(database, m_name, other->GetName())) return -1;
  return FindRelatedRowOfTrigger(otherTable, row, nth);
}

int COTableDef::FindRelatedRowOfTrigger(const CString& otherTable, int row, int nth) {
  if (otherTable.IsEmpty() || row < 0 || row >= GetRowCount(TRUE)) return -1;
  CODatabase* database = GetDatabase();
  COTableDef* other = database ? database->FindTable(otherTable) : nullptr;
  if (!other) return -1;
  if (nth < 1) nth = 1;
  CStringArray fields, otherFields;
  database->GetRelationFields(m_name, other->GetName(), fields, otherFields);
  if (fields.empty() || otherFields.empty()) return -1;
  std::vector<FieldValue> values;
  for (const CString& field : fields) {
    FieldValue value;
    GetCellValue(field, row, &value, 0);
    values.push_back(value);
  }
  int found = -1;
  // The trigger keeps the other table in step as that table: a table closed to the user
  // is searched all the same, so that its row is found, not appended again.
  CReadAsTable scope(other, TableRead::kTrigger);
  for (int start = 0, match = 0; match < nth; ++match, start = found + 1) {
    found = other->FindRowWithValues(&values, &otherFields, start);
    if (found < 0) return -1;
  }
  return found;
}

// ---- visible rows ----------------------------------------------------------------------------------

namespace {

bool UserFilterApplies(COTableDef* table) {
  if (!table->RowsMayBeBarred()) return false;
  table->UpdateBarredRows();
  return true;
}

bool Hidden(const COTableDef* table, int row) { return table->IsRowBarred(row) || table->IsRowFiltered(row); }

}  // namespace

int COTableDef::GetFirstVisibleRow() {
  const int rows = GetRowCount(TRUE);
  if (!UserFilterApplies(this)) return rows > 0 ? 0 : -1;
  for (int row = 0; row < rows; ++row) {
    if (!Hidden(this, row)) return row;
  }
  return -1;
}

int COTableDef::GetLastVisibleRow() {
  const int rows = GetRowCount(TRUE);
  if (!UserFilterApplies(this)) return rows - 1;
  for (int row = rows - 1; row >= 0; --row) {
    if (!Hidden(this, row)) return row;
  }
  return -1;
}

int COTableDef::GetNextVisibleRow(int row) {
  const int rows = GetRowCount(TRUE);
  if (!UserFilterApplies(this)) return std::min(row + 1, rows - 1);
  for (int next = std::max(row + 1, 0); next < rows; ++next) {
    if (!Hidden(this, next)) return next;
  }
  return GetLastVisibleRow();
}

int COTableDef::GetPrevVisibleRow(int row) {
  const int rows = GetRowCount(TRUE);
  if (!UserFilterApplies(this)) return std::max(row - 1, 0);
  for (int previous = std::min(row - 1, rows - 1); previous >= 0; --previous) {
    if (!Hidden(this, previous)) return previous;
  }
  return GetFirstVisibleRow();
}
