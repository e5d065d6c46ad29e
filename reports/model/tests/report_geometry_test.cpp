/*
 * Checks the geometry of report boxes, lines and table cells: unit to pixel conversion, handles,
 * hit tests, moves, bounds and invalidation. Objects keep rectangles in units relative to their
 * parent, and a canvas supplies zoom, scroll, selection and the Shift state. CRecordingCanvas
 * fields set what an object is told and collect what it asks for. Several tests build on the
 * rectangle left by the step before, so their order matters.
 */
#include <gtest/gtest.h>

#include "reports/model/tests/report_fixtures.h"
#include "reports/model/tests/report_test_util.h"

TEST(ReportGeometry, CanvasConvertsRoundingToNearest) {
  CReportCanvas canvas;
  // Pixels are units * zoom / 254, rounded to the nearest: 150 * 96 / 254 = 56.7 gives 57, and the
  // negative value mirrors it.
  const struct {
    int zoom, units, pixels;
  } cases[] = {{96, 150, 57}, {96, 254, 96}, {96, 0, 0}, {96, -150, -57}, {96, 50, 19}, {600, 254, 600}};
  for (const auto& c : cases) {
    canvas.SetZoom(c.zoom);
    EXPECT_EQ(canvas.ToPixels(c.units), c.pixels) << c.zoom << " " << c.units;
  }
  canvas.SetZoom(96);
  EXPECT_EQ(canvas.ToUnits(3), 8);  // 7.94
  EXPECT_EQ(canvas.ToUnits(96), 254);
  EXPECT_EQ(canvas.ToUnits(-3), -8);                 // halves and fractions round away from zero alike
  EXPECT_EQ(canvas.ToPixels(INT32_MAX), 811647363);  // no overflow on the way
}

TEST(ReportGeometry, HandlesOfABox) {
  CReportRect box(CRect(100, 200, 301, 401));
  // Handles run from the top left down the left edge, along the bottom, up the right edge and back
  // along the top. Midpoints truncate: (100 + 301) / 2 = 200.5 gives 200.
  const CPoint expected[] = {{100, 200}, {100, 300}, {100, 401}, {200, 401},
                             {301, 401}, {301, 300}, {301, 200}, {200, 200}};
  for (int h = 1; h <= 8; ++h) {
    bool valid = false;
    EXPECT_EQ(box.GetHandlePoint(h, &valid), expected[h - 1]) << h;
    EXPECT_TRUE(valid);
  }
  for (int h : {0, 9, -1}) {
    bool valid = true;
    EXPECT_EQ(box.GetHandlePoint(h, &valid), CPoint());
    EXPECT_FALSE(valid);
  }
  const ReportCursor cursors[] = {ReportCursor::sizeNWSE, ReportCursor::sizeWE,   ReportCursor::sizeNESW,
                                  ReportCursor::sizeNS,   ReportCursor::sizeNWSE, ReportCursor::sizeWE,
                                  ReportCursor::sizeNESW, ReportCursor::sizeNS};
  for (int h = 1; h <= 8; ++h) EXPECT_EQ(box.GetHandleCursor(h), cursors[h - 1]) << h;
}

TEST(ReportGeometry, HitTestFindsHandlesWithinThreePixels) {
  CReportCanvas canvas;  // zoom 96: 3 pixels are 8 units
  CReportRect box(CRect(100, 200, 300, 400));
  EXPECT_EQ(box.GetHandleRect(canvas, 5), CRect(292, 392, 308, 408));
  EXPECT_EQ(box.GetHandleRect(canvas, 9), CRect());
  EXPECT_EQ(box.HitTest(canvas, CPoint(300, 400), true), 5);
  EXPECT_EQ(box.HitTest(canvas, CPoint(93, 193), true), 1);
  EXPECT_EQ(box.HitTest(canvas, CPoint(308, 400), true), 0);  // the right edge is outside
  EXPECT_EQ(box.HitTest(canvas, CPoint(200, 300), true), 0);  // inside, but no handle
  canvas.SetZoom(600);                                        // 3 pixels are 1 unit
  EXPECT_EQ(box.HitTest(canvas, CPoint(303, 400), true), 0);
}

TEST(ReportGeometry, SetRectOrdersEdgesAndHandleMovesDoNot) {
  CRecordingCanvas canvas;
  CReportRect box;
  box.SetRect(CRect(300, 400, 100, 200));
  EXPECT_EQ(box.GetRect(), CRect(100, 200, 300, 400));
  // A left edge of 500 passes the right edge at 300, so the two swap; the bottom edge below does
  // the same with the top.
  box.SetLeft(500);
  EXPECT_EQ(box.GetRect(), CRect(300, 200, 500, 400));
  box.OffsetBottom(-300);
  EXPECT_EQ(box.GetRect(), CRect(300, 100, 500, 200));

  CRect old = box.GetRect();
  // While a handle is dragged the edges stay crossed, so handle 5 still stands for the right and
  // bottom edges; RectChanged puts them in order afterwards.
  box.MoveHandleTo(canvas, 5, 200, 50);  // dragged past the opposite corner
  EXPECT_EQ(box.GetRect(), CRect(300, 100, 200, 50));
  box.MoveHandleTo(canvas, 9, 0, 0);  // not a handle
  EXPECT_EQ(box.GetRect(), CRect(300, 100, 200, 50));
  box.RectChanged(canvas, old);
  EXPECT_EQ(box.GetRect(), CRect(200, 50, 300, 100));

  box.SetLocked(1);  // a locked box can still be resized
  box.MoveHandleTo(canvas, 2, 150, 0);
  EXPECT_EQ(box.GetLeft(), 150);
}

TEST(ReportGeometry, MovesStopAtTheBandTop) {
  // The vertical move is cut so that the top stops at 2 for a rectangle without a pen and at 0 for
  // the other kinds tried here. From top 10, dy -9 would give 1, so the box stops at 2 and its
  // bottom goes from 90 to 82.
  struct Case {
    const char* what;
    int penStyle;
    int shape;
    int dy;
    int top;
  };
  const Case cases[] = {
      {"data object above its band", kPenNull, kShapeRectangle, -50, 2},
      {"data object to 1 unit", kPenNull, kShapeRectangle, -9, 2},
      {"bordered rectangle above its band", kPenSolid, kShapeRectangle, -50, 0},
      {"borderless ellipse", kPenNull, kShapeEllipse, -50, 0},
      {"move within the band", kPenNull, kShapeRectangle, 5, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRecordingCanvas canvas;
    CReportRect box(CRect(150, 10, 650, 90));
    box.m_penStyle = c.penStyle;
    box.m_shape = c.shape;
    box.MoveBy(canvas, 3, c.dy);
    EXPECT_EQ(box.GetTop(), c.top);
    EXPECT_EQ(box.GetLeft(), 153);
    EXPECT_EQ(box.GetRect().Height(), 80);
  }
}

TEST(ReportGeometry, LockedObjectsStayAndRepaintTheCanvas) {
  CRecordingCanvas canvas;
  CReportRect box(CRect(150, 10, 650, 90));
  box.SetLocked(1);
  box.MoveBy(canvas, 10, 10);
  EXPECT_EQ(box.GetRect(), CRect(150, 10, 650, 90));
  EXPECT_EQ(canvas.m_repaints, 1);
  EXPECT_TRUE(canvas.m_invalidated.empty());

  box.SetLocked(0);
  box.MoveBy(canvas, 0, 0);  // only invalidates
  EXPECT_EQ(box.GetRect(), CRect(150, 10, 650, 90));
  EXPECT_EQ(canvas.m_invalidated.size(), 1u);
}

TEST(ReportGeometry, MovingALineKeepsItsDirection) {
  CRecordingCanvas canvas;
  CReportLine line(600, 50, 200, 20);
  // The limit is taken from the higher end, here the second one: -40 is cut to -20, and both ends
  // move by it, 50 to 30 and 20 to 0.
  line.MoveBy(canvas, 0, -40);  // the upper end (y 20) would leave the band
  EXPECT_EQ(line.GetRect(), CRect(600, 30, 200, 0));
}

TEST(ReportGeometry, LineHandlesAndSnapping) {
  CRecordingCanvas canvas;
  CReportLine line(100, 100, 500, 300);
  bool valid = false;
  EXPECT_EQ(line.GetHandlePoint(5, &valid), CPoint(500, 300));
  EXPECT_TRUE(valid);
  // A line has two handles, 1 at its start and 5 at its end, numbered like a box's top left and
  // bottom right corners.
  for (int h : {2, 3, 4, 6, 7, 8}) {
    line.GetHandlePoint(h, &valid);
    EXPECT_FALSE(valid) << h;
  }
  EXPECT_EQ(line.HitTest(canvas, CPoint(100, 100), true), 1);
  EXPECT_EQ(line.HitTest(canvas, CPoint(100, 300), true), 0);  // a box would have handle 3 here

  line.MoveHandleTo(canvas, 5, 520, 310);
  EXPECT_EQ(line.GetRect(), CRect(100, 100, 520, 310));

  // With Shift down, the dragged end is levelled with the fixed end or put upright above or below
  // it. Handle 1 is later dragged against (600, 100), so x becomes 600 and the pointer's 580 is
  // dropped.
  canvas.m_shift = true;
  line.MoveHandleTo(canvas, 5, 600, 130);  // |dy| 30 < |dx| 500: horizontal
  EXPECT_EQ(line.GetRect(), CRect(100, 100, 600, 100));
  line.MoveHandleTo(canvas, 1, 580, 400);  // |dy| 300 > |dx| 20: vertical
  EXPECT_EQ(line.GetRect(), CRect(600, 400, 600, 100));
  line.MoveHandleTo(canvas, 3, 0, 0);  // not a line handle
  EXPECT_EQ(line.GetRect(), CRect(600, 400, 600, 100));

  line.SetLocked(1);
  line.MoveHandleTo(canvas, 5, 0, 0);
  EXPECT_EQ(line.GetRect(), CRect(600, 400, 600, 100));

  CRect old = line.GetRect();
  // The order of the two points carries the line's direction, so RectChanged must not sort them as
  // it does for a box.
  line.RectChanged(canvas, old);  // drawn upwards, it stays so
  EXPECT_EQ(line.GetRect(), CRect(600, 400, 600, 100));
}

TEST(ReportGeometry, LineBoundsAndIntersection) {
  CRecordingCanvas canvas;
  // An upright or level line gets bounds one unit thick, since a rectangle of zero width or height
  // would count as empty.
  EXPECT_EQ(CReportLine(300, 50, 300, 10).GetBoundRect(), CRect(299, 10, 300, 50));
  EXPECT_EQ(CReportLine(400, 70, 100, 70).GetBoundRect(), CRect(100, 69, 400, 70));
  EXPECT_EQ(CReportLine(400, 90, 100, 70).GetBoundRect(), CRect(100, 70, 400, 90));

  CReportLine diagonal(0, 0, 1000, 1000);
  // The 1 by 1 rectangles act as points: 12 / sqrt(2) = 8.5 misses, while 5 * sqrt(2) = 7.07 past
  // the end still hits. Larger rectangles must hold an end point, even if the line runs through
  // their centre.
  const struct {
    CRect rect;
    bool hit;
  } cases[] = {
      {CRect(500, 508, 501, 509), true},   // a point 8 units below the line: 5.7 units away
      {CRect(500, 512, 501, 513), false},  // 8.5 units away: just beyond the tolerance
      {CRect(500, 520, 501, 521), false},  // 14 units away
      {CRect(1005, 1005, 1006, 1006), true}, {CRect(1010, 1010, 1011, 1011), false},  // beyond the end
      {CRect(-10, -10, 10, 10), true},                                                // holds the start
      {CRect(400, 400, 600, 600), false},  // crosses the middle but holds neither end
      {CRect(990, 990, 1010, 1010), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(diagonal.Intersects(canvas, c.rect), c.hit)
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
}

TEST(ReportGeometry, BoxIntersectionByShape) {
  CRecordingCanvas canvas;
  CReportRect box(CRect(100, 100, 200, 200));
  EXPECT_TRUE(box.Intersects(canvas, CRect(150, 150, 151, 151)));
  EXPECT_TRUE(box.Intersects(canvas, CRect(250, 250, 150, 150)));  // given unordered
  EXPECT_FALSE(box.Intersects(canvas, CRect(200, 200, 201, 201)));
  box.m_shape = 4;  // not a shape any version made
  EXPECT_FALSE(box.Intersects(canvas, CRect(150, 150, 151, 151)));
}

TEST(ReportGeometry, DeviceAndClientRectanglesAddEveryParent) {
  CRecordingCanvas canvas;
  CReportRgn band(kBandDetail, CRect(0, 254, 2150, 508));
  auto* table =
      static_cast<CTableFrame*>(band.AddObject(std::make_unique<CTableFrame>(254, 0, 762, 254, 1, 2)));
  // The cell starts at x 254 inside the table, which starts at 254 inside the band, so it begins
  // at 508 units, or 192 pixels. The parent offset leaves out the cell's own position.
  CTableCell* cell = table->GetCellAt(0, 1);
  EXPECT_EQ(cell->GetParentOffset(), CPoint(254, 254));
  EXPECT_EQ(cell->GetDeviceRect(canvas), CRect(192, 96, 288, 192));
  canvas.m_scroll = CPoint(10, 20);
  EXPECT_EQ(cell->ToClientRect(canvas, cell->GetRect()), CRect(182, 76, 278, 172));
  EXPECT_EQ(cell->ToClientPoint(canvas, CPoint(0, 0)), CPoint(86, 76));

  // Invalidation covers the handles of a selected object: 50 units, at least 10 pixels.
  cell->Invalidate(canvas, false);
  canvas.m_selected = cell;
  cell->Invalidate(canvas, false);
  canvas.m_selected = nullptr;
  // Passing true adds the handle margin though nothing is selected. Here 50 * 24 / 254 = 4.7 gives
  // 5 pixels, so the minimum of 10 applies; at zoom 96 it was 19.
  canvas.SetZoom(24);  // 50 units are 5 pixels here
  cell->Invalidate(canvas, true);
  ASSERT_EQ(canvas.m_invalidated.size(), 3u);
  EXPECT_EQ(canvas.m_invalidated[0], CRect(182, 76, 278, 172));
  EXPECT_EQ(canvas.m_invalidated[1], CRect(182 - 19, 76 - 19, 278 + 19, 172 + 19));
  EXPECT_EQ(canvas.m_invalidated[2], CRect(38 - 10, 4 - 10, 62 + 10, 28 + 10));
}

TEST(ReportGeometry, DeselectEndsEditing) {
  CRecordingCanvas canvas;
  CReportRect box(CRect(0, 0, 10, 10));
  box.BeginEditing();
  EXPECT_TRUE(box.IsEditing());
  box.OnDeselect(canvas);
  EXPECT_FALSE(box.IsEditing());
  EXPECT_EQ(canvas.m_invalidated.size(), 1u);
}
