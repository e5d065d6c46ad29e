/*
 * Answers one find, filter or replace request against a table, with no state kept between calls.
 * Searching and filtering first pass the same gate, CanSearch, and then choose a comparison by the
 * field's type: texts as they are, dates through a condition built from the query, anything else
 * as a number. A search text that cannot be converted ends the request before the table is
 * touched. Replacing goes its own way: it checks the user's rights to the column and row, then
 * writes the single cell by formula, as text or as a number.
 */
#include "tabletools/ops/find_replace.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "formula/db_expression.h"
#include "model/field_value.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "model/field_condition.h"
#include "tabletools/ops/row_scopes.h"

namespace {

// One pass of the search from `start`; kNothingToFind when nothing can be searched.
int FindFrom(COTableDef* table, const FindQuery& query, int start) {
  // Tested before the field's type, since the text is a formula here and would not read as a
  // number or date.
  if (query.kind == kCompareCondition) return table->FindRowByText(query.field, query.text, kCompareCondition, start, FALSE);
  const FieldType type = table->GetFieldType(query.field);
  if (IsTextFieldType(type)) return table->FindRowByText(query.field, query.text, query.kind, start, FALSE);
  if (type == kFieldDateTime) {
    const CString condition = BuildFieldCondition(table, query.field, query.kind, query.text);
    // A text that reads as no date, or a comparison dates do not have: as for numbers.
    if (condition.IsEmpty()) return kNothingToFind;
    // The query's kind is already part of the built condition, so the search itself runs as a
    // condition.
    return table->FindRowByText(query.field, condition, kCompareCondition, start, FALSE);
  }
  double number = 0;
  if (!TextToValue(query.text, &number)) return kNothingToFind;
  return table->FindRowByNumber(query.field, number, query.kind, start, FALSE);
}

// A column hidden from the user is searched by nothing but a condition.
bool CanSearch(COTableDef* table, const FindQuery& query) {
  return table && !query.field.IsEmpty() && query.kind > 0 &&
         (query.kind == kCompareCondition || table->CanUserReadField(query.field));
}

}  // namespace

int FindMatchingRecord(COTableDef* table, const FindQuery& query, int start) {
  if (!CanSearch(table, query)) return kNothingToFind;
  start = std::max(start, 0);
  const int found = FindFrom(table, query, start);
  // Only -1 wraps; kNothingToFind would come out the same from row 0. With start 5 and the only
  // match at row 2, the first pass gives -1 and the second gives 2.
  if (found == -1 && start > 0) return FindFrom(table, query, 0);
  return found;
}

BOOL FilterMatchingRecords(COTableDef* table, const FindQuery& query) {
  if (!CanSearch(table, query)) return FALSE;
  if (query.kind == kCompareCondition) {
    // Checked before filtering, so that a refused condition leaves the shown rows as they were.
    if (!CheckFilterCondition(table, query.text)) return FALSE;
    table->FilterRowsByCondition(query.text, FALSE);
    return TRUE;
  }
  const FieldType type = table->GetFieldType(query.field);
  if (IsTextFieldType(type)) {
    table->FilterRowsByText(query.field, query.text, query.kind);
  } else if (type == kFieldDateTime) {
    const CString condition = BuildFieldCondition(table, query.field, query.kind, query.text);
    if (condition.IsEmpty()) return FALSE;
    table->FilterRowsByText(query.field, condition, kCompareCondition);
  } else {
    double number = 0;
    if (!TextToValue(query.text, &number)) return FALSE;
    table->FilterRowsByNumber(query.field, number, query.kind);
  }
  return TRUE;
}

BOOL ReplaceCellValue(COTableDef* table, const CString& field, int record, const CString& text,
                      BOOL byExpression, FieldValue* before) {
  COField* column = table ? table->FindField(field) : nullptr;
  if (!column || record < 0 || record >= table->GetRowCount(TRUE)) return FALSE;
  // Neither a column the user may only read or not see, nor a row barred to him.
  table->UpdateBarredRows();
  if (!table->CanUserWriteField(field) || table->IsRowBarred(record)) return FALSE;
  const FieldType type = column->GetType();
  if (byExpression) {
    if (before) table->GetCellValue(field, record, before, 0);
    // A list of one row confines the column fill to this record.
    const std::vector<UINT> rows{static_cast<UINT>(record)};
    FillColumnByFormula(table, field, kScopeListedRows, text, TRUE, CString(), &rows);
    return TRUE;
  }
  if (IsTextFieldType(type)) {
    if (before) table->GetCellValue(field, record, before, 0);
    table->SetCellText(field, record, text, 1);
    return TRUE;
  }
  if (type == kFieldBinary || type == kFieldSubTable) return FALSE;
  double number = 0;
  if (!TextToValue(text, &number)) return FALSE;
  FieldValue value;
  value.m_type = type;
  value.m_double = number;
  // Clamped before the cast, because converting a double beyond float's range is undefined: 1e300
  // becomes FLT_MAX.
  value.m_float = static_cast<float>(std::clamp(number, -double(FLT_MAX), double(FLT_MAX)));
  value.m_dateSerial = number;
  // Whole-number members take the number truncated, within their range.
  const double whole = std::trunc(number);
  // Every member is filled from the one number, whatever the field's type: 300.7 gives m_long 300,
  // m_byte 255 and m_logical 1, while 0.5 truncates to 0 and so gives m_logical 0.
  value.m_long = static_cast<LONG>(std::clamp(whole, -2147483648.0, 2147483647.0));
  value.m_integer = static_cast<int>(value.m_long);
  value.m_logical = whole != 0 ? 1 : 0;
  value.m_byte = static_cast<BYTE>(std::clamp(whole, 0.0, 255.0));
  // Read only once the text has converted, and before the write, so a refused text leaves the
  // caller's `before` untouched.
  if (before) table->GetCellValue(field, record, before, 0);
  table->SetCellValue(field, record, &value, 1);
  return TRUE;
}
