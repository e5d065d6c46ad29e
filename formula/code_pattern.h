#pragma once
// Code texts made from a number through a printf pattern that a user wrote (AUTOCODE,
// code fills). Such a pattern is outside input: one that asked for a string, a pointer,
// a second number or "%n" would read or write memory that was never passed. So a
// pattern is accepted only when it holds exactly one numeric conversion:
//   %[flags][width][.precision]conversion
// with flags from "-+ #0", width and precision of at most two digits, and the conversion
// one of f F e E g G (optionally written lf ...) for the number as it is, or d i for its
// integer part. Any other text of the pattern is kept, "%%" standing for "%".

#include "platform/base/cstring.h"

// A pattern split around its conversion.
struct CodePattern {
  CString prefix;        // the text before the conversion, "%%" already made "%"
  CString conversion;    // the conversion for printf, e.g. "%05.2f" or "%lld"
  bool integer = false;  // the conversion takes the integer part of the number
  CString suffix;        // the text after it, "%%" already made "%"
};

// Splits `pattern`; false when it holds no conversion, more than one, or one that is
// not accepted (above).
bool ParseCodePattern(const CString& pattern, CodePattern* out);

// `number` written by the pattern's conversion alone (integers truncated toward zero,
// saturating).
CString FormatCodeNumber(const CodePattern& pattern, double number);
