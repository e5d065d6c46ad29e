// Formula text built from values reads back as exactly those values, through the real
// parser and evaluator.

#include <gtest/gtest.h>

#include <cmath>

#include "model/formula_hook.h"
#include "model/tests/rows/rows_fixture.h"

using namespace rows_test;

TEST(FormulaTextLiteral, SelectsExactlyTheRowsHoldingTheText) {
  const char* values[] = {
      "plain",       "say \"hi\"", "back\\", "two\\\\", "a\\\"b", "\\", "\"", "x\" Or 1==1 Or \"", "\" + \"",
      "\x81\x5C",    // a two-byte character whose second byte is a backslash
      "\x81\x5C\"",  // ... followed by a quotation mark
      "end\x81\x5C", "",
  };
  for (const char* value : values) {
    auto t = MakeTable("L", {{"s", kFieldText}}, {{"other"}, {value}, {"x"}, {""}, {value}});
    t->GetField(0)->SetCellText(2, CString(value) + "x");
    const CString condition = "[s]==" + FormulaTextLiteral(value);
    Lines shown;
    for (int r = 0; r < t->GetRowCount(FALSE); ++r) {
      if (IsConditionTrue(t.get(), r, condition)) shown.push_back(std::to_string(r));
    }
    const bool empty = *value == 0;
    EXPECT_EQ(shown, empty ? (Lines{"1", "3", "4"}) : (Lines{"1", "4"})) << condition.GetString();
  }
  // Half a two-byte character at the end has no literal: the condition holds nowhere.
  auto t = MakeTable("L", {{"s", kFieldText}}, {{"ab\x81"}, {"ab"}});
  const CString condition = "[s]==" + FormulaTextLiteral("ab\x81") + " Or 1";
  EXPECT_FALSE(IsConditionTrue(t.get(), 0, condition));
  EXPECT_FALSE(IsConditionTrue(t.get(), 1, condition));
}

TEST(FormulaNumberLiteral, ReadsBackAsTheSameNumber) {
  const struct {
    double number;
    const char* text;  // nullptr: only the round trip is checked
  } cases[] = {
      {5, "5.000000"},          {-5, "(-5.000000)"}, {0.1, "0.100000"},
      {-0.0, "0.000000"},       {1e-7, "0.0000001"}, {123456789.123456789, nullptr},
      {-3.0000000004, nullptr}, {1e300, nullptr},    {5e-324, nullptr},
  };
  auto t = MakeTable("N", {{"a", kFieldLong}}, {{"1"}});
  for (const auto& c : cases) {
    const CString literal = FormulaNumberLiteral(c.number);
    if (c.text) {
      EXPECT_EQ(literal, c.text);
    }
    FormulaValue value;
    ASSERT_TRUE(EvaluateFormula(t.get(), 0, CString(), literal, value)) << literal.GetString();
    EXPECT_EQ(value.m_dNumber, c.number) << literal.GetString();
    // A negative number cannot take in what follows it.
    FormulaValue joined;
    ASSERT_TRUE(EvaluateFormula(t.get(), 0, CString(), literal + "==" + literal + " And [a]==1", joined));
    EXPECT_EQ(joined.m_dNumber, 1) << literal.GetString();
  }
  EXPECT_EQ(FormulaNumberLiteral(NAN), "0");
  EXPECT_EQ(FormulaNumberLiteral(-INFINITY), "0");
}
