#pragma once
// CVariant: one field value as the data-access classes hand it over, typed by the
// platform's variant type codes (VT_EMPTY 0 ... VT_INT 22, byte arrays VT_ARRAY|VT_UI1).
//
// Text is held as UTF-8, the database's encoding; FromText and ToText convert from and
// to code page 936 at this boundary. Dates are OLE automation serial numbers.
// DECIMAL is the platform's 96-bit scaled integer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/date_time.h"

enum VARENUM : WORD {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_DECIMAL = 14,
  VT_UI1 = 17,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_ARRAY = 0x2000,
};
constexpr WORD VT_BYTES = VT_ARRAY | VT_UI1;  // a one-dimensional array of bytes

constexpr BYTE DECIMAL_NEG = 0x80;
constexpr int kDecimalMaxScale = 28;

struct DECIMAL {
  BYTE scale = 0;  // digits after the point, 0 to 28
  BYTE sign = 0;   // DECIMAL_NEG for a negative number
  ULONG Hi32 = 0;  // the 96-bit magnitude: Hi32 above Lo64
  ULONGLONG Lo64 = 0;
};

// "[-+]digits[.digits]" (blanks around allowed) as an exact DECIMAL; nothing when the
// text is no such number or needs more than 96 bits or 28 decimals.
std::optional<DECIMAL> DecimalFromText(std::string_view text);
// Exact decimal digits, with a "-" and a "." as needed ("-12.50" keeps its scale).
std::string DecimalToText(const DECIMAL& value);
DECIMAL DecimalFromInt64(LONGLONG value);
// The whole 96-bit magnitude divided by 10 to the power of the scale.
double DecimalToDouble(const DECIMAL& value);

// A double as FormatNumber with decimals -1 shows it: "%f", then trailing zeros and a
// trailing point removed (2.5 -> "2.5", 3.0 -> "3", 1.23456789 -> "1.234568").
CString FormatDoubleTrimmed(double value);

class CVariant {
 public:
  CVariant() = default;  // VT_EMPTY
  static CVariant Null();
  static CVariant FromShort(short value);
  static CVariant FromLong(LONG value);
  static CVariant FromFloat(float value);
  static CVariant FromDouble(double value);
  static CVariant FromDate(double serial);
  static CVariant FromBool(bool value);
  static CVariant FromDecimal(const DECIMAL& value);
  static CVariant FromByte(BYTE value);
  static CVariant FromULong(ULONG value);
  static CVariant FromInt(int value);
  // Code page 936 text, converted to UTF-8.
  static CVariant FromText(const CString& text);
  static CVariant FromUtf8(std::string utf8);
  static CVariant FromBytes(std::vector<BYTE> bytes);

  WORD vt() const { return m_vt; }
  bool IsEmptyOrNull() const { return m_vt == VT_EMPTY || m_vt == VT_NULL; }

  // The stored value of each type; meaningful only for that type.
  short GetShort() const { return static_cast<short>(m_int); }
  LONG GetLong() const { return static_cast<LONG>(m_int); }
  int GetInt() const { return static_cast<int>(m_int); }
  BYTE GetByte() const { return static_cast<BYTE>(m_int); }
  ULONG GetULong() const { return static_cast<ULONG>(m_int); }
  bool GetBool() const { return m_int != 0; }
  float GetFloat() const { return static_cast<float>(m_real); }
  double GetDouble() const { return m_real; }
  double GetDate() const { return m_real; }
  const DECIMAL& GetDecimal() const { return m_dec; }
  const std::string& GetUtf8() const { return m_text; }
  const std::vector<BYTE>& GetBytes() const { return m_bytes; }

  // Conversions by the record set's reading rules. Each returns TRUE when it stored a
  // value and FALSE, with `out` unchanged, for a type that gives none.
  // Empty and null give 0; numbers their value; a date its serial number; a boolean -1
  // or 0; a decimal its whole magnitude; a text that is a number that number.
  BOOL ToDouble(double& out) const;
  // As ToDouble, reals truncated toward zero; FALSE for a value outside 32 bits.
  BOOL ToLong(LONG& out) const;
  // Empty and null give an empty text; integers their digits; reals and decimals
  // FormatDoubleTrimmed; a date formatted with `dateFormat` (or "%Y-%m-%d %H:%M:%S" when
  // it is empty); a text converted to code page 936. Booleans, byte arrays: FALSE.
  BOOL ToText(CString& out, const CString& dateFormat = CString()) const;
  // Empty and null set the status to null (serial kept); a date is copied. Else FALSE.
  BOOL ToDate(COleDateTime& out) const;
  // Empty and null give false; a boolean its value. Else FALSE.
  BOOL ToBool(bool& out) const;

  friend bool operator==(const CVariant& a, const CVariant& b);

 private:
  static CVariant Real(WORD vt, double value);

  WORD m_vt = VT_EMPTY;
  LONGLONG m_int = 0;  // integers and booleans (0 or 1)
  double m_real = 0;   // reals and dates
  DECIMAL m_dec;
  std::string m_text;
  std::vector<BYTE> m_bytes;
};
