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
#include "model/compute_guard.h"
#include "model/number_formula.h"
#include "model/table_def.h"

std::vector<ComputingCell>& Computing() {
  thread_local std::vector<ComputingCell> cells;
  return cells;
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

// Whether rows first .. last of `column` may be computed in blocks (see the top); the
// types are those whose computed number GetCellNumber writes back through SetFieldValue.
bool BlocksAllowed(COField* column, int first, int last) {
  COTableDef* table = column->GetTableDef();
  if (!table || column->m_formula.IsEmpty() ||
      !(IsNumberFieldType(column->GetType()) || column->GetType() == kFieldDateTime))
    return false;
  if (table->FindField(column->GetName()) != column) return false;  // the write-back goes elsewhere
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    if (!field || field->GetValueCount() <= last) return false;
  }
  for (int row = first; row <= last; ++row) {
    const CORowInfo* info = table->PeekRowInfo(row);
    if (info && info->HasCellFormulas()) return false;
  }
  return true;
}

}  // namespace

void ReadColumnNumbers(COField* column, int first, int last, bool includeFiltered,
                       const std::function<void(double)>& take) {
  COTableDef* table = column->GetTableDef();
  auto counts = [&](int row) { return includeFiltered || !table || !table->IsRowFiltered(row); };
  int row = first;
  if (BlocksAllowed(column, first, last)) {
    // The first row goes through the cell: it parses the formula, showing what a parse
    // shows, and the parse is what the block program is compiled from.
    while (row <= last && !counts(row)) ++row;
    if (row <= last) take(column->GetCellNumber(row++, 0));
    std::unique_ptr<INumberFormula> program =
        row <= last ? CompileNumberFormula(table, column->GetName(), column->m_formula) : nullptr;
    ComputeGuard guard(column, row);
    if (program && guard.Entered()) {
      const FieldType type = column->GetType();
      // A locked-after-input column takes no computed result (SetFieldValue refuses it).
      const bool write = !column->m_lockAfterInput;
      constexpr int kBlock = 512;
      double numbers[kBlock];
      unsigned char failed[kBlock];
      while (row <= last) {
        const int count = std::min(kBlock, last - row + 1);
        program->Evaluate(row, count, numbers, failed);
        for (int i = 0; i < count; ++i, ++row) {
          if (!counts(row)) continue;
          double number = failed[i] ? 0 : numbers[i];
          if (type == kFieldLogical) number = number != 0 ? 1 : 0;
          if (write) column->SetCellNumberText(row, WrittenNumber(type, number));
          take(number);
        }
      }
    }
  }
  for (; row <= last; ++row) {
    if (counts(row)) take(column->GetCellNumber(row, 0));
  }
}
