// CELL reads any cell of the formula's table or of another table; CELLINTABLE (SUBCELL)
// a cell of the sub-table held in a sub-table cell. Both only read, and neither reads a row
// barred to the current user or a column hidden from him.

#include "formula/builtin_helpers.h"
#include "model/field.h"
#include "model/table_def.h"

namespace formula_internal {
namespace {

constexpr short kFnCell = 2072;
constexpr short kFnCellInTable = 2077;
constexpr short kFnSubCell = 2102;

FormulaValue Cell(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Number(0);
  const int row = ArgumentInt(expr, call, 0);
  // A column written as [name] is taken by its name, not read.
  const FormulaNode* columnNode = ArgumentNode(call, 1);
  const CString column =
      columnNode->m_nCode == kOpReference ? columnNode->Name() : ArgumentText(expr, call, 1);
  COTableDef* table =
      ArgumentCount(call) >= 3 ? expr.FindTableByName(ArgumentText(expr, call, 2)) : expr.m_pTableDef;
  if (row == -1 || !table) return FormulaValue::Number(0);
  // A row barred to the user and a column hidden from him are none for his formulas.
  COField* field = ReadableField(table, column);
  if (!field || !IsReadableRow(table, row)) return FormulaValue::Number(0);
  return StoredCellValue(field, row);
}

FormulaValue CellInTable(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) < 3) return FormulaValue::Number(0);
  const int subRow = ArgumentInt(expr, call, 0);
  const CString column = ArgumentText(expr, call, 1);
  const CString subField = ArgumentText(expr, call, 2);
  const int row = ArgumentCount(call) >= 4 ? ArgumentInt(expr, call, 3) : expr.m_nRow;
  if (subRow == -1 || !expr.m_pTableDef) return FormulaValue::Number(0);
  COField* holder = ReadableField(expr.m_pTableDef, subField);
  if (!holder || !IsReadableRow(expr.m_pTableDef, row)) return FormulaValue::Number(0);
  // Read as it is: an empty cell reads as its template, and no sub-table is made for it.
  const COTableDef* subTable = holder->GetType() == kFieldSubTable ? holder->SubTableToRead(row) : nullptr;
  COField* field = subTable ? ReadableField(subTable, column) : nullptr;
  if (!field) return FormulaValue::Number(0);
  return StoredCellValue(field, subRow);
}

[[maybe_unused]] const bool g_builtinsCellsRegistered = [] {
  RegisterBuiltin(kFnCell, Cell);
  RegisterBuiltin(kFnCellInTable, CellInTable);
  RegisterBuiltin(kFnSubCell, CellInTable);
  return true;
}();

}  // namespace
}  // namespace formula_internal
