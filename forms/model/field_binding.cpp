/*
 * Turns cell values into control text and typed text back into cells, choosing the conversion by
 * field type. StoreControlText parses and range-checks a number before it touches the cell, so a
 * refused number leaves the cell as it was. CheckValidationFormula works the other way round: it
 * judges a value already stored and puts the old one back when the rule fails.
 * CheckRequiredAndUnique judges the text before it is stored. Each refusal shows its own message
 * box here and answers FALSE.
 */
#include "forms/model/field_binding.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "model/field.h"
#include "model/field_value.h"
#include "model/formula_hook.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

constexpr UINT IDS_DUPLICATE = 33943;
constexpr UINT IDS_REQUIRED = 34332;
// The framework's messages for numbers that do not parse.
constexpr UINT IDS_PARSE_INT = 61712;
// The text takes two arguments, the low and the high limit.
constexpr UINT IDS_PARSE_INT_RANGE = 61713;
constexpr UINT IDS_PARSE_REAL = 61714;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A whole decimal number with optional blanks around it and an optional sign.
bool ParseWhole(const CString& text, long long* out) {
  const char* s = text.GetString();
  char* end = nullptr;
  // strtoll reports overflow through errno but never resets it, so a stale ERANGE would refuse a
  // good number.
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  // end == s means that no digits were found. "12abc" gets past this line and is refused below,
  // where the rest is neither blank nor the end.
  if (end == s || errno == ERANGE) return false;
  while (IsBlank(*end)) ++end;
  if (*end != '\0') return false;
  *out = v;
  return true;
}

bool ParseReal(const CString& text, double* out) {
  const char* s = text.GetString();
  char* end = nullptr;
  // strtod also reads forms such as "1e3", "inf" and "nan"; the finite test below refuses the last
  // two, and overflow with them.
  const double v = std::strtod(s, &end);
  // A number past the largest a cell holds is none it can take.
  if (end == s || !std::isfinite(v)) return false;
  while (IsBlank(*end)) ++end;
  if (*end != '\0') return false;
  *out = v;
  return true;
}

BOOL RefuseRange(long long low, long long high) {
  AfxMessageBox(
      FormatResArguments(IDS_PARSE_INT_RANGE, {FormatString("%lld", low), FormatString("%lld", high)}),
      MB_ICONEXCLAMATION);
  return FALSE;
}

// A whole number within [low, high]; FALSE after the framework's message otherwise.
BOOL ReadWhole(const CString& text, long long low, long long high, long long* out) {
  if (!ParseWhole(text, out)) {
    AfxMessageBox(IDS_PARSE_INT, MB_ICONEXCLAMATION);
    return FALSE;
  }
  // *out already holds the parsed number when this refuses, so a caller may use it only after
  // TRUE.
  if (*out < low || *out > high) return RefuseRange(low, high);
  return TRUE;
}

}  // namespace

CString FieldTextForControl(COTableDef* table, COField* field, int row) {
  const CString& name = field->GetName();
  const FieldType type = field->GetType();
  CString text;
  if (IsTextFieldType(type)) {
    table->FormatCellText(name, row, &text);
    return text;
  }
  // An empty number cell gives an empty text, not "0".
  if (!IsNumberFieldType(type) || field->IsCellEmpty(row)) return text;
  switch (type) {
    case kFieldLogical:
    case kFieldInteger: {
      short v = 0;
      table->GetCellShort(name, row, &v, 0);
      text.Format("%d", v);
      break;
    }
    case kFieldByte: {
      BYTE v = 0;
      table->GetCellByte(name, row, &v, 0);
      text.Format("%u", static_cast<unsigned>(v));
      break;
    }
    case kFieldLong: {
      LONG v = 0;
      table->GetCellLong(name, row, &v, 0);
      text.Format("%ld", static_cast<long>(v));
      break;
    }
    case kFieldDouble: {
      double v = 0;
      table->GetCellDouble(name, row, &v, 0);
      // 15 digits hide the binary remainder: 0.1 shows as 0.1, where 17 digits would show
      // 0.10000000000000001.
      text.Format("%.15g", v);
      break;
    }
    case kFieldFloat: {
      float v = 0;
      table->GetCellFloat(name, row, &v, 0);
      // Widened to double, a float 0.1 is 0.100000001490116; six digits bring it back to 0.1.
      text.Format("%.6g", static_cast<double>(v));
      break;
    }
    default:
      break;
  }
  return text;
}

BOOL StoreControlText(COTableDef* table, COField* field, int row, const CString& text) {
  const CString& name = field->GetName();
  const FieldType type = field->GetType();
  // Tested ahead of the text types, so an internal file is never written here, whatever
  // IsTextFieldType answers for it.
  if (type == kFieldInternalFile) return TRUE;
  if (IsTextFieldType(type)) {
    table->SetCellText(name, row, text, TRUE);
    return TRUE;
  }
  if (!IsNumberFieldType(type)) return TRUE;
  // The trimmed copy only decides whether the text is empty, so "  " clears the cell. The parsers
  // get the original text and skip blanks themselves.
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) {
    table->ClearCell(name, row, TRUE);
    return TRUE;
  }
  long long whole = 0;
  switch (type) {
    case kFieldLogical:
    case kFieldInteger:
      // The cell holds 16 bits: a larger number would be stored cut off.
      if (!ReadWhole(text, SHRT_MIN, SHRT_MAX, &whole)) return FALSE;
      table->SetCellShort(name, row, static_cast<short>(whole), TRUE);
      return TRUE;
    case kFieldByte:
      // Checked on the wide value before the cast, which would turn 256 into 0.
      if (!ReadWhole(text, 0, 255, &whole)) return FALSE;
      table->SetCellByte(name, row, static_cast<BYTE>(whole), TRUE);
      return TRUE;
    case kFieldLong:
      // 2147483648 still parses in 64 bits, so it gets the range message with both limits and not
      // the one for text that is no number.
      if (!ReadWhole(text, INT_MIN, INT_MAX, &whole)) return FALSE;
      table->SetCellLong(name, row, static_cast<LONG>(whole), TRUE);
      return TRUE;
    default: {
      double v = 0;
      if (!ParseReal(text, &v)) {
        AfxMessageBox(IDS_PARSE_REAL, MB_ICONEXCLAMATION);
        return FALSE;
      }
      if (type == kFieldFloat)
        table->SetCellFloat(name, row, static_cast<float>(v), TRUE);
      else
        table->SetCellDouble(name, row, v, TRUE);
      return TRUE;
    }
  }
}

BOOL CheckValidationFormula(COTableDef* table, COField* field, int row, const FieldValue& old, UINT messageId) {
  const CString& rule = field->m_validationFormula;
  // The rule is tested on the row, not on a passed value, so the new value must already be in the
  // cell.
  if (field->ValidationHolds(row)) return TRUE;
  FieldValue back = old;
  // Restored before the message box opens: the box runs a message loop, and whatever is redrawn
  // meanwhile reads the cell.
  table->SetCellValue(field->GetName(), row, &back, TRUE);
  AfxMessageBox(field->m_spareText.IsEmpty() ? FormatResString(messageId, rule) : field->m_spareText);
  return FALSE;
}

BOOL IsTextInOtherRow(COField* field, int row, const CString& text) {
  const int count = field->GetValueCount();
  for (int r = 0; r < count; ++r) {
    // The row's own cell is skipped, or saving an unchanged value would count as its own
    // duplicate.
    if (r != row && field->GetCellText(r, 0) == text) return TRUE;
  }
  return FALSE;
}

BOOL CheckRequiredAndUnique(COTableDef* /*table*/, COField* field, int row, const CString& text) {
  // Empty text is settled here, so several rows may be empty even where duplicates are not
  // allowed.
  if (text.IsEmpty()) {
    if (!field->m_required) return TRUE;
    AfxMessageBox(FormatResString(IDS_REQUIRED, field->GetName()));
    return FALSE;
  }
  if (!field->m_duplicatesAllowed && IsTextInOtherRow(field, row, text)) {
    AfxMessageBox(IDS_DUPLICATE);
    return FALSE;
  }
  return TRUE;
}
