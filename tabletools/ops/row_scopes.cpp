#include "tabletools/ops/row_scopes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "model/editing_rows.h"
#include "model/field_name_index.h"
#include "model/member_copy.h"
#include "model/number_text.h"
#include "model/table_db_held_writes.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/ops_progress.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/ops/row_conditions.h"
#include "tabletools/ops/row_keys.h"
#include "tabletools/ops/table_copy.h"

namespace {

// Whether `row` of `table` stays out of an operation: a row barred to the current user
// always, a row a filter hid unless the operation includes hidden rows.
bool LeftOut(const COTableDef* table, int row, BOOL includeHidden) {
  return !table->IsRowInScope(row, includeHidden);
}

// Puts `number` into every numeric member of `value`; whole-number members truncate
// towards zero, saturating at the 32-bit ends.
void SetNumberMembers(FieldValue& value, double number) {
  const double whole = std::isnan(number) ? 0 : std::clamp(std::trunc(number), -2147483648.0, 2147483647.0);
  value.m_double = number;
  value.m_float = static_cast<float>(number);
  value.m_dateSerial = number;
  value.m_long = static_cast<LONG>(whole);
  value.m_integer = static_cast<int>(value.m_long);
  value.m_logical = value.m_integer;
  value.m_byte = static_cast<BYTE>(value.m_integer & 0xFF);
}

}  // namespace

std::unique_ptr<COTableDef> ExtractTableRows(COTableDef* source, int scope, BOOL includeHidden,
                                             const CString& condition, const std::vector<UINT>* rows,
                                             const CStringArray* fields, std::vector<int>* sourceRows) {
  if (sourceRows) sourceRows->clear();
  if (!source || scope < kScopeAllRows || scope > kScopeConditionRows || (fields && fields->empty()))
    return nullptr;
  source->UpdateBarredRows();
  std::unique_ptr<COTableDef> result;
  std::vector<int> taken;  // the source row of each result row
  switch (scope) {
    case kScopeAllRows: {
      const int n = source->GetRowCount(TRUE);
      std::vector<char> remove(static_cast<std::size_t>(n), 0);
      for (int row = 0; row < n; ++row) {
        remove[static_cast<std::size_t>(row)] = LeftOut(source, row, includeHidden);
        if (!remove[static_cast<std::size_t>(row)]) taken.push_back(row);
      }
      result = source->CloneRows(remove);
      if (!result) return nullptr;
      break;
    }
    case kScopeListedRows: {
      if (!rows) return nullptr;
      result = std::make_unique<COTableDef>();
      result->CopyDefinitionFrom(source);
      const int n = source->GetRowCount(TRUE);
      const CStringArray names = TableFieldNames(source);
      for (std::size_t i = 0; i < rows->size(); ++i) {
        const UINT row = (*rows)[i];
        if (row >= static_cast<UINT>(n) || source->IsRowBarred(static_cast<int>(row))) continue;
        CopyRowInto(source, names, static_cast<int>(row), result.get(), static_cast<int>(i), 0);
        taken.resize(i + 1, -1);
        taken[i] = static_cast<int>(row);
      }
      break;
    }
    case kScopeSummaryRows: {
      result = std::make_unique<COTableDef>();
      result->CopyDefinitionFrom(source);
      for (auto& field : result->m_fields) {
        if (field) field->SetFormula(CString());
      }
      const CString kindField = LoadResString(IDS_SUMMARY_KIND_FIELD);
      result->InsertField(0, kindField, kFieldText, 0);
      for (std::size_t i = 0; i < source->m_summaryRows.size(); ++i) {
        const CCollectRow* summary = source->m_summaryRows[i].get();
        if (!summary) continue;
        const int row = result->GetRowCount(FALSE);
        FieldValue caption;
        caption.m_type = kFieldText;
        caption.m_text = summary->GetCaption();
        result->SetCellValue(kindField, row, &caption, 0);
        for (int f = 0; f < source->GetFieldCount(); ++f) {
          const COField* field = source->GetField(f);
          if (!field) continue;
          CString text;
          summary->GetItemText(text, source, field->GetName());
          FieldValue value;
          value.m_type = field->GetType();
          if (IsTextFieldType(value.m_type)) {
            value.m_text = text;
          } else {
            double number = 0;
            TextToValue(text, &number);
            SetNumberMembers(value, number);
          }
          result->SetCellValue(field->GetName(), row, &value, 0);
        }
      }
      break;
    }
    case kScopeStructure:
      result = std::make_unique<COTableDef>();
      result->CopyDefinitionFrom(source);
      break;
    case kScopeConditionRows: {
      if (condition.IsEmpty()) return nullptr;
      result = std::make_unique<COTableDef>();
      result->CopyDefinitionFrom(source);
      const int n = source->GetRowCount(TRUE);
      const CStringArray names = TableFieldNames(source);
      CFormulaBatch batch;
      int next = 0;
      for (int row = 0; row < n; ++row) {
        if (LeftOut(source, row, includeHidden)) continue;
        if (!ops_internal::Holds(ops_internal::EvaluateOnRow(source, condition, row))) continue;
        CopyRowInto(source, names, row, result.get(), next++, 0);
        taken.push_back(row);
      }
      break;
    }
    default: return nullptr;
  }
  // Nor are sub-table contents he may not see.
  EmptyRefusedContents(*result, *source);
  // A column hidden from the user is never copied for him, whatever the list names (the
  // summary rows' kind column is the result's own).
  const CFieldNameIndex sourceFields(source);
  for (std::size_t i = result->m_fields.size(); i-- > 0;) {
    const COField* field = result->m_fields[i].get();
    const COField* own = field ? sourceFields.Find(field->GetName()) : nullptr;
    if (field && (!fields || FindStringInArray(*fields, field->GetName()) >= 0) &&
        (!own || source->CanUserReadField(own)))
      continue;
    result->m_fields.erase(result->m_fields.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (sourceRows) {
    // A summary row and the structure come from no row; rows past the last listed one
    // that found no source row are none either.
    taken.resize(static_cast<std::size_t>(result->GetRowCount(FALSE)), -1);
    *sourceRows = std::move(taken);
  }
  return result;
}

bool DeleteRowsByScope(COTableDef* table, int scope, BOOL includeHidden, const CString& condition,
                       const std::vector<UINT>* rows, const OpsProgress& progress) {
  if (!table) return true;
  // The table's own row deletion: records, deletion triggers and cascades included.
  switch (scope) {
    case kScopeAllRows: table->DeleteAllRows(); break;
    case kScopeListedRows: {
      if (!rows) return true;
      const CDWordArray listed(rows->begin(), rows->end());
      table->DeleteRows(&listed);
      break;
    }
    case kScopeConditionRows: {
      if (condition.IsEmpty()) break;
      // The condition is the user's: judged on every row first, as his formula (a column
      // hidden from him is none), then the rows where it holds go together.
      const int n = table->GetRowCount(TRUE);
      table->UpdateBarredRows();
      const std::vector<ops_internal::ConditionResult> results =
          ops_internal::EvaluateOnRows(table, condition, n, progress);
      // The last word before anything is deleted: a stop asked until now is heard.
      if (results.size() < static_cast<std::size_t>(n) ||
          !AskProgress(progress, static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(n)))
        return false;
      CDWordArray holding;
      for (int row = 0; row < n; ++row) {
        if (!LeftOut(table, row, includeHidden) &&
            ops_internal::Holds(results[static_cast<std::size_t>(row)]))
          holding.push_back(static_cast<DWORD>(row));
      }
      // Rows in increasing order, deleted from the last: each number is still the row's own.
      if (!holding.empty()) table->DeleteRows(&holding);
      break;
    }
    default: break;
  }
  return true;
}

bool FillColumnByFormula(COTableDef* table, const CString& column, int scope, const CString& formula,
                         BOOL includeHidden, const CString& condition, const std::vector<UINT>* rows) {
  if (!table || scope < kScopeAllRows || scope > kScopeSummaryRows || formula.IsEmpty()) return true;
  COField* field = table->FindField(column);
  // A column the user may only read, or not see, is never written by his commands.
  if (!field || !table->CanUserWriteField(column)) return true;
  const FieldType type = field->GetType();
  const bool textColumn =
      type == kFieldText || type == kFieldMemo || type == kFieldExternalFile || type == kFieldPicture;
  const bool numberColumn = IsNumberFieldType(type) || type == kFieldDateTime;
  if (!textColumn && !numberColumn) return true;

  const int n = table->GetRowCount(TRUE);
  std::vector<int> targets;
  if (scope == kScopeListedRows) {
    if (!rows) return true;
    for (UINT row : *rows) {
      if (row < static_cast<UINT>(n)) targets.push_back(static_cast<int>(row));
    }
  } else {
    for (int row = 0; row < n; ++row) targets.push_back(row);
  }

  CFormulaBatch batch;
  table->UpdateBarredRows();
  // The column is written whole or not at all, in one transaction of a database, under
  // the progress window when it takes long.
  CDbWriteUnit writes(table);
  // The rows filled stay the user's or none is filled: judged together once written.
  CEditingRows editing(table);
  // A formula that reads only its own row's cells reads no record this fill has yet to
  // write: the column's records are then written together, not a statement a row.
  std::optional<CHeldColumnWrites> held;
  if (RowLocalColumns(table, formula, nullptr) &&
      (scope != kScopeSummaryRows || RowLocalColumns(table, condition, nullptr)))
    held.emplace(table, column, [&writes] { return writes.GoesOn(); });
  CDBExpression expression(table, 0);
  expression.m_pDatabase = table->GetDatabase();
  for (int row : targets) {
    if (!writes.GoesOn()) {
      // Stopped: the transaction's undoing gives the rows back what the file holds.
      if (held) held->Drop();
      editing.Drop();
      return false;
    }
    if (LeftOut(table, row, includeHidden)) continue;
    if (scope == kScopeSummaryRows &&
        !ops_internal::Holds(ops_internal::EvaluateOnRow(table, condition, row))) {
      continue;
    }
    expression.m_nRow = row;
    FormulaValue result;
    if (!expression.Evaluate(formula, result)) continue;
    FieldValue value;
    value.m_type = type;
    if (textColumn) {
      value.m_text = result.m_strText.IsEmpty() ? FormatNumber(result.m_dNumber, -1) : result.m_strText;
    } else {
      SetNumberMembers(value, result.m_dNumber);
    }
    table->SetCellValue(column, row, &value, 1);
  }
  // Written before the rows are judged, and what judging them writes is written at once.
  held.reset();
  if (writes.Stopped()) {
    editing.Drop();
    return false;
  }
  const bool kept = editing.Keep();
  return writes.Commit() && kept;
}
