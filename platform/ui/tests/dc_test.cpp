/*
 * Pins down what a device context draws and measures: text placement and wrapping, shapes, pens,
 * clipping, origins, scaling and colour conversion. The drawing tests pass a lambda to Paint,
 * which runs it on a new CDC over a white image, so no state carries over from one painting to the
 * next. The image is then read pixel by pixel through At, or as the bounds of its ink through Ink.
 * Extents, clip boxes and returned values leave the lambda through captured locals, because the
 * CDC is gone when Paint returns.
 */
#include "platform/ui/dc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "platform/ui/colors.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// Paints with a fresh DC on a white 200 x 100 image and returns the image.
QImage Paint(const std::function<void(CDC&)>& draw) {
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  {
    // The block destroys the CDC while its painter is still active, and the painter ends before
    // the image is handed out.
    CDC dc(&painter);
    draw(dc);
  }
  painter.end();
  return image;
}

COLORREF At(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }

// The bounds of everything that is not white ([left, right) x [top, bottom)); empty when
// nothing was drawn.
CRect Ink(const QImage& image) {
  // Starts inside out, at (200, 100, 0, 0) for Paint's image, so the first ink pixel sets all four
  // sides: a single one at (5, 7) gives (5, 7, 6, 8). Without ink the rectangle stays inverted,
  // counts as empty and is returned as zeros.
  CRect r(image.width(), image.height(), 0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Only exact white is skipped, so the pale edge pixels of smoothed glyphs count as ink.
      if (At(image, x, y) == kWhite) continue;
      r.left = std::min<LONG>(r.left, x);
      r.top = std::min<LONG>(r.top, y);
      r.right = std::max<LONG>(r.right, x + 1);
      r.bottom = std::max<LONG>(r.bottom, y + 1);
    }
  }
  return r.IsRectEmpty() ? CRect() : r;
}

// A fixed face so that extents are the same on every run.
struct TextFixture {
  TextFixture() { font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans"); }
  void Select(CDC& dc) {
    dc.SelectObject(&font);
    // Without a filled text cell, Ink measures the glyphs alone.
    dc.SetBkMode(TRANSPARENT);
  }
  // Kept outside the painting lambdas so that it outlives the CDCs it is selected into.
  CFont font;
};

TEST(DcDrawText, SingleLinePlacementFollowsTheAlignmentFlags) {
  TextFixture f;
  const CRect box(20, 10, 180, 70);
  const CString text = "HHHH";
  CSize extent;
  // This painting only measures; the table below needs the text's width and line height before its
  // first case is drawn.
  Paint([&](CDC& dc) {
    f.Select(dc);
    extent = dc.GetTextExtent(text);
  });
  const int lh = extent.cy;
  const int w = box.Width(), h = box.Height();
  CRect origin;
  int originHeight = 0;
  struct Case {
    UINT format;
    int dx, dy;  // where the ink lies relative to DT_LEFT | DT_TOP
    int returned;
  };
  // The box is 160 x 60. With a line height of 19, DT_VCENTER moves the text down by 30 - 9 = 21
  // and returns 21 + 19 = 40, the distance from the top of the box to the bottom of the text. The
  // two halves are rounded separately; (60 - 19) / 2 would give 20 and be one pixel off.
  const Case cases[] = {
      {DT_LEFT | DT_TOP | DT_SINGLELINE, 0, 0, lh},
      {DT_CENTER | DT_SINGLELINE, (w - extent.cx) / 2, 0, lh},
      {DT_RIGHT | DT_SINGLELINE, w - extent.cx, 0, lh},
      {DT_VCENTER | DT_SINGLELINE, 0, h / 2 - lh / 2, h / 2 - lh / 2 + lh},
      {DT_BOTTOM | DT_SINGLELINE, 0, h - lh, h},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, (w - extent.cx) / 2, h / 2 - lh / 2, h / 2 - lh / 2 + lh},
      {DT_VCENTER | DT_BOTTOM, 0, 0, lh},  // vertical placement needs DT_SINGLELINE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    int returned = 0;
    QImage image = Paint([&](CDC& dc) {
      f.Select(dc);
      returned = dc.DrawText(text, box, c.format);
    });
    CRect ink = Ink(image);
    ASSERT_FALSE(ink.IsRectEmpty());
    // The top-left case is the reference for the others and must stay first in the table.
    // Placement is compared as a shift from its ink because glyphs do not start exactly at the
    // edge of their cell, which the allowance of 3 pixels also covers.
    if (c.format == (DT_LEFT | DT_TOP | DT_SINGLELINE)) {
      origin = ink;
      originHeight = returned;
      EXPECT_LE(ink.left - box.left, 3);
      EXPECT_LT(ink.bottom, box.top + lh + 1);
    }
    EXPECT_EQ(ink.left - origin.left, c.dx);
    EXPECT_EQ(ink.top - origin.top, c.dy);
    EXPECT_EQ(returned, c.returned);
  }
  EXPECT_EQ(originHeight, lh);
}

TEST(DcDrawText, CalcRectMeasuresLinesWithoutDrawing) {
  TextFixture f;
  auto extent = [&](const CString& text) {
    CSize size;
    Paint([&](CDC& dc) {
      f.Select(dc);
      size = dc.GetTextExtent(text);
    });
    return size;
  };
  const int lh = extent("x").cy;
  // The wrapping case gets a rectangle 2 pixels wider than this, so the third word no longer fits;
  // the measured width must then shrink to the text, without the space at the break.
  const LONG twoWords = extent("aaa bbb").cx;
  struct Case {
    const char* name;
    CString text;
    LONG width;  // of the rectangle given
    UINT format;
    CSize expected;
  };
  // The expected width is that of the widest line, the height the number of lines times lh. "aaa
  // bbb\nccc\r\nccc\rccc" has three breaks, as \r\n counts once, and so four lines. With
  // DT_SINGLELINE the break characters take no room, and "ccc\r\nccc" measures like "cccccc".
  const Case cases[] = {
      {"one line", "aaa bbb ccc", 400, DT_SINGLELINE, {extent("aaa bbb ccc").cx, lh}},
      {"wrapped at the space", "aaa bbb ccc", twoWords + 2, DT_WORDBREAK, {twoWords, 2 * lh}},
      {"line breaks", "aaa bbb\nccc\r\nccc\rccc", 400, 0, {twoWords, 4 * lh}},
      {"line breaks ignored on one line", "ccc\r\nccc", 400, DT_SINGLELINE, {extent("cccccc").cx, lh}},
      {"a long word widens the rectangle",
       "abcdefghijklmnop",
       20,
       DT_WORDBREAK,
       {extent("abcdefghijklmnop").cx, lh}},
      {"the prefix mark takes no room", "&ccc", 400, DT_SINGLELINE, {extent("ccc").cx, lh}},
      {"a doubled mark is one", "&&ccc", 400, DT_SINGLELINE, {extent("&ccc").cx, lh}},
      {"unless DT_NOPREFIX", "&&ccc", 400, DT_SINGLELINE | DT_NOPREFIX, {extent("&&ccc").cx, lh}},
      {"empty, one line", "", 400, DT_SINGLELINE, {0, lh}},
      {"empty", "", 400, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The height of 70 given here matches no line count on purpose of the check: DT_CALCRECT has
    // to replace right and bottom and leave left and top alone.
    CRect r(10, 20, 10 + c.width, 90);
    int returned = 0;
    QImage image = Paint([&](CDC& dc) {
      f.Select(dc);
      returned = dc.DrawText(c.text, &r, c.format | DT_CALCRECT);
    });
    EXPECT_TRUE(Ink(image).IsRectEmpty()) << "DT_CALCRECT draws nothing";
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.Width(), c.expected.cx);
    EXPECT_EQ(r.Height(), c.expected.cy);
    // Empty text returns a line height even where the rectangle's height becomes 0, so there the
    // returned value cannot be taken for the rectangle's height.
    EXPECT_EQ(returned, c.text.IsEmpty() ? lh : c.expected.cy);
  }
}

TEST(DcDrawText, ChineseTextWrapsBetweenCharacters) {
  TextFixture f;
  const CString text = CString::FromUtf8(
      "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6\xE6\xB5\x8B\xE8\xAF\x95");  // 中文字符测试
  const CString four = CString::FromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6");  // 中文字符
  CSize whole, part;
  CRect r;
  Paint([&](CDC& dc) {
    f.Select(dc);
    whole = dc.GetTextExtent(text);
    part = dc.GetTextExtent(four);
    // One pixel wider than four of the six characters, which have no space between them: four stay
    // on the first line and two wrap, giving two lines and a width that shrinks back to four
    // characters.
    r = CRect(0, 0, part.cx + 1, 100);
    dc.DrawText(text, &r, DT_WORDBREAK | DT_CALCRECT);
  });
  EXPECT_GT(whole.cx, part.cx);
  EXPECT_EQ(r.Height(), 2 * whole.cy);
  EXPECT_EQ(r.Width(), part.cx);
}

TEST(DcDrawText, OneWrappedLineTallerThanItsRectangleIsCentred) {
  // A table header: a word-wrapped, vertically centred format in a row lower than the
  // face's line box. The characters show whole, not cut off at the bottom.
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Noto Sans CJK SC");
  const CString text = CString::FromUtf8("\xE5\xAE\xA2\xE6\x88\xB7");  // 客户
  int lineHeight = 0;
  // Returns the ink for a row of the given height and also sets lineHeight, which the skip below
  // reads, so one call has to come before that check.
  const auto draw = [&](int height) {
    return Ink(Paint([&](CDC& dc) {
      dc.SelectObject(&font);
      dc.SetBkMode(TRANSPARENT);
      lineHeight = dc.GetTextExtent(text).cy;
      dc.DrawText(text, CRect(10, 10, 190, 10 + height), DT_CENTER | DT_VCENTER | DT_WORDBREAK);
    }));
  };
  const CRect whole = draw(60);
  // The case exists only when the line box is taller than the 15 pixel row; with a smaller one the
  // test would prove nothing.
  if (lineHeight <= 15) GTEST_SKIP() << "this face's line box fits the row";
  // The row covers y = 10 to 24. The ink must be as high as in the 60 pixel row and still lie
  // inside, so the part of the line box that does not fit has to be blank space above and below
  // the glyphs.
  const CRect low = draw(15);
  EXPECT_EQ(low.Height(), whole.Height()) << "the glyphs are not clipped";
  EXPECT_GE(low.top, 10);
  EXPECT_LE(low.bottom, 25);
}

TEST(DcDrawText, ClippingEllipsisAndPrefix) {
  TextFixture f;
  const CRect narrow(10, 10, 60, 40);
  const CString longText = "HHHHHHHHHHHHHHHH";
  auto inkOf = [&](const CString& text, const CRect& rect, UINT format) {
    return Ink(Paint([&](CDC& dc) {
      f.Select(dc);
      dc.DrawText(text, rect, format);
    }));
  };
  EXPECT_LE(inkOf(longText, narrow, DT_SINGLELINE).right, narrow.right) << "clipped to the rectangle";
  EXPECT_GT(inkOf(longText, narrow, DT_SINGLELINE | DT_NOCLIP).right, narrow.right);
  // With DT_NOCLIP set, only shortening the text can keep the ink within the right side at 60. The
  // lower bound, 60 - 15 = 45, catches a text cut much shorter than needed.
  CRect elided = inkOf(longText, narrow, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
  EXPECT_LE(elided.right, narrow.right) << "shortened, not clipped";
  EXPECT_GT(elided.right, narrow.right - 15);

  // "&H" underlines the H: ink below the letters, only under the first one.
  CRect plain = inkOf("HH", narrow, DT_SINGLELINE);
  QImage marked = Paint([&](CDC& dc) {
    f.Select(dc);
    dc.DrawText("&HH", narrow, DT_SINGLELINE);
  });
  CRect underlined = Ink(marked);
  EXPECT_GT(underlined.bottom, plain.bottom);
  // Ink's bottom is exclusive, so the last inked row is one above it; it belongs to the underline,
  // as it lies below the ink of the unmarked text.
  int underlineRow = underlined.bottom - 1;
  int lastInk = 0;
  for (int x = 0; x < 200; ++x) {
    if (At(marked, x, underlineRow) != kWhite) lastInk = x;
  }
  // The underline must end within the left half of "HH", give or take a pixel, so the second
  // letter has none.
  EXPECT_LT(lastInk, plain.left + (plain.Width() / 2) + 1);
  // With DT_NOPREFIX the "&" is drawn and nothing is underlined.
  CRect literal = inkOf("&HH", narrow, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(literal.bottom, plain.bottom);
  EXPECT_GT(literal.Width(), plain.Width());
}

TEST(DcDrawText, OpaqueModeFillsTheTextCellWithTheBackgroundColour) {
  TextFixture f;
  // The same checks serve both modes: a comparison with kRed must hold when opaque and fail when
  // transparent, for DrawText at y = 10 as for TextOut at y = 60.
  for (int mode : {OPAQUE, TRANSPARENT}) {
    QImage image = Paint([&](CDC& dc) {
      dc.SelectObject(&f.font);
      dc.SetBkMode(mode);
      dc.SetBkColor(kRed);
      dc.SetTextColor(kBlue);
      dc.DrawText("H H", CRect(10, 10, 150, 60), DT_SINGLELINE);
      dc.TextOut(10, 60, "H H");
    });
    EXPECT_EQ(At(image, 11, 11) == kRed, mode == OPAQUE) << "the cell's top-left corner";
    EXPECT_EQ(At(image, 11, 61) == kRed, mode == OPAQUE);
    EXPECT_EQ(At(image, 160, 20), kWhite) << "not beyond the text";
  }
}

TEST(DcShapes, Draw3dRectEdgesAndTheBackgroundColourItLeaves) {
  COLORREF bk = 0;
  QImage image = Paint([&](CDC& dc) {
    // Covers x = 10 to 19 and y = 10 to 14. The second colour owns the two shared corners, (19,
    // 10) and (10, 14), so the first one ends at x = 18 along the top and y = 13 down the left.
    dc.Draw3dRect(CRect(10, 10, 20, 15), kRed, kBlue);
    // The call leaves the second colour as the background colour, so code that draws opaque text
    // afterwards has to set its own again.
    bk = dc.GetBkColor();
  });
  for (int x = 10; x <= 18; ++x) EXPECT_EQ(At(image, x, 10), kRed) << x;
  EXPECT_EQ(At(image, 19, 10), kBlue) << "the right edge runs the full height";
  for (int y = 10; y <= 13; ++y) EXPECT_EQ(At(image, 10, y), kRed) << y;
  EXPECT_EQ(At(image, 10, 14), kBlue) << "the bottom edge runs the full width";
  for (int y = 10; y <= 14; ++y) EXPECT_EQ(At(image, 19, y), kBlue) << y;
  for (int x = 10; x <= 19; ++x) EXPECT_EQ(At(image, x, 14), kBlue) << x;
  EXPECT_EQ(At(image, 15, 12), kWhite);
  EXPECT_EQ(At(image, 20, 12), kWhite);
  EXPECT_EQ(At(image, 15, 15), kWhite);
  EXPECT_EQ(bk, kBlue);
}

TEST(DcShapes, RectangleCoversLeftToRightMinusOne) {
  CPen pen(PS_SOLID, 1, kBlack);
  CBrush brush(kGreen);
  QImage image = Paint([&](CDC& dc) {
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.Rectangle(10, 10, 20, 20);
    // Replaces the pen only; the green brush stays selected for the second rectangle.
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(30, 10, 40, 20);
  });
  EXPECT_EQ(At(image, 10, 10), kBlack);
  EXPECT_EQ(At(image, 19, 19), kBlack);
  EXPECT_EQ(At(image, 19, 15), kBlack);
  EXPECT_EQ(At(image, 15, 15), kGreen);
  EXPECT_EQ(At(image, 20, 15), kWhite);
  EXPECT_EQ(At(image, 15, 20), kWhite);
  // Ink's right is exclusive, so 39 means the last filled column is 38, where a pen would have
  // drawn column 39. The first rectangle ends at 20 and does not affect this.
  EXPECT_EQ(Ink(image).right, 39) << "with the null pen the fill stops one pixel short";
  EXPECT_EQ(At(image, 30, 10), kGreen);
  EXPECT_EQ(At(image, 38, 18), kGreen);
  EXPECT_EQ(At(image, 39, 15), kWhite);
  EXPECT_EQ(At(image, 35, 19), kWhite);
}

TEST(DcShapes, LinesLeaveTheirEndPointOut) {
  QImage image = Paint([&](CDC& dc) {
    dc.MoveTo(10, 10);
    dc.LineTo(20, 10);
    // LineTo moves the current position, so this line starts at (20, 10), the point the line
    // before left out; the corner is therefore drawn and only the final end (20, 20) stays white.
    dc.LineTo(20, 20);
    dc.MoveTo(40, 40);
    dc.LineTo(45, 45);
  });
  for (int x = 10; x <= 19; ++x) EXPECT_EQ(At(image, x, 10), kBlack) << x;
  for (int y = 10; y <= 19; ++y) EXPECT_EQ(At(image, 20, y), kBlack) << y;
  EXPECT_EQ(At(image, 20, 20), kWhite);
  EXPECT_EQ(At(image, 44, 44), kBlack);
  EXPECT_EQ(At(image, 45, 45), kWhite);
}

TEST(DcShapes, PenStyles) {
  // Dotted: three on, three off. Opaque mode fills the gaps with the background colour.
  CPen dot(PS_DOT, 1, kBlack);
  CPen wide(PS_DOT, 3, kBlue);
  QImage image = Paint([&](CDC& dc) {
    dc.SelectObject(&dot);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 10);
    dc.LineTo(30, 10);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kRed);
    dc.MoveTo(0, 20);
    dc.LineTo(30, 20);
    dc.SelectObject(&wide);
    dc.MoveTo(10, 50);
    dc.LineTo(60, 50);
  });
  for (int x = 0; x < 30; ++x) {
    // The pattern repeats every 6 pixels from the start of the line at x = 0: 0 to 2 are pen, 3 to
    // 5 are gap, 6 is pen again.
    bool on = (x % 6) < 3;
    EXPECT_EQ(At(image, x, 10), on ? kBlack : kWhite) << x;
    EXPECT_EQ(At(image, x, 20), on ? kBlack : kRed) << x;
  }
  // The mode is still opaque with a red background, so a gap would show up red. The check stays
  // two pixels clear of both ends, where the shape of the wide pen's caps would matter.
  for (int x = 12; x < 58; ++x) EXPECT_EQ(At(image, x, 50), kBlue) << "a wide pen draws solid: " << x;
}

TEST(DcState, ClippingOriginsAndSavedStates) {
  CRect box;
  CRect afterOrigin;
  QImage image = Paint([&](CDC& dc) {
    int saved = dc.SaveDC();
    EXPECT_EQ(dc.IntersectClipRect(CRect(10, 10, 20, 20)), SIMPLEREGION);
    // Takes the left half off the 10 x 10 clip. What remains, (15, 10, 20, 20), is still a
    // rectangle, so the clip box describes it exactly and the large red fill shows only there.
    dc.ExcludeClipRect(CRect(10, 10, 15, 20));
    dc.GetClipBox(&box);
    dc.FillSolidRect(0, 0, 100, 100, kRed);
    // Brings back the clip of the whole image, which the clip box read further down relies on.
    // Restoring uses the saved state up, so its number is no longer valid.
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_FALSE(dc.RestoreDC(saved)) << "restored once only";
    dc.SetViewportOrg(100, 50);
    // Device = logical - window origin + viewport origin, so (10, 5) lands on (100, 50). Turned
    // round for the clip box, device (0, 0) is logical (0 - 100 + 10, 0 - 50 + 5) = (-90, -45),
    // and (200, 100) is (110, 55).
    dc.SetWindowOrg(10, 5);
    dc.GetClipBox(&afterOrigin);
    dc.SetPixel(10, 5, kBlue);               // at 100, 50 on the device
    dc.FillSolidRect(20, 15, 2, 2, kGreen);  // at 110, 60
    // This clip and the next do not overlap, so their intersection is empty. It comes last because
    // nothing drawn after it would show.
    dc.IntersectClipRect(CRect(0, 0, 5, 5));
    EXPECT_EQ(dc.IntersectClipRect(CRect(50, 50, 60, 60)), NULLREGION);
  });
  EXPECT_EQ(box, CRect(15, 10, 20, 20));
  EXPECT_EQ(At(image, 15, 10), kRed);
  EXPECT_EQ(At(image, 19, 19), kRed);
  EXPECT_EQ(At(image, 12, 12), kWhite) << "excluded";
  EXPECT_EQ(At(image, 20, 12), kWhite) << "outside";
  EXPECT_EQ(afterOrigin, CRect(-90, -45, 110, 55));
  EXPECT_EQ(At(image, 100, 50), kBlue);
  EXPECT_EQ(At(image, 110, 60), kGreen);
  EXPECT_EQ(At(image, 111, 61), kGreen);
  EXPECT_EQ(At(image, 112, 62), kWhite);
}

TEST(DcState, AnisotropicMappingScalesTheWindowOntoTheViewport) {
  CRect box;
  int savedMode = 0;
  QImage image = Paint([&](CDC& dc) {
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 50);  // x doubled, y halved
    dc.SetWindowOrg(-10, 0);     // logical x = -10 lands on device x = 0
    // The setter returns the extent before the call. A window extent of 0 would be a divisor in
    // the scale, so the old 100 x 100 has to stay in force for the fills below.
    EXPECT_EQ(dc.SetWindowExt(0, 5), CSize(100, 100)) << "a zero extent is refused";
    // Across, (0 + 10) * 2 = 20 and (10 + 10) * 2 = 40; down, 20 / 2 = 10 and 40 / 2 = 20.
    dc.FillSolidRect(CRect(0, 20, 10, 40), kRed);  // device (20, 10) - (40, 20)
    // The box comes back in logical units: across from 0 / 2 - 10 = -10 to 200 / 2 - 10 = 90, down
    // from 0 to 100 * 2 = 200.
    dc.GetClipBox(&box);
    savedMode = dc.SaveDC();
    // Leaves the scaled mode so that RestoreDC has something to bring back. The blue fill then
    // checks extents and origin as well as the mode: (40 + 10) * 2 = 100 and 100 / 2 = 50.
    dc.SetMapMode(MM_TEXT);
    dc.RestoreDC(savedMode);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    dc.FillSolidRect(CRect(40, 100, 45, 120), kBlue);  // device (100, 50) - (110, 60)
  });
  EXPECT_EQ(At(image, 20, 10), kRed);
  EXPECT_EQ(At(image, 39, 19), kRed);
  EXPECT_EQ(At(image, 41, 15), kWhite);
  EXPECT_EQ(At(image, 19, 15), kWhite);
  EXPECT_EQ(At(image, 105, 55), kBlue);
  // The device (200 x 100) in logical units.
  EXPECT_EQ(box, CRect(-10, 0, 90, 200));
}

TEST(DcColours, ColorrefAndQColor) {
  EXPECT_EQ(ToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
  // The lowest byte is red: 0x01 is red 1, 0x02 green 2 and 0x03 blue 3.
  EXPECT_EQ(ToQColor(0x00030201), QColor(1, 2, 3)) << "COLORREF is 0x00BBGGRR";
  EXPECT_EQ(ToQColor(0xFF030201), QColor(1, 2, 3)) << "the high byte is not a colour";
  // The alpha of 10 is dropped on the way, so a COLORREF cannot carry transparency back.
  EXPECT_EQ(FromQColor(QColor(250, 128, 7, 10)), RGB(250, 128, 7));
  EXPECT_NE(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DDKSHADOW));
}

}  // namespace
