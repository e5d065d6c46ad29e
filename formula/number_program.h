#pragma once
// The engine's compiler of column formulas for blocks of rows (model/number_formula.h).
// Internal to the formula library, which installs it.

#include <memory>

#include "model/number_formula.h"

namespace formula_internal {

// See CompileNumberFormula: the formula's tree from the cache of parsed formulas turned
// into steps over blocks of rows, or nullptr.
std::unique_ptr<INumberFormula> CompileNumberProgram(COTableDef* table, const CString& column,
                                                     const CString& formula);

}  // namespace formula_internal
