#pragma once
// The formula condition for one field, one comparison and one typed value: what find and
// replace, the query dialog and the query windows search with. The value always enters
// the formula as a literal (FormulaTextLiteral / FormulaNumberLiteral), so whatever the
// user typed is compared as a value and never read as more formula.

#include "platform/base/cstring.h"

class COTableDef;

// Comparison kinds: 1 equal, 2 greater, 3 less, 4 not equal, 5 not greater, 6 not less,
// 7 contains, 8 does not contain, 16 the first pinyin letters.
//
// By the field's type: texts (10, 12, 25, 26, 28) compare as texts (kinds 1, 4, 7, 8,
// 16); dates (23) by calendar day (7 counts as 1, 8 as 4; "greater" is after the day's
// start); logical fields compare equal (a field with two display texts reads the first
// as 1, anything else as 0); other numbers with kinds 1 to 6. The empty text when the
// table has no such field, the kind has no form for the type, or the value is no number
// (no date) for a numeric (date) field.
CString BuildFieldCondition(COTableDef* table, const CString& field, int kind, const CString& value);

// The day number (serial date truncated toward zero) of a date text; FALSE when the text
// is no date or gives the date 0.
BOOL ParseConditionDate(const CString& text, int* day);
// The condition that the date field holds a time on the given day.
CString SameDayCondition(const CString& field, double date);
