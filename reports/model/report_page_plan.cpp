/*
 * Works out which list positions each page prints. ForReport converts a report's lengths to
 * pixels, the constructor counts the rows of the first and of a later page through RowsPerColumn,
 * and the getters do arithmetic on those stored counts. A plan has no setters, so changed bands,
 * margins or records need a new one.
 */
#include "reports/model/report_page_plan.h"

#include <algorithm>
#include <limits>

#include "reports/model/report_canvas.h"
#include "reports/model/reporter_data.h"

namespace {

// The detail rows in one column of a page, given whether it is the first page; 0 when
// the report has no detail band that could hold a row.
int RowsPerColumn(const std::vector<ReportBandExtent>& bands, int freeHeight, bool firstPage) {
  LONGLONG free = freeHeight;
  // The bands below the rows are reserved in a pass of their own, because the next loop reaches
  // the detail band first and divides what is left by then: 1000 less a page head and a page
  // footer of 100 each, over rows of 120, gives 6.
  for (const ReportBandExtent& band : bands) {
    if (band.type == kBandColumnFooter || band.type == kBandPageTail || band.type == kBandPageFooter)
      free -= band.height;
  }
  int rows = 0;
  for (const ReportBandExtent& band : bands) {
    switch (band.type) {
      case kBandPageHeader:
      case kBandPageHead:
      case kBandColumnHeader: free -= band.height; break;
      case kBandReportHeader:
        if (firstPage) free -= band.height;
        break;
      case kBandDetail:
        // One row counts even when the other bands use up the page, so the pages still advance.
        if (band.height > 0) rows += static_cast<int>(std::clamp<LONGLONG>(free / band.height, 1, INT_MAX / 2));
        break;
      default: break;
    }
  }
  return rows;
}

}  // namespace

CReportPagePlan::CReportPagePlan(const std::vector<ReportBandExtent>& bands, int freeHeight, int columns,
                                 std::size_t records, bool onePage)
    : m_records(records) {
  const std::size_t cols = static_cast<std::size_t>(std::max(columns, 1));
  m_rowsFirst = RowsPerColumn(bands, freeHeight, true);
  m_rowsLater = RowsPerColumn(bands, freeHeight, false);
  m_perFirstPage = static_cast<std::size_t>(m_rowsFirst) * cols;
  m_perLaterPage = static_cast<std::size_t>(m_rowsLater) * cols;
  if (onePage || m_perFirstPage == 0 || m_perLaterPage == 0 || records <= m_perFirstPage) {
    m_pageCount = 1;
    return;
  }
  // The return above leaves more records than the first page holds, so the subtraction cannot
  // wrap. The division rounds up: 25 records at 6, then 8 a page, give (19 + 7) / 8 = 3 later
  // pages.
  std::size_t later = (records - m_perFirstPage + m_perLaterPage - 1) / m_perLaterPage;
  m_pageCount = static_cast<UINT>(std::min<std::size_t>(1 + later, std::numeric_limits<UINT>::max()));
}

CReportPagePlan CReportPagePlan::ForReport(const CReporterData& report, const CReportCanvas& canvas, int pageHeight,
                                           std::size_t records, bool onePage) {
  std::vector<ReportBandExtent> bands;
  for (const auto& band : report.GetBands()) bands.push_back({band->GetType(), canvas.ToPixels(band->GetHeight())});
  LONGLONG free = static_cast<LONGLONG>(pageHeight) - canvas.ToPixels(report.m_topMargin) -
                  canvas.ToPixels(report.m_bottomMargin);
  return CReportPagePlan(bands, SaturateInt(free), std::clamp(report.m_columnCount, 1, kMaxReportColumns), records,
                         onePage);
}

std::size_t CReportPagePlan::GetPageStart(UINT page) const {
  if (page <= 1 || m_perLaterPage == 0) return page <= 1 ? 0 : std::min(m_perFirstPage, m_records);
  std::size_t start = m_perFirstPage + static_cast<std::size_t>(page - 2) * m_perLaterPage;
  return std::min(start, m_records);
}

std::size_t CReportPagePlan::GetPageEnd(UINT page) const {
  // For a page past the end, start and end are both m_records, an empty range.
  return std::min(GetPageStart(page) + (page <= 1 ? m_perFirstPage : m_perLaterPage), m_records);
}
