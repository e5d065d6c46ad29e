/*
 * Checks how numbers become display text through the format classes, and how those formats round,
 * clone and travel through an archive. The expected texts and stored bytes are written down by
 * hand or kept in a golden file, so they do not depend on the code under test. Archives are mostly
 * read back through the base class, which leaves it to the stored class name to pick the right
 * type. The last test goes through a table column instead of calling a format directly.
 */
#include "model/display_format.h"

#include <gtest/gtest.h>

#include "model/field.h"
#include "model/table_def.h"
#include "model/tests/test_archives.h"

namespace {

TEST(DisplayFormat, FormatsByClass) {
  // The second argument is the number of decimals, where -1 shows as many as the value has, and
  // the third is the negative style. The first turns on thousands separators for an amount but
  // selects the currency sign for money.
  CAttrib_Amount amount(1, 2, 0);
  CAttrib_Amount plain(0, -1, 0);
  CAttrib_Money yuan(1, 2, 0);
  CAttrib_Money none(0, 2, 0);
  CAttrib_Money pound(5, 0, 0);
  CAttrib_Money backslash(4, 0, 0);
  CAttrib_Accountant accountant;
  accountant.m_currencyIndex = 3;
  CAttrib_Percent percent;
  CAttrib_Percent percent0;
  percent0.SetDecimals(0);
  // The argument picks the writing: 0 gives formal Chinese numerals, 1 everyday ones, 2 a money
  // amount in yuan and jiao, 3 plain digits.
  CAttrib_Special capital(0), small(1), money(2), number(3);
  CCell_Attrib base(0);

  struct Case {
    const CCell_Attrib* format;
    double value;
    const char* text;  // UTF-8
  } cases[] = {
      {&amount, 1234567.891, "1,234,567.89"},
      {&plain, 1234.5, "1234.5"},
      {&yuan, 1234.5, "￥1,234.50"},
      {&yuan, -1234.5, "￥-1,234.50"},
      {&none, 1234.5, "1,234.50"},  // index 0 is the choice "none"
      {&pound, 1234, "￡1,234"},
      {&backslash, 5, "\\5"},
      {&accountant, 1234.5, "1,234.50"},
      {&percent, 0.125, "12.5%"},
      {&percent0, 0.126, "13%"},
      {&money, 1234.5, "壹仟贰佰叁拾肆元伍角整"},
      {&capital, 1234.5, "壹仟贰佰叁拾肆.伍"},
      {&small, 1234.5, "一千二百三十四.五"},
      {&capital, -3, "负叁"},
      {&number, 1234.5, "1234.5"},
      {&base, 1234.5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.format->Format(nullptr, c.value), G(c.text)) << c.text;
  }
}

TEST(DisplayFormat, DecimalsAndRounding) {
  CAttrib_Amount amount(0, 0, 6);
  EXPECT_DOUBLE_EQ(amount.Round(2.5), 3);
  EXPECT_EQ(amount.GetNegativeStyle(), 6);
  amount.SetDecimals(2);
  EXPECT_EQ(amount.GetDecimals(), 2);
  EXPECT_DOUBLE_EQ(amount.Round(1.23456), 1.235);

  CAttrib_Special special(0);
  // A special format ignores the setting: its decimals stay at -1 and Round hands the value back
  // unchanged, as the base class does.
  special.SetDecimals(4);
  EXPECT_EQ(special.GetDecimals(), -1);
  EXPECT_DOUBLE_EQ(special.Round(1.23456), 1.23456);
  CCell_Attrib base(0);
  EXPECT_DOUBLE_EQ(base.Round(1.23456), 1.23456);
  EXPECT_EQ(base.GetDecimals(), -1);

  // A percent rounds the number it shows (value x 100), not the fraction itself.
  CAttrib_Percent percent;
  EXPECT_DOUBLE_EQ(percent.Round(0.12345), 0.12345);
  percent.SetDecimals(0);
  // 0.126 becomes 12.6, rounds to 13 and goes back to 0.13. The division may not give the exact
  // double, hence the tolerance.
  EXPECT_NEAR(percent.Round(0.126), 0.13, 1e-12);  // shown as 13%
}

TEST(DisplayFormat, CloneKeepsClassAndSettings) {
  CAttrib_Percent percent;
  percent.SetDecimals(3);
  percent.m_formatFlag = 1;
  percent.m_formatText = "t";
  auto copy = percent.Clone();
  ASSERT_TRUE(copy);
  // Clone returns a base pointer, so this check shows that the copy was not cut down to the base
  // class.
  EXPECT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CAttrib_Percent));
  EXPECT_EQ(copy->GetDecimals(), 3);
  EXPECT_EQ(copy->m_formatText, "t");
  EXPECT_FALSE(percent.IsDifferent(copy.get()));
  copy->SetDecimals(1);
  EXPECT_TRUE(percent.IsDifferent(copy.get()));

  CAttrib_Money money(2, 1, 6);
  auto moneyCopy = money.Clone();
  EXPECT_FALSE(money.IsDifferent(moneyCopy.get()));
  // IsDifferent accepts a format of another class and a null pointer, and counts both as
  // different.
  EXPECT_TRUE(money.IsDifferent(&percent));
  EXPECT_TRUE(money.IsDifferent(nullptr));
}

TEST(DisplayFormat, ArchiveFormIsByteExact) {
  CAttrib_Money money(1, 2, 6);
  money.m_formatFlag = 1;
  money.m_formatText = "x";
  // A fixed file catches a changed item order that a round trip would miss, since writer and
  // reader could change together.
  EXPECT_EQ(StoreObject(&money), LoadModelGolden("money_format.hex"));
}

TEST(DisplayFormat, EveryClassRoundTrips) {
  CAttrib_Amount amount(1, 3, 6);
  CAttrib_Money money(5, 0, 6);
  CAttrib_Accountant accountant;
  accountant.m_currencyIndex = 2;
  accountant.SetDecimals(4);
  CAttrib_Percent percent;
  percent.SetDecimals(1);
  CAttrib_Special special(2);
  special.m_formatFlag = 1;
  special.m_formatText = G("格式");
  const CCell_Attrib* formats[] = {&amount, &money, &accountant, &percent, &special};
  for (const CCell_Attrib* format : formats) {
    // Loaded as CCell_Attrib on purpose of the check below: the class must come from the archive,
    // not from the template argument.
    auto read = LoadObject<CCell_Attrib>(StoreObject(format));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetRuntimeClass(), format->GetRuntimeClass());
    EXPECT_FALSE(format->IsDifferent(read.get())) << format->GetRuntimeClass()->m_lpszClassName;
  }
}

TEST(DisplayFormat, PercentOfSchema2000HasNoDecimals) {
  // The body ends after the type code and the flag. The reader has to go by the schema and leave
  // the decimals at -1, because looking for them would run off the end.
  auto bytes = OldSchemaObject("CAttrib_Percent", 2000, [](CArchive& ar) {
    ar << static_cast<short>(kAttribPercent) << 0;  // type code, no format text
  });
  auto read = LoadObject<CAttrib_Percent>(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetDecimals(), -1);
  EXPECT_EQ(read->m_typeCode, kAttribPercent);
}

TEST(DisplayFormat, TruncatedArchiveIsAnError) {
  CAttrib_Amount amount(1, 2, 0);
  auto bytes = StoreObject(&amount);
  // One missing byte is enough; a half-read format must not come back as an object.
  bytes.resize(bytes.size() - 1);
  EXPECT_THROW(LoadObject<CCell_Attrib>(bytes), CArchiveException);
}

}  // namespace

namespace {

TEST(DisplayFormat, AnEmptyCellOfAFormattedColumnStaysEmpty) {
  COTableDef table("T");
  table.AddField("Price", kFieldDouble, FALSE);
  table.AppendRow(-1);
  table.AppendRow(-1);
  COField* price = table.FindField("Price");
  price->m_numberFormat = std::make_unique<CAttrib_Money>(1, 2, 0);
  // Row 1 is left without text. An empty text must not be taken for the number 0, or both rows
  // would show the currency text.
  price->SetCellText(0, "0");
  struct Case {
    int row;
    bool shown;  // the currency text of 0, or nothing
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    const CString text = price->FormatCellText(c.row, 0);
    EXPECT_EQ(text.IsEmpty(), !c.shown) << "row " << c.row << ": " << text.ToUtf8();
    if (c.shown) EXPECT_GE(text.Find("0.00"), 0);
  }
}

}  // namespace
