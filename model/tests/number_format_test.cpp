// FormatNumber with decimals -1 writes every stored number: it must give exactly what
// "%f" and the two trims give, for numbers of every size and sign.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "model/number_text.h"

namespace {

CString PrintedAndTrimmed(double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  CString text(buffer);
  TrimTrailingZeros(text);
  TrimZeroDecimals(text);
  if (text == "-0") text = "0";
  return text;
}

TEST(NumberFormat, ShortestFormIsPrintfTrimmed) {
  std::mt19937_64 random(11);
  std::vector<double> values = {0.0,    -0.0,      0.5,      -0.5,     1e-7,   -1e-7, 5e-7,  -5e-7,
                                4.9e-7, 0.0000005, 123.4500, 1e15,     1e22,   1e300, -1e300, 2098.65,
                                0.1,    -2.5,      1234567890123.4, 999999.9999995, 0.0000015,
                                // exact ties of the sixth decimal: odd multiples of 1/128
                                1.0 / 128, 3.0 / 128, -5.0 / 128, 1001.0 / 128, 4.9e-324, -4.9e-324,
                                9999999999999.99, 1e13, -1e13, 2.2250738585072014e-308};
  for (int k = 1; k < 2000; k += 2) values.push_back(k / 128.0);
  for (int i = 0; i < 20000; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(-1, 1)(random);
    const int exponent = static_cast<int>(random() % 40) - 20;
    values.push_back(mantissa * std::pow(10.0, exponent));
    values.push_back(std::round(mantissa * 1e8) / 100);  // cents, as prices are entered
  }
  for (double value : values) EXPECT_EQ(FormatNumber(value, -1), PrintedAndTrimmed(value)) << value;
}

}  // namespace
