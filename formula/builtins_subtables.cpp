// Aggregates over all the sub-tables of a sub-table field (DSUBSUM, DSUBCOUNT, ...), the
// search inside one cell's sub-table (FINDINSUBTABLE) and the count of distinct values
// (GROUPCOUNT). The table's statistics do the work.

#include "formula/builtin_helpers.h"
#include "model/database.h"
#include "model/table_def.h"

namespace formula_internal {
namespace {

constexpr short kFnDSubSum = 2122;
constexpr short kFnDSubCount = 2123;
constexpr short kFnDSubMax = 2124;
constexpr short kFnDSubMin = 2125;
constexpr short kFnDSubProduct = 2126;
constexpr short kFnDSubAverage = 2127;
constexpr short kFnGroupCount = 2148;
constexpr short kFnFindInSubTable = 2149;

// (column, subField[, table]).
FormulaValue SubTableAggregate(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) < 2) return FormulaValue::Number(0);
  const CString column = ArgumentText(expr, call, 0);
  const CString subField = ArgumentText(expr, call, 1);
  COTableDef* table =
      ArgumentCount(call) >= 3 ? expr.FindTableByName(ArgumentText(expr, call, 2)) : expr.m_pTableDef;
  if (!table) return FormulaValue::Number(0);
  switch (call->m_nCode) {
    case kFnDSubSum: return FormulaValue::Number(table->SubTableSum(column, subField));
    case kFnDSubMax: return FormulaValue::Number(table->SubTableMax(column, subField));
    case kFnDSubMin: return FormulaValue::Number(table->SubTableMin(column, subField));
    case kFnDSubProduct: return FormulaValue::Number(table->SubTableProduct(column, subField));
    default: return FormulaValue::Number(table->SubTableAverage(column, subField));
  }
}

// (subField[, table]).
FormulaValue SubTableCount(CDBExpression& expr, const FormulaNode* call) {
  COTableDef* table = nullptr;
  const CString subField = ArgumentAndTable(expr, call, table).m_strText;
  return FormulaValue::Number(table ? table->SubTableRowCount(subField) : 0);
}

// (subField, row, condition): the condition is evaluated on the rows of the sub-table.
FormulaValue FindInSubTable(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) < 3) return FormulaValue::Number(-1);
  const CString subField = ArgumentText(expr, call, 0);
  const int row = ArgumentInt(expr, call, 1);
  const CString condition = ArgumentText(expr, call, 2);
  COTableDef* table = expr.m_pTableDef;
  if (!table || !table->HasField(subField)) return FormulaValue::Number(-1);
  return FormulaValue::Number(table->FindRowInSubTable(subField, row, condition));
}

// (field[, table]): the table is looked up only in the database that holds the formula's
// table itself, by its exact name.
FormulaValue GroupCount(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) {
    const CString field = EvaluateArgument(expr, call).m_strText;
    return FormulaValue::Number(expr.m_pTableDef ? expr.m_pTableDef->CountDistinctValues(field) : 0);
  }
  const CString field = ArgumentText(expr, call, 0);
  const CString name = ArgumentText(expr, call, 1);
  const CODatabase* database = expr.m_pTableDef ? expr.m_pTableDef->m_owner : nullptr;
  COTableDef* table = database ? database->FindTableToRead(name, true) : nullptr;
  return FormulaValue::Number(table ? table->CountDistinctValues(field) : 0);
}

[[maybe_unused]] const bool g_builtinsSubtablesRegistered = [] {
  for (short code : {kFnDSubSum, kFnDSubMax, kFnDSubMin, kFnDSubProduct, kFnDSubAverage})
    RegisterBuiltin(code, SubTableAggregate);
  RegisterBuiltin(kFnDSubCount, SubTableCount);
  RegisterBuiltin(kFnFindInSubTable, FindInSubTable);
  RegisterBuiltin(kFnGroupCount, GroupCount);
  return true;
}();

}  // namespace
}  // namespace formula_internal
