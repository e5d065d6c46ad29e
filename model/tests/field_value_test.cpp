#include "model/field_value.h"

#include <gtest/gtest.h>

namespace {

FieldValue Make(FieldType type) {
  FieldValue v;
  v.m_type = type;
  return v;
}

TEST(FieldValue, NewValueIsEmpty) {
  FieldValue v;
  EXPECT_TRUE(v.m_text.IsEmpty());
  EXPECT_EQ(v.m_type, 0);
  EXPECT_EQ(v.m_null, 0);
  EXPECT_EQ(v.m_subTable, nullptr);
  EXPECT_EQ(v.ToDouble(), 0);
  EXPECT_EQ(v.ToText(), "");
}

TEST(FieldValue, TextAndNumberByType) {
  FieldValue f = Make(kFieldFloat);
  f.m_float = 2.5f;
  FieldValue l = Make(kFieldLong);
  l.m_long = 7;
  FieldValue d = Make(kFieldDouble);
  d.m_double = 0.1;
  FieldValue b = Make(kFieldByte);
  b.m_byte = 200;
  FieldValue t = Make(kFieldMemo);
  t.m_text = "memo";
  t.m_double = 9;  // not the member of its type
  FieldValue date = Make(kFieldDateTime);
  // The whole part counts days and the fraction is the time of day, so .5 is noon. The text has no
  // zero padding: "2005-3-7 12:0:0".
  date.m_dateSerial = 38418.5;
  FieldValue sub = Make(kFieldSubTable);
  sub.m_double = 4;
  // A type outside the known ones reads as 0 and empty text, even with members filled.
  FieldValue unknown = Make(99);
  unknown.m_double = 4;
  unknown.m_text = "x";

  struct Case {
    const FieldValue* value;
    double number;
    const char* text;
  } cases[] = {
      {&f, 2.5, "2.5"}, {&l, 7, "7"},      {&d, 0.1, "0.1"},
      {&b, 200, "200"}, {&t, 0, "memo"},   {&date, 38418.5, "2005-3-7 12:0:0"},
      {&sub, 0, ""},    {&unknown, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.value->ToDouble(), c.number) << c.value->m_type;
    EXPECT_EQ(c.value->ToText(), c.text) << c.value->m_type;
  }
}

TEST(FieldValue, LogicalAndIntegerShareAFilledNumber) {
  // A cell holding 5 fills the integer member and sets the logical member.
  FieldValue v;
  // Both members stay filled while only the type changes, so the same value reads as 1 and then as
  // 5.
  v.m_integer = 5;
  v.m_logical = 1;
  v.m_type = kFieldLogical;
  EXPECT_EQ(v.ToDouble(), 1);
  EXPECT_EQ(v.ToText(), "1");
  v.m_type = kFieldInteger;
  EXPECT_EQ(v.ToDouble(), 5);
  EXPECT_EQ(v.ToText(), "5");
}

TEST(FieldValue, NullShowsNothingButKeepsItsNumber) {
  FieldValue v = Make(kFieldDouble);
  v.m_double = 3.5;
  v.m_null = 1;
  EXPECT_EQ(v.ToText(), "");
  EXPECT_EQ(v.ToDouble(), 3.5);
}

TEST(FieldValue, ResetKeepsOnlyTheText) {
  FieldValue v = Make(kFieldText);
  v.m_text = "kept";
  v.m_double = 1;
  v.m_null = 1;
  v.m_dateStatus = 2;
  v.Reset();
  EXPECT_EQ(v.m_text, "kept");
  EXPECT_EQ(v.m_type, 0);
  EXPECT_EQ(v.m_double, 0);
  EXPECT_EQ(v.m_null, 0);
  EXPECT_EQ(v.m_dateStatus, 0);
}

TEST(FieldValue, MonthToQuarter) {
  // Indexed by month from 0 to 13; both ends lie outside the year and give -1, while month 5, for
  // example, gives quarter 2.
  const int expected[] = {-1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, -1};
  for (int month = 0; month <= 13; ++month) EXPECT_EQ(MonthToQuarter(month), expected[month]) << month;
  EXPECT_EQ(MonthToQuarter(-5), -1);
}

}  // namespace
