#include "model/field_condition.h"

#include <cmath>

#include "model/field.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"

namespace {

CString Bracketed(const CString& field) { return "[" + field + "]"; }

CString TextCondition(const CString& field, int kind, const CString& value) {
  const CString literal = FormulaTextLiteral(value);
  switch (kind) {
    case 1: return Bracketed(field) + "==" + literal;
    case 4: return Bracketed(field) + "!=" + literal;
    case 7: return "Find(" + Bracketed(field) + "," + literal + ",0) != -1";
    case 8: return "Find(" + Bracketed(field) + "," + literal + ",0) == -1";
    case 16: return "FIRSTSPELLFIND(" + Bracketed(field) + "," + literal + ") == 1";
    default: return CString();
  }
}

CString NumberCondition(const CString& field, int kind, const CString& value) {
  static const char* const kOperators[] = {"==", ">", "<", "!=", "<=", ">="};
  if (kind < 1 || kind > 6) return CString();
  double number = 0;
  if (TextToValue(value, &number) == 0) return CString();  // no number: no condition
  return Bracketed(field) + kOperators[kind - 1] + FormulaNumberLiteral(number);
}

CString DateCondition(const CString& field, int kind, const CString& value) {
  double date = 0;
  if (!ParseDateTimeText(value, &date) || date == 0) return CString();
  const int day = static_cast<int>(std::trunc(date));
  const char* f = field.GetString();
  switch (kind) {
    case 1: return SameDayCondition(field, date);
    case 4: return "!(" + SameDayCondition(field, date) + ")";
    case 2: return FormatString("[%s] > %d", f, day);
    case 3: return FormatString("[%s] < %d", f, day);
    case 5: return FormatString("!([%s] > %d)", f, day);
    case 6: return FormatString("!([%s] < %d)", f, day);
    default: return CString();
  }
}

}  // namespace

BOOL ParseConditionDate(const CString& text, int* day) {
  double date = 0;
  if (!ParseDateTimeText(text, &date) || date == 0) return FALSE;
  *day = static_cast<int>(std::trunc(date));
  return TRUE;
}

CString SameDayCondition(const CString& field, double date) {
  const COleDateTime when(date);
  const char* f = field.GetString();
  return FormatString("((Year([%s]) == %d) And (Month([%s]) == %d)) And (Day([%s]) == %d)", f, when.GetYear(), f,
                      when.GetMonth(), f, when.GetDay());
}

CString BuildFieldCondition(COTableDef* table, const CString& field, int kind, const CString& value) {
  COField* f = table ? table->FindField(field) : nullptr;
  if (!f) return CString();
  const FieldType type = f->GetType();
  if (type == kFieldLogical) {
    CString v = value;
    if (f->m_valueList.size() == 2) v = value == f->m_valueList[0] ? "1" : "0";
    return NumberCondition(field, 1, v);
  }
  if (IsTextFieldType(type)) return TextCondition(field, kind, value);
  if (type == kFieldDateTime) {
    if (kind == 7) kind = 1;
    if (kind == 8) kind = 4;
    return DateCondition(field, kind, value);
  }
  return NumberCondition(field, kind, value);
}
