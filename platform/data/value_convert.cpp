/*
 * Translates between stored values and variants, steered by the ADO type of the column, and
 * between OLE date serials and ISO text. Reading goes through VariantFromValue, which falls back
 * to the value's own kind when it does not fit the column. Writing goes through ValueFromVariant,
 * which is stricter and returns nothing for a variant the column cannot take. Both use the date
 * functions, which meet in DateParts: serial to parts to text, and text to parts to serial. The
 * functions keep no state between calls.
 */
#include "platform/data/value_convert.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tvdb {
namespace {

// Reads at most `digits` decimal digits from position i and leaves i on the first character not
// taken. It fails only when there is no digit, so fewer digits are accepted: "3" is a valid month.
// With a limit of 4, "20245" gives 2024 and leaves the 5 for the caller's separator check to
// refuse.
bool ParseInt(std::string_view s, std::size_t& i, int digits, int& out) {
  out = 0;
  int n = 0;
  while (i < s.size() && n < digits && s[i] >= '0' && s[i] <= '9') {
    out = out * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  return n > 0;
}

// Reads H:MM with optional seconds and fraction, one or two digits a field. It leaves i behind the
// last character used and does not look at what follows; the caller must check that the text ends
// there.
bool ParseTime(std::string_view s, std::size_t& i, DateParts& p) {
  if (!ParseInt(s, i, 2, p.hour) || i >= s.size() || s[i] != ':') return false;
  ++i;
  if (!ParseInt(s, i, 2, p.minute)) return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ParseInt(s, i, 2, p.second)) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      // The first three digits count and further ones are skipped without rounding, so ".123456"
      // gives 123 ms. A shorter fraction is scaled up below: ".5" reads as 5 and becomes 500.
      int frac = 0, n = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (n < 3) frac = frac * 10 + (s[i] - '0');
        ++n;
        ++i;
      }
      for (int k = n; k < 3; ++k) frac *= 10;
      p.millisecond = frac;
    }
  }
  // Upper bounds are enough, since ParseInt takes no sign and cannot give a negative number.
  return p.hour < 24 && p.minute < 60 && p.second < 60;
}

bool FitsLong(LONGLONG v) {
  return v >= std::numeric_limits<LONG>::min() && v <= std::numeric_limits<LONG>::max();
}

// Widens to a decimal when 32 bits are too few: 3000000000 becomes a VT_DECIMAL instead of a
// wrapped negative long.
CVariant IntegerVariant(LONGLONG v) {
  return FitsLong(v) ? CVariant::FromLong(static_cast<LONG>(v)) : CVariant::FromDecimal(DecimalFromInt64(v));
}

// Gives nothing for blobs, nulls and text that strtod does not read to its end. Leading blanks
// pass because strtod skips them, but a trailing blank stops it early, so " 42" is 42 and "42 " is
// no number.
std::optional<double> NumberOf(Value::Kind kind, LONGLONG i, double r, std::string_view bytes) {
  switch (kind) {
    case Value::integer: return static_cast<double>(i);
    case Value::real: return r;
    case Value::text: {
      // The view need not end in a zero byte, which strtod relies on, hence the copy.
      std::string s(bytes);
      char* end = nullptr;
      double v = std::strtod(s.c_str(), &end);
      if (s.empty() || *end != '\0') return std::nullopt;
      return v;
    }
    default: return std::nullopt;
  }
}

std::optional<LONGLONG> IntegerOf(const CVariant& v) {
  switch (v.vt()) {
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_UI4:
    case VT_INT:
      // VT_UI4 has its own getter because its upper half, such as 4000000000, lies beyond LONG.
      return v.vt() == VT_UI4 ? static_cast<LONGLONG>(v.GetULong()) : static_cast<LONGLONG>(v.GetLong());
    case VT_BOOL: return v.GetBool() ? 1 : 0;
    default: {
      double d;
      if (v.vt() == VT_BYTES || !v.ToDouble(d) || !std::isfinite(d)) return std::nullopt;
      // The limit stays just under 2 to the power 63 (about 9.223e18), because casting a double
      // beyond the range of LONGLONG is undefined.
      if (d != std::trunc(d) || std::fabs(d) > 9.2e18) return std::nullopt;
      return static_cast<LONGLONG>(d);
    }
  }
}

}  // namespace

bool SerialToParts(double serial, DateParts& p) {
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(serial >= COleDateTime::kMinDate && serial <= COleDateTime::kMaxDate + 1)) return false;
  // Days toward zero; the time of day counts forward from midnight also before 1899-12-30.
  double dayPart = std::trunc(serial);
  // The absolute value makes the time run forward on negative days: -1.25 splits into day -1 and
  // 0.25, which is 21600000 ms, so it reads as 1899-12-29 06:00. Rounding to whole milliseconds
  // absorbs the binary error of the fraction.
  long long ms = std::llround(std::fabs(serial - dayPart) * 86400000.0);
  LONG days = static_cast<LONG>(dayPart);
  if (ms >= 86400000LL) {  // rounding reached the next midnight
    ms -= 86400000LL;
    days += serial < 0 ? -1 : 1;
  }
  CivilFromDays(days, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.millisecond = static_cast<int>(ms % 1000);
  return true;
}

// Does not check the parts; IsoTextToSerial does that before it calls. On days before 1899-12-30
// the time is subtracted, to match SerialToParts: 1899-12-29 06:00 is -1 - 0.25 = -1.25.
double PartsToSerial(const DateParts& p) {
  double days = DaysFromCivil(p.year, p.month, p.day);
  double time = (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.millisecond) / 86400000.0;
  return days >= 0 ? days + time : days - time;
}

// An empty result means that the serial lies outside the calendar.
std::string SerialToIsoText(double serial) {
  DateParts p;
  if (!SerialToParts(serial, p)) return std::string();
  // Written digit by digit: a table of dates is written a cell at a time.
  std::string out("0000-00-00 00:00:00.000");
  // Fills a field from its last digit to its first, so short numbers keep leading zeros: month 3
  // in two digits becomes "03".
  const auto put = [&out](std::size_t at, int value, int digits) {
    for (int d = digits - 1; d >= 0; --d, value /= 10)
      out[at + static_cast<std::size_t>(d)] = static_cast<char>('0' + value % 10);
  };
  put(0, p.year, 4);
  put(5, p.month, 2);
  put(8, p.day, 2);
  put(11, p.hour, 2);
  put(14, p.minute, 2);
  put(17, p.second, 2);
  // 19 is the length of the text up to the seconds, so this cuts off the ".000" of the template.
  if (p.millisecond == 0) {
    out.resize(19);
  } else {
    put(20, p.millisecond, 3);
  }
  return out;
}

// Accepts a date, a date with a time, or a time alone, and gives nothing when any character is
// left over. Blanks at both ends are ignored.
std::optional<double> IsoTextToSerial(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  DateParts p;
  std::size_t i = 0;
  // A colon without a date separator means a time alone. The parts then keep their default date,
  // 1899-12-30, which is day 0, so "06:00" gives 0.25.
  if (text.size() >= 3 && text.find(':') != std::string_view::npos &&
      text.find('-') == std::string_view::npos && text.find('/') == std::string_view::npos) {
    if (!ParseTime(text, i, p) || i != text.size()) return std::nullopt;
    return PartsToSerial(p);
  }
  if (!ParseInt(text, i, 4, p.year) || i >= text.size() || (text[i] != '-' && text[i] != '/'))
    return std::nullopt;
  // The second separator must equal the first: "2024/03/05" is read and "2024-03/05" is refused.
  char sep = text[i++];
  if (!ParseInt(text, i, 2, p.month) || i >= text.size() || text[i] != sep) return std::nullopt;
  ++i;
  if (!ParseInt(text, i, 2, p.day)) return std::nullopt;
  // Without a time part the defaults stay at zero, which is midnight.
  if (i < text.size()) {
    if (text[i] != ' ' && text[i] != 'T') return std::nullopt;
    ++i;
    if (!ParseTime(text, i, p)) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // The month is checked before DaysInMonth is called with it. The four-digit limit on the year
  // already holds the upper end at 9999.
  if (p.year < 100 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > DaysInMonth(p.year, p.month)) {
    return std::nullopt;
  }
  return PartsToSerial(p);
}

int AdoTypeOfValue(Value::Kind kind) {
  switch (kind) {
    case Value::integer: return adInteger;
    case Value::real: return adDouble;
    case Value::blob: return adLongVarBinary;
    default: return adVarWChar;
  }
}

// Tries the column's type first. A case that cannot represent the value breaks out of the switch,
// and the second switch then returns it by its own kind, so a misfit is neither lost nor clipped.
CVariant VariantFromValue(int adoType, Value::Kind kind, LONGLONG i, double r, std::string_view bytes) {
  if (kind == Value::null) return CVariant::Null();
  if (adoType == adEmpty) adoType = AdoTypeOfValue(kind);
  switch (adoType) {
    case adBoolean:
      if (kind == Value::integer) return CVariant::FromBool(i != 0);
      if (kind == Value::real) return CVariant::FromBool(r != 0);
      if (kind == Value::text) {
        // Only these spellings count as booleans; a text such as "yes" comes back as text.
        if (bytes == "1" || bytes == "t" || bytes == "true" || bytes == "TRUE" || bytes == "True" ||
            bytes == "-1") {
          return CVariant::FromBool(true);
        }
        if (bytes == "0" || bytes == "f" || bytes == "false" || bytes == "FALSE" || bytes == "False") {
          return CVariant::FromBool(false);
        }
      }
      break;
    case adSmallInt:
      // 40000 in a small integer column fails this test and comes back as a VT_I4 from the
      // fallback.
      if (kind == Value::integer && i >= -32768 && i <= 32767)
        return CVariant::FromShort(static_cast<short>(i));
      break;
    case adTinyInt:
    case adUnsignedTinyInt:
      if (kind == Value::integer && i >= 0 && i <= 255) return CVariant::FromByte(static_cast<BYTE>(i));
      break;
    case adInteger:
    case adUnsignedSmallInt:
      if (kind == Value::integer) return IntegerVariant(i);
      break;
    case adUnsignedInt:
      if (kind == Value::integer && i >= 0 && i <= 0xFFFFFFFFLL)
        return CVariant::FromULong(static_cast<ULONG>(i));
      break;
    case adBigInt:
    case adUnsignedBigInt:
      // Small numbers become decimals here too, so the variant type of whole numbers in such a
      // column does not change from row to row.
      if (kind == Value::integer) return CVariant::FromDecimal(DecimalFromInt64(i));
      break;
    case adSingle:
      if (auto v = NumberOf(kind, i, r, bytes)) return CVariant::FromFloat(static_cast<float>(*v));
      break;
    case adDouble:
      if (auto v = NumberOf(kind, i, r, bytes)) return CVariant::FromDouble(*v);
      break;
    case adCurrency:
    case adDecimal:
    case adNumeric:
      if (kind == Value::integer) return CVariant::FromDecimal(DecimalFromInt64(i));
      if (kind == Value::text) {
        if (auto d = DecimalFromText(bytes)) return CVariant::FromDecimal(*d);
      }
      // Reached by reals and by text that DecimalFromText refuses. "1e5" is read by strtod as
      // 100000, printed without an exponent and so still becomes a decimal.
      if (auto v = NumberOf(kind, i, r, bytes)) {
        char buf[64];
        // Fifteen significant digits hide binary noise, so 0.1 prints as "0.1". A large number
        // such as 1e20 prints with an exponent, which DecimalFromText refuses, and stays a double.
        std::snprintf(buf, sizeof buf, "%.15g", *v);
        if (auto d = DecimalFromText(buf)) return CVariant::FromDecimal(*d);
        return CVariant::FromDouble(*v);
      }
      break;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp:
      // A number in a date column is taken as an OLE serial: 45356 is 2024-03-05.
      if (kind == Value::integer) return CVariant::FromDate(static_cast<double>(i));
      if (kind == Value::real) return CVariant::FromDate(r);
      if (kind == Value::text) {
        if (auto serial = IsoTextToSerial(bytes)) return CVariant::FromDate(*serial);
      }
      break;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
      if (kind == Value::blob || kind == Value::text) {
        return CVariant::FromBytes(std::vector<BYTE>(bytes.begin(), bytes.end()));
      }
      break;
    default:  // text types
      if (kind == Value::text) return CVariant::FromUtf8(std::string(bytes));
      break;
  }
  // A value that does not fit its column's type (SQLite stores what it is given): as it is.
  switch (kind) {
    case Value::integer: return IntegerVariant(i);
    case Value::real: return CVariant::FromDouble(r);
    case Value::blob: return CVariant::FromBytes(std::vector<BYTE>(bytes.begin(), bytes.end()));
    default: return CVariant::FromUtf8(std::string(bytes));
  }
}

// An empty optional means the variant is refused, whereas Value::Null() is a valid null to store.
// Nulls are settled first, so the branches below need not consider them.
std::optional<Value> ValueFromVariant(const CVariant& v, int adoType, Dialect::Kind dialect) {
  if (v.IsEmptyOrNull()) return Value::Null();
  bool sqliteEngine = dialect == Dialect::sqlite;
  if (IsAdoDateType(adoType)) {
    double serial;
    // Text must be a date in ISO form and is not read as a serial, so "45356" is refused although
    // the number 45356 is accepted.
    if (v.vt() == VT_BSTR) {
      std::optional<double> parsed = IsoTextToSerial(v.GetUtf8());
      if (!parsed) return std::nullopt;
      serial = *parsed;
    } else if (v.vt() == VT_BYTES || v.vt() == VT_BOOL || !v.ToDouble(serial)) {
      return std::nullopt;
    }
    if (sqliteEngine) {
      // Text input is normalised on its way through the serial: "2024/3/5" is stored as
      // "2024-03-05 00:00:00". A serial outside the calendar gives an empty text and is refused.
      std::string iso = SerialToIsoText(serial);
      if (iso.empty()) return std::nullopt;
      return Value::Text(iso);
    }
    return Value::Real(serial);
  }
  if (adoType == adBoolean) {
    if (v.vt() == VT_BSTR) {
      const std::string& s = v.GetUtf8();
      if (s == "1" || s == "-1" || s == "true" || s == "TRUE" || s == "True") return Value::Int(1);
      if (s == "0" || s == "false" || s == "FALSE" || s == "False") return Value::Int(0);
      return std::nullopt;
    }
    double d;
    if (v.vt() == VT_BYTES || !v.ToDouble(d)) return std::nullopt;
    return Value::Int(d != 0 ? 1 : 0);
  }
  if (IsAdoIntegerType(adoType)) {
    std::optional<LONGLONG> n = IntegerOf(v);
    if (!n) return std::nullopt;
    return Value::Int(*n);
  }
  if (adoType == adSingle || adoType == adDouble) {
    double d;
    if (v.vt() == VT_BYTES || !v.ToDouble(d)) return std::nullopt;
    return Value::Real(d);
  }
  if (adoType == adNumeric || adoType == adDecimal || adoType == adCurrency) {
    // Passed as text to keep digits that a double would lose.
    if (v.vt() == VT_DECIMAL) return Value::Text(DecimalToText(v.GetDecimal()));
    if (v.vt() == VT_BSTR) {
      // Parsed just as a check; the caller's own text is stored, with its trailing zeros.
      if (!DecimalFromText(v.GetUtf8())) return std::nullopt;
      return Value::Text(v.GetUtf8());
    }
    // Whole numbers go as integers, and those with a fraction, such as 2.5, fall through to a
    // real.
    if (std::optional<LONGLONG> n = IntegerOf(v)) return Value::Int(*n);
    double d;
    if (v.vt() == VT_BYTES || !v.ToDouble(d)) return std::nullopt;
    return Value::Real(d);
  }
  if (IsAdoBinaryType(adoType)) {
    if (v.vt() == VT_BYTES) return Value::Blob(std::string(v.GetBytes().begin(), v.GetBytes().end()));
    if (v.vt() == VT_BSTR) return Value::Blob(v.GetUtf8());
    return std::nullopt;
  }
  if (IsAdoTextType(adoType)) {
    if (v.vt() == VT_BSTR) return Value::Text(v.GetUtf8());
    if (v.vt() == VT_BYTES) return std::nullopt;
    // Handled before ToText, which refuses booleans.
    if (v.vt() == VT_BOOL) return Value::Text(v.GetBool() ? "1" : "0");
    CString text;
    // SerialToIsoText keeps milliseconds, which the default format of ToText leaves out.
    if (v.vt() == VT_DATE) return Value::Text(SerialToIsoText(v.GetDate()));
    if (!v.ToText(text)) return std::nullopt;
    return Value::Text(text.ToUtf8());
  }
  // A column without a type: the variant as it is.
  switch (v.vt()) {
    case VT_BSTR: return Value::Text(v.GetUtf8());
    case VT_BYTES: return Value::Blob(std::string(v.GetBytes().begin(), v.GetBytes().end()));
    case VT_R4:
    case VT_R8: return Value::Real(v.GetDouble());
    case VT_DATE: return sqliteEngine ? Value::Text(SerialToIsoText(v.GetDate())) : Value::Real(v.GetDate());
    case VT_DECIMAL: return Value::Text(DecimalToText(v.GetDecimal()));
    default: {
      // Integer variants and booleans arrive here, with true stored as 1.
      std::optional<LONGLONG> n = IntegerOf(v);
      if (!n) return std::nullopt;
      return Value::Int(*n);
    }
  }
}

}  // namespace tvdb
