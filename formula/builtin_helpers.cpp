/*
 * Reads call arguments and builds the values that several built-in families share. The argument
 * helpers reach a call's list through ListArguments and pass one element to
 * CDBExpression::Calculate, so asking for the same argument twice evaluates it twice. Element
 * access checks neither the list nor the index, so callers test ListArguments or ArgumentCount
 * first.
 */
#include "formula/builtin_helpers.h"

#include <cmath>
#include <limits>

#include "formula/cell_access.h"
#include "model/field.h"
#include "model/read_scope.h"
#include "model/table_def.h"

namespace formula_internal {

int Truncate(double x) {
  if (std::isnan(x)) return 0;
  double t = std::trunc(x);
  // Compared as doubles before the cast, because casting an out-of-range double to int is
  // undefined; infinities end here too. In range, -2.7 becomes -2.
  if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

std::size_t ArgumentCount(const FormulaNode* call) {
  const auto* list = ListArguments(call);
  return list ? list->size() : 0;
}

const FormulaNode* ArgumentNode(const FormulaNode* call, std::size_t index) {
  return (*ListArguments(call))[index].get();
}

FormulaValue Argument(CDBExpression& expr, const FormulaNode* call, std::size_t index) {
  return expr.Calculate(ArgumentNode(call, index));
}

CString ArgumentText(CDBExpression& expr, const FormulaNode* call, std::size_t index) {
  return Argument(expr, call, index).m_strText;
}

double ArgumentNumber(CDBExpression& expr, const FormulaNode* call, std::size_t index) {
  return Argument(expr, call, index).m_dNumber;
}

int ArgumentInt(CDBExpression& expr, const FormulaNode* call, std::size_t index) {
  return Truncate(ArgumentNumber(expr, call, index));
}

FormulaValue ArgumentAndTable(CDBExpression& expr, const FormulaNode* call, COTableDef*& table) {
  table = expr.m_pTableDef;
  if (!ListArguments(call)) return EvaluateArgument(expr, call);
  // A list needs at least two elements here, since index 1 is read unconditionally. An unknown
  // table name leaves `table` null even though x has a value.
  FormulaValue value = Argument(expr, call, 0);
  table = expr.FindTableByName(ArgumentText(expr, call, 1));
  return value;
}

bool ClampRowRange(int firstArgument, int lastArgument, int count, int& first, int& last) {
  first = firstArgument < 0 ? 0 : firstArgument;
  // With 10 rows, the arguments 3 and 0 give 3 to 9, and so do 3 and 12. A first row of 12 gives
  // 12 to 9, which is refused, as is any range in an empty table, where last is -1.
  last = (lastArgument > 0 && lastArgument < count) ? lastArgument : count - 1;
  return first <= last;
}

FormulaValue NumberWithText(double number, const CString& text) {
  FormulaValue value(number, text);
  value.m_nKind = kFormulaKindNumber;
  return value;
}

FormulaValue ObjectValue(COTableDef* table) {
  FormulaValue value;
  value.m_pObject = table;
  value.m_nKind = kFormulaKindObject;
  return value;
}

FormulaValue StoredCellValue(COField* field, int row) {
  FormulaValue value(field->GetStoredNumber(row), field->GetStoredText(row));
  if (IsTextFieldType(field->GetType())) {
    value.m_nKind = kFormulaKindText;
  } else {
    value.m_nKind = kFormulaKindNumber;
    // Only the number is rounded; the text stays as stored.
    value.m_dNumber = RoundByDisplayFormat(field, value.m_dNumber);
  }
  return value;
}

COField* ReadableField(const COTableDef* table, const CString& name) {
  COField* field = table ? table->FindField(name) : nullptr;
  return MayReadColumn(table, field) ? field : nullptr;
}

bool IsReadableRow(COTableDef* table, int row) {
  if (!table) return false;
  // Must come before the test below, which reads the marks this call updates.
  table->UpdateBarredRows();
  return !table->IsRowBarred(row);
}

}  // namespace formula_internal
