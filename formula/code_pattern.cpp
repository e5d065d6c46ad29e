/*
 * Splits a printf pattern into literal prefix, one numeric conversion and literal suffix, and
 * formats a number with that conversion alone. The parser scans left to right, adding literal text
 * to the prefix until it meets the conversion and to the suffix afterwards. FormatCodeNumber hands
 * the conversion straight to Format, so its CodePattern must come from a successful
 * ParseCodePattern.
 */
#include "formula/code_pattern.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Passes at most two digits; false when a third follows.
bool SkipNumber(const CString& text, int& i) {
  int digits = 0;
  while (i < text.GetLength() && IsDigit(text[i])) {
    ++i;
    if (++digits > 2) return false;
  }
  return true;
}

}  // namespace

bool ParseCodePattern(const CString& pattern, CodePattern* out) {
  CodePattern parsed;
  bool found = false;
  CString* text = &parsed.prefix;
  const int length = pattern.GetLength();
  for (int i = 0; i < length;) {
    const char c = pattern[i];
    if (c != '%') {
      *text += c;
      ++i;
      continue;
    }
    if (i + 1 < length && pattern[i + 1] == '%') {
      *text += '%';
      i += 2;
      continue;
    }
    if (found) return false;  // a second conversion would read a number never passed
    const int start = i++;
    while (i < length && std::strchr("-+ #0", pattern[i]) && pattern[i] != '\0') ++i;
    if (!SkipNumber(pattern, i)) return false;
    if (i < length && pattern[i] == '.') {
      ++i;
      if (!SkipNumber(pattern, i)) return false;
    }
    // Taken before a written "l" is skipped, so the length always fits the argument passed:
    // "%5.2lf" becomes "%5.2f" and "%05d" becomes "%05lld".
    CString flags = pattern.Mid(start, i - start);
    if (i < length && pattern[i] == 'l') ++i;
    if (i >= length) return false;
    const char conversion = pattern[i++];
    // strchr also finds the terminating zero, so a zero byte in the pattern has to be excluded
    // separately.
    if (std::strchr("fFeEgG", conversion) && conversion != '\0') {
      parsed.conversion = flags + conversion;
    } else if (conversion == 'd' || conversion == 'i') {
      parsed.conversion = flags + "lld";
      parsed.integer = true;
    } else {
      return false;
    }
    found = true;
    text = &parsed.suffix;
  }
  if (!found) return false;
  if (out) *out = parsed;
  return true;
}

CString FormatCodeNumber(const CodePattern& pattern, double number) {
  CString text;
  if (pattern.integer) {
    long long whole = 0;
    if (std::isnan(number)) {
      whole = 0;
    } else if (number >= 9.2e18) {
      whole = std::numeric_limits<long long>::max();
    } else if (number <= -9.2e18) {
      whole = std::numeric_limits<long long>::min();
    } else {
      whole = static_cast<long long>(number);
    }
    text.Format(pattern.conversion.GetString(), whole);  // NOLINT: checked by ParseCodePattern
  } else {
    text.Format(pattern.conversion.GetString(), number);  // NOLINT: checked by ParseCodePattern
  }
  return text;
}
