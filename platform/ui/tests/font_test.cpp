/*
 * Checks the conversion between LOGFONT and QFont in both directions, and the rounding of MulDiv.
 * The LogFontToQFont cases build their LOGFONT with Font and look at the resulting QFont; one test
 * instead draws through a CDC into an image and counts the painted pixels. The expected families
 * and sizes hold only where the DejaVu and Noto CJK fonts are installed.
 */
#include "platform/ui/font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/ui/dc.h"
#include "platform/ui/qt_text.h"

namespace {

// Sets three fields and leaves the rest as LOGFONT's construction makes them; the plain case below
// relies on italic, underline and strike-out starting at zero.
LOGFONT Font(LONG height, LONG weight, const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.SetFaceName(face);
  return lf;
}

TEST(LogFont, FieldsBecomeQFontProperties) {
  LOGFONT lf = Font(-16, FW_BOLD, "DejaVu Sans");
  lf.lfItalic = 1;
  lf.lfUnderline = 1;
  lf.lfStrikeOut = 1;
  QFont f = LogFontToQFont(lf);
  EXPECT_EQ(f.pixelSize(), 16);
  EXPECT_EQ(f.weight(), QFont::Bold);
  EXPECT_TRUE(f.italic());
  EXPECT_TRUE(f.underline());
  EXPECT_TRUE(f.strikeOut());
  // QFontInfo reports the font actually matched, while QFont::family() only repeats the name asked
  // for.
  EXPECT_EQ(QFontInfo(f).family(), "DejaVu Sans");

  QFont plain = LogFontToQFont(Font(0, 0, "DejaVu Sans"));
  EXPECT_EQ(plain.pixelSize(), 12) << "height 0 is the default size";
  EXPECT_EQ(plain.weight(), QFont::Normal) << "weight 0 is normal";
  EXPECT_FALSE(plain.italic() || plain.underline() || plain.strikeOut());

  // A positive height is the cell (ascent plus descent), not the em.
  QFont cell = LogFontToQFont(Font(20, FW_NORMAL, "DejaVu Sans"));
  QFontMetrics fm(cell);
  EXPECT_NEAR(fm.ascent() + fm.descent(), 20, 1);
  EXPECT_LT(cell.pixelSize(), 20);
}

TEST(LogFont, WindowsFaceNamesMapToInstalledFonts) {
  struct Case {
    const char* faceCp936;
    const char* family;
  };
  const Case cases[] = {
      {"\xCB\xCE\xCC\xE5", "Noto Serif CJK SC"},  // 宋体
      {"\xBA\xDA\xCC\xE5", "Noto Sans CJK SC"},   // 黑体
      {"SimSun", "Noto Serif CJK SC"},           {"Arial", "DejaVu Sans"},
      {"Courier New", "DejaVu Sans Mono"},
  };
  for (const Case& c : cases) {
    QFont f = LogFontToQFont(Font(-14, FW_NORMAL, c.faceCp936));
    EXPECT_EQ(QFontInfo(f).family(), c.family) << c.faceCp936;
  }
  // The face keeps its Windows name, which documents store.
  EXPECT_EQ(LogFontToQFont(Font(-14, 0, "\xCB\xCE\xCC\xE5")).family(),
            QString::fromUtf8("\xE5\xAE\x8B\xE4\xBD\x93"));
}

TEST(LogFont, ChineseTextIsDrawnWithTheMappedFont) {
  CFont font;
  font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");  // 宋体
  QImage image(100, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  {
    // The DC lives in a scope of its own so that it is gone before the painter it draws with ends.
    CDC dc(&painter);
    dc.SelectObject(&font);
    CSize extent = dc.GetTextExtent("\xD6\xD0\xCE\xC4");  // 中文
    EXPECT_NEAR(extent.cx, 40, 2) << "two full-width characters of 20 pixels";
    dc.TextOut(0, 0, "\xD6\xD0\xCE\xC4");
  }
  painter.end();
  int ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) ink += image.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_GT(ink, 40) << "glyphs, not empty boxes";
}

TEST(LogFont, PointFontsAndTheWayBack) {
  CFont font;
  // The size is in tenths of a point: 90 * 96 / 720 = 12 pixels, stored negative because it is the
  // em height.
  font.CreatePointFont(90, "Arial");
  LOGFONT lf;
  ASSERT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
  EXPECT_EQ(lf.lfHeight, -12) << "9 points at 96 dots per inch";
  EXPECT_EQ(lf.GetFaceName(), "Arial");
  CFont never;
  EXPECT_EQ(never.GetLogFont(&lf), 0);

  QFont q("DejaVu Serif");
  q.setPixelSize(15);
  q.setWeight(QFont::DemiBold);
  q.setItalic(true);
  LOGFONT back = QFontToLogFont(q);
  EXPECT_EQ(back.lfHeight, -15);
  EXPECT_EQ(back.lfWeight, 600);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(back.GetFaceName(), "DejaVu Serif");
  // Setting a point size discards the pixel size, so the height must now come from the points: 12
  // * 96 / 72 = 16. `back` was made earlier and still gives 15.
  q.setPointSize(12);
  EXPECT_EQ(QFontToLogFont(q).lfHeight, -16);
  EXPECT_EQ(LogFontToQFont(back).pixelSize(), 15);
}

TEST(LogFont, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(96, 90, 720), 12);
  EXPECT_EQ(MulDiv(1, 1, 2), 1);
  EXPECT_EQ(MulDiv(-1, 1, 2), -1);
  EXPECT_EQ(MulDiv(7, 1, 3), 2);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
  // The product is 2^32, which does not fit in 32 bits, so it needs a wider intermediate; divided
  // by 8 it is 2^29.
  EXPECT_EQ(MulDiv(0x40000000, 4, 8), 0x20000000) << "no overflow in the product";
}

}  // namespace
