#pragma once
// Where the pages of a report printout begin in its print list. A page prints the page
// top, the report header (first page only), the page head and the column heads, then as
// many detail rows as the rest of the page holds above the column tail, page tail and
// page foot, in every column. Every page after the first holds the same number of rows,
// so page k begins at a position given in closed form, however long the printout.
//
// All heights are device pixels of the printer (report units converted at its
// resolution), as the page is laid out.

#include <cstddef>
#include <vector>

#include "platform/base/types.h"

class CReporterData;
class CReportCanvas;

struct ReportBandExtent {
  int type = 0;
  int height = 0;  // device pixels
};

class CReportPagePlan {
 public:
  CReportPagePlan() = default;
  // `bands` in the order they print, `freeHeight` the page's printable height less the
  // top and bottom margins, `columns` the detail columns (below 1 counts as 1), `records`
  // the length of the print list. `onePage` (the current record alone) makes one page.
  // Without a detail band, or with one of no height, nothing advances the pages: the
  // printout is one page and prints no detail rows.
  CReportPagePlan(const std::vector<ReportBandExtent>& bands, int freeHeight, int columns, std::size_t records,
                  bool onePage);
  // The plan of `report` on a page `pageHeight` pixels high, its lengths converted with
  // `canvas`'s zoom (the printer's resolution while printing).
  static CReportPagePlan ForReport(const CReporterData& report, const CReportCanvas& canvas, int pageHeight,
                                   std::size_t records, bool onePage);

  // At least 1.
  UINT GetPageCount() const { return m_pageCount; }
  // The position in the print list where `page` (from 1) begins; 0 for page 1 and below.
  std::size_t GetPageStart(UINT page) const;
  // One past the last position `page` prints (never past the list).
  std::size_t GetPageEnd(UINT page) const;
  // Detail rows in one column of `page` (at least 1 when there are detail rows at all).
  int GetRowsPerColumn(UINT page) const { return page <= 1 ? m_rowsFirst : m_rowsLater; }
  // Detail rows a page holds in all its columns: the first page, and every later one.
  std::size_t GetFirstPageRows() const { return m_perFirstPage; }
  std::size_t GetLaterPageRows() const { return m_perLaterPage; }

 private:
  std::size_t m_records = 0;
  int m_rowsFirst = 0;
  int m_rowsLater = 0;
  std::size_t m_perFirstPage = 0;
  std::size_t m_perLaterPage = 0;
  UINT m_pageCount = 1;
};
