#pragma once
// Number conversions the cell operations share. Internal to the model.

#include <cmath>
#include <limits>

// Truncates toward zero, saturating at the ends of the 32-bit range; NaN gives 0.
inline int TruncToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (x <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}
