// The condition a query window's field objects add to a query: what the user typed,
// read as a range ("100 TO 200"), an open bound ("MORE 5", "LESS 5") or a comparison by
// the object's kind. Every typed value enters the formula as a literal of the field's
// type, so the text can never become formula; a value the field cannot hold (a word in
// a number field, a text that is no date) gives no condition.

#include <cmath>

#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "model/field_condition.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits text at its first word "TO" (any case) standing between blanks or at an end of
// the text; false when there is none. A "to" inside a word (Toronto) is no range.
bool SplitAtRangeWord(const CString& text, CString* left, CString* right) {
  CString upper = text;
  upper.MakeUpper();
  const int n = upper.GetLength();
  for (int at = upper.Find("TO"); at >= 0; at = upper.Find("TO", at + 1)) {
    // A blank before "T" makes it the first byte of a character, never a trail byte.
    const bool startsWord = at == 0 || IsBlank(upper[at - 1]);
    const bool endsWord = at + 2 == n || IsBlank(upper[at + 2]);
    if (!startsWord || !endsWord) continue;
    *left = text.Left(at);
    *right = text.Mid(at + 2);
    left->Trim();
    right->Trim();
    return true;
  }
  return false;
}

// The text after a leading keyword (any case), trimmed; false when it does not begin so.
bool AfterLeadingWord(const CString& text, const char* word, CString* rest) {
  CString upper = text;
  upper.MakeUpper();
  const int length = static_cast<int>(std::char_traits<char>::length(word));
  if (upper.Left(length) != word) return false;
  *rest = text.Mid(length);
  rest->Trim();
  return true;
}

// A bound of a range or an open comparison on field: the value as a literal of the
// field's type. Dates compare by day: a lower bound at the day's start, an upper bound
// (upper) after its end. Empty when the value does not fit the field.
CString Bound(const COField* field, const CString& value, const char* op, bool upper) {
  const CString name = "[" + field->GetName() + "]";
  const FieldType type = field->GetType();
  if (value.IsEmpty()) return CString();
  if (IsTextFieldType(type)) return name + " " + op + " " + FormulaTextLiteral(value);
  if (type == kFieldDateTime) {
    int day = 0;
    if (!ParseConditionDate(value, &day)) return CString();
    if (upper) return FormatString("%s < %d", name.GetString(), day + 1);
    return FormatString("%s %s %d", name.GetString(), op, day);
  }
  if (!IsNumberFieldType(type)) return CString();
  double number = 0;
  if (TextToValue(value, &number) == 0) return CString();
  return name + " " + op + " " + FormulaNumberLiteral(number);
}

CString RangeCondition(const CString& low, const CString& high) {
  if (low.IsEmpty() || high.IsEmpty()) return CString();
  return "(" + low + ") And (" + high + ")";
}

// The grammar of edit and combo boxes for the typed text on one field.
CString TypedCondition(const COTableDef* table, const COField* field, int compareKind, const CString& text) {
  CString left;
  CString right;
  if (SplitAtRangeWord(text, &left, &right))
    return RangeCondition(Bound(field, left, ">=", false), Bound(field, right, "<=", true));
  CString rest;
  if (AfterLeadingWord(text, "MORE", &rest)) return Bound(field, rest, ">=", false);
  if (AfterLeadingWord(text, "LESS", &rest)) return Bound(field, rest, "<=", true);
  const FieldType type = field->GetType();
  const bool equalOnly = type == kFieldLogical || type == kFieldInteger || type == kFieldDouble || type == kFieldFloat;
  return BuildFieldCondition(table, field->GetName(), equalOnly ? 1 : compareKind, text);
}

// Edit and combo boxes: the condition for fieldName, or for subFieldName of a sub-table
// field (searched in the sub-table of the first row, wrapped in FindInSubTable).
CString FieldObjectCondition(const CWndObj& obj, const CString& fieldName, const CString& subFieldName,
                             int compareKind) {
  const CWndRunControl* control = obj.GetControl();
  const CWndDesignData* owner = obj.GetOwner();
  if (!control || fieldName.IsEmpty() || control->IsReadOnly() || !owner) return CString();
  const CString text = control->GetText();
  COTableDef* table = owner->GetTable();
  COField* field = table && !text.IsEmpty() ? table->FindField(fieldName) : nullptr;
  if (!field) return CString();
  if (field->GetType() != kFieldSubTable) return TypedCondition(table, field, compareKind, text);
  // The first row's sub-table as it reads (its template while it is empty): a search
  // makes no sub-table.
  const COTableDef* sub = field->SubTableToRead(0);
  COField* subField = sub ? sub->FindField(subFieldName) : nullptr;
  if (!subField) return CString();
  const CString condition = TypedCondition(sub, subField, compareKind, text);
  if (condition.IsEmpty()) return CString();
  return "FindInSubTable(" + FormulaTextLiteral(fieldName) + ", Row, " + FormulaTextLiteral(condition) + ") != -1";
}

}  // namespace

CString CWndEditBox::GetQueryCondition() const {
  return FieldObjectCondition(*this, m_fieldName, m_subFieldName, m_compareKind);
}

CString CWndComboBox::GetQueryCondition() const {
  return FieldObjectCondition(*this, m_fieldName, m_subFieldName, m_compareKind);
}

CString CWndDateTimeCtrl::GetQueryCondition() const {
  const CWndRunControl* control = GetControl();
  if (!control || m_fieldName.IsEmpty() || control->IsReadOnly()) return CString();
  const CString text = control->GetText();
  if (text.IsEmpty()) return CString();
  const char* f = m_fieldName.GetString();
  int low = 0;
  int high = 0;
  CString left;
  CString right;
  if (SplitAtRangeWord(text, &left, &right)) {
    if (!ParseConditionDate(left, &low) || !ParseConditionDate(right, &high)) return CString();
    // The upper bound takes in its whole day: a time late on the last day is in range.
    return FormatString("([%s] >= %d) And ([%s] < %d)", f, low, f, high + 1);
  }
  CString rest;
  if (AfterLeadingWord(text, "MORE", &rest))
    return ParseConditionDate(rest, &low) ? FormatString("[%s] >= %d", f, low) : CString();
  if (AfterLeadingWord(text, "LESS", &rest))
    return ParseConditionDate(rest, &high) ? FormatString("[%s] < %d", f, high + 1) : CString();
  double date = 0;
  if (!ParseDateTimeText(text, &date) || date == 0) return CString();
  return SameDayCondition(m_fieldName, date);
}
