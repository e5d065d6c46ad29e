#pragma once
// Column formulas of plain arithmetic over the number cells of their own table, computed
// a block of rows at a time. Evaluated row by row, a formula such as [Price]*[Count]
// spends most of its time finding its way to two numbers; compiled once into steps over
// whole blocks of cells, it reads them straight from the store and gives the same
// numbers and the same failures.
//
// The formula engine installs the compiler when its library is loaded; without one no
// formula compiles and callers evaluate row by row.

#include <memory>

#include "platform/base/cstring.h"

class COTableDef;

class INumberFormula {
 public:
  virtual ~INumberFormula() = default;
  // For each i below `count`: numbers[i] is the number IFormulaEngine::Evaluate gives
  // for row first + i, failed[i] non-zero when that evaluation fails. Holds for rows that
  // have no cell formulas, while the table's fields and the formula's columns are the
  // ones it was compiled on. `first` must not be negative.
  virtual void Evaluate(int first, int count, double* numbers, unsigned char* failed) = 0;
};

using NumberFormulaCompiler = std::unique_ptr<INumberFormula> (*)(COTableDef* table, const CString& column,
                                                                  const CString& formula);

// Installs the compiler (a plain function of the engine); null removes it.
void SetNumberFormulaCompiler(NumberFormulaCompiler compiler);

// `formula`, the formula of column `column` of `table`, compiled for blocks of rows;
// owned by the caller. nullptr without a compiler, when the open formula operation has
// not parsed the formula yet (its first evaluation parses it and shows what a parse
// shows), and when the formula is anything but numbers, ROW, the number cells of
// columns of `table` without a column formula, and the number operators, comparisons
// and logic over them.
std::unique_ptr<INumberFormula> CompileNumberFormula(COTableDef* table, const CString& column,
                                                     const CString& formula);
