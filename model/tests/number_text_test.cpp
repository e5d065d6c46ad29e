/*
 * Checks the conversions between numbers and text: formatting, trimming, thousands separators,
 * parsing, rounding and Chinese numerals. Most tests run a table of inputs and expected results,
 * with edge cases beside ordinary ones. The trimming and separator functions change the string
 * passed to them, while the formatters return a new one. FormatChineseMoney puts a sign before the
 * style-based output that FormatChineseNumber gives for unsigned digits.
 */
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "model/tests/test_archives.h"

namespace {

// Decimals of -1 ask for the shortest form: six decimals, then trimmed, so 1.23456789 gives
// "1.234568". A value such as -1e-9 rounds to zero and must lose its minus sign too.
TEST(NumberText, FormatNumber) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {2.5, -1, "2.5"},
      {3.0, -1, "3"},
      {-0.25, -1, "-0.25"},
      {1.23456789, -1, "1.234568"},
      {0, -1, "0"},
      {100, -1, "100"},
      {-1e-9, -1, "0"},
      {1234.5, 2, "1234.50"},
      {2.5, 0, "2"},  // printf's own rounding
      {1.0 / 3, 40, "0.333333333333333314829616256247"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  }
  // Decimals are capped at 30, so asking for 40 gives the same text.
  EXPECT_EQ(FormatNumber(1.5, 40), FormatNumber(1.5, 30));
}

// Only the whole part is grouped, and a leading minus is not counted as a digit: "-123" stays as
// it is. Text that already has commas or has a misplaced minus is left unchanged.
TEST(NumberText, InsertThousandsSeparators) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"1234567.891", "1,234,567.891"},
      {"-123", "-123"},
      {"-1234", "-1,234"},
      {"12,345", "12,345"},
      {"1-2", "1-2"},
      {"-1234-5", "-1234-5"},
      {"--12345", "--12345"},
      {"123", "123"},
      {"1234", "1,234"},
      {"", ""},
      {"123456", "123,456"},
      {"-123456.5", "-123,456.5"},
      {"0.12345", "0.12345"},
  };
  for (const Case& c : cases) {
    CString text = c.in;
    InsertThousandsSeparators(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// The two trims differ at the front: TrimTrailingZeros also drops surplus leading zeros ("007"
// gives "7", "00.5" gives "0.5"), while TrimZeroDecimals leaves them, and leaves ".500" whole.
// Neither touches the zeros of a whole number such as "100".
TEST(NumberText, TrimmingAndStripping) {
  struct Case {
    const char* in;
    const char* trailingZeros;
    const char* zeroDecimals;
  } cases[] = {
      {"100", "100", "100"},  {"007", "7", "007"},      {"00.5", "0.5", "00.5"}, {"0", "0", "0"},
      {"0.5", "0.5", "0.5"},  {"1.500", "1.5", "1.5"},  {"2.000", "2", "2"},     {"10.0", "10", "10"},
      {".500", ".5", ".500"}, {"120.00", "120", "120"},
  };
  for (const Case& c : cases) {
    CString a = c.in, b = c.in;
    TrimTrailingZeros(a);
    TrimZeroDecimals(b);
    EXPECT_EQ(a, c.trailingZeros) << c.in;
    EXPECT_EQ(b, c.zeroDecimals) << c.in;
  }
  // Commas are removed wherever they stand, even at the end or in uneven groups.
  CString text = "1,234,5.6,";
  StripThousandsSeparators(text);
  EXPECT_EQ(text, "12345.6");
}

// The code also classifies the number: 0 is no number, 1 a whole number, 2 a larger whole number
// (400000000 but not 300000000), 3 a number with a decimal point, and 4 one with seven decimals
// where six still give 3. Commas must form groups of three, so "1,23" and "1,2345" fail.
TEST(NumberText, IsNumberTextAndTextToValue) {
  struct Case {
    const char* text;
    short code;
    double value;
  } cases[] = {
      {" 1,234 ", 1, 1234},
      {"400000000", 2, 4e8},
      {"300000000", 1, 3e8},
      {"0.1234567", 4, 0.1234567},
      {"0.123456", 3, 0.123456},
      {"12.5", 3, 12.5},
      {"1,234.5", 3, 1234.5},
      {"-12", 1, -12},
      {".", 3, 0},
      {"abc", 0, 0},
      {"1,23", 0, 0},
      {"12a", 0, 0},
      {"-", 0, 0},
      {"", 0, 0},
      {"1-2", 0, 0},
      {"1.2.3", 0, 0},
      {"1,2345", 0, 0},
      {"12,345,678", 1, 12345678},
  };
  for (const Case& c : cases) {
    // The odd starting value reveals any write: on failure the output must keep what the caller
    // had in it.
    double out = -77;
    EXPECT_EQ(TextToValue(c.text, &out), c.code) << c.text;
    EXPECT_EQ(IsNumberText(c.text), c.code != 0 ? TRUE : FALSE) << c.text;
    if (c.code == 0) {
      EXPECT_EQ(out, -77) << "output touched for " << c.text;
    } else {
      EXPECT_DOUBLE_EQ(out, c.value) << c.text;
    }
  }
  // The output pointer may be null when only the code is wanted.
  EXPECT_EQ(TextToValue("5", nullptr), 1);
}

TEST(NumberText, Rounding) {
  // Halves round away from zero, unlike the printf rounding in FormatNumber, where 2.5 gives "2".
  EXPECT_EQ(RoundToInt(2.5), 3);
  EXPECT_EQ(RoundToInt(-2.5), -3);
  EXPECT_EQ(RoundToInt(2.49), 2);
  EXPECT_EQ(RoundToInt(0), 0);
  EXPECT_EQ(RoundToInt(1e12), INT_MAX);  // saturates instead of wrapping
  EXPECT_EQ(RoundToInt(-1e12), INT_MIN);
  EXPECT_EQ(RoundToInt(NAN), 0);

  EXPECT_DOUBLE_EQ(RoundDecimals(2.5, 0), 3);
  EXPECT_DOUBLE_EQ(RoundDecimals(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(RoundDecimals(1.23456, 2), 1.235);  // keeps one decimal more than shown
  EXPECT_DOUBLE_EQ(RoundDecimals(1.23456, -1), 1.23456);
  // Beyond the 32-bit range the value keeps its magnitude.
  EXPECT_DOUBLE_EQ(RoundDecimals(12345678.91234, 2), 12345678.912);

  // Negative digits do not round but cut down to the hundreds: 1290 gives 1200 and 56 gives 0, and
  // the negative input here gives 0. Zero or positive digits round halves away from zero.
  EXPECT_DOUBLE_EQ(RoundToDigits(-1234, -2), 0);
  EXPECT_DOUBLE_EQ(RoundToDigits(1250, -2), 1200);
  EXPECT_DOUBLE_EQ(RoundToDigits(1290, -2), 1200);
  EXPECT_DOUBLE_EQ(RoundToDigits(56, -2), 0);
  EXPECT_DOUBLE_EQ(RoundToDigits(2.345, 2), 2.35);
  EXPECT_DOUBLE_EQ(RoundToDigits(-2.5, 0), -3);
  // 5e9 does not fit in 32 bits, so this case checks that large values are not squeezed through an
  // int.
  EXPECT_DOUBLE_EQ(RoundToDigits(5e9 + 0.4, 0), 5e9);

  EXPECT_EQ(SignOf(-0.1), -1);
  EXPECT_EQ(SignOf(0), 0);
  EXPECT_EQ(SignOf(3), 1);
}

TEST(NumberText, FactorialAndIntText) {
  EXPECT_DOUBLE_EQ(Factorial(5), 120);
  EXPECT_DOUBLE_EQ(Factorial(-4.6), 120);  // rounds to -5, then |k|
  EXPECT_DOUBLE_EQ(Factorial(0), 1);
  EXPECT_TRUE(std::isinf(Factorial(1e9)));  // overflows quickly instead of looping on
  EXPECT_EQ(IntToText(-42), "-42");
  EXPECT_EQ(IntToText(0), "0");
}

TEST(NumberText, RandomBetweenStaysInRange) {
  bool sawDifferent = false;
  double first = RandomBetween(10, 20);
  for (int i = 0; i < 1000; ++i) {
    double r = RandomBetween(10, 20);
    EXPECT_GE(r, 10);
    EXPECT_LE(r, 20);
    if (r != first) sawDifferent = true;
  }
  EXPECT_TRUE(sawDifferent);
  // Equal bounds are allowed and give that bound.
  EXPECT_DOUBLE_EQ(RandomBetween(3, 3), 3);
}

// TRUE selects the everyday numerals with ○ for zero, FALSE the capital ones with 零. A character
// that is not a digit gives empty text, and the year version skips it, so "20-24x" reads like
// "2024".
TEST(NumberText, ChineseDigits) {
  EXPECT_EQ(ChineseDigit('7', TRUE), G("七"));
  EXPECT_EQ(ChineseDigit('0', TRUE), G("○"));
  EXPECT_EQ(ChineseDigit('0', FALSE), G("零"));
  EXPECT_EQ(ChineseDigit('x', FALSE), "");
  EXPECT_EQ(ChineseYearDigits("2024", TRUE), G("二○二四"));
  EXPECT_EQ(ChineseYearDigits("2024", FALSE), G("贰零贰肆"));
  EXPECT_EQ(ChineseYearDigits("20-24x", FALSE), G("贰零贰肆"));
}

// Inner zeros collapse into one, as in 10005, and trailing ones vanish. Money keeps two decimals,
// so 1.234 loses its 4, and ends in 整 when there is no 分 digit. Empty input gives 零, while a
// leading point or a seventeenth digit gives empty text.
TEST(NumberText, FormatChineseNumberByStyle) {
  struct Case {
    const char* number;
    const char* capital;  // style 0
    const char* small;    // style 1
    const char* money;    // style 2
  } cases[] = {
      {"10", "壹拾", "一十", "壹拾元整"},
      {"105", "壹佰零伍", "一百○五", "壹佰零伍元整"},
      {"10005", "壹万零伍", "一万○五", "壹万零伍元整"},
      {"120000000", "壹亿贰仟万", "一亿二千万", "壹亿贰仟万元整"},
      {"1000000000000", "壹兆", "一兆", "壹兆元整"},
      {"3.14", "叁.壹肆", "三.一四", "叁元壹角肆分"},
      {"1.5", "壹.伍", "一.五", "壹元伍角整"},
      {"10.05", "壹拾.零伍", "一十.○五", "壹拾元零伍分"},
      {"100.5", "壹佰.伍", "一百.五", "壹佰元零伍角整"},
      {"7.10", "柒.壹", "七.一", "柒元壹角整"},
      {"1.234", "壹.贰叁肆", "一.二三四", "壹元贰角叁分"},
      {"0", "", "", "元整"},
      {"0.5", ".伍", ".五", "元零伍角整"},
      {"1,234.5", "壹仟贰佰叁拾肆.伍", "一千二百三十四.五", "壹仟贰佰叁拾肆元伍角整"},
      {"", "零", "零", "零"},
      {".5", "", "", ""},
      {"12345678901234567", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatChineseNumber(c.number, 0), G(c.capital)) << c.number;
    EXPECT_EQ(FormatChineseNumber(c.number, 1), G(c.small)) << c.number;
    EXPECT_EQ(FormatChineseNumber(c.number, 2), G(c.money)) << c.number;
  }
  // Sixteen digits use every unit up to the highest.
  EXPECT_EQ(FormatChineseNumber("1234567812345678", 0),
            G("壹仟贰佰叁拾肆兆伍仟陆佰柒拾捌亿壹仟贰佰叁拾肆万伍仟陆佰柒拾捌"));
}

TEST(NumberText, FormatChineseMoney) {
  // The minus becomes 负 before the numerals of styles 0 and 2. Style 3 returns plain digits and
  // keeps the ordinary minus.
  EXPECT_EQ(FormatChineseMoney(-12.5, 2), G("负壹拾贰元伍角整"));
  EXPECT_EQ(FormatChineseMoney(-3, 0), G("负叁"));
  EXPECT_EQ(FormatChineseMoney(1.5, 3), "1.5");
  EXPECT_EQ(FormatChineseMoney(-1.5, 3), "-1.5");
  EXPECT_EQ(FormatChineseMoney(1234.5, 1), G("一千二百三十四.五"));
}

}  // namespace
