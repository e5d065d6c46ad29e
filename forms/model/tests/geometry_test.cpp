#include <gtest/gtest.h>

#include "forms/model/system_look.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_static_objects.h"

namespace {

TEST(Handles, PointsGoRoundTheRectangleFromTheTopLeft) {
  // Odd sizes show the centre rounding: (10 + 15 / 2, 20 + 11 / 2) = (17, 25).
  CWndObj obj(10, 20, 25, 31);
  const CPoint expected[] = {{10, 20}, {10, 25}, {10, 31}, {17, 31}, {25, 31}, {25, 25}, {25, 20}, {17, 20}};
  for (int handle = 1; handle <= 8; ++handle) {
    BOOL valid = FALSE;
    EXPECT_EQ(obj.GetHandlePoint(handle, &valid), expected[handle - 1]) << handle;
    EXPECT_TRUE(valid);
    const CPoint p = expected[handle - 1];
    EXPECT_EQ(obj.GetHandleRect(handle), CRect(p.x - 3, p.y - 3, p.x + 3, p.y + 3));
  }
  for (int handle : {0, 9, -1}) {
    BOOL valid = TRUE;
    EXPECT_EQ(obj.GetHandlePoint(handle, &valid), CPoint(0, 0));
    EXPECT_FALSE(valid);
    EXPECT_TRUE(obj.GetHandleRect(handle).IsRectNull());
  }
}

TEST(Handles, CursorsFollowTheDirectionOfTheHandle) {
  CWndObj obj(0, 0, 10, 10);
  const int expected[] = {IDC_SIZENWSE, IDC_SIZENWSE, IDC_SIZEWE,   IDC_SIZENESW, IDC_SIZENS,
                          IDC_SIZENWSE, IDC_SIZEWE,   IDC_SIZENESW, IDC_SIZENS,   IDC_SIZENWSE};
  for (int handle = 0; handle <= 9; ++handle)
    EXPECT_EQ(obj.GetHandleCursor(handle), expected[handle]) << handle;
}

TEST(Handles, CentreOfAnInvertedRectangleRoundsTowardZero) {
  CWndObj obj(25, 31, 10, 20);                       // drawn from the bottom-right
  EXPECT_EQ(obj.GetHandlePoint(4), CPoint(18, 20));  // 25 + (-15) / 2 = 18
  EXPECT_EQ(obj.GetHandlePoint(2), CPoint(25, 26));  // 31 + (-11) / 2 = 26
}

TEST(Handles, HitTestFindsTheLowestHandleUnderThePoint) {
  CWndObj obj(100, 100, 200, 160);
  struct HitCase {
    CPoint pt;
    int handle;
  };
  const HitCase cases[] = {
      {{100, 100}, 1}, {{97, 97}, 1},   {{102, 102}, 1},  // the square takes its left and top edges
      {{103, 103}, 0},                                    // but not its right and bottom ones
      {{100, 130}, 2}, {{150, 160}, 4}, {{200, 160}, 5}, {{200, 130}, 6},
      {{200, 100}, 7}, {{150, 100}, 8}, {{150, 130}, 0}, {{100, 160}, 3},
  };
  for (const HitCase& c : cases) EXPECT_EQ(obj.HitTest(c.pt), c.handle) << c.pt.x << "," << c.pt.y;

  // A tiny object: every handle square covers the point; the lowest number wins.
  CWndObj tiny(50, 50, 52, 52);
  EXPECT_EQ(tiny.HitTest(CPoint(51, 51)), 1);
}

TEST(Handles, MoveHandleToMovesTheEdgesItControls) {
  struct MoveCase {
    int handle;
    CRect result;
  };
  const MoveCase cases[] = {
      {1, {5, 7, 100, 80}}, {2, {5, 10, 100, 80}}, {3, {5, 10, 100, 7}}, {4, {20, 10, 100, 7}},
      {5, {20, 10, 5, 7}},  {6, {20, 10, 5, 80}},  {7, {20, 7, 5, 80}},  {8, {20, 7, 100, 80}},
      {0, {5, 7, 100, 80}}, {42, {5, 7, 100, 80}},  // unknown handles move left and top
  };
  for (const MoveCase& c : cases) {
    CWndObj obj(20, 10, 100, 80);
    obj.MoveHandleTo(c.handle, 5, 7);
    EXPECT_EQ(obj.GetRect(), c.result) << c.handle;
  }
}

TEST(Moves, MoveByNeverLiftsTheTopAboveZero) {
  struct MoveCase {
    CRect start;
    int dx, dy;
    CRect result;
  };
  const MoveCase cases[] = {
      {{10, 10, 50, 30}, 5, 5, {15, 15, 55, 35}},     {{10, 10, 50, 30}, 0, -10, {10, 0, 50, 20}},
      {{10, 10, 50, 30}, 0, -25, {10, 0, 50, 20}},     // clamped to the top edge
      {{10, 10, 50, 30}, -30, -25, {-20, 0, 20, 20}},  // the left edge may go negative
      {{10, 30, 50, 10}, 0, -20, {10, 10, 50, -10}},   // the stored top, not the upper edge
      {{10, 30, 50, 10}, 0, -40, {10, 0, 50, -20}},
  };
  for (const MoveCase& c : cases) {
    CWndObj obj(c.start.left, c.start.top, c.start.right, c.start.bottom);
    obj.MoveBy(c.dx, c.dy);
    EXPECT_EQ(obj.GetRect(), c.result) << c.dx << "," << c.dy;
  }
}

TEST(Moves, NormalizeRectOrdersTheEdges) {
  CWndObj obj(50, 40, 10, 20);
  obj.NormalizeRect();
  EXPECT_EQ(obj.GetRect(), CRect(10, 20, 50, 40));
}

TEST(Intersects, RubberBandMeetsTheNormalisedRectangle) {
  struct BandCase {
    CRect obj;
    CRect band;
    bool hit;
  };
  const BandCase cases[] = {
      {{10, 10, 50, 50}, {40, 40, 60, 60}, true},
      {{10, 10, 50, 50}, {60, 60, 40, 40}, true},   // band drawn backwards
      {{50, 50, 10, 10}, {0, 0, 20, 20}, true},     // object drawn backwards
      {{10, 10, 50, 50}, {50, 10, 60, 50}, false},  // touching the right edge only
      {{10, 10, 10, 50}, {5, 20, 11, 30}, true},    // zero width counts as one pixel
      {{10, 10, 10, 50}, {11, 20, 15, 30}, false},
      {{10, 30, 50, 30}, {20, 30, 30, 31}, true},  // zero height counts as one pixel
  };
  for (const BandCase& c : cases) {
    CWndObj obj(c.obj.left, c.obj.top, c.obj.right, c.obj.bottom);
    EXPECT_EQ(obj.Intersects(c.band) != FALSE, c.hit)
        << c.band.left << "," << c.band.top << "," << c.band.right << "," << c.band.bottom;
  }
}

TEST(Intersects, AClickHitsAGroupBoxOnlyOnItsFrame) {
  CWndGroupBox box;
  box.SetRect(100, 100, 200, 200);
  auto click = [&](int x, int y) { return box.Intersects(CRect(x, y, x + 1, y + 1)) != FALSE; };
  EXPECT_TRUE(click(100, 150));  // left band
  EXPECT_TRUE(click(105, 150));
  EXPECT_FALSE(click(106, 150));  // inside
  EXPECT_TRUE(click(150, 108));   // top band is 9 pixels
  EXPECT_FALSE(click(150, 109));
  EXPECT_TRUE(click(194, 150));  // right band
  EXPECT_FALSE(click(193, 150));
  EXPECT_TRUE(click(150, 194));   // bottom band
  EXPECT_FALSE(click(150, 200));  // outside
  // A rubber band crossing the interior selects the box.
  EXPECT_TRUE(box.Intersects(CRect(140, 140, 160, 160)));
}

TEST(Intersects, DropDownObjectsTakeClicksOnTheirEditPartOnly) {
  WndSystemLook saved = GetWndSystemLook();
  WndSystemLook look = saved;
  look.vScrollHeight = 16;  // edit part: 20 pixels
  SetWndSystemLook(look);
  CWndComboBox combo;
  combo.SetRect(10, 200, 110, 100);  // drawn upwards: the edit part starts at 100
  CWndDateTimeCtrl date;
  date.SetRect(10, 100, 110, 200);
  for (CWndObj* obj : {static_cast<CWndObj*>(&combo), static_cast<CWndObj*>(&date)}) {
    SCOPED_TRACE(obj->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(obj->Intersects(CRect(50, 119, 51, 120)));
    EXPECT_FALSE(obj->Intersects(CRect(50, 120, 51, 121)));  // the list area below
    EXPECT_TRUE(obj->Intersects(CRect(0, 150, 200, 110)));   // a band reaching up into it
  }
  SetWndSystemLook(saved);
}

}  // namespace
