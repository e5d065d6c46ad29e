/*
 * Implements the tagged variant and the 96-bit decimal arithmetic beneath it. A factory sets the
 * type tag and the one member that goes with it: m_int for integers and booleans, m_real for
 * floats and dates, or m_dec, m_text or m_bytes. The readers switch on that tag, and they return
 * FALSE with the output untouched when the type has no such reading. Decimals are computed as a
 * 128-bit magnitude and packed by Make, while numeric readings of text go through ParseNumber.
 */
#include "platform/data/variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

using U128 = unsigned __int128;
// 79228162514264337593543950335, the largest magnitude that fits in Hi32 and Lo64 together.
constexpr U128 kMax96 = (static_cast<U128>(1) << 96) - 1;

U128 Magnitude(const DECIMAL& d) { return (static_cast<U128>(d.Hi32) << 64) | d.Lo64; }

// Expects a magnitude of at most kMax96 and a scale that fits a byte, because the casts would cut
// off the rest. Zero never gets a sign, so "-0" and "0" give equal decimals.
DECIMAL Make(U128 magnitude, int scale, bool negative) {
  DECIMAL d;
  d.scale = static_cast<BYTE>(scale);
  d.sign = (negative && magnitude != 0) ? DECIMAL_NEG : 0;
  d.Hi32 = static_cast<ULONG>(magnitude >> 64);
  d.Lo64 = static_cast<ULONGLONG>(magnitude);
  return d;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole text that strtod reads completely; nothing for anything else.
std::optional<double> ParseNumber(std::string_view text) {
  std::string s(TrimBlanks(text));
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // Comparing the end with the full length refuses trailing characters such as the "a" in "12a".
  // NaN is refused although strtod can read it.
  if (end != s.c_str() + s.size() || std::isnan(v)) return std::nullopt;
  return v;
}

// Drops the fraction toward zero, which is why the open limits lie one beyond the LONG range:
// 2147483647.9 still gives 2147483647, and 2147483648 is refused. NaN fails both comparisons and
// is refused as well.
BOOL TruncateToLong(double v, LONG& out) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return FALSE;
  out = static_cast<LONG>(std::trunc(v));
  return TRUE;
}

}  // namespace

// Collects the digits into one integer and counts those after the point: "-1.25" becomes 125 with
// scale 2 and a sign. Exponents are refused, unlike in ParseNumber.
std::optional<DECIMAL> DecimalFromText(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  U128 mag = 0;
  int scale = 0;
  bool point = false;
  bool digits = false;
  for (char c : s) {
    // A second point skips this branch and is refused by the digit test below.
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    digits = true;
    mag = mag * 10 + static_cast<unsigned>(c - '0');
    // Checked after each digit, so the magnitude is below 2 to the power 96 before the next
    // multiplication and cannot overflow 128 bits.
    if (mag > kMax96) return std::nullopt;
    if (point) ++scale;
  }
  if (!digits) return std::nullopt;
  // Trailing zeros are given up only while the scale is too large; otherwise "1.50" keeps both
  // decimals.
  while (scale > kDecimalMaxScale && mag % 10 == 0) {
    mag /= 10;
    --scale;
  }
  if (scale > kDecimalMaxScale) return std::nullopt;
  return Make(mag, scale, negative);
}

std::string DecimalToText(const DECIMAL& value) {
  U128 mag = Magnitude(value);
  std::string digits;
  // Runs at least once, so that zero yields the digit "0".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(mag % 10)));
    mag /= 10;
  } while (mag != 0);
  int scale = value.scale;
  if (scale > 0) {
    // Pads until one digit stands before the point: magnitude 5 with scale 1 goes from "5" to "05"
    // and then to "0.5".
    if (static_cast<int>(digits.size()) <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
    digits.insert(digits.size() - scale, 1, '.');
  }
  if (value.sign & DECIMAL_NEG) digits.insert(0, 1, '-');
  return digits;
}

DECIMAL DecimalFromInt64(LONGLONG value) {
  bool negative = value < 0;
  // Adding 1 before the negation keeps INT64_MIN within 64 bits; the 1 is put back in 128 bits.
  U128 mag = negative ? static_cast<U128>(-(value + 1)) + 1 : static_cast<U128>(value);
  return Make(mag, 0, negative);
}

// Can lose digits, since a double holds fewer than 96 bits; DecimalToText is the exact way out.
double DecimalToDouble(const DECIMAL& value) {
  long double v = static_cast<long double>(Magnitude(value));
  for (int i = 0; i < value.scale; ++i) v /= 10;
  return static_cast<double>((value.sign & DECIMAL_NEG) ? -v : v);
}

CString FormatDoubleTrimmed(double value) {
  // Large enough for the biggest double, whose "%f" form has 309 digits before the point.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%f", value);
  std::string s(buf);
  std::size_t point = s.find('.');
  if (point != std::string::npos && point > 0) {
    // Trimming ends at the point, so 30000000000.000000 loses its decimals but keeps the zeros of
    // its whole part.
    while (s.size() > point && (s.back() == '0' || s.back() == '.')) {
      bool wasPoint = s.back() == '.';
      s.pop_back();
      if (wasPoint) break;
    }
  }
  if (s == "-0") s = "0";  // a negative number that rounds to zero has no sign
  return CString(s);
}

CVariant CVariant::Null() {
  CVariant v;
  v.m_vt = VT_NULL;
  return v;
}

// Every integer type is widened into the signed 64-bit m_int, where an unsigned 4000000000 stays
// positive. The type code alone remembers the original width.
#define TV_INT_FACTORY(Name, Type, Code)    \
  CVariant CVariant::Name(Type value) {     \
    CVariant v;                             \
    v.m_vt = Code;                          \
    v.m_int = static_cast<LONGLONG>(value); \
    return v;                               \
  }
TV_INT_FACTORY(FromShort, short, VT_I2)
TV_INT_FACTORY(FromLong, LONG, VT_I4)
TV_INT_FACTORY(FromByte, BYTE, VT_UI1)
TV_INT_FACTORY(FromULong, ULONG, VT_UI4)
TV_INT_FACTORY(FromInt, int, VT_INT)
#undef TV_INT_FACTORY

CVariant CVariant::FromBool(bool value) {
  CVariant v;
  v.m_vt = VT_BOOL;
  v.m_int = value ? 1 : 0;
  return v;
}

CVariant CVariant::FromFloat(float value) { return Real(VT_R4, value); }
CVariant CVariant::FromDouble(double value) { return Real(VT_R8, value); }
CVariant CVariant::FromDate(double serial) { return Real(VT_DATE, serial); }

CVariant CVariant::Real(WORD vt, double value) {
  CVariant v;
  v.m_vt = vt;
  v.m_real = value;
  return v;
}

CVariant CVariant::FromDecimal(const DECIMAL& value) {
  CVariant v;
  v.m_vt = VT_DECIMAL;
  v.m_dec = value;
  return v;
}

CVariant CVariant::FromText(const CString& text) { return FromUtf8(text.ToUtf8()); }

CVariant CVariant::FromUtf8(std::string utf8) {
  CVariant v;
  v.m_vt = VT_BSTR;
  v.m_text = std::move(utf8);
  return v;
}

CVariant CVariant::FromBytes(std::vector<BYTE> bytes) {
  CVariant v;
  v.m_vt = VT_BYTES;
  v.m_bytes = std::move(bytes);
  return v;
}

// Empty and null read as 0, and a date reads as its serial number. Byte arrays and text that is
// not a number give FALSE.
BOOL CVariant::ToDouble(double& out) const {
  switch (m_vt) {
    case VT_EMPTY:
    case VT_NULL: out = 0.0; return TRUE;
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_UI4:
    case VT_INT: out = static_cast<double>(m_int); return TRUE;
    case VT_BOOL: out = m_int ? -1.0 : 0.0; return TRUE;
    case VT_R4:
    case VT_R8:
    case VT_DATE: out = m_real; return TRUE;
    case VT_DECIMAL: out = DecimalToDouble(m_dec); return TRUE;
    case VT_BSTR: {
      std::optional<double> v = ParseNumber(m_text);
      if (!v) return FALSE;
      out = *v;
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL CVariant::ToLong(LONG& out) const {
  switch (m_vt) {
    case VT_EMPTY:
    case VT_NULL: out = 0; return TRUE;
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_INT: out = static_cast<LONG>(m_int); return TRUE;
    case VT_UI4:
      // The upper half of the unsigned range has no LONG, so 4000000000 is refused instead of
      // turning negative.
      if (m_int > std::numeric_limits<LONG>::max()) return FALSE;
      out = static_cast<LONG>(m_int);
      return TRUE;
    case VT_BOOL: out = m_int ? -1 : 0; return TRUE;
    case VT_R4:
    case VT_R8:
    case VT_DATE: return TruncateToLong(m_real, out);
    // The range check applies to the whole value: 12345678901.5 is refused, while -12.50 gives
    // -12.
    case VT_DECIMAL: return TruncateToLong(DecimalToDouble(m_dec), out);
    case VT_BSTR: {
      std::optional<double> v = ParseNumber(m_text);
      return v ? TruncateToLong(*v, out) : FALSE;
    }
    default: return FALSE;
  }
}

// The format applies to dates alone, and an empty one selects the ISO form to the second. Booleans
// and byte arrays have no text and give FALSE.
BOOL CVariant::ToText(CString& out, const CString& dateFormat) const {
  switch (m_vt) {
    case VT_EMPTY:
    case VT_NULL: out.Empty(); return TRUE;
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_UI4:
    case VT_INT: out = CString(std::to_string(m_int)); return TRUE;
    case VT_R4:
    case VT_R8: out = FormatDoubleTrimmed(m_real); return TRUE;
    // Goes through a double and so shows at most six decimals, without trailing zeros: -12.50
    // reads "-12.5".
    case VT_DECIMAL: out = FormatDoubleTrimmed(DecimalToDouble(m_dec)); return TRUE;
    case VT_DATE:
      out = COleDateTime(m_real).Format(dateFormat.IsEmpty() ? "%Y-%m-%d %H:%M:%S" : dateFormat.GetString());
      return TRUE;
    case VT_BSTR: out = CString::FromUtf8(m_text); return TRUE;
    default: return FALSE;
  }
}

BOOL CVariant::ToDate(COleDateTime& out) const {
  if (IsEmptyOrNull()) {
    // Sets the status alone, so the caller's earlier serial number stays in the object.
    out.SetStatus(COleDateTime::null);
    return TRUE;
  }
  // Nothing is converted here: a text that looks like a date and a plain number are both refused.
  if (m_vt != VT_DATE) return FALSE;
  out = COleDateTime(m_real);  // valid, unless the serial lies outside the calendar
  return TRUE;
}

BOOL CVariant::ToBool(bool& out) const {
  if (IsEmptyOrNull()) {
    out = false;
    return TRUE;
  }
  if (m_vt != VT_BOOL) return FALSE;
  out = m_int != 0;
  return TRUE;
}

// Compares type and content without conversion, so a short 1 and a long 1 differ. Two nulls are
// equal, unlike in SQL.
bool operator==(const CVariant& a, const CVariant& b) {
  if (a.m_vt != b.m_vt) return false;
  switch (a.m_vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_R4:
    case VT_R8:
    case VT_DATE: return a.m_real == b.m_real;
    case VT_DECIMAL:
      // Compares the representation and not the number: 1.5 and 1.50 have different scales and are
      // unequal.
      return a.m_dec.scale == b.m_dec.scale && a.m_dec.sign == b.m_dec.sign && a.m_dec.Hi32 == b.m_dec.Hi32 &&
             a.m_dec.Lo64 == b.m_dec.Lo64;
    case VT_BSTR: return a.m_text == b.m_text;
    case VT_BYTES: return a.m_bytes == b.m_bytes;
    default: return a.m_int == b.m_int;
  }
}
