#pragma once
// The formula condition for one field, one comparison and one typed value: what find and
// replace, the query dialog and the query windows search with. The value always enters
// the formula as a literal (FormulaTextLiteral / FormulaNumberLiteral), so whatever the
// user typed is compared as a value and never read as more formula.

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class COTableDef;

// Comparison kinds a condition is built for (also what query fields store).
enum CompareKind : int {
  kCompareNone = -1,
  kCompareEqual = 1,
  kCompareGreater = 2,
  kCompareLess = 3,
  kCompareNotEqual = 4,
  kCompareNotGreater = 5,
  kCompareNotLess = 6,
  kCompareContains = 7,
  kCompareNotContains = 8,
  kCompareCondition = 14,  // the text is a condition formula itself
  kComparePinyin = 16,     // the cell's pinyin initials contain the text
};

// The condition that holds on a row when field `field` of `table` compares with `value`
// by `kind`, by the field's type:
//   texts (10, 12, 25, 26, 28): kinds 1, 4 (exact text), 7, 8 (contains) and 16;
//   date-time (23): `value` read as a date; 1 and 4 the same calendar day (7 and 8 count
//     as 1 and 4), 2, 3, 5, 6 against the day's serial number;
//   logical (1): always kind 1; a value equal to the first of a two-text value list
//     means 1, any other value of such a list 0;
//   other numbers: kinds 1 to 6.
// The value goes in as a literal, so that no value can add formula text; a value a
// number (date) field cannot read gives no condition. "" when the table has no such
// field, the field's name cannot be referenced in a formula, or the kind has no form for
// the type.
CString BuildFieldCondition(const COTableDef* table, const CString& field, int kind, const CString& value);

// The day number (serial date truncated toward zero) of a date text; FALSE when the text
// is no date or gives the date 0.
BOOL ParseConditionDate(const CString& text, int* day);
// The condition that the date field holds a time on the given day.
CString SameDayCondition(const CString& field, double date);
