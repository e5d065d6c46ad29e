#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/base/string_table.h"

namespace {

// String-table texts of the Chinese numerals.
constexpr UINT kIdZeroWord = 33940;       // 零
constexpr UINT kIdMoneyWords = 33996;     // 元角分整
constexpr UINT kIdSmallDigits = 33997;    // ○一二三四五六七八九
constexpr UINT kIdSmallUnits = 33998;     // 十百千万亿兆
constexpr UINT kIdCapitalDigits = 33999;  // 零壹贰叁肆伍陆柒捌玖
constexpr UINT kIdCapitalUnits = 34000;   // 拾佰仟万亿兆
constexpr UINT kIdMinusWord = 59395;      // 负

// The two-byte character at position k of a string-table text of such characters.
CString CharAt(UINT id, int k) {
  const CString* text = StringTable::Find(id);
  if (!text) return CString();
  return text->Mid(2 * k, 2);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Half away from zero, in double precision so that values beyond the 32-bit range keep
// their magnitude (a money column of tens of millions rounds correctly).
double RoundHalfAway(double x) {
  double a = std::fabs(x);
  double t = std::trunc(a);
  if (a - t >= 0.5) t += 1;
  return std::copysign(t, x);
}

double PowerOfTen(int n) { return std::pow(10.0, n); }

// Replaces every occurrence of `from` by `to` until none is left.
void ReplaceAll(CString& text, const CString& from, const CString& to) {
  if (from.IsEmpty()) return;
  while (text.Replace(from.GetString(), to.GetString()) > 0) {
  }
}

// The unit that stands in front of the digit at position c (0 = units) for position
// c + 1 = pos: units[0..5] are ten, hundred, thousand, 10^4, 10^8, 10^12.
int UnitIndex(int pos) {
  if (pos == 4) return 3;
  if (pos == 8) return 4;
  if (pos == 12) return 5;
  return pos % 4 - 1;  // 1 -> ten, 2 -> hundred, 3 -> thousand
}

// |value| in millionths, rounded to nearest with ties to even as printf rounds the exact
// binary value to six decimals, for |value| below 1e13: the value's integer mantissa
// times a million, shifted by its binary exponent. False for any other value.
bool MagnitudeInMillionths(double value, std::uint64_t* out) {
  if (!(std::fabs(value) < 1e13)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = biased == 0 ? 1074 : 1075 - biased;  // value = mantissa / 2^shift, shift > 0 here
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 1000000u;
  std::uint64_t millionths = 0;
  if (shift < 128) {
    const unsigned __int128 one = 1;
    const unsigned __int128 rest = scaled & ((one << shift) - 1);
    const unsigned __int128 half = one << (shift - 1);
    millionths = static_cast<std::uint64_t>(scaled >> shift);
    if (rest > half || (rest == half && (millionths & 1) != 0)) ++millionths;
  }  // else below half a millionth: 0
  *out = millionths;
  return true;
}

// "%f" of `value` (six decimals) into `out`, for |value| below 1e13; false otherwise.
bool FixedSixDecimals(double value, char* out, std::size_t* length) {
  std::uint64_t millionths = 0;
  if (!MagnitudeInMillionths(value, &millionths)) return false;
  const bool negative = std::signbit(value);
  char digits[32];
  std::size_t count = 0;
  std::uint64_t whole = millionths / 1000000, part = millionths % 1000000;
  for (int k = 0; k < 6; ++k, part /= 10) digits[count++] = static_cast<char>('0' + part % 10);
  digits[count++] = '.';
  do {
    digits[count++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  std::size_t n = 0;
  if (negative) out[n++] = '-';
  while (count > 0) out[n++] = digits[--count];
  *length = n;
  return true;
}

}  // namespace

bool NumberInMillionths(double value, std::int64_t* millionths) {
  std::uint64_t magnitude = 0;
  if (!MagnitudeInMillionths(value, &magnitude)) return false;
  // A tiny negative number is written "0", not "-0".
  *millionths = value < 0 ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

CString FormatNumber(double value, int decimals) {
  if (decimals > 30) decimals = 30;
  CString text;
  if (decimals >= 0) {
    text.Format("%.*f", decimals, value);
    return text;
  }
  // Every stored number goes through here: the same text as "%f", without printf's cost,
  // trimmed as TrimTrailingZeros and TrimZeroDecimals trim it.
  char buffer[400];
  std::size_t length = 0;
  std::to_chars_result written{buffer, std::errc()};
  if (FixedSixDecimals(value, buffer, &length)) {
    written.ptr = buffer + length;
  } else {
    written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  }
  if (written.ec != std::errc()) {
    text.Format("%f", value);
    TrimTrailingZeros(text);
    TrimZeroDecimals(text);
    if (text == "-0") text = "0";
    return text;
  }
  const char* begin = buffer;
  const char* end = written.ptr;
  if (std::find(begin, end, '.') != end) {
    while (end > begin && end[-1] == '0') --end;
    if (end > begin && end[-1] == '.') --end;
  }
  while (end - begin >= 2 && begin[0] == '0' && begin[1] != '.') ++begin;
  // What is left holds no "." followed only by zeros, so TrimZeroDecimals keeps it.
  std::string_view trimmed(begin, static_cast<std::size_t>(end - begin));
  // A tiny negative number shown without decimals is zero, not "-0".
  if (trimmed == "-0") trimmed = "0";
  return CString(trimmed);
}

void InsertThousandsSeparators(CString& text) {
  if (text.IsEmpty() || text.Find(',') >= 0) return;
  // A "-" anywhere but first (also a second one after a leading sign) is no number.
  if (text.Find('-', 1) >= 0) return;
  int start = text[0] == '-' ? 1 : 0;
  int end = text.Find('.');
  if (end < 0) end = text.GetLength();
  for (int pos = end - 3; pos > start; pos -= 3) text.Insert(pos, ',');
}

void StripThousandsSeparators(CString& text) { text.Remove(','); }

void TrimTrailingZeros(CString& text) {
  if (text.Find('.') >= 0) {
    while (!text.IsEmpty()) {
      char last = text[text.GetLength() - 1];
      if (last == '0') {
        text.Delete(text.GetLength() - 1);
      } else {
        if (last == '.') text.Delete(text.GetLength() - 1);
        break;
      }
    }
  }
  while (text.GetLength() >= 2 && text[0] == '0' && text[1] != '.') text.Delete(0);
}

void TrimZeroDecimals(CString& text) {
  int p = text.Find('.');
  if (p <= 0) return;
  while (text.GetLength() > p) {
    char last = text[text.GetLength() - 1];
    if (last != '0' && last != '.') break;
    text.Delete(text.GetLength() - 1);
  }
}

BOOL IsNumberText(const CString& input) {
  CString text = input;
  text.Trim();
  if (text.IsEmpty()) return FALSE;
  int first = 0;
  if (text[0] == '-') {
    if (text.GetLength() == 1) return FALSE;
    first = 1;
  }
  int boundary = text.GetLength();  // end, ".", or the last "," passed
  bool seenPoint = false;
  for (int i = text.GetLength() - 1; i >= first; --i) {
    char c = text[i];
    if (IsDigit(c)) continue;
    if (c == '.') {
      if (seenPoint) return FALSE;
      seenPoint = true;
      boundary = i;
    } else if (c == ',') {
      if (boundary - i - 1 != 3) return FALSE;
      boundary = i;
    } else {
      return FALSE;
    }
  }
  return TRUE;
}

short TextToValue(const CString& input, double* out) {
  if (!IsNumberText(input)) return 0;
  CString text = input;
  text.Trim();
  text.Remove(',');
  double value = std::strtod(text.GetString(), nullptr);
  // Digits past the largest number a cell holds are no number it can take.
  if (!std::isfinite(value)) return 0;
  if (out) *out = value;
  int point = text.Find('.');
  if (point < 0) return value > 300000000.0 ? 2 : 1;
  return text.GetLength() - point - 1 >= 7 ? 4 : 3;
}

CString IntToText(int n) {
  CString text;
  text.Format("%d", n);
  return text;
}

int RoundToInt(double x) {
  if (std::isnan(x)) return 0;
  double r = RoundHalfAway(x);
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

double RoundDecimals(double x, int decimals) {
  if (decimals < 0) return x;
  if (decimals == 0) return RoundHalfAway(x);
  double s = PowerOfTen(decimals + 1);
  return RoundHalfAway(x * s) / s;
}

double RoundToDigits(double x, int digits) {
  if (digits == 0) return RoundHalfAway(x);
  if (digits > 0) {
    double s = PowerOfTen(digits);
    return RoundHalfAway(x * s) / s;
  }
  double t = PowerOfTen(-digits);
  double q = std::trunc(RoundHalfAway(x) / t);
  return q < 1 ? 0.0 : q * t;
}

int SignOf(double x) {
  if (x > 0) return 1;
  if (x < 0) return -1;
  return 0;
}

double Factorial(double n) {
  long long k = std::llabs(static_cast<long long>(RoundToInt(n)));
  double product = 1;
  for (long long i = 2; i <= k && !std::isinf(product); ++i) product *= static_cast<double>(i);
  return product;
}

double RandomBetween(double a, double b) {
  // The platform's generator: a linear congruence whose bits 16-30 are the result, never
  // seeded, so the sequence repeats from run to run as users of the original expect.
  static unsigned int state = 1;
  state = state * 214013u + 2531011u;
  int r = static_cast<int>((state >> 16) & 0x7FFF);
  return a + (static_cast<double>(r) / 32767.0) * (b - a);
}

CString ChineseDigit(char digit, BOOL small) {
  if (!IsDigit(digit)) return CString();
  return CharAt(small ? kIdSmallDigits : kIdCapitalDigits, digit - '0');
}

CString ChineseYearDigits(const CString& digits, BOOL small) {
  CString out;
  for (int i = 0; i < digits.GetLength(); ++i) {
    if (IsDigit(digits[i])) out += ChineseDigit(digits[i], small);
  }
  return out;
}

CString FormatChineseNumber(const CString& number, int style) {
  CString text = number;
  TrimTrailingZeros(text);
  StripThousandsSeparators(text);
  if (text.IsEmpty()) return LoadResString(kIdZeroWord);

  const bool money = style == 2;
  const bool capital = style == 0 || style == 2;
  const BOOL small = capital ? FALSE : TRUE;
  const UINT unitsId = capital ? kIdCapitalUnits : kIdSmallUnits;

  int point = text.Find('.');
  CString integer = point < 0 ? text : text.Left(point);
  CString fraction = point < 0 ? CString() : text.Mid(point + 1);
  if (integer.IsEmpty() || integer.GetLength() > 16) return CString();

  CString result;
  const int n = integer.GetLength();
  for (int c = 0; c < n; ++c) {
    result = ChineseDigit(integer[n - 1 - c], small) + result;
    if (c + 1 < n) result = CharAt(unitsId, UnitIndex(c + 1)) + result;
  }

  const CString zero = ChineseDigit('0', small);
  const CString ten = CharAt(unitsId, 0), hundred = CharAt(unitsId, 1), thousand = CharAt(unitsId, 2);
  const CString wan = CharAt(unitsId, 3), yi = CharAt(unitsId, 4), zhao = CharAt(unitsId, 5);
  ReplaceAll(result, zero + thousand, zero);
  ReplaceAll(result, zero + hundred, zero);
  ReplaceAll(result, zero + ten, zero);
  ReplaceAll(result, zero + zero + zero, zero);
  ReplaceAll(result, zero + zero, zero);
  ReplaceAll(result, zero + yi, yi);
  ReplaceAll(result, zero + zhao, zhao);
  ReplaceAll(result, zero + wan, wan);
  ReplaceAll(result, zhao + yi + wan, zhao);
  ReplaceAll(result, yi + wan, yi);
  if (result.GetLength() >= zero.GetLength() && result.Right(zero.GetLength()) == zero) {
    result = result.Left(result.GetLength() - zero.GetLength());
  }

  if (!money) {
    if (!fraction.IsEmpty()) {
      result += '.';
      for (int i = 0; i < fraction.GetLength(); ++i) result += ChineseDigit(fraction[i], small);
    }
    return result;
  }

  result += CharAt(kIdMoneyWords, 0);              // 元
  const CString exact = CharAt(kIdMoneyWords, 3);  // 整
  if (fraction.IsEmpty()) return result + exact;
  int counted = fraction.GetLength() >= 2 ? 2 : 1;
  if (fraction.GetLength() >= 2 && fraction[1] == '0') counted = 1;
  if (integer[n - 1] == '0' && fraction[0] != '0') result += zero;
  result += ChineseDigit(fraction[0], FALSE);
  if (fraction[0] != '0') result += CharAt(kIdMoneyWords, 1);  // 角
  if (counted == 1) return result + exact;
  result += ChineseDigit(fraction[1], FALSE);
  if (fraction[1] != '0') result += CharAt(kIdMoneyWords, 2);  // 分
  return result;
}

CString FormatChineseMoney(double value, int style) {
  CString text = FormatNumber(value, -1);
  if (style > 2) return text;
  CString prefix;
  if (!text.IsEmpty() && text[0] == '-') {
    text.Delete(0);
    prefix = LoadResString(kIdMinusWord);
  }
  return prefix + FormatChineseNumber(text, style);
}
