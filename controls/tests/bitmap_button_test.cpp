// The four looks of a bitmap button and their colours.

#include "controls/bitmap_button.h"

#include <gtest/gtest.h>

#include <QPalette>

TEST(MappedBitmapButton, CutsFourLooksAndMapsTheGreysToThePalette) {
  // 4 looks of 3 x 2 plus 2 columns that are lost; each look one grey.
  QImage strip(14, 2, QImage::Format_RGB32);
  const QRgb greys[] = {qRgb(192, 192, 192), qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(255, 255, 255)};
  for (int x = 0; x < 14; ++x)
    for (int y = 0; y < 2; ++y) strip.setPixel(x, y, x < 12 ? greys[x / 3] : qRgb(1, 2, 3));
  CMappedBitmapButton button;
  QPalette palette = button.palette();
  palette.setColor(QPalette::Button, QColor(10, 20, 30));
  palette.setColor(QPalette::ButtonText, QColor(40, 50, 60));
  button.setPalette(palette);
  ASSERT_TRUE(button.LoadBitmap(strip));
  EXPECT_EQ(button.Image(0).size(), QSize(3, 2));
  EXPECT_EQ(button.Image(0).pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(button.Image(1).pixel(2, 1), qRgb(40, 50, 60));
  EXPECT_EQ(button.CurrentImageIndex(), 0);
  button.setEnabled(false);
  EXPECT_EQ(button.CurrentImageIndex(), 3);
  button.setEnabled(true);
  button.setDown(true);
  EXPECT_EQ(button.CurrentImageIndex(), 1);

  // A change of the palette colours the loaded looks again.
  palette.setColor(QPalette::Button, QColor(90, 90, 90));
  button.setPalette(palette);
  EXPECT_EQ(button.Image(0).pixel(0, 0), qRgb(90, 90, 90));
  EXPECT_FALSE(button.LoadBitmap(QImage(3, 3, QImage::Format_RGB32)));
}
