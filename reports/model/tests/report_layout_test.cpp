/*
 * Checks how a report arranges its bands and how a band manages its children. CReporterData holds
 * one band per type, sorted by type, and LayoutBands stacks them from the top down, keeping their
 * heights and recomputing their widths. AddBand and RemoveBand lay out again by themselves,
 * whereas a direct change to a band's edge or to the column settings needs a call to LayoutBands.
 * Copying and child ownership are covered too.
 */
#include <gtest/gtest.h>

#include "reports/model/tests/report_fixtures.h"
#include "reports/model/tests/report_test_util.h"

namespace {
std::vector<int> BandTypes(const CReporterData& report) {
  std::vector<int> types;
  for (const auto& band : report.GetBands()) types.push_back(band->GetType());
  return types;
}
}  // namespace

TEST(ReportLayout, NewReportHasSevenStackedBandsAcrossThePrintableWidth) {
  CReporterData report;
  report.m_backgroundPicture = "old.bmp";
  report.CreateDefaultBands();
  EXPECT_EQ(BandTypes(report), (std::vector<int>{0, 1, 2, 4, 6, 7, 8}));
  for (int i = 0; i < report.GetBandCount(); ++i) {
    EXPECT_EQ(report.GetBand(i)->GetRect(), CRect(0, 120 * i, 150 + 2000, 120 * (i + 1))) << i;
  }
  EXPECT_EQ(report.GetTotalHeight(), 7 * 120);
  EXPECT_EQ(report.m_backgroundPicture, "");
}

TEST(ReportLayout, ColumnBandsAreOneColumnWide) {
  CReporterData report;
  report.CreateDefaultBands();
  report.AddBand(kBandColumnHeader);
  report.AddBand(kBandColumnFooter);
  report.m_columnCount = 2;
  // Setting the column fields moves nothing, so the bands keep their old widths until this call.
  // With two columns a column band ends at 150 + 1000 - 15 = 1135, the 15 being half the spacing;
  // the other bands still end at 2150.
  report.LayoutBands();
  for (const auto& band : report.GetBands()) {
    int type = band->GetType();
    bool column = type == kBandColumnHeader || type == kBandDetail || type == kBandColumnFooter;
    EXPECT_EQ(band->GetRight(), column ? 1135 : 2150) << "type " << type;  // 150 + 2000 / 2 - 15
  }
  // Integer divisions truncate: 2000 / 3 - 35 / 2 = 666 - 17.
  report.m_columnCount = 3;
  report.m_columnSpacing = 35;
  report.LayoutBands();
  EXPECT_EQ(report.FindBand(kBandDetail)->GetRight(), 150 + 649);
}

TEST(ReportLayout, BandsKeepTypeOrderAndOnePerType) {
  CReporterData report;
  report.CreateDefaultBands();
  CReportRgn* detail = report.FindBand(kBandDetail);
  report.AddBand(kBandDetail);  // exists: nothing changes
  EXPECT_EQ(report.GetBandCount(), 7);
  EXPECT_EQ(report.FindBand(kBandDetail), detail);

  report.AddBand(kBandColumnHeader);
  EXPECT_EQ(BandTypes(report), (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8}));
  // Three bands of 120 units precede the new one, so it takes 360 to 480 and pushes the detail
  // band down from 360.
  EXPECT_EQ(report.FindBand(kBandColumnHeader)->GetRect(), CRect(0, 360, 2150, 480));
  EXPECT_EQ(detail->GetTop(), 480);  // laid out again

  report.RemoveBand(kBandReportHeader);
  EXPECT_EQ(BandTypes(report), (std::vector<int>{0, 2, 3, 4, 6, 7, 8}));
  EXPECT_EQ(report.GetBand(1)->GetTop(), 120);

  for (int bad : {-1, 9}) {
    report.AddBand(bad);
    report.RemoveBand(bad);
    EXPECT_EQ(report.FindBand(bad), nullptr);
  }
  EXPECT_EQ(report.GetBandCount(), 7);
  EXPECT_EQ(report.GetBand(7), nullptr);
  EXPECT_EQ(report.GetBand(-1), nullptr);
  // With type 1 gone, the detail band is fourth in 0, 2, 3, 4. The pointer taken at the start has
  // stayed valid through the insertion and the removal.
  EXPECT_EQ(report.IndexOfBand(detail), 3);
  EXPECT_EQ(report.IndexOfBand(nullptr), -1);
}

TEST(ReportLayout, AddBandToAnEmptyReportAndAfterTheLast) {
  CReporterData report;
  report.AddBand(kBandDetail);
  report.AddBand(kBandPageFooter);
  report.AddBand(kBandPageHeader);
  EXPECT_EQ(BandTypes(report), (std::vector<int>{0, 4, 8}));
}

TEST(ReportLayout, LayoutKeepsEachBandsOwnHeight) {
  CReporterData report;
  report.CreateDefaultBands();
  report.GetBand(0)->SetBottom(300);
  report.LayoutBands();
  EXPECT_EQ(report.GetBand(0)->GetRect(), CRect(0, 0, 2150, 300));
  EXPECT_EQ(report.GetBand(1)->GetRect(), CRect(0, 300, 2150, 420));
  EXPECT_EQ(report.GetTotalHeight(), 300 + 6 * 120);
}

TEST(ReportLayout, ABandLeftEdgeFromAnArchiveCannotOverflowTheRightEdge) {
  CReporterData report;
  report.CreateDefaultBands();
  // The left edge plus the printable width of 2000 would pass INT_MAX, and signed overflow is
  // undefined, so the right edge is held at INT_MAX.
  report.GetBand(0)->SetRect(CRect(INT_MAX - 100, 0, INT_MAX, 120));
  report.LayoutBands();
  EXPECT_EQ(report.GetBand(0)->GetRight(), INT_MAX);
}

TEST(ReportLayout, BandNamesComeFromTheStringTable) {
  const struct {
    int type;
    const char* utf8;
  } cases[] = {{0, "页面眉"}, {1, "报表头"}, {2, "页面头"}, {3, "分栏头"}, {4, "细节区"}, {5, "分栏尾"},
               {6, "页面尾"}, {7, "报表尾"}, {8, "页面脚"}, {9, ""},       {-1, ""}};
  for (const auto& c : cases) {
    CReportRgn band(c.type, CRect());
    EXPECT_EQ(band.GetName(), CString::FromUtf8(c.utf8)) << c.type;
  }
}

TEST(ReportLayout, CopyReplacesBandsWithIndependentClones) {
  std::unique_ptr<CReporterData> source = MakeFullReport();
  CReporterData target;
  target.CreateDefaultBands();
  target.AddBand(kBandColumnHeader);
  // The bands already in the target, a column header among them, must be replaced and not merged
  // with the copied ones.
  target.CopyFrom(*source);
  ExpectSameReport(*source, target);

  // Changing the copy leaves the source alone.
  CReportRgn* copied = target.FindBand(kBandDetail);
  auto* box = DynamicDowncast<CReportRect>(copied->GetObject(0));
  box->m_text = "changed";
  EXPECT_NE(DynamicDowncast<CReportRect>(source->FindBand(kBandDetail)->GetObject(0))->m_text, "changed");
  // The clone's parent has to be the new band, or its offsets would be computed from the source's
  // band.
  EXPECT_EQ(box->GetParent(), copied);

  // A copy that first dropped the target's bands would have nothing left to read here.
  target.CopyFrom(target);  // copying onto itself keeps everything
  EXPECT_EQ(target.GetBandCount(), source->GetBandCount());
}

TEST(ReportLayout, BandChildrenAddRemoveAndPointLookup) {
  CRecordingCanvas canvas;
  CReportRgn band(kBandDetail, CRect(0, 0, 2150, 400));
  CReportObj* under = band.AddObject(std::make_unique<CReportRect>(CRect(150, 10, 650, 90)));
  CReportObj* over = band.AddObject(std::make_unique<CReportRect>(CRect(400, 50, 800, 150)));
  CReportObj* line = band.AddObject(std::make_unique<CReportLine>(150, 380, 650, 200));
  EXPECT_EQ(band.AddObject(nullptr), nullptr);
  EXPECT_EQ(under->GetParent(), &band);
  EXPECT_TRUE(band.IsFirstObject(under));
  EXPECT_TRUE(band.IsLastObject(line));
  EXPECT_FALSE(band.IsFirstObject(nullptr));

  // Both boxes contain (450, 60), so the search has to prefer the child added last.
  EXPECT_EQ(band.ObjectFromPoint(canvas, CPoint(450, 60)), over);  // the later one lies on top
  EXPECT_EQ(band.ObjectFromPoint(canvas, CPoint(160, 20)), under);
  EXPECT_EQ(band.ObjectFromPoint(canvas, CPoint(1000, 20)), nullptr);
  // The lowest point of a line drawn upwards is its start.
  EXPECT_EQ(band.GetContentBottom(), 380);

  // RemoveObject hands ownership to the caller and clears the parent. As taken keeps the object
  // alive, over is still a valid pointer for the second removal, which finds nothing.
  std::unique_ptr<CReportObj> taken = band.RemoveObject(over);
  EXPECT_EQ(taken.get(), over);
  EXPECT_EQ(taken->GetParent(), nullptr);
  EXPECT_EQ(band.RemoveObject(over), nullptr);
  EXPECT_EQ(band.GetObjectCount(), 2);
  EXPECT_EQ(band.GetObject(2), nullptr);

  band.SetRecord(12);
  EXPECT_EQ(under->GetRecord(), 12);
  EXPECT_EQ(CReportRgn().GetContentBottom(), 0);
}
