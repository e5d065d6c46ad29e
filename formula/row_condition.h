#pragma once
// A condition formula tested row after row on one table with one parsed tree and one
// expression, for the built-ins that visit every row themselves (SHOWROW, LOCKROW,
// DSELECTFILL, ...). A row passes when the condition evaluates without failure to the
// number 1 exactly. Internal to the formula library.

#include "formula/db_expression.h"

namespace formula_internal {

class CRowCondition {
 public:
  // `table` (not owned) must outlive the object; its database resolves other tables.
  CRowCondition(COTableDef* table, const CString& condition);
  CRowCondition(const CRowCondition&) = delete;
  CRowCondition& operator=(const CRowCondition&) = delete;

  // Whether the condition holds on `row`. A condition that does not parse holds nowhere.
  bool Holds(int row);

 private:
  CDBExpression m_expr;
  CString m_condition;
  bool m_parsed = false;
  bool m_usable = false;
};

}  // namespace formula_internal
