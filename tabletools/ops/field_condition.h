#pragma once
// The condition formula that compares one field of a table with a value a user typed:
// what find and replace, the query window and the business windows' query fields test
// on each row.

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class COTableDef;

// Comparison kinds a condition is built for.
constexpr short kCompareEqual = 1;
constexpr short kCompareGreater = 2;
constexpr short kCompareLess = 3;
constexpr short kCompareNotEqual = 4;
constexpr short kCompareNotGreater = 5;
constexpr short kCompareNotLess = 6;
constexpr short kCompareContains = 7;
constexpr short kCompareNotContains = 8;
constexpr short kCompareCondition = 14;  // the text is a condition formula itself
constexpr short kComparePinyin = 16;     // the cell's pinyin initials contain the text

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
CString BuildFieldCondition(COTableDef* table, const CString& field, short kind, const CString& value);
