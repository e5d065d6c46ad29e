/*
 * Tests one condition on row after row: the first call parses and evaluates it, and later calls
 * only walk the kept tree with a new row number.
 */
#include "formula/row_condition.h"

#include "model/table_def.h"

namespace formula_internal {

CRowCondition::CRowCondition(COTableDef* table, const CString& condition)
    : m_expr(table, 0), m_condition(condition) {
  m_expr.m_pDatabase = table ? table->GetDatabase() : nullptr;
}

bool CRowCondition::Holds(int row) {
  m_expr.m_nRow = row;
  FormulaValue value;
  if (!m_parsed) {
    // The first row parses (through the cache of parsed formulas) and evaluates.
    m_parsed = true;
    const int evaluated = m_expr.Evaluate(m_condition, value);
    // An error text from the parse or from the first row's evaluation makes all later rows fail.
    m_usable = m_expr.m_strError.IsEmpty() && m_expr.GetRoot() != nullptr;
    return evaluated == 1 && value.m_dNumber == 1;
  }
  if (!m_usable) return false;
  // Otherwise a failure on an earlier row would carry over.
  m_expr.m_nStatus = kStatusOk;
  const double number = m_expr.CalculateNumber(m_expr.GetRoot());
  return m_expr.m_nStatus == kStatusOk && number == 1;
}

}  // namespace formula_internal
