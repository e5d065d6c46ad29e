/*
 * Runs the alignment, sizing, spacing, centering and stacking functions on boxes in a band and
 * checks the resulting rectangles and order. Within a test, later calls often start from the
 * positions that earlier ones left, so their order matters.
 */
#include <gtest/gtest.h>

#include "reports/model/report_arrange.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/model/tests/report_test_util.h"

namespace {

// A band holding boxes on the given rectangles; returns the boxes in order.
std::vector<CReportObj*> Boxes(CReportRgn& band, std::initializer_list<CRect> rects) {
  std::vector<CReportObj*> objects;
  for (const CRect& r : rects) objects.push_back(band.AddObject(std::make_unique<CReportRect>(r)));
  return objects;
}

}  // namespace

TEST(ReportArrange, SizesAndGapsOfTheDesignedCases) {
  CRecordingCanvas canvas;
  CReportRgn band(kBandDetail, CRect(0, 0, 2150, 500));
  auto same = Boxes(band, {{150, 10, 250, 50}, {400, 10, 700, 90}});
  MakeSameSize(canvas, same, true, false);
  // Widths 100 and 300 give 200, and each box keeps its center: 200 gives 100 to 300, 550 gives
  // 450 to 650.
  EXPECT_EQ(same[0]->GetRect(), CRect(100, 10, 300, 50));
  EXPECT_EQ(same[1]->GetRect(), CRect(450, 10, 650, 90));
  MakeSameSize(canvas, same, false, true);
  EXPECT_EQ(same[0]->GetRect().Height(), 60);

  CReportRgn gaps(kBandDetail, CRect(0, 0, 2150, 500));
  auto spaced = Boxes(gaps, {{150, 0, 250, 10}, {400, 0, 450, 10}, {300, 0, 320, 10}});
  spaced[2]->SetLocked(1);  // locked objects take part in spacing
  SpaceEvenly(canvas, spaced, true);
  // Taken from left to right, not in list order: the span 150 to 450 less widths 100, 20 and 50
  // leaves 130, so two gaps of 65 and a left edge of 250 + 65 = 315.
  EXPECT_EQ(spaced[2]->GetRect(), CRect(315, 0, 335, 10));
  EXPECT_EQ(spaced[1]->GetRect(), CRect(400, 0, 450, 10));
}

TEST(ReportArrange, AlignmentMovesOnlyUnlockedObjects) {
  CRecordingCanvas canvas;
  CReportRgn band(kBandDetail, CRect(0, 0, 2150, 500));
  auto boxes = Boxes(band, {{300, 20, 400, 60}, {200, 30, 260, 90}});
  boxes[1]->SetLocked(1);
  AlignEdges(canvas, boxes, ReportEdge::left);
  // The locked box sets the edge, though it does not move itself.
  EXPECT_EQ(boxes[0]->GetLeft(), 200);
  EXPECT_EQ(boxes[1]->GetLeft(), 200);
  AlignEdges(canvas, boxes, ReportEdge::bottom);
  EXPECT_EQ(boxes[0]->GetBottom(), 90);
  EXPECT_EQ(boxes[1]->GetBottom(), 90);
  boxes[1]->SetLocked(0);
  AlignEdges(canvas, boxes, ReportEdge::right);
  EXPECT_EQ(boxes[1]->GetRight(), 300);

  CReporterData report;  // printable width 2000: the middle lies at 1150
  CenterOnPage(canvas, boxes, report);
  // The boxes move as a group: 200 to 300 becomes 1100 to 1200. Centered one by one, the second
  // would end at 1180 and this would give 1140.
  EXPECT_EQ((boxes[0]->GetLeft() + boxes[1]->GetRight()) / 2, 1150);
}

TEST(ReportArrange, StackingOrderAndLocks) {
  CRecordingCanvas canvas;
  CReportRgn band(kBandDetail, CRect(0, 0, 2150, 500));
  auto boxes = Boxes(band, {{150, 0, 200, 10}, {150, 0, 200, 10}, {150, 0, 200, 10}});
  EXPECT_FALSE(CanChangeOrder(boxes[2], ReportOrder::toTop));
  EXPECT_FALSE(CanChangeOrder(boxes[0], ReportOrder::backward));
  EXPECT_TRUE(ChangeOrder(canvas, boxes[0], ReportOrder::toTop));
  EXPECT_EQ(band.GetObject(2), boxes[0]);
  EXPECT_TRUE(ChangeOrder(canvas, boxes[0], ReportOrder::backward));
  EXPECT_EQ(band.GetObject(1), boxes[0]);
  CReportRect loose;
  // A box in no band has no order to change.
  EXPECT_FALSE(ChangeOrder(canvas, &loose, ReportOrder::forward));

  boxes[1]->SetLocked(1);
  // A mixed selection ends up unlocked as a whole, not flipped one by one.
  ToggleLock({boxes[1], boxes[2]});
  EXPECT_FALSE(boxes[1]->IsLocked());
  EXPECT_FALSE(boxes[2]->IsLocked());
}
