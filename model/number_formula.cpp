/*
 * Reaches the formula compiler through one process-wide pointer; the last one set serves later
 * calls, and none is set at start.
 */
#include "model/number_formula.h"

namespace {
NumberFormulaCompiler g_compiler = nullptr;
}  // namespace

void SetNumberFormulaCompiler(NumberFormulaCompiler compiler) { g_compiler = compiler; }

std::unique_ptr<INumberFormula> CompileNumberFormula(COTableDef* table, const CString& column,
                                                     const CString& formula) {
  return g_compiler ? g_compiler(table, column, formula) : nullptr;
}
