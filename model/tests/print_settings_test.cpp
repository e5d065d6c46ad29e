/*
 * Checks the print settings that a table carries: their defaults, their storage and their cloning.
 * SampleSettings supplies a filled object, the archive helpers turn it into bytes or read it back,
 * and ExpectSameSettings compares two objects member by member. The older stored form is written
 * by hand in WriteSchema2002Body instead of by the class under test, so a change in the stored
 * order cannot hide behind a reader that changed along with the writer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/app_settings.h"
#include "model/grid_print_data.h"
#include "model/table_def.h"
#include "model/tests/table_archive_util.h"

namespace {

// The members of schema 2002, written by hand in the stored order.
void WriteSchema2002Body(CArchive& ar, const CGridPrintData& p) {
  // The stream holds values without names, so the order and types used here are the format itself;
  // a swapped pair would be read into the wrong members.
  ar << p.m_paperWidth << p.m_paperLength << p.m_paperSize << p.m_orientation;
  ar << p.m_headerLeft << p.m_headerCentre << p.m_headerRight << p.m_headerLine;
  ar << p.m_footerLeft << p.m_footerCentre << p.m_footerRight << p.m_title << p.m_subtitleLeft
     << p.m_subtitleCentre << p.m_subtitleRight << p.m_footerLine;
  WriteLogFont(ar, p.m_titleFont);
  WriteLogFont(ar, p.m_subtitleFont);
  WriteLogFont(ar, p.m_headerFooterFont);
  // The 2002 body ends here; the 2003 case appends the gap itself after calling this function.
  ar << p.m_titleAreaHeight;
}

// Paper, lines, title and gap all differ from the defaults checked below (area height 7 against 5,
// gap 1.5 against 0.3), so a member lost in storage shows up as its default.
CGridPrintData SampleSettings() {
  CGridPrintData p;
  p.m_paperWidth = 2970;
  p.m_paperLength = 4200;
  p.m_paperSize = 8;
  p.m_orientation = 2;
  p.m_headerLeft = "HL";
  p.m_headerCentre = "HC";
  p.m_headerRight = "HR";
  p.m_headerLine = 1;
  p.m_footerLeft = "FL";
  p.m_footerCentre = "FC";
  p.m_footerRight = "FR";
  p.m_title = "T %N";
  p.m_subtitleLeft = "SL";
  p.m_subtitleCentre = "SC";
  p.m_subtitleRight = "SR";
  p.m_footerLine = 0;
  p.m_titleFont = SampleFont(-20, "Title");
  p.m_subtitleFont = SampleFont(-11, "Sub");
  p.m_headerFooterFont = SampleFont(-9, "HF");
  p.m_titleAreaHeight = 7;
  // 1.5 has an exact binary form, which lets the tests compare the gap for plain equality.
  p.m_titleGap = 1.5f;
  return p;
}

void ExpectSameSettings(const CGridPrintData& a, const CGridPrintData& b) {
  EXPECT_EQ(a.m_paperWidth, b.m_paperWidth);
  EXPECT_EQ(a.m_paperLength, b.m_paperLength);
  EXPECT_EQ(a.m_paperSize, b.m_paperSize);
  EXPECT_EQ(a.m_orientation, b.m_orientation);
  EXPECT_EQ(a.m_headerLeft, b.m_headerLeft);
  EXPECT_EQ(a.m_headerCentre, b.m_headerCentre);
  EXPECT_EQ(a.m_headerRight, b.m_headerRight);
  EXPECT_EQ(a.m_headerLine, b.m_headerLine);
  EXPECT_EQ(a.m_footerLeft, b.m_footerLeft);
  EXPECT_EQ(a.m_footerCentre, b.m_footerCentre);
  EXPECT_EQ(a.m_footerRight, b.m_footerRight);
  EXPECT_EQ(a.m_title, b.m_title);
  EXPECT_EQ(a.m_subtitleLeft, b.m_subtitleLeft);
  EXPECT_EQ(a.m_subtitleCentre, b.m_subtitleCentre);
  EXPECT_EQ(a.m_subtitleRight, b.m_subtitleRight);
  EXPECT_EQ(a.m_footerLine, b.m_footerLine);
  EXPECT_EQ(a.m_titleFont, b.m_titleFont);
  EXPECT_EQ(a.m_subtitleFont, b.m_subtitleFont);
  EXPECT_EQ(a.m_headerFooterFont, b.m_headerFooterFont);
  EXPECT_EQ(a.m_titleAreaHeight, b.m_titleAreaHeight);
  EXPECT_EQ(a.m_titleGap, b.m_titleGap);
}

TEST(GridPrintData, NewTablePrintsA4PortraitWithPageFooterAndDate) {
  COTableDef table("T");
  const CGridPrintData* p = table.m_printData.get();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->m_paperWidth, 2100);
  EXPECT_EQ(p->m_paperLength, 2970);
  EXPECT_EQ(p->m_paperSize, 9);
  EXPECT_EQ(p->m_orientation, 1);
  EXPECT_EQ(p->m_footerLeft, G("第%P页 共%S页"));
  EXPECT_EQ(p->m_footerRight, CString("%D"));
  EXPECT_EQ(p->m_title, CString("%N"));
  EXPECT_EQ(p->m_headerLine, 0);
  EXPECT_EQ(p->m_footerLine, 1);
  EXPECT_EQ(p->m_titleAreaHeight, 5);
  EXPECT_FLOAT_EQ(p->m_titleGap, 0.3f);
  // A negative lfHeight gives the character height, without the internal leading that a positive
  // cell height includes.
  EXPECT_EQ(p->m_titleFont.lfHeight, -16);
  EXPECT_EQ(p->m_titleFont.lfWeight, 700);
  EXPECT_EQ(p->m_subtitleFont.lfHeight, -14);
  EXPECT_EQ(p->m_subtitleFont.lfWeight, 0);
  EXPECT_EQ(p->m_headerFooterFont.lfHeight, -14);
  for (const LOGFONT* f : {&p->m_titleFont, &p->m_subtitleFont, &p->m_headerFooterFont}) {
    EXPECT_EQ(f->lfCharSet, DefaultCharset());
    EXPECT_EQ(f->GetFaceName(), DefaultFontName());
    EXPECT_EQ(f->lfWidth, 0);
    EXPECT_EQ(f->lfItalic, 0);
  }
}

TEST(GridPrintData, FontsFollowTheProgramsCharsetAndFace) {
  BYTE oldCharset = DefaultCharset();
  CString oldFace = DefaultFontName();
  SetDefaultCharset(136);
  SetDefaultFontName(CString('x', 40));  // cut to 31 bytes in the record
  // The constructor reads the program's charset and face, so the object must be built between the
  // change and the restoring. Restoring before the checks also shows that the fonts keep what they
  // read.
  CGridPrintData p;
  SetDefaultCharset(oldCharset);
  SetDefaultFontName(oldFace);
  EXPECT_EQ(p.m_titleFont.lfCharSet, 136);
  EXPECT_EQ(p.m_headerFooterFont.GetFaceName(), CString('x', 31));
}

TEST(GridPrintData, RoundTripOfEveryMember) {
  CGridPrintData p = SampleSettings();
  std::unique_ptr<CGridPrintData> back = ArchiveRoundTrip(p);
  ASSERT_TRUE(back);
  ExpectSameSettings(*back, p);
  // Schema 2003 ends with the gap as a float.
  std::vector<BYTE> bytes = StoreObject(&p);
  // Nothing aligns the last four bytes of the stream for a float, hence a copy instead of a cast.
  float gap;
  std::memcpy(&gap, bytes.data() + bytes.size() - 4, 4);
  EXPECT_EQ(gap, 1.5f);
}

TEST(GridPrintData, Schema2002KeepsTheDefaultGap) {
  CGridPrintData p = SampleSettings();
  std::vector<BYTE> bytes =
      OldSchemaObject("CGridPrintData", 2002, [&](CArchive& ar) { WriteSchema2002Body(ar, p); });
  std::unique_ptr<CGridPrintData> back = LoadObject<CGridPrintData>(bytes);
  ASSERT_TRUE(back);
  // The 2002 stream has no gap, so the loaded object keeps what its constructor set, not the
  // sample's 1.5.
  EXPECT_FLOAT_EQ(back->m_titleGap, 0.3f);
  EXPECT_EQ(back->m_titleAreaHeight, 7);
  EXPECT_EQ(back->m_headerFooterFont, p.m_headerFooterFont);

  // The same body with the gap, stored as 2003, is exactly what the writer produces.
  std::vector<BYTE> current = OldSchemaObject("CGridPrintData", 2003, [&](CArchive& ar) {
    WriteSchema2002Body(ar, p);
    ar << p.m_titleGap;
  });
  // A round trip alone would miss a swap made in both writer and reader; comparing bytes pins the
  // order as well.
  EXPECT_EQ(StoreObject(&p), current);
}

TEST(GridPrintData, CloneHasIndependentFonts) {
  COTableDef table("T");
  std::unique_ptr<CGridPrintData> clone = table.m_printData->Clone();
  ASSERT_TRUE(clone);
  ExpectSameSettings(*clone, *table.m_printData);
  // The change goes to the clone after the two were found equal, so the table's font must still
  // show the default height.
  clone->m_titleFont.lfHeight = -40;
  EXPECT_EQ(table.m_printData->m_titleFont.lfHeight, -16);
}

TEST(GridPrintData, TruncatedArchivesFail) {
  CGridPrintData p = SampleSettings();
  // The sample fills its texts and fonts, so cuts can fall inside strings and records as well as
  // between members.
  ExpectEveryTruncationFails<CGridPrintData>(StoreObject(&p));
}

}  // namespace
