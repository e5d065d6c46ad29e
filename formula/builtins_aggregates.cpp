// The column aggregates of a table: DCOUNT, DSUM, DMAX, DMIN, DAVERAGE, DPRODUCT, their
// condition forms (DCOUNTIF, DSUMIF, ...), DFIRSTINDEXIF, NULLCOUNT and the page sums of
// printed reports. The table's own statistics do the work; sums and extremes come back
// rounded to the decimals their column shows.

#include "formula/builtin_helpers.h"
#include "formula/cell_access.h"
#include "model/table_def.h"

namespace formula_internal {
namespace {

constexpr short kFnDCount = 2060;
constexpr short kFnDSum = 2061;
constexpr short kFnDMax = 2062;
constexpr short kFnDMin = 2063;
constexpr short kFnDAverage = 2064;
constexpr short kFnDProduct = 2065;
constexpr short kFnDCountIf = 2066;
constexpr short kFnDSumIf = 2067;
constexpr short kFnDMaxIf = 2068;
constexpr short kFnDMinIf = 2069;
constexpr short kFnDAverageIf = 2070;
constexpr short kFnDProductIf = 2071;
constexpr short kFnDFirstIndexIf = 2074;
constexpr short kFnPageSum = 2075;
constexpr short kFnToPageSum = 2078;
constexpr short kFnNullCount = 2107;

// The rows of `table` named by the list's arguments `firstIndex` and `firstIndex + 1`
// (ClampRowRange). False when the range holds no row: a first row past the end asks for
// nothing (the table's statistics would read it as row 0 and take the whole table).
bool ReadRowRange(CDBExpression& expr, const FormulaNode* call, std::size_t firstIndex, COTableDef* table,
                  int& first, int& last) {
  const int count = table->GetRowCount(TRUE);
  const int firstArgument = ArgumentCount(call) > firstIndex ? ArgumentInt(expr, call, firstIndex) : 0;
  const int lastArgument = ArgumentCount(call) > firstIndex + 1 ? ArgumentInt(expr, call, firstIndex + 1) : 0;
  return ClampRowRange(firstArgument, lastArgument, count, first, last);
}

double RoundedForColumn(COTableDef* table, const CString& column, double value) {
  return RoundByDisplayFormat(table->FindField(column), value);
}

double ColumnStatistic(short code, COTableDef* table, const CString& column, int first, int last,
                       BOOL includeFiltered) {
  switch (code) {
    case kFnDSum: return table->SumColumn(column, first, last, includeFiltered);
    case kFnDMax: return table->MaxColumn(column, first, last, includeFiltered);
    case kFnDMin: return table->MinColumn(column, first, last, includeFiltered);
    case kFnDAverage: return table->AverageColumn(column, first, last);
    default: return table->ProductColumn(column, first, last, includeFiltered);
  }
}

// The forms (x) on the formula's table and (x, table[, first[, last]]): `text` is x,
// `table` the table (nullptr when there is none) and the rows all of it or the range.
// False when the range holds no row.
bool ReadTableForm(CDBExpression& expr, const FormulaNode* call, CString& text, COTableDef*& table,
                   int& first, int& last) {
  first = 0;
  last = -1;
  text = ArgumentAndTable(expr, call, table).m_strText;
  return !ListArguments(call) || !table || ReadRowRange(expr, call, 2, table, first, last);
}

// DSUM, DMAX, DMIN, DAVERAGE, DPRODUCT: (column) on the formula's table, or (column,
// table[, first[, last]]).
FormulaValue ColumnAggregate(CDBExpression& expr, const FormulaNode* call) {
  CString column;
  COTableDef* table = nullptr;
  int first = 0, last = -1;
  if (!ReadTableForm(expr, call, column, table, first, last) || !table) return FormulaValue::Number(0);
  const double value = ColumnStatistic(call->m_nCode, table, column, first, last, expr.m_bIncludeFiltered);
  return FormulaValue::Number(RoundedForColumn(table, column, value));
}

// DSUMIF, DMAXIF, DMINIF, DAVERAGEIF, DPRODUCTIF: (column, condition[, table[, first[,
// last]]]).
FormulaValue ConditionAggregate(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Number(0);
  const CString column = ArgumentText(expr, call, 0);
  const CString condition = ArgumentText(expr, call, 1);
  COTableDef* table = expr.m_pTableDef;
  if (ArgumentCount(call) >= 3) table = expr.FindTableByName(ArgumentText(expr, call, 2));
  if (!table) return FormulaValue::Number(0);
  int first = 0, last = -1;
  if (!ReadRowRange(expr, call, 3, table, first, last)) return FormulaValue::Number(0);
  double value = 0;
  switch (call->m_nCode) {
    case kFnDSumIf: value = table->SumWhere(condition, column, first, last); break;
    case kFnDMaxIf: value = table->MaxWhere(condition, column, first, last); break;
    case kFnDMinIf: value = table->MinWhere(condition, column, first, last); break;
    case kFnDAverageIf: value = table->AverageWhere(condition, column, first, last); break;
    default: value = table->ProductWhere(condition, column, first, last); break;
  }
  return FormulaValue::Number(RoundedForColumn(table, column, value));
}

// DCOUNTIF: (condition) on the formula's table, or (condition, table[, first[, last]]).
FormulaValue CountIf(CDBExpression& expr, const FormulaNode* call) {
  CString condition;
  COTableDef* table = nullptr;
  int first = 0, last = -1;
  if (!ReadTableForm(expr, call, condition, table, first, last) || !table) return FormulaValue::Number(0);
  return FormulaValue::Number(table->CountRowsWhere(condition, first, last));
}

FormulaValue FirstIndexIf(CDBExpression& expr, const FormulaNode* call) {
  COTableDef* table = nullptr;
  const CString condition = ArgumentAndTable(expr, call, table).m_strText;
  if (!table) return FormulaValue::Number(0);
  return FormulaValue::Number(table->FindFirstRowWhere(condition, 0, -1));
}

// Rows of a table: every row while the include-filtered flag is set, else the rows not
// filtered out; never the rows barred to the current user.
int CountTableRows(const CDBExpression& expr, COTableDef* table) {
  if (expr.m_bIncludeFiltered) {
    table->UpdateBarredRows();
    if (!table->HasBarredRows()) return table->GetRowCount(TRUE);
  }
  return table->CountRows(table->GetFieldName(0), 0, -1, expr.m_bIncludeFiltered);
}

FormulaValue DCount(CDBExpression& expr, const FormulaNode* call) {
  COTableDef* table = nullptr;
  if (call->m_pLeft && call->m_pLeft->m_nCode == kOpEmptyParens && expr.m_pTableDef) {
    table = expr.m_pTableDef;
  } else {
    table = expr.FindTableByName(EvaluateArgument(expr, call).m_strText);
  }
  return FormulaValue::Number(table ? CountTableRows(expr, table) : 0);
}

FormulaValue NullCount(CDBExpression& expr, const FormulaNode* call) {
  COTableDef* table = nullptr;
  const CString column = ArgumentAndTable(expr, call, table).m_strText;
  return FormulaValue::Number(table ? table->CountEmptyCells(column) : 0);
}

// PAGESUM: the column over the rows of the page being printed; TOPAGESUM: from row 0 to
// the page's last row. The column may be written "[name]", as a text or as a reference:
// a reference names its column and is not read.
FormulaValue PageSum(CDBExpression& expr, const FormulaNode* call) {
  const FormulaNode* argument = call->m_pLeft.get();
  CString column = argument && argument->m_nCode == kOpReference ? argument->Name()
                                                                 : EvaluateArgument(expr, call).m_strText;
  if (column.GetLength() >= 2 && column[0] == '[' && column[column.GetLength() - 1] == ']')
    column = column.Mid(1, column.GetLength() - 2);
  COTableDef* table = expr.m_pTableDef;
  if (!table || column.IsEmpty() || expr.m_nPageFirstRow == -1 || expr.m_nPageLastRow == -1)
    return FormulaValue::Number(0);
  const int first = call->m_nCode == kFnPageSum ? expr.m_nPageFirstRow : 0;
  const double sum = expr.m_pColumnSums
                         ? expr.m_pColumnSums->SumColumn(table, column, first, expr.m_nPageLastRow, expr.m_bIncludeFiltered)
                         : table->SumColumn(column, first, expr.m_nPageLastRow, expr.m_bIncludeFiltered);
  return FormulaValue::Number(RoundedForColumn(table, column, sum));
}

[[maybe_unused]] const bool g_builtinsAggregatesRegistered = [] {
  RegisterBuiltin(kFnDCount, DCount);
  for (short code : {kFnDSum, kFnDMax, kFnDMin, kFnDAverage, kFnDProduct})
    RegisterBuiltin(code, ColumnAggregate);
  for (short code : {kFnDSumIf, kFnDMaxIf, kFnDMinIf, kFnDAverageIf, kFnDProductIf})
    RegisterBuiltin(code, ConditionAggregate);
  RegisterBuiltin(kFnDCountIf, CountIf);
  RegisterBuiltin(kFnDFirstIndexIf, FirstIndexIf);
  RegisterBuiltin(kFnNullCount, NullCount);
  RegisterBuiltin(kFnPageSum, PageSum);
  RegisterBuiltin(kFnToPageSum, PageSum);
  return true;
}();

}  // namespace
}  // namespace formula_internal
