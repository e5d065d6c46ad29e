#pragma once
// Helpers shared by the built-in functions that builtins.h installs: reading the
// arguments of a call, truncating numbers the way the language does, and the few values
// the families build alike. Internal to the formula library.

#include <cstddef>

#include "formula/builtins.h"
#include "formula/db_expression.h"

class COField;
class COTableDef;

namespace formula_internal {

// The number truncated toward zero to a 32-bit integer. Numbers beyond that range
// saturate and NaN gives 0, so no argument can make the conversion undefined.
int Truncate(double x);

// The number of elements of the call's argument list; 0 when the argument is no list.
std::size_t ArgumentCount(const FormulaNode* call);
// Element `index` of the call's argument list (which must hold it), unevaluated.
const FormulaNode* ArgumentNode(const FormulaNode* call, std::size_t index);
// Element `index` evaluated, and its text, number or truncated number.
FormulaValue Argument(CDBExpression& expr, const FormulaNode* call, std::size_t index);
CString ArgumentText(CDBExpression& expr, const FormulaNode* call, std::size_t index);
double ArgumentNumber(CDBExpression& expr, const FormulaNode* call, std::size_t index);
int ArgumentInt(CDBExpression& expr, const FormulaNode* call, std::size_t index);

// The forms (x) and (x, table, ...): x evaluated (the whole argument in the first form),
// and in `table` the formula's table for the first form, else the table the second
// argument names (CDBExpression::FindTableByName; nullptr when none).
FormulaValue ArgumentAndTable(CDBExpression& expr, const FormulaNode* call, COTableDef*& table);

// Rows `first` .. `last` of a table of `count` rows as a range form's arguments name them:
// a negative first row is 0; a last row counts only when it lies above 0 and inside the
// table, so 0 (or no argument) means the last row. False when the range holds no row.
bool ClampRowRange(int firstArgument, int lastArgument, int count, int& first, int& last);

// A value of kind number that also carries a text.
FormulaValue NumberWithText(double number, const CString& text);
// A value of object kind holding `table`.
FormulaValue ObjectValue(COTableDef* table);

// The value of the cell (`field`, `row`) as CELL and DFINDTEXT give it: the stored number
// and the stored text; kind text for the text-like types, else a number rounded by the
// field's display format.
FormulaValue StoredCellValue(COField* field, int row);

// What a formula may read of another row or table for the current user: the field named
// `name` of `table` unless his column right hides it (nullptr then, as for a missing
// field), and whether `row` of `table` is a row that is not barred to him (the table's
// marks brought up to date first, once per formula operation).
COField* ReadableField(const COTableDef* table, const CString& name);
bool IsReadableRow(COTableDef* table, int row);

}  // namespace formula_internal
