#pragma once
// Reading the numbers of many cells of one column, and testing a condition on many rows,
// as statistics and filters do. Internal to the model.

#include <functional>
#include <memory>

#include "model/formula_hook.h"
#include "model/number_formula.h"

class COField;
class COTableDef;

// Hands `take` what column->GetCellNumber(row, 0) gives for each row `first` .. `last`
// in order (rows filtered out of the column's table only with `includeFiltered`, and never
// the rows it bars to the current user: the caller updates the marks first; with
// `skipEmpty`, not the rows whose cell IsCellEmpty finds empty just before it would be
// read), with the same effects: computed results are written back. A column formula of
// arithmetic over number cells is computed a block of rows at a time. The rows must
// exist; callers hold a CFormulaOperation, so the formula is parsed once.
void ReadColumnNumbers(COField* column, int first, int last, bool includeFiltered,
                       const std::function<void(double)>& take, bool skipEmpty = false);

// A condition tested on rows `first` .. `last` of a table in increasing order, each row
// answered as CRowFormula::Holds answers it. A condition of arithmetic over number cells
// is computed a block of rows at a time where nothing can change between the rows: no
// row of the range holds a cell formula, and the caller, by passing `runAhead`, says it
// evaluates nothing else in between that might write cells (reading a plain cell writes
// nothing).
class CConditionRows {
 public:
  CConditionRows(COTableDef* table, const CString& condition, int first, int last, bool runAhead = true);
  CConditionRows(const CConditionRows&) = delete;
  CConditionRows& operator=(const CConditionRows&) = delete;

  // Whether the condition holds on `row`; rows come in increasing order.
  bool Holds(int row);

 private:
  static constexpr int kBlock = 512;

  COTableDef* m_table;
  CString m_condition;
  CRowFormula m_test;
  int m_last;
  bool m_blocks;  // blocks allowed and not tried yet, or a program to run
  std::unique_ptr<INumberFormula> m_program;
  int m_blockFirst = 0;
  int m_blockCount = 0;
  double m_numbers[kBlock];
  unsigned char m_failed[kBlock];
};
