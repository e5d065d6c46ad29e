// Equality of two values, as the table operations, searches and uniqueness checks use
// it, and a key that hashes equal values alike.

#include <bit>
#include <cmath>
#include <cstring>

#include "model/field_value.h"

namespace {

// Appends the raw bytes at the fixed width of the type, so numbers need no separator.
template <class T>
void AppendBytes(std::string& key, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  key.append(bytes, sizeof(T));
}

}  // namespace

BOOL FieldValue::IsEqual(const FieldValue& other) const {
  // Flags agree when both are zero or both non-zero, so 1 matches 2. Two null values still have
  // their members compared.
  if (m_type != other.m_type || (m_null != 0) != (other.m_null != 0)) return FALSE;
  switch (m_type) {
    case kFieldLogical: return m_logical == other.m_logical;
    case kFieldByte: return m_byte == other.m_byte;
    case kFieldInteger: return m_integer == other.m_integer;
    case kFieldLong: return m_long == other.m_long;
    case kFieldDouble: return m_double == other.m_double;
    case kFieldFloat: return m_float == other.m_float;
    case kFieldDateTime: return m_dateSerial == other.m_dateSerial;
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture:
    case kFieldInternalFile: return m_text == other.m_text;
    case kFieldBinary:
    case kFieldSubTable: return TRUE;  // pictures and sub-tables are never compared
    default: return FALSE;
  }
}

// Joins the type, one null byte and the member IsEqual compares, so a change to either switch
// needs its match in the other. The leading type keeps an integer 5 and a long 5 apart.
bool EqualityKey(const FieldValue& value, std::string& key) {
  key.clear();
  AppendBytes(key, value.m_type);
  key += value.m_null ? '\1' : '\0';
  auto appendDouble = [&key](double d) {
    if (std::isnan(d)) return false;     // NaN equals nothing
    AppendBytes(key, d == 0 ? 0.0 : d);  // 0 and -0 are equal
    return true;
  };
  switch (value.m_type) {
    case kFieldLogical: AppendBytes(key, value.m_logical); return true;
    case kFieldByte: AppendBytes(key, value.m_byte); return true;
    case kFieldInteger: AppendBytes(key, value.m_integer); return true;
    case kFieldLong: AppendBytes(key, value.m_long); return true;
    case kFieldDouble: return appendDouble(value.m_double);
    // Widening to double is exact, so different floats keep different keys.
    case kFieldFloat: return appendDouble(value.m_float);
    case kFieldDateTime: return appendDouble(value.m_dateSerial);
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture:
    // The text follows a prefix of fixed size and ends the key, so it needs no length: "ab" gives
    // 2 + 1 + 2 = 5 bytes.
    case kFieldInternalFile: key += value.m_text.str(); return true;
    case kFieldBinary:
    case kFieldSubTable: return true;
    // The key already holds type and flag here; only the result tells that it is unusable.
    default: return false;
  }
}
