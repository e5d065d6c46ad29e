/*
 * Checks how a conditional format, made up of a condition text, a colour, an optional font and an
 * author, is stored, read and copied. The font is preceded by its byte length, where 0 means no
 * font and 60 a complete LOGFONT, and other lengths must be refused. The tests compare stored
 * bytes, build schema 1 bodies by hand and confirm that a clone owns a separate font.
 */
#include "model/condition_format.h"

#include <gtest/gtest.h>

#include "model/tests/table_archive_util.h"

namespace {

TEST(ConditionFormat, RoundTripWithAndWithoutFont) {
  CConditionFormat withFont;
  withFont.m_condition = "[Qty]>10";
  withFont.m_colour = RGB(255, 0, 0);
  LOGFONT font = SampleFont(-12, "Arial");
  withFont.SetFont(&font);
  std::unique_ptr<CConditionFormat> back = ArchiveRoundTrip(withFont);
  ASSERT_TRUE(back && back->m_font);
  EXPECT_EQ(back->GetCondition(), CString("[Qty]>10"));
  EXPECT_EQ(back->m_colour, RGB(255, 0, 0));
  EXPECT_EQ(*back->m_font, font);

  CConditionFormat noFont;
  noFont.m_colour = 5;
  back = ArchiveRoundTrip(noFont);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_font, nullptr);
  EXPECT_EQ(back->m_colour, 5u);
}

// The colour 0x00112233 is stored low byte first as 33 22 11 00. A missing font leaves just its
// four-byte length of zero, directly followed by the author.
TEST(ConditionFormat, WritesConditionColourFontLengthAndAuthor) {
  CConditionFormat format;
  format.m_condition = "1";
  format.m_colour = 0x00112233;
  format.m_author = "u";
  std::vector<BYTE> expected = ParseGoldenText(
      "FF FF 02 00 10 00 'CConditionFormat'"
      " 01 '1'  33 22 11 00  00 00 00 00"  // condition, colour, no font
      " 01 'u'");                          // author
  EXPECT_EQ(StoreObject(&format), expected);

  LOGFONT font;
  format.SetFont(&font);
  std::vector<BYTE> bytes = StoreObject(&format);
  ASSERT_EQ(bytes.size(), expected.size() + 60);
  // Without a font the data ends with four length bytes and the two bytes of the author, so size -
  // 6 is the low byte of the length. The 60 font bytes go in after the length, which leaves that
  // position unchanged.
  EXPECT_EQ(bytes[expected.size() - 6], 60);  // the length word says 60
  std::unique_ptr<CConditionFormat> back = LoadObject<CConditionFormat>(bytes);
  ASSERT_TRUE(back && back->m_font);
  EXPECT_EQ(back->m_author, CString("u"));
}

// Schema 1 ends after the font and has no author, so the reader must not look for one and leaves
// the author empty.
TEST(ConditionFormat, SchemaOneFormatsAreTheAdministrators) {
  const LOGFONT font = SampleFont(-12, "Arial");
  for (const bool withFont : {false, true}) {
    const std::vector<BYTE> bytes = OldSchemaObject("CConditionFormat", 1, [&](CArchive& ar) {
      ar << CString("1") << static_cast<COLORREF>(5);
      if (withFont) {
        ar << static_cast<int>(sizeof(LOGFONT));
        WriteLogFont(ar, font);
      } else {
        ar << 0;
      }
    });
    std::unique_ptr<CConditionFormat> back = LoadObject<CConditionFormat>(bytes);
    ASSERT_TRUE(back) << withFont;
    EXPECT_EQ(back->m_condition, CString("1"));
    EXPECT_EQ(back->m_font != nullptr, withFont);
    EXPECT_EQ(back->m_author, CString());
  }
}

TEST(ConditionFormat, CloneHasItsOwnFont) {
  CConditionFormat format;
  format.m_condition = "1";
  LOGFONT font = SampleFont(-12, "Arial");
  format.SetFont(&font);
  std::unique_ptr<CConditionFormat> clone = format.Clone();
  ASSERT_TRUE(clone && clone->m_font);
  EXPECT_NE(clone->m_font.get(), format.m_font.get());
  // Changing the clone's height to -30 must leave the original at -12, which proves that the
  // LOGFONT itself was copied.
  clone->m_font->lfHeight = -30;
  EXPECT_EQ(format.m_font->lfHeight, -12);
  EXPECT_EQ(clone->GetCondition(), CString("1"));

  format.SetFont(nullptr);
  EXPECT_EQ(format.m_font, nullptr);
  clone->CopyFrom(&format);  // a source without font removes the copy's
  EXPECT_EQ(clone->m_font, nullptr);
}

TEST(ConditionFormat, FontLengthOtherThanZeroOrSixtyIsRefused) {
  for (int length : {1, 59, 61, 100000, -1}) {
    std::vector<BYTE> bytes = OldSchemaObject("CConditionFormat", 1, [&](CArchive& ar) {
      ar << CString("1") << 0 << length;
      // The 61 filler bytes cover the lengths 1, 59 and 61, so for these the exception must come
      // from the length check and not from running out of data.
      std::vector<BYTE> filler(61, 0);
      ar.Write(filler.data(), static_cast<UINT>(filler.size()));
    });
    EXPECT_THROW(LoadObject<CConditionFormat>(bytes), CArchiveException) << length;
  }
}

TEST(ConditionFormat, TruncatedArchivesFail) {
  CConditionFormat format;
  format.m_condition = "[A]=1";
  LOGFONT font = SampleFont(-12, "Arial");
  format.SetFont(&font);
  ExpectEveryTruncationFails<CConditionFormat>(StoreObject(&format));
}

}  // namespace
