#include <gtest/gtest.h>

#include <algorithm>

#include "reports/model/report_page_plan.h"
#include "reports/model/report_types.h"
#include "reports/model/reporter_data.h"
#include "reports/model/tests/report_test_util.h"

namespace {

// The page walk the printout was first described by: page p begins where the rows of
// pages 1 to p - 1 end, each page counting its own rows band by band.
std::size_t WalkPageStart(const std::vector<ReportBandExtent>& bands, int freeHeight, int columns, UINT page) {
  std::size_t position = 0;
  for (UINT i = 1; i < page; ++i) {
    LONGLONG f = freeHeight;
    for (const auto& b : bands) {
      if (b.type == kBandColumnFooter || b.type == kBandPageTail || b.type == kBandPageFooter) f -= b.height;
    }
    for (const auto& b : bands) {
      if (b.type == kBandPageHeader || b.type == kBandPageHead || b.type == kBandColumnHeader) f -= b.height;
      if (b.type == kBandReportHeader && i == 1) f -= b.height;
      if (b.type == kBandDetail) position += static_cast<std::size_t>(std::max<LONGLONG>(1, f / b.height)) * columns;
    }
  }
  return position;
}

UINT WalkPageCount(const std::vector<ReportBandExtent>& bands, int freeHeight, int columns, std::size_t records) {
  UINT count = 1;
  while (WalkPageStart(bands, freeHeight, columns, count + 1) < records) ++count;
  return count;
}

}  // namespace

TEST(ReportPagePlan, ClosedFormAgreesWithTheWalk) {
  struct Case {
    const char* name;
    std::vector<ReportBandExtent> bands;
    int free;
    int columns;
    std::size_t records;
  };
  const std::vector<Case> cases = {
      {"five rows a page", {{kBandDetail, 100}}, 500, 1, 11},
      {"exactly full pages", {{kBandDetail, 100}}, 500, 1, 10},
      {"report header only on page 1",
       {{kBandPageHeader, 40}, {kBandReportHeader, 150}, {kBandPageHead, 30}, {kBandDetail, 25},
        {kBandPageTail, 20}, {kBandReportFooter, 60}, {kBandPageFooter, 35}},
       1000, 1, 1234},
      {"columns", {{kBandColumnHeader, 10}, {kBandDetail, 50}, {kBandColumnFooter, 10}}, 520, 3, 100},
      {"detail taller than the page", {{kBandPageHead, 50}, {kBandDetail, 900}}, 600, 2, 7},
      {"one record", {{kBandDetail, 100}}, 500, 1, 1},
  };
  for (const Case& c : cases) {
    CReportPagePlan plan(c.bands, c.free, c.columns, c.records, false);
    EXPECT_EQ(plan.GetPageCount(), WalkPageCount(c.bands, c.free, c.columns, c.records)) << c.name;
    for (UINT page = 1; page <= plan.GetPageCount() + 1; ++page) {
      EXPECT_EQ(plan.GetPageStart(page), std::min(WalkPageStart(c.bands, c.free, c.columns, page), c.records))
          << c.name << " page " << page;
    }
  }
}

TEST(ReportPagePlan, PagesOfTheDesignedCases) {
  const std::vector<ReportBandExtent> detail = {{kBandDetail, 100}};
  EXPECT_EQ(CReportPagePlan(detail, 500, 1, 10, false).GetPageCount(), 2u);
  CReportPagePlan eleven(detail, 500, 1, 11, false);
  EXPECT_EQ(eleven.GetPageCount(), 3u);
  EXPECT_EQ(eleven.GetPageStart(3), 10u);
  EXPECT_EQ(eleven.GetPageEnd(3), 11u);
  // Two columns of five rows: six records fit on one page.
  EXPECT_EQ(CReportPagePlan(detail, 500, 2, 6, false).GetPageCount(), 1u);
  // The current record alone, and an empty list, make one page.
  EXPECT_EQ(CReportPagePlan(detail, 500, 1, 40, true).GetPageCount(), 1u);
  CReportPagePlan empty(detail, 500, 1, 0, false);
  EXPECT_EQ(empty.GetPageCount(), 1u);
  EXPECT_EQ(empty.GetPageEnd(1), 0u);
  // A detail band taller than the free height still prints one row per column.
  EXPECT_EQ(CReportPagePlan(detail, 50, 1, 3, false).GetPageCount(), 3u);
}

TEST(ReportPagePlan, WithoutRowsToPrintTheReportIsOnePage) {
  for (const std::vector<ReportBandExtent>& bands :
       {std::vector<ReportBandExtent>{{kBandPageHead, 100}}, std::vector<ReportBandExtent>{{kBandDetail, 0}}}) {
    CReportPagePlan plan(bands, 500, 1, 100, false);
    EXPECT_EQ(plan.GetPageCount(), 1u);
    EXPECT_EQ(plan.GetPageEnd(1), 0u);
  }
}

TEST(ReportPagePlan, ALongPrintoutIsNotCut) {
  CReportPagePlan plan({{kBandDetail, 100}}, 500, 1, 1000000, false);
  EXPECT_EQ(plan.GetPageCount(), 200000u);
  EXPECT_EQ(plan.GetPageStart(200000), 999995u);
}

TEST(ReportPagePlan, ForReportConvertsAtTheZoom) {
  CReporterData report;
  report.CreateDefaultBands();  // seven bands 120 units high
  CRecordingCanvas canvas;
  canvas.SetZoom(254);  // one unit is one pixel
  // Free height 2970 - 100; page 1 loses bands 0, 1, 2 and 6, 8 (5 x 120): 2270 / 120.
  CReportPagePlan plan = CReportPagePlan::ForReport(report, canvas, 2970, 100, false);
  EXPECT_EQ(plan.GetRowsPerColumn(1), 18);
  EXPECT_EQ(plan.GetRowsPerColumn(2), 19);
}
