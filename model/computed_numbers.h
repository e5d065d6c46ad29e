#pragma once
// Reading the numbers of many cells of one column, and testing a condition on many rows,
// as statistics and filters do. Internal to the model.

#include <functional>
#include <memory>

#include "model/formula_hook.h"
#include "model/number_formula.h"
#include "model/table_def.h"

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

  // For each row of `first` .. `last` (inside the range the test was made for, after
  // every row asked before) that the table's ForEachRowInScope(includeFiltered) admits
  // and `wanted` takes, in order: visit(row, Holds(row)). A condition computed in blocks
  // is answered a block at a time, without a call per row; one tested row by row is
  // tested on the wanted rows alone.
  template <class Wanted, class Visit>
  void ForEachRowTested(int first, int last, BOOL includeFiltered, Wanted wanted, Visit visit);

  // ForEachRowTested, visiting only the rows where the condition holds: visit(row). A
  // block's rows are gathered first, without a jump on each row's answer.
  template <class Wanted, class Visit>
  void ForEachRowWhere(int first, int last, BOOL includeFiltered, Wanted wanted, Visit visit);

  // Whether the condition is computed in blocks now: no row of the range holds a cell
  // formula, and testing a row writes nothing.
  bool RunsInBlocks() const { return m_program != nullptr; }

 private:
  static constexpr int kBlock = 512;

  // Rows `first` .. `first` + `count` - 1 computed into the block (m_program set).
  void ComputeBlock(int first, int count);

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

template <class Wanted, class Visit>
void CConditionRows::ForEachRowTested(int first, int last, BOOL includeFiltered, Wanted wanted, Visit visit) {
  int row = first;
  // Until the first row tested has parsed the condition, whether it runs in blocks is
  // not known.
  while (row <= last && m_blocks && !m_program) {
    if (m_table->IsRowInScope(row, includeFiltered) && wanted(row)) visit(row, Holds(row));
    ++row;
  }
  if (row > last) return;
  if (!m_program || row > m_last) {
    m_table->ForEachRowInScope(row, last, includeFiltered, [&](int r) {
      if (wanted(r)) visit(r, Holds(r));
    });
    return;
  }
  const int end = last < m_last ? last : m_last;
  unsigned char holds[kBlock];
  while (row <= end) {
    const int count = end - row + 1 < kBlock ? end - row + 1 : kBlock;
    ComputeBlock(row, count);
    for (int i = 0; i < count; ++i) holds[i] = (!m_failed[i]) & (m_numbers[i] == 1);
    const int blockFirst = row;
    m_table->ForEachRowInScope(row, row + count - 1, includeFiltered, [&](int r) {
      if (wanted(r)) visit(r, holds[r - blockFirst] != 0);
    });
    row += count;
  }
  if (row <= last) ForEachRowTested(row, last, includeFiltered, wanted, visit);
}

template <class Wanted, class Visit>
void CConditionRows::ForEachRowWhere(int first, int last, BOOL includeFiltered, Wanted wanted, Visit visit) {
  int row = first;
  while (row <= last && m_blocks && !m_program) {
    if (m_table->IsRowInScope(row, includeFiltered) && wanted(row) && Holds(row)) visit(row);
    ++row;
  }
  const int end = last < m_last ? last : m_last;
  if (m_program) {
    int picked[kBlock];
    while (row <= end) {
      const int count = end - row + 1 < kBlock ? end - row + 1 : kBlock;
      ComputeBlock(row, count);
      const int blockFirst = row;
      int n = 0;
      m_table->ForEachRowInScope(row, row + count - 1, includeFiltered, [&](int r) {
        const int i = r - blockFirst;
        picked[n] = r;
        n += static_cast<int>((!m_failed[i]) & (m_numbers[i] == 1) & static_cast<bool>(wanted(r)));
      });
      for (int k = 0; k < n; ++k) visit(picked[k]);
      row += count;
    }
  }
  if (row > last) return;
  ForEachRowTested(row, last, includeFiltered, wanted, [&](int r, bool holds) {
    if (holds) visit(r);
  });
}
