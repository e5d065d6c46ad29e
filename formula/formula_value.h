#pragma once
// FormulaValue, the result of evaluating a formula, is declared with the data model,
// which receives it through model/formula_hook.h.

#include "model/formula_value.h"
