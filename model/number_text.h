#pragma once
// Number text: numbers to text and back, rounding, and Chinese numerals and Renminbi
// amount words. Texts are code page 936. Nothing here keeps state (RandomBetween's
// generator aside) or reports an error.

#include <cstdint>

#include "platform/base/cstring.h"

// Fixed-point text with `decimals` decimals (at most 30). Negative decimals keep the
// decimals as entered: six at most, trailing zeros and a trailing "." removed.
CString FormatNumber(double value, int decimals);

// The number that FormatNumber(value, -1) writes, as a count of millionths: true for
// |value| below 1e13, where the count is exact; false otherwise.
bool NumberInMillionths(double value, std::int64_t* millionths);

// Puts "," between groups of three integer digits. A text that is empty, already holds
// a ",", or holds a "-" anywhere but first is left as it is.
void InsertThousandsSeparators(CString& text);

// Removes every "," wherever it stands.
void StripThousandsSeparators(CString& text);

// Drops trailing zeros of a fraction (and then a trailing "."), then surplus leading
// zeros ("007" -> "7", "00.5" -> "0.5"). A text without "." keeps its trailing zeros.
void TrimTrailingZeros(CString& text);

// When the text holds "." after its first character: drops trailing "0" and "."
// characters but never the integer part ("1.500" -> "1.5", "2.000" -> "2").
void TrimZeroDecimals(CString& text);

// TRUE for a decimal number text: optional leading "-", digits, at most one ".", and
// "," only between correct groups of three. Blanks around it are ignored.
BOOL IsNumberText(const CString& text);

// Converts number text into *out and classifies it: 0 no number (out untouched; also for
// digits past the largest double), 1 a whole number, 2 a whole number above 300,000,000,
// 3 a decimal number, 4 one with seven or more characters after the ".". `out` may be
// null to only classify.
short TextToValue(const CString& text, double* out);

// Decimal text of n.
CString IntToText(int n);

// Rounds half away from zero. Values beyond the 32-bit range saturate; NaN gives 0.
int RoundToInt(double x);

// Rounding of the display formats: unchanged for decimals < 0, a whole number for 0,
// otherwise rounded at decimals + 1 places (one more than the format shows).
double RoundDecimals(double x, int decimals);

// Rounding of the ROUND built-in; negative digits truncate to a multiple of 10^-digits
// and give 0 below one such multiple (and for every negative x).
double RoundToDigits(double x, int digits);

// -1, 0 or 1.
int SignOf(double x);

// |k|! for k = RoundToInt(n), as a double (1 for 0; infinity once it overflows).
double Factorial(double n);

// a + r * (b - a) with r the program's pseudo-random sequence (0..32767) over 32767;
// both ends reachable. Never seeded here, so a run repeats its sequence.
double RandomBetween(double a, double b);

// One Chinese digit (two bytes) for "0".."9"; empty for any other character.
CString ChineseDigit(char digit, BOOL small);

// Each decimal digit of the text spelled as a Chinese digit; other characters dropped.
CString ChineseYearDigits(const CString& digits, BOOL small);

// Chinese numerals of a number text: style 0 capital, 1 small, 2 Renminbi amount in
// capital numerals (other values as 1). "零" for an empty text; empty when the integer
// part is empty or longer than 16 digits. The text is never rounded.
CString FormatChineseNumber(const CString& number, int style);

// FormatNumber(value, -1) in Chinese numerals with "负" for a negative value; for a
// style above 2 the plain number text.
CString FormatChineseMoney(double value, int style);
