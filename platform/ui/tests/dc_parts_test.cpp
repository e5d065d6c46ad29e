/*
 * Checks the edges and frame controls a device context draws, the measuring of text without a
 * drawing surface, and system metrics. The drawing tests paint on a small white image through a
 * CDC around a QPainter and compare single pixels with the system colours; the CDC and the painter
 * are finished before the image is read.
 */
#include "platform/ui/measure_dc.h"
#include "platform/ui/dc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/ui/colors.h"
#include "platform/ui/system_metrics.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF At(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }

QImage WhiteImage() {
  QImage image(100, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

TEST(DcEdges, SunkenInnerEdgeAndAdjust) {
  QImage image = WhiteImage();
  QPainter painter(&image);
  CRect rect(10, 10, 30, 20);
  {
    CDC dc(&painter);
    dc.DrawEdge(&rect, BDR_SUNKENINNER, BF_RECT | BF_ADJUST);
  }
  painter.end();
  EXPECT_EQ(rect, CRect(11, 11, 29, 19)) << "BF_ADJUST takes the one-pixel edge off";
  EXPECT_EQ(At(image, 10, 10), GetSysColor(COLOR_3DDKSHADOW));
  // Rectangles leave out their right and bottom: (10, 10, 30, 20) has its last pixel at (29, 19).
  EXPECT_EQ(At(image, 29, 19), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(At(image, 29, 10), GetSysColor(COLOR_3DLIGHT)) << "the right edge runs its full height";
  EXPECT_EQ(At(image, 15, 15), kWhite) << "no BF_MIDDLE: the inside is not filled";
}

TEST(DcFrameControls, CheckBoxShowsATickOnlyWhenChecked) {
  auto draw = [](UINT state) {
    QImage image = WhiteImage();
    QPainter painter(&image);
    {
      CDC dc(&painter);
      CRect box(10, 10, 23, 23);
      dc.DrawFrameControl(&box, DFC_BUTTON, state);
    }
    painter.end();
    int ink = 0;
    // Counts tick pixels from 12 to 20, two pixels inside the box's own 10 to 22 on each side, so
    // that the frame is left out.
    for (int y = 12; y < 21; ++y)
      for (int x = 12; x < 21; ++x) ink += At(image, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    return std::pair(ink, image);
  };
  auto [plain, plainImage] = draw(DFCS_BUTTONCHECK | DFCS_FLAT);
  auto [checked, checkedImage] = draw(DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED);
  EXPECT_EQ(plain, 0);
  EXPECT_GT(checked, 5);
  EXPECT_EQ(At(plainImage, 10, 10), GetSysColor(COLOR_3DSHADOW)) << "a flat box has a one-pixel frame";
  EXPECT_EQ(At(plainImage, 11, 11), GetSysColor(COLOR_WINDOW));

  QImage image = WhiteImage();
  QPainter painter(&image);
  CDC dc(&painter);
  CRect r;
  EXPECT_FALSE(dc.DrawFrameControl(&r, DFC_CAPTION, 0)) << "kinds not drawn here say so";
}

TEST(MeasureDc, MeasuresWithTheSelectedFont) {
  CMeasureDC dc;
  CFont small, large;
  // The two fonts differ in height alone, so nothing else can explain the larger extent.
  small.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
  large.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
  dc.SelectObject(&small);
  const CSize a = dc.GetTextExtent("measure");
  dc.SelectObject(&large);
  const CSize b = dc.GetTextExtent("measure");
  EXPECT_GT(b.cx, a.cx);
  EXPECT_GT(b.cy, a.cy);
}

TEST(SystemMetrics, ScrollBarSizesComeFromTheStyle) {
  EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  // An index that is not known gives 0 rather than an error.
  EXPECT_EQ(GetSystemMetrics(12345), 0);
}

}  // namespace
