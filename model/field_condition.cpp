/*
 * Turns one field, a comparison kind and a typed value into the text of a formula condition.
 * BuildFieldCondition finds the field, makes its formula reference and passes both on to the text,
 * number or date builder that suits the field's type. An empty string means "no condition" at
 * every step and is handed up unchanged, so callers must test for it.
 */
#include "model/field_condition.h"

#include <cmath>

#include "model/field.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"

namespace {

CString TextCondition(const CString& ref, int kind, const CString& value) {
  const CString literal = FormulaTextLiteral(value);
  switch (kind) {
    case kCompareEqual: return ref + "==" + literal;
    case kCompareNotEqual: return ref + "!=" + literal;
    case kCompareContains: return "Find(" + ref + "," + literal + ",0) != -1";
    case kCompareNotContains: return "Find(" + ref + "," + literal + ",0) == -1";
    case kComparePinyin: return "FIRSTSPELLFIND(" + ref + "," + literal + ") == 1";
    default: return CString();
  }
}

// The literal of a number text ("1,200" gives 1200, "-5" gives (-5)); "" when the text
// is no number.
CString NumberLiteral(const CString& value) {
  double number = 0;
  if (!TextToValue(value, &number)) return CString();
  CString digits = FormulaNumberLiteral(std::fabs(number));
  TrimZeroDecimals(digits);
  // The parentheses keep the minus sign apart from the operator before it: "<" and -5 give
  // "<(-5)". A negative so small that its digits come out as "0" is written without the sign.
  return number < 0 && digits != "0" ? "(-" + digits + ")" : digits;
}

CString NumberCondition(const CString& ref, int kind, const CString& value) {
  static const char* const kOperators[] = {"==", ">", "<", "!=", "<=", ">="};
  if (kind < kCompareEqual || kind > kCompareNotLess) return CString();
  const CString literal = NumberLiteral(value);
  if (literal.IsEmpty()) return CString();
  // The operators stand in the order of kinds 1 to 6, so kind 5 picks index 4, "<="; the range
  // check above keeps other kinds from indexing outside the table.
  return ref + kOperators[kind - 1] + literal;
}

CString DateCondition(const CString& ref, int kind, const CString& value) {
  double date = 0;
  if (!ParseDateTimeText(value, &date) || date == 0) return CString();
  const COleDateTime day(date);
  const char* f = ref.GetString();
  CString text;
  switch (kind) {
    case kCompareEqual:
    case kCompareNotEqual:
      text.Format("((Year(%s) == %d) And (Month(%s) == %d)) And (Day(%s) == %d)", f, day.GetYear(), f,
                  day.GetMonth(), f, day.GetDay());
      // The negation must cover all three parts, since a different day may still share the year or
      // the month.
      return kind == kCompareEqual ? text : "!(" + text + ")";
    default: break;
  }
  // The serial truncated: every time of the given day lies above it.
  const long long serial = static_cast<long long>(date);
  switch (kind) {
    case kCompareGreater: text.Format("%s > %lld", f, serial); break;
    case kCompareLess: text.Format("%s < %lld", f, serial); break;
    case kCompareNotGreater: text.Format("!(%s > %lld)", f, serial); break;
    case kCompareNotLess: text.Format("!(%s < %lld)", f, serial); break;
    default: break;
  }
  return text;
}

}  // namespace

BOOL ParseConditionDate(const CString& text, int* day) {
  double date = 0;
  // On FALSE, `*day` keeps its old value.
  if (!ParseDateTimeText(text, &date) || date == 0) return FALSE;
  *day = static_cast<int>(std::trunc(date));
  return TRUE;
}

// Takes the bare field name and adds the brackets itself, unlike DateCondition, which gets a
// finished reference.
CString SameDayCondition(const CString& field, double date) {
  const COleDateTime when(date);
  const char* f = field.GetString();
  return FormatString("((Year([%s]) == %d) And (Month([%s]) == %d)) And (Day([%s]) == %d)", f, when.GetYear(),
                      f, when.GetMonth(), f, when.GetDay());
}

CString BuildFieldCondition(const COTableDef* table, const CString& field, int kind, const CString& value) {
  COField* f = table ? table->FindField(field) : nullptr;
  if (!f) return CString();
  const CString ref = FormulaFieldReference(field);
  if (ref.IsEmpty()) return CString();
  const FieldType type = f->GetType();
  if (IsTextFieldType(type)) return TextCondition(ref, kind, value);
  if (type == kFieldDateTime) {
    // DateCondition has no branch for the two "contains" kinds and would return an empty text for
    // them.
    if (kind == kCompareContains) kind = kCompareEqual;
    if (kind == kCompareNotContains) kind = kCompareNotEqual;
    return DateCondition(ref, kind, value);
  }
  if (type == kFieldLogical) {
    const CStringArray& texts = f->m_valueList;
    // With the list "Yes", "No", the value "Yes" becomes "1" and "No" becomes "0"; without a
    // two-text list the value itself must read as a number.
    const CString number = texts.size() == 2 ? CString(value == texts[0] ? "1" : "0") : value;
    return NumberCondition(ref, kCompareEqual, number);
  }
  return NumberCondition(ref, kind, value);
}
