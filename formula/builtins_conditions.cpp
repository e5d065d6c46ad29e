// Aggregates, searches and lists over the rows where comparisons of a column with a
// value hold: DSUMFOR and its sisters, DCOUNTFOR, DFINDTEXT, DFINDROW and DLISTFOR with
// one comparison; DSUMFOR2 and its sisters, DCOUNTFOR2 and DINDEXFOR with any number of
// them. The comparisons become one condition text (condition_text.h writes the values),
// which the table's condition operations evaluate on every row.

#include "formula/builtin_helpers.h"
#include "formula/condition_text.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"

namespace formula_internal {
namespace {

constexpr short kFnDSumFor = 2108;
constexpr short kFnDCountFor = 2109;
constexpr short kFnDAverageFor = 2110;
constexpr short kFnDMaxFor = 2111;
constexpr short kFnDMinFor = 2112;
constexpr short kFnDProductFor = 2113;
constexpr short kFnDFindText = 2114;
constexpr short kFnDFindRow = 2115;
constexpr short kFnDListFor = 2129;
constexpr short kFnDSumFor2 = 2132;
constexpr short kFnDCountFor2 = 2133;
constexpr short kFnDMaxFor2 = 2134;
constexpr short kFnDMinFor2 = 2135;
constexpr short kFnDProductFor2 = 2136;
constexpr short kFnDAverageFor2 = 2137;
constexpr short kFnDIndexFor = 2147;
constexpr UINT kConditionSearch = 14;  // FindRowByText: the text is a condition formula

// The one-comparison condition from the arguments column, operator and value at
// `columnIndex`; an empty operator means "==". `column` receives the column's name.
CString OneComparison(CDBExpression& expr, const FormulaNode* call, std::size_t columnIndex,
                      CString* column = nullptr) {
  CString name = ArgumentText(expr, call, columnIndex);
  CString op = ArgumentText(expr, call, columnIndex + 1);
  const FormulaValue value = Argument(expr, call, columnIndex + 2);
  if (op.IsEmpty()) op = "==";
  if (column) *column = name;
  return ComparisonCondition(name, op, value);
}

// The table named by argument `index` when the list holds it, else the formula's table.
COTableDef* TableArgument(CDBExpression& expr, const FormulaNode* call, std::size_t index) {
  if (ArgumentCount(call) > index) return expr.FindTableByName(ArgumentText(expr, call, index));
  return expr.m_pTableDef;
}

double WhereStatistic(short code, COTableDef* table, const CString& condition, const CString& field,
                      int first, int last) {
  switch (code) {
    case kFnDSumFor:
    case kFnDSumFor2: return table->SumWhere(condition, field, first, last);
    case kFnDAverageFor:
    case kFnDAverageFor2: return table->AverageWhere(condition, field, first, last);
    case kFnDMaxFor:
    case kFnDMaxFor2: return table->MaxWhere(condition, field, first, last);
    case kFnDMinFor:
    case kFnDMinFor2: return table->MinWhere(condition, field, first, last);
    default: return table->ProductWhere(condition, field, first, last);
  }
}

// DSUMFOR ... DPRODUCTFOR: (field, condField, operator, value[, first[, last[, table]]]);
// DCOUNTFOR: (condField, operator, value[, first[, last[, table]]]).
FormulaValue RangeFor(CDBExpression& expr, const FormulaNode* call) {
  const bool counting = call->m_nCode == kFnDCountFor;
  const std::size_t condIndex = counting ? 0 : 1;
  if (ArgumentCount(call) < condIndex + 3) return FormulaValue::Number(0);
  const CString field = counting ? CString() : ArgumentText(expr, call, 0);
  const CString condition = OneComparison(expr, call, condIndex);
  const std::size_t firstIndex = condIndex + 3;
  const int firstArgument = ArgumentCount(call) > firstIndex ? ArgumentInt(expr, call, firstIndex) : 0;
  const int lastArgument = ArgumentCount(call) > firstIndex + 1 ? ArgumentInt(expr, call, firstIndex + 1) : 0;
  COTableDef* table = TableArgument(expr, call, firstIndex + 2);
  if (!table) return FormulaValue::Number(0);
  int first = 0, last = -1;
  if (!ClampRowRange(firstArgument, lastArgument, table->GetRowCount(TRUE), first, last))
    return FormulaValue::Number(0);
  if (counting) return FormulaValue::Number(table->CountRowsWhere(condition, first, last));
  return FormulaValue::Number(WhereStatistic(call->m_nCode, table, condition, field, first, last));
}

// DFINDROW: (condField, operator, value[, table]); DFINDTEXT: (condField, operator, value,
// resultField[, table]). Rows filtered out are not searched.
FormulaValue FindFor(CDBExpression& expr, const FormulaNode* call) {
  const bool text = call->m_nCode == kFnDFindText;
  const FormulaValue failure = FormulaValue::Number(text ? 0 : -1);
  if (ArgumentCount(call) < (text ? 4u : 3u)) return failure;
  CString column;
  const CString condition = OneComparison(expr, call, 0, &column);
  const CString resultField = text ? ArgumentText(expr, call, 3) : CString();
  COTableDef* table = TableArgument(expr, call, text ? 4 : 3);
  if (!table) return failure;
  const int row = table->FindRowByText(column, condition, kConditionSearch, 0, FALSE);
  if (!text) return FormulaValue::Number(row);
  COField* field = ReadableField(table, resultField);
  if (row < 0 || !field) return failure;
  return StoredCellValue(field, row);
}

// DLISTFOR: (listField, condField, operator, value[, table]): "|a|b|" of the list field's
// texts in the rows where the comparison holds, filtered-out rows included.
FormulaValue ListFor(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) < 4) return FormulaValue::Number(0);
  const CString listField = ArgumentText(expr, call, 0);
  CString column;
  const CString condition = OneComparison(expr, call, 1, &column);
  COTableDef* table = TableArgument(expr, call, 4);
  COField* field = ReadableField(table, listField);
  if (!field) return FormulaValue::Number(0);
  CString list;
  for (int row = table->FindRowByText(column, condition, kConditionSearch, 0, TRUE); row >= 0;
       row = table->FindRowByText(column, condition, kConditionSearch, row + 1, TRUE)) {
    if (list.IsEmpty()) list = "|";
    list += field->GetStoredText(row) + "|";
  }
  return FormulaValue::Text(list);
}

// The comparisons of the several-condition family, from argument `firstTriple` on, each
// in parentheses and joined by "And". DINDEXFOR matches a date column compared by "=="
// with a number by calendar day.
CString JoinedComparisons(CDBExpression& expr, const FormulaNode* call, std::size_t firstTriple,
                          COTableDef* table, bool dateByDay) {
  CString joined;
  const std::size_t triples = (ArgumentCount(call) - firstTriple) / 3;
  for (std::size_t t = 0; t < triples; ++t) {
    const std::size_t i = firstTriple + 3 * t;
    const CString column = ArgumentText(expr, call, i);
    const CString op = ArgumentText(expr, call, i + 1);
    const FormulaValue value = Argument(expr, call, i + 2);
    CString comparison;
    if (dateByDay && value.m_nKind != kFormulaKindText && op == "==" &&
        table->GetFieldType(column) == kFieldDateTime) {
      const COleDateTime date(value.m_dNumber);
      comparison.Format("((Year([%s]) == %d) And (Month([%s]) == %d)) And (Day([%s]) == %d)",
                        column.GetString(), date.GetYear(), column.GetString(), date.GetMonth(),
                        column.GetString(), date.GetDay());
    } else {
      comparison = ComparisonCondition(column, op, value);
    }
    if (!joined.IsEmpty()) joined = "(" + joined + ")";
    joined += "And (" + comparison + ")";
  }
  return joined;
}

// DSUMFOR2 ...: (table, field, condField, operator, value, ...); DCOUNTFOR2 and
// DINDEXFOR: (table, condField, operator, value, ...). Every row of the table is visited.
FormulaValue SeveralFor(CDBExpression& expr, const FormulaNode* call) {
  const short code = call->m_nCode;
  const bool withField = code != kFnDCountFor2 && code != kFnDIndexFor;
  if (ArgumentCount(call) < (withField ? 5u : 4u)) return FormulaValue::Number(0);
  COTableDef* table = expr.FindTableByName(ArgumentText(expr, call, 0));
  if (!table) return FormulaValue::Number(0);
  const CString field = withField ? ArgumentText(expr, call, 1) : CString();
  const CString condition = JoinedComparisons(expr, call, withField ? 2 : 1, table, code == kFnDIndexFor);
  if (code == kFnDCountFor2) return FormulaValue::Number(table->CountRowsWhere(condition, 0, -1));
  if (code == kFnDIndexFor) return FormulaValue::Number(table->FindFirstRowWhere(condition, 0, -1));
  return FormulaValue::Number(WhereStatistic(code, table, condition, field, 0, -1));
}

[[maybe_unused]] const bool g_builtinsConditionsRegistered = [] {
  for (short code : {kFnDSumFor, kFnDCountFor, kFnDAverageFor, kFnDMaxFor, kFnDMinFor, kFnDProductFor})
    RegisterBuiltin(code, RangeFor);
  RegisterBuiltin(kFnDFindText, FindFor);
  RegisterBuiltin(kFnDFindRow, FindFor);
  RegisterBuiltin(kFnDListFor, ListFor);
  for (short code :
       {kFnDSumFor2, kFnDCountFor2, kFnDMaxFor2, kFnDMinFor2, kFnDProductFor2, kFnDAverageFor2, kFnDIndexFor})
    RegisterBuiltin(code, SeveralFor);
  return true;
}();

}  // namespace
}  // namespace formula_internal
