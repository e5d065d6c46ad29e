// Functions that change whole tables: DSELECTFILL copies the rows of a source table
// that satisfy a condition into the formula's table, DCROSSFILL replaces the formula's
// table by a cross table of another, DFILTERFILL shows a view of a table and filters its
// rows. They work through the table's row operations.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "formula/builtin_helpers.h"
#include "formula/formula_batch.h"
#include "formula/row_condition.h"
#include "formula/table_services.h"
#include "model/adding_rows.h"
#include "model/computing_cells.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/member_copy.h"
#include "model/model_strings.h"
#include "model/table_def.h"
#include "model/table_writes.h"
#include "platform/base/string_table.h"

namespace formula_internal {
namespace {

constexpr short kFnDSelectFill = 2130;
constexpr short kFnDCrossFill = 2131;
constexpr short kFnDFilterFill = 2138;
constexpr UINT IDS_FILL_FAILED = 34186;  // 公式填充操作失败！

// True when `table` is `container` or sits in one of its cells, at any depth.
bool IsWithin(const COTableDef* table, const COTableDef* container) {
  for (; table; table = table->m_parentTable) {
    if (table == container) return true;
  }
  return false;
}

// The rows of the table being filled by their values in the filled fields, so that each
// copied row is checked against the table by one lookup: COTableDef::HasRowWithValues
// scans the whole table, which made filling a large table quadratic. The answers are
// those of the scan as long as every cell of those fields is stored. A column or cell
// formula could read other rows, whose values would then change as rows are added, and
// reading a sub-table cell creates its table, so such fields are left to the scan
// (Usable() false).
class CFilledRows {
 public:
  CFilledRows(COTableDef* table, const CStringArray& fields) : m_table(table) {
    for (const CString& name : fields) {
      COField* column = table->FindField(name);
      if (!column || !column->GetFormula().IsEmpty() || column->GetType() == kFieldSubTable) m_usable = false;
      m_columns.push_back(column);
    }
    TakeNewRows();
  }

  bool Usable() const { return m_usable; }

  // What HasRowWithValues answers for the fields and `values`: true when every value is
  // empty, or some row holds them all.
  bool Has(const std::vector<FieldValue>& values) const {
    bool allEmpty = true;
    for (const FieldValue& value : values) allEmpty = allEmpty && value.m_null != 0;
    if (allEmpty) return true;
    std::string key;
    return Key(values, key) && m_keys.count(key) != 0;
  }

  // Takes in the rows added to the table since the last call.
  void TakeNewRows() {
    const int rows = m_table->GetRowCount(TRUE);
    if (rows < m_rows) m_usable = false;
    std::vector<FieldValue> cells(m_columns.size());
    std::string key;
    for (; m_usable && m_rows < rows; ++m_rows) {
      for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i]->GetCellFormula(m_rows).IsEmpty()) m_usable = false;
        m_columns[i]->GetCellValue(m_rows, &cells[i], 0);
      }
      if (Key(cells, key)) m_keys.insert(key);
    }
  }

 private:
  // Bytes equal for two value lists exactly when their values are pairwise equal
  // (FieldValue::IsEqual); false when some value equals nothing.
  static bool Key(const std::vector<FieldValue>& values, std::string& key) {
    key.clear();
    std::string part;
    for (const FieldValue& value : values) {
      if (!EqualityKey(value, part)) return false;
      const auto size = static_cast<std::uint32_t>(part.size());
      key.append(reinterpret_cast<const char*>(&size), sizeof size);
      key += part;
    }
    return true;
  }

  COTableDef* m_table;
  std::vector<COField*> m_columns;
  std::unordered_set<std::string> m_keys;
  int m_rows = 0;
  bool m_usable = true;
};

// (source, srcField1, dstField1[, srcField2, dstField2 ...][, condition or append flag]):
// with an even argument count the last argument is a condition, with an odd count it is
// the append flag (a number; the formula's table is emptied first unless it is not 0),
// which also ends the last pair. Rows equal to one already in the table are not added.
FormulaValue SelectFill(CDBExpression& expr, const FormulaNode* call) {
  const std::size_t n = ArgumentCount(call);
  COTableDef* target = expr.m_pTableDef;
  if (n < 3 || !target) return FormulaValue::Number(0);
  COTableDef* source = expr.FindTableByName(ArgumentText(expr, call, 0));
  if (!source) return FormulaValue::Number(0);
  // The rows come from the current user's copy of the source: his rows, his columns, only
  // the sub-table contents he may see.
  const CUserTableView view(source);
  source = view.get();
  std::vector<FormulaValue> arguments;
  for (std::size_t i = 1; i < n; ++i) arguments.push_back(Argument(expr, call, i));
  auto argument = [&](std::size_t i) -> const FormulaValue& { return arguments[i - 1]; };

  CString condition;
  int append = 0;
  if (n % 2 == 0) {
    condition = argument(n - 1).m_strText;
  } else if (argument(n - 1).m_nKind != kFormulaKindText) {
    append = Truncate(argument(n - 1).m_dNumber);
  }
  CStringArray sourceFields, targetFields;
  for (std::size_t i = 1; i < n - 1; i += 2) {
    const CString& from = argument(i).m_strText;
    const CString& to = argument(i + 1).m_strText;
    // A column hidden from the user is never copied for him.
    if (ReadableField(source, from) && target->HasField(to)) {
      sourceFields.push_back(from);
      targetFields.push_back(to);
    }
  }

  // Emptying the formula's table must not take the rows being copied with it: a source
  // that is that table, or a sub-table in one of its cells, is copied first.
  std::unique_ptr<COTableDef> copy;
  if (append == 0 && IsWithin(source, target)) {
    copy = source->Clone();
    if (!copy) return FormulaValue::Number(0);
    copy->SetDatabase(source->GetDatabase());
    source = copy.get();
  }
  // A column or cell formula of the table would empty it under its own cell.
  if (IsComputingCellOf(target)) {
    ShowFormulaMessage(IDS_FILL_FAILED);
    return FormulaValue::Number(0);
  }
  // The whole fill or nothing: rows appended (each column his to write) and, unless it
  // appends, his rows deleted first. The operations ask again; asked here, a refusal
  // leaves the table as it was instead of emptied.
  if (!target->MayWrite(TableWrite::AppendRowWithValues) ||
      (append == 0 && !target->MayWrite(TableWrite::DeleteRowRange)))
    return FormulaValue::Number(0);
  for (const CString& name : targetFields) {
    if (!target->MayWrite(TableWrite::AppendRowWithValues, target->FindField(name)))
      return FormulaValue::Number(0);
  }
  const int rows = source->GetRowCount(TRUE);
  CFormulaBatch batch;
  // The rows to copy, read before anything is written: a row the user's row-rights formula
  // would bar in the table refuses the whole fill while his rows are still there.
  std::vector<std::vector<FieldValue>> copied;
  {
    CRowCondition test(source, condition);
    std::vector<FieldValue> values(sourceFields.size());
    source->UpdateBarredRows();
    for (int row = 0; row < rows; ++row) {
      if (source->IsRowBarred(row)) continue;
      if (!condition.IsEmpty() && !test.Holds(row)) continue;
      for (std::size_t i = 0; i < sourceFields.size(); ++i)
        source->GetCellValue(sourceFields[i], row, &values[i], 0);
      copied.push_back(values);
    }
  }
  const std::vector<char> barred = target->RowsBarredAsNew(targetFields, copied);
  if (std::find(barred.begin(), barred.end(), 1) != barred.end()) {
    TellWriteRefusal(LoadResString(IDS_NEW_ROW_BARRED));
    return FormulaValue::Number(0);
  }
  // Emptied and filled in one transaction of a database (the command's when one runs):
  // stopped or killed half way, the table is as it was, never emptied and half filled.
  CDbWriteUnit writes(target);
  if (append == 0) target->DeleteAllRows();

  CAddingRows adding(target);
  CFilledRows filled(target, targetFields);
  for (const std::vector<FieldValue>& values : copied) {
    if (!writes.GoesOn()) return FormulaValue::Number(0);
    if (!filled.Usable()) {
      target->AppendRowWithValues(&targetFields, &values, FALSE);
    } else if (!filled.Has(values)) {
      target->AppendRowWithValues(&targetFields, &values, TRUE);
      filled.TakeNewRows();
    }
  }
  if (adding.Keep()) writes.Commit();
  return FormulaValue::Number(0);
}

// (ignored, source, rowField, columnField, valueField).
FormulaValue CrossFill(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) < 5) return FormulaValue::Number(0);
  // A column or cell formula of the table would replace the field computing it.
  if (expr.m_pTableDef && IsComputingCellOf(expr.m_pTableDef)) {
    ShowFormulaMessage(IDS_FILL_FAILED);
    return FormulaValue::Number(0);
  }
  Argument(expr, call, 0);
  COTableDef* source = expr.FindTableByName(ArgumentText(expr, call, 1));
  if (!source) return FormulaValue::Number(0);
  // Asked before the cross table is built: replacing the table is his only when every
  // row and column of it is, and he may design it.
  if (expr.m_pTableDef && !expr.m_pTableDef->MayWrite(TableWrite::CopyFieldsAndRowsFrom))
    return FormulaValue::Number(0);
  const CString rowField = ArgumentText(expr, call, 2);
  const CString columnField = ArgumentText(expr, call, 3);
  const CString valueField = ArgumentText(expr, call, 4);
  std::unique_ptr<COTableDef> pivot = CallBuildPivotTable(source, rowField, columnField, valueField);
  if (!pivot) {
    ShowFormulaMessage(IDS_FILL_FAILED);
    return FormulaValue::Number(0);
  }
  if (expr.m_pTableDef) expr.m_pTableDef->CopyFieldsAndRowsFrom(pivot.get());
  return FormulaValue::Number(0);
}

// (table, condition, view): the table as an object value.
FormulaValue FilterFill(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) < 3) return FormulaValue::Number(0);
  COTableDef* table = expr.FindTableByName(ArgumentText(expr, call, 0));
  if (!table) return FormulaValue::Number(0);
  const CString condition = ArgumentText(expr, call, 1);
  const CString view = ArgumentText(expr, call, 2);
  if (!table->ShowViewFiltered(view, condition)) return FormulaValue::Number(0);
  return ObjectValue(table);
}

[[maybe_unused]] const bool g_builtinsFillRegistered = [] {
  RegisterBuiltin(kFnDSelectFill, SelectFill);
  RegisterBuiltin(kFnDCrossFill, CrossFill);
  RegisterBuiltin(kFnDFilterFill, FilterFill);
  return true;
}();

}  // namespace
}  // namespace formula_internal
