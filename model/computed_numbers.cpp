// Column formulas computed a block of rows at a time. The block path stands in for
// GetCellNumber row by row only where that is known to give the same: the column's
// results are written back exactly as SetFieldValue writes a computed number, no row of
// the range holds a cell formula, every field is long enough that no write grows the
// table, and the formula reads nothing but number cells of columns without formulas, so
// computing a block ahead of writing it sees what row-by-row computing would.

#include "model/computed_numbers.h"

#include <algorithm>
#include <memory>

#include "model/cell_numbers.h"
#include "model/column_recompute.h"
#include "model/compute_guard.h"
#include "model/computing_cells.h"
#include "model/number_formula.h"
#include "model/read_scope.h"
#include "model/table_def.h"

std::vector<ComputingCell>& Computing() {
  thread_local std::vector<ComputingCell> cells;
  return cells;
}

bool IsComputingCellOf(const COTableDef* table) {
  for (const ComputingCell& cell : Computing()) {
    for (const COTableDef* t = cell.field->GetTableDef(); t; t = t->m_parentTable) {
      if (t == table) return true;
    }
  }
  return false;
}

namespace {

// The number SetFieldValue stores for a computed number of `type` (GetCellNumber's
// NumberValue with the logical as a flag, read back from the member of the type).
double WrittenNumber(FieldType type, double number) {
  switch (type) {
    case kFieldLogical: return number != 0 ? 1 : 0;
    case kFieldByte: return static_cast<BYTE>(TruncToInt(number) & 0xFF);
    case kFieldInteger:
    case kFieldLong: return TruncToInt(number);
    case kFieldFloat: return static_cast<float>(number);
    default: return number;  // doubles and dates
  }
}

// Whether any row of first .. last holds cell formulas.
bool AnyCellFormulas(const COTableDef& table, int first, int last) {
  // Straight over the slots: a deletion or filter asks this of every row first.
  const std::size_t end = std::min(static_cast<std::size_t>(std::max(last + 1, 0)), table.m_rowInfos.size());
  for (std::size_t row = static_cast<std::size_t>(std::max(first, 0)); row < end; ++row) {
    if (table.m_rowInfos[row].HasCellFormulas()) return true;
  }
  return false;
}

// Whether rows first .. last of `column` may be computed in blocks (see the top); the
// types are those whose computed number GetCellNumber writes back through SetFieldValue.
bool BlocksAllowed(COField* column, int first, int last) {
  COTableDef* table = column->GetTableDef();
  if (!table || column->m_formula.IsEmpty() ||
      !(IsNumberFieldType(column->GetType()) || column->GetType() == kFieldDateTime))
    return false;
  if (table->FindField(column->GetName()) != column) return false;  // the write-back goes elsewhere
  // A formula its author bounds computes row by row, each row judged for him.
  if (IsBoundingAuthor(table->GetDatabase(), column->GetAuthor(COField::kFormulaAuthor))) return false;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    if (!field || field->GetValueCount() <= last) return false;
  }
  return !AnyCellFormulas(*table, first, last);
}

}  // namespace

void ReadColumnNumbers(COField* column, int first, int last, bool includeFiltered,
                       const std::function<void(double)>& take, bool skipEmpty) {
  COTableDef* table = column->GetTableDef();
  auto counts = [&](int row) {
    return (!table || table->IsRowInScope(row, includeFiltered)) && !(skipEmpty && column->IsCellEmpty(row));
  };
  int row = first;
  if (BlocksAllowed(column, first, last)) {
    // The first row goes through the cell: it parses the formula, showing what a parse
    // shows, and the parse is what the block program is compiled from.
    while (row <= last && !counts(row)) ++row;
    if (row <= last) take(column->GetCellNumber(row++, 0));
    std::unique_ptr<INumberFormula> program;
    if (row <= last) {
      // Compiled as the column formula reads (EvaluateColumnFormula): as the table.
      CReadAsTable scope(table, TableRead::kColumnFormula);
      program = CompileNumberFormula(table, column->GetName(), column->m_formula);
    }
    ComputeGuard guard(column, row);
    if (program && guard.Entered()) {
      const FieldType type = column->GetType();
      // A locked-after-input column takes no computed result (SetFieldValue refuses it).
      const bool write = !column->m_lockAfterInput;
      constexpr int kBlock = 512;
      double numbers[kBlock], written[kBlock];
      unsigned char failed[kBlock], skip[kBlock];
      while (row <= last) {
        const int count = std::min(kBlock, last - row + 1);
        program->Evaluate(row, count, numbers, failed);
        for (int i = 0; i < count; ++i) {
          skip[i] = counts(row + i) ? 0 : 1;
          double number = failed[i] ? 0 : numbers[i];
          if (type == kFieldLogical) number = number != 0 ? 1 : 0;
          numbers[i] = number;
          written[i] = WrittenNumber(type, number);
        }
        // The block's results go into the column's store at once.
        if (write)
          column->m_cellTexts.SetNumbers(static_cast<std::size_t>(row), static_cast<std::size_t>(count),
                                         written, skip);
        // The rows taken are gathered first: skipping the barred ones costs no jump each.
        int taken[kBlock];
        int n = 0;
        for (int i = 0; i < count; ++i) {
          taken[n] = i;
          n += skip[i] ? 0 : 1;
        }
        for (int i = 0; i < n; ++i) take(numbers[taken[i]]);
        row += count;
      }
    }
  }
  if (table && !skipEmpty && row <= last) {
    table->ForEachRowInScope(row, last, includeFiltered, [&](int r) { take(column->GetCellNumber(r, 0)); });
    return;
  }
  for (; row <= last; ++row) {
    if (counts(row)) take(column->GetCellNumber(row, 0));
  }
}

void RecomputeColumnRows(COField* column, int first, int last) {
  if (!column || column->m_formula.IsEmpty() || first > last) return;
  ReadColumnNumbers(column, first, last, true, [](double) {});
}

CConditionRows::CConditionRows(COTableDef* table, const CString& condition, int first, int last,
                               bool runAhead)
    : m_table(table),
      m_condition(condition),
      m_test(table, CString(), condition),
      m_last(last),
      m_blocks(runAhead && table && first <= last && !AnyCellFormulas(*table, first, last)) {}

void CConditionRows::ComputeBlock(int first, int count) {
  m_blockFirst = first;
  m_blockCount = count;
  m_program->Evaluate(first, count, m_numbers, m_failed);
}

bool CConditionRows::Holds(int row) {
  if (!m_blocks || row > m_last) return m_test.Holds(row) != FALSE;
  if (!m_program) {
    // The first row goes through the engine, which parses the condition (showing what a
    // parse shows); the program is compiled from that parse, or rows go on one by one.
    const bool holds = m_test.Holds(row) != FALSE;
    m_program = CompileNumberFormula(m_table, CString(), m_condition);
    m_blocks = m_program != nullptr;
    return holds;
  }
  if (row < m_blockFirst || row >= m_blockFirst + m_blockCount)
    ComputeBlock(row, std::min(kBlock, m_last - row + 1));
  const int i = row - m_blockFirst;
  return !m_failed[i] && m_numbers[i] == 1;
}
