/*
 * Turns a budget of significant digits into a count of decimals, then trims the padding zeros.
 */
#include "model/number_sum.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"

CString FormatSignificant(double value, int digits) {
  if (!std::isfinite(value) || value == 0) return FormatNumber(value, -1);
  // Digits before the point: 1234.5 gives 4, while 0.05 gives -1 and so gains a decimal.
  const int whole = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
  // FormatNumber(value, -1) shows six decimals at most.
  const int decimals = std::clamp(digits - whole, 0, 6);
  CString text = FormatNumber(value, decimals);
  if (decimals > 0) {
    TrimTrailingZeros(text);
    TrimZeroDecimals(text);
  }
  if (text == "-0") text = "0";
  return text;
}
