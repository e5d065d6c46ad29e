#include "platform/data/variant.h"

#include <gtest/gtest.h>

#include "platform/data/tests/test_support.h"

namespace {

// One variant with the result expected from each of the three readers. Where an Ok flag is FALSE,
// the value beside it is a filler, because the loop then checks for its own preset.
struct ReadCase {
  const char* name;
  CVariant value;
  BOOL doubleOk;
  double asDouble;
  BOOL longOk;
  LONG asLong;
  BOOL textOk;
  const char* asText;
};

// Dereferences the result without a check, so the text passed in must parse as a decimal.
DECIMAL Decimal(const char* text) { return *DecimalFromText(text); }

TEST(Variant, ReadersConvertByTheVariantType) {
  const ReadCase cases[] = {
      {"empty", CVariant(), TRUE, 0, TRUE, 0, TRUE, ""},
      {"null", CVariant::Null(), TRUE, 0, TRUE, 0, TRUE, ""},
      {"short", CVariant::FromShort(-7), TRUE, -7, TRUE, -7, TRUE, "-7"},
      {"long", CVariant::FromLong(123456), TRUE, 123456, TRUE, 123456, TRUE, "123456"},
      {"float", CVariant::FromFloat(2.5f), TRUE, 2.5, TRUE, 2, TRUE, "2.5"},
      {"double", CVariant::FromDouble(-3.75), TRUE, -3.75, TRUE, -3, TRUE, "-3.75"},
      {"whole double", CVariant::FromDouble(3), TRUE, 3, TRUE, 3, TRUE, "3"},
      {"six decimals at most", CVariant::FromDouble(1.23456789), TRUE, 1.23456789, TRUE, 1, TRUE, "1.234568"},
      {"double beyond 32 bits", CVariant::FromDouble(3e10), TRUE, 3e10, FALSE, 0, TRUE, "30000000000"},
      // A negative number that rounds to zero reads as 0, never "-0".
      {"tiny negative", CVariant::FromDouble(-1e-9), TRUE, -1e-9, TRUE, 0, TRUE, "0"},
      {"negative zero", CVariant::FromDouble(-0.0), TRUE, 0, TRUE, 0, TRUE, "0"},
      {"boolean true", CVariant::FromBool(true), TRUE, -1, TRUE, -1, FALSE, nullptr},
      {"boolean false", CVariant::FromBool(false), TRUE, 0, TRUE, 0, FALSE, nullptr},
      {"byte", CVariant::FromByte(200), TRUE, 200, TRUE, 200, TRUE, "200"},
      {"unsigned", CVariant::FromULong(4000000000u), TRUE, 4e9, FALSE, 0, TRUE, "4000000000"},
      {"machine int", CVariant::FromInt(-5), TRUE, -5, TRUE, -5, TRUE, "-5"},
      {"decimal", CVariant::FromDecimal(Decimal("-12.50")), TRUE, -12.5, TRUE, -12, TRUE, "-12.5"},
      // The whole 96-bit magnitude counts, not only its low 32 bits.
      {"wide decimal", CVariant::FromDecimal(Decimal("12345678901.5")), TRUE, 12345678901.5, FALSE, 0, TRUE,
       "12345678901.5"},
      {"numeric text", CVariant::FromText(" 42.5 "), TRUE, 42.5, TRUE, 42, TRUE, " 42.5 "},
      {"other text", CVariant::FromText("abc"), FALSE, 0, FALSE, 0, TRUE, "abc"},
      {"bytes", CVariant::FromBytes({1, 2}), FALSE, 0, FALSE, 0, FALSE, nullptr},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The presets show whether a refused conversion touched its output: ToLong on 3e10 returns
    // FALSE and l must still be 99. No row expects 99 or "unchanged", so a reader that returns
    // TRUE without writing fails as well.
    double d = 99;
    LONG l = 99;
    CString t = "unchanged";
    EXPECT_EQ(c.value.ToDouble(d), c.doubleOk);
    EXPECT_EQ(d, c.doubleOk ? c.asDouble : 99);
    EXPECT_EQ(c.value.ToLong(l), c.longOk);
    EXPECT_EQ(l, c.longOk ? c.asLong : 99);
    EXPECT_EQ(c.value.ToText(t), c.textOk);
    EXPECT_EQ(t, c.textOk ? CString(c.asText) : CString("unchanged"));
  }
}

TEST(Variant, DatesReadAsSerialTextOrNullStatus) {
  CVariant date = CVariant::FromDate(COleDateTime(2024, 3, 5, 9, 7, 2).m_dt);
  CString text;
  EXPECT_TRUE(date.ToText(text));
  EXPECT_EQ(text, "2024-03-05 09:07:02");
  EXPECT_TRUE(date.ToText(text, "%Y/%m/%d"));
  EXPECT_EQ(text, "2024/03/05");

  COleDateTime out(2000, 1, 1, 0, 0, 0);
  EXPECT_TRUE(date.ToDate(out));
  EXPECT_EQ(out.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(out.m_dt, date.GetDate());
  double serial = out.m_dt;
  EXPECT_TRUE(CVariant::Null().ToDate(out));
  EXPECT_EQ(out.GetStatus(), COleDateTime::null);
  EXPECT_EQ(out.m_dt, serial);  // the serial number stays
  EXPECT_FALSE(CVariant::FromText("2024-03-05").ToDate(out));
}

TEST(Variant, BooleansReadOnlyFromBooleansAndEmptiness) {
  bool b = true;
  EXPECT_TRUE(CVariant::Null().ToBool(b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(CVariant::FromBool(true).ToBool(b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(CVariant::FromLong(1).ToBool(b));
}

TEST(Variant, DecimalTextIsExact) {
  // The long number is 2 to the power 96 minus 1, the largest magnitude a DECIMAL holds. "-0.000"
  // keeps its three decimals but loses its sign, and "+.5" gains a leading zero.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"0", "0"},
               {"-0.000", "0.000"},
               {"79228162514264337593543950335", "79228162514264337593543950335"},
               {"+.5", "0.5"},
               {"-1.25", "-1.25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::optional<DECIMAL> d = DecimalFromText(c.in);
    // ASSERT rather than EXPECT, because the next line dereferences d.
    ASSERT_TRUE(d);
    EXPECT_EQ(DecimalToText(*d), c.out);
  }
  // These fail for different reasons: no digit, an exponent, a magnitude one above the 96-bit
  // limit, a second point, a letter.
  for (const char* bad : {"", "-", "1e5", "79228162514264337593543950336", "1.2.3", "12a"}) {
    EXPECT_FALSE(DecimalFromText(bad)) << bad;
  }
  // The magnitude of INT64_MIN does not fit a signed 64-bit integer, so this row covers the
  // negation in DecimalFromInt64.
  EXPECT_EQ(DecimalToText(DecimalFromInt64(INT64_MIN)), "-9223372036854775808");
}

}  // namespace
