/*
 * Checks the inverting layer by grabbing a white widget together with it and reading single
 * pixels: white inverted once is dark, inverted twice is white again. Each test builds its own
 * canvas, draws through the layer and probes pixels on both sides of the shapes' edges.
 */
#include "platform/ui/xor_overlay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

#include "platform/ui/qt_owned.h"

namespace {

// A white widget of 100 x 60 with the layer over it.
struct Canvas {
  Canvas() {
    widget.resize(100, 60);
    QPalette p;
    // Set here so that the desktop's colours cannot decide whether an untouched pixel counts as
    // light.
    p.setColor(QPalette::Window, Qt::white);
    widget.setPalette(p);
    widget.setAutoFillBackground(true);
    overlay = MakeQtChild<CXorOverlay>(&widget);
  }
  QImage Grab() { return widget.grab().toImage(); }
  bool Dark(const QImage& image, int x, int y) { return image.pixelColor(x, y).lightness() < 128; }

  QWidget widget;
  // Owned by `widget` as its Qt child.
  CXorOverlay* overlay;
};

TEST(XorOverlay, DrawingTheSameShapeTwiceErasesIt) {
  Canvas c;
  c.overlay->InvertRect(CRect(10, 10, 30, 20));
  QImage once = c.Grab();
  EXPECT_TRUE(c.Dark(once, 10, 10));
  // Right and bottom are exclusive: x runs 10 to 29, y 10 to 19.
  EXPECT_TRUE(c.Dark(once, 29, 19));
  EXPECT_FALSE(c.Dark(once, 30, 15));
  EXPECT_FALSE(c.Dark(once, 9, 15));
  c.overlay->InvertRect(CRect(10, 10, 30, 20));
  EXPECT_TRUE(c.overlay->IsEmpty());
  QImage twice = c.Grab();
  EXPECT_FALSE(c.Dark(twice, 15, 15));
}

TEST(XorOverlay, OverlapsShowThroughAndFramesAreHollow) {
  Canvas c;
  c.overlay->InvertRect(CRect(0, 0, 20, 20));
  c.overlay->InvertRect(CRect(10, 10, 30, 30));
  c.overlay->DrawDragRect(CRect(40, 10, 80, 50), CSize(3, 2));
  c.overlay->DrawFocusRect(CRect(0, 40, 10, 50));
  QImage image = c.Grab();
  EXPECT_TRUE(c.Dark(image, 5, 5));
  EXPECT_FALSE(c.Dark(image, 15, 15)) << "inverted twice";
  EXPECT_TRUE(c.Dark(image, 25, 25));
  // The left side covers x 40 to 42, the top y 10 and 11.
  EXPECT_TRUE(c.Dark(image, 42, 30));
  EXPECT_FALSE(c.Dark(image, 43, 30)) << "three pixels at the sides";
  EXPECT_TRUE(c.Dark(image, 60, 11));
  EXPECT_FALSE(c.Dark(image, 60, 12)) << "two at top and bottom";
  EXPECT_FALSE(c.Dark(image, 60, 30)) << "the frame is hollow";
  EXPECT_TRUE(c.Dark(image, 0, 40));
  EXPECT_FALSE(c.Dark(image, 1, 40)) << "a focus frame is dotted";
  EXPECT_TRUE(c.Dark(image, 2, 40));
  c.overlay->Clear();
  EXPECT_FALSE(c.Dark(c.Grab(), 5, 5));
}

TEST(XorOverlay, StaysAboveChildrenAddedLaterAndFollowsTheSize) {
  Canvas c;
  c.overlay->InvertRect(CRect(40, 0, 60, 10));
  auto* child = MakeQtChild<QWidget>(&c.widget);
  QPalette black;
  black.setColor(QPalette::Window, Qt::black);
  child->setPalette(black);
  child->setAutoFillBackground(true);
  child->setGeometry(0, 0, 50, 60);
  child->show();
  QImage image = c.Grab();
  // The child ends at x 49; from 50 on the layer inverts the white canvas.
  EXPECT_FALSE(c.Dark(image, 45, 5)) << "the black child shows inverted";
  EXPECT_TRUE(c.Dark(image, 55, 5));
  // Qt holds back a hidden widget's resize event until it is shown, and the layer follows that
  // event.
  c.widget.show();
  c.widget.resize(200, 100);
  EXPECT_EQ(c.overlay->geometry(), QRect(0, 0, 200, 100));
}

}  // namespace
