// Compound borders and the pen-style samples.

#include "controls/line_drawer.h"
#include "controls/tests/paint_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

namespace {

QImage PaintSample(const std::function<void(CDC&)>& draw) { return Paint(60, 60, draw); }

bool Black(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The dark pixels along one row, as their x positions.
std::vector<int> DarkRow(const QImage& image, int y) {
  std::vector<int> xs;
  for (int x = 0; x < image.width(); ++x)
    if (Black(image, x, y)) xs.push_back(x);
  return xs;
}

TEST(StyledLines, DoubleThinBorderIsTwoFramesThreeApart) {
  QImage image = PaintSample([](CDC& dc) {
    CStyledLinePainter painter(&dc);
    painter.m_style = PS_DOUBLE_THIN;
    painter.DrawBorder(20, 20, 40, 40, TRUE, TRUE, TRUE, TRUE);
  });
  // Across the middle row: the outer and inner left lines, then the inner and outer right.
  EXPECT_EQ(DarkRow(image, 30), (std::vector<int>{17, 20, 40, 43}));
}

TEST(StyledLines, SidesStopShortWhereTheirNeighbourIsNotDrawn) {
  QImage image = PaintSample([](CDC& dc) {
    CStyledLinePainter painter(&dc);
    painter.DrawSides(10, 10, 40, 40, TRUE, TRUE, FALSE, FALSE, 4, FALSE);
  });
  // The left side runs from the outer corner down to half a width above the bottom; the
  // top side from the outer corner to half a width short of the right edge.
  EXPECT_TRUE(Black(image, 8, 9));
  EXPECT_TRUE(Black(image, 8, 37));
  EXPECT_FALSE(Black(image, 8, 42));
  EXPECT_TRUE(Black(image, 37, 8));
  EXPECT_FALSE(Black(image, 42, 8));
}

TEST(StyledLines, BorderKeepsTheCallersClipArea) {
  QImage image = PaintSample([](CDC& dc) {
    dc.IntersectClipRect(CRect(0, 0, 30, 60));
    CStyledLinePainter painter(&dc);
    painter.m_style = PS_THIN_THICK_THIN;
    painter.DrawBorder(20, 20, 40, 40, TRUE, TRUE, TRUE, TRUE);
    dc.FillSolidRect(CRect(0, 55, 60, 60), RGB(0, 0, 0));
  });
  for (int y = 0; y < 60; ++y)
    for (int x = 30; x < 60; ++x) ASSERT_FALSE(Black(image, x, y)) << x << "," << y;
  EXPECT_TRUE(Black(image, 5, 57));
  EXPECT_TRUE(Black(image, 20, 30));
}

TEST(StyledLines, Samples) {
  struct {
    int style;
    std::vector<int> rows;  // dark rows at x = 30 around the line at y = 30
  } cases[] = {
      {PS_DOUBLE_THIN, {28, 32}}, {PS_THIN_THICK, {27, 28, 31}}, {PS_THICK_THIN, {27, 30, 31}},
      {PS_3PIXEL_SOLID, {29, 30, 31}},
  };
  for (const auto& c : cases) {
    QImage image = PaintSample([&](CDC& dc) { DrawStyledSample(&dc, 5, 30, 55, 30, c.style, RGB(0, 0, 0)); });
    std::vector<int> rows;
    for (int y = 20; y < 40; ++y)
      if (Black(image, 30, y)) rows.push_back(y);
    EXPECT_EQ(rows, c.rows) << c.style;
  }
  // A sample of no length draws nothing and divides by nothing.
  QImage none = PaintSample([](CDC& dc) { DrawStyledSample(&dc, 5, 5, 5, 5, PS_DOUBLE_THICK, RGB(0, 0, 0)); });
  EXPECT_TRUE(DarkRow(none, 5).empty());
}

}  // namespace
