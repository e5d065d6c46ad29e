#include "model/field_value.h"

#include "model/number_text.h"
#include "platform/base/date_time.h"

bool IsTextFieldType(FieldType type) {
  return type == kFieldText || type == kFieldMemo || type == kFieldExternalFile || type == kFieldPicture ||
         type == kFieldInternalFile;
}

bool IsNumberFieldType(FieldType type) {
  return type == kFieldLogical || type == kFieldByte || type == kFieldInteger || type == kFieldLong ||
         type == kFieldDouble || type == kFieldFloat;
}

bool IsNumberKeyType(FieldType type) {
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 16:
    case 18:
    case 19:
    case 20:
    case 21:
    case kFieldDateTime: return true;
    default: return false;
  }
}

void FieldValue::Reset() {
  // Moved aside first, because the assignment below overwrites every member, the text included.
  CString text = std::move(m_text);
  *this = FieldValue();
  m_text = std::move(text);
}

double FieldValue::ToDouble() const {
  switch (m_type) {
    case kFieldLogical: return m_logical;
    case kFieldByte: return m_byte;
    case kFieldInteger: return m_integer;
    case kFieldLong: return m_long;
    case kFieldDouble: return m_double;
    case kFieldFloat: return m_float;
    case kFieldDateTime: return m_dateSerial;
    default: return 0;
  }
}

CString FieldValue::ToText() const {
  if (m_null) return CString();
  if (IsNumberFieldType(m_type)) return FormatNumber(ToDouble(), -1);
  if (IsTextFieldType(m_type)) return m_text;
  if (m_type == kFieldDateTime) {
    int year, month, day, hour, minute, second;
    if (!COleDateTime(m_dateSerial).GetParts(year, month, day, hour, minute, second)) return CString();
    return FormatString("%d-%d-%d %d:%d:%d", year, month, day, hour, minute, second);
  }
  return CString();
}

int MonthToQuarter(int month) {
  if (month < 1 || month > 12) return -1;
  // Counting months from 0 keeps March in its quarter: (3 - 1) / 3 + 1 = 1, while April gives 2.
  return (month - 1) / 3 + 1;
}
