// The table grid's printout: every page has a header and a footer with the texts of the
// print settings, the heading rows and the frozen columns; the first page has the title
// area (title and three subtitles). The rows the grid shows are cut into pages once per
// job, the first page holding less when it has a title area.

#include <QPrinter>
#include <algorithm>
#include <ctime>

#include "grid/grid_cell.h"
#include "grid/grid_cell_base.h"
#include "grid/print_setting_pages.h"
#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/dc.h"
#include "platform/ui/print_job.h"

namespace {

constexpr UINT IDS_PRINT_SETTINGS_CAPTION = 33984;  // 打印设置
constexpr char kCharWidthTest[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// Limits to half the int range, so that the sum of two clamped values still fits: 1073741823 twice
// is 2147483646.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN / 2, INT32_MAX / 2));
}

// Draws `text` with `font` in `rect`, aligned by `align`, on one line; nothing when empty.
void DrawPart(CDC* dc, const LOGFONT& font, const CString& text, const CRect& rect, UINT format) {
  if (text.IsEmpty()) return;
  CFont object;
  object.CreateFontIndirect(&font);
  CFont* old = dc->SelectObject(&object);
  dc->DrawText(text, rect, format | DT_SINGLELINE | DT_NOPREFIX);
  // The old font goes back before the local one is destroyed, because a font must not be deleted
  // while it is selected into a device context.
  dc->SelectObject(old);
}

}  // namespace

// Replaces %D by the date, %T by the time, %P by the page, %S by the page count and %N by the
// table name. On page 2 of 5, "%P/%S" becomes "2/5".
CString COTableDefCtrl::ExpandPrintText(const CString& text, int page, int pages) const {
  if (text.Find('%') < 0) return text;
  const std::time_t now = CalendarNow();
  std::tm local{};
  localtime_r(&now, &local);
  char date[32] = {}, time[32] = {};
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  std::strftime(time, sizeof time, "%H:%M", &local);
  // One pass, so that a table name holding "%P" stays as it is. A trail byte of a
  // double-byte character is never "%", so the scan may go byte by byte.
  CString out;
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    // A percent sign at the very end has no letter after it and is copied as it stands.
    if (c != '%' || i + 1 >= length) {
      out += c;
      continue;
    }
    CString piece;
    switch (text[i + 1]) {
      case 'D': piece = date; break;
      case 'T': piece = time; break;
      case 'P': piece.Format("%d", page); break;
      case 'S': piece.Format("%d", pages); break;
      case 'N': piece = m_pTableDef ? m_pTableDef->GetName() : CString(); break;
      // The continue belongs to the for loop and skips the extra step over the letter, so an
      // unknown letter is read again as ordinary text. "%x" stays "%x", and "%%P" on page 2 gives
      // "%2".
      default: out += c; continue;
    }
    out += piece;
    ++i;
  }
  return out;
}

BOOL COTableDefCtrl::OnPreparePrinting(CPrintInfo* info) {
  (void)info;
  if (!m_pTableDef) return FALSE;
  // The paper is handed to the application's printer before PrintGrid opens the print dialog, so
  // the dialog comes after the grid's own paper settings.
  AfxGetAppPrinter().SetPrinterPaper(m_printSettings.m_paperSize, m_printSettings.m_paperWidth,
                                     m_printSettings.m_paperLength, m_printSettings.m_orientation);
  return TRUE;
}

BOOL COTableDefCtrl::PrintGrid(QPrinter* printer) {
  if (!m_pTableDef) return FALSE;
  // Owns the printer picked in the dialog until the job is done. A printer passed in by the caller
  // is only borrowed, and no dialog is shown for it.
  std::unique_ptr<QPrinter> chosen;
  if (!printer) {
    OnPreparePrinting(nullptr);
    chosen = DoPrintDialog(this);
    if (!chosen) return FALSE;
    printer = chosen.get();
  }
  CPrintInfo info;
  return PrintPages(this, printer, PrintJobName(this), &info);
}

// Measures the paper and font and plans the pages. OnPrint reads the font, sizes and plan left
// here, so this must run before the first page.
void COTableDefCtrl::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  if (!m_pTableDef || !dc || !info) return;
  m_PrinterFont.DeleteObject();
  const LOGFONT* cellFont = GetDefaultCell(FALSE, FALSE)->GetFont();
  // Without a font on the default cell, the header and footer font serves as the measure for lines
  // and characters.
  m_PrinterFont.CreateFontIndirect(cellFont ? cellFont : &m_printSettings.m_headerFooterFont);
  const int saved = dc->SaveDC();
  dc->SelectObject(&m_PrinterFont);
  const CSize extent = dc->GetTextExtent(CString(kCharWidthTest));
  // Both sizes are at least 1. They are the units of the page layout: side margins count
  // characters, while vertical margins, gaps and the title area count lines.
  m_CharSize = CSize(std::max(1, extent.cx / 52), std::max(1, extent.cy));
  m_PaperSize = CSize(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  dc->RestoreDC(saved);
  // A printer that reports no paper prints nothing rather than dividing by zero.
  if (m_PaperSize.cx <= 0 || m_PaperSize.cy <= 0) {
    info->SetMaxPage(0);
    return;
  }
  const int line = m_CharSize.cy;
  const int margins = (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
  const int screenX = logicalDpiX(), screenY = logicalDpiY();
  const int printerX = dc->GetDeviceCaps(LOGPIXELSX), printerY = dc->GetDeviceCaps(LOGPIXELSY);
  if (m_bWysiwygPrinting && screenX > 0 && screenY > 0 && printerX > 0 && printerY > 0) {
    // Converts the paper from printer dots to screen pixels and takes three quarters of it. With
    // 4800 dots at 600 dpi and a 96 dpi screen, 4800 * 96 / 600 = 768, then 576. As these 576
    // units are stretched over the whole paper, cells print a third larger than on the screen.
    m_LogicalPageSize.cx = MulDiv(m_PaperSize.cx, screenX, printerX) * 3 / 4;
    m_LogicalPageSize.cy = MulDiv(m_PaperSize.cy, screenY, printerY) * 3 / 4;
  } else {
    // The whole width of the grid, row headings left out, fits the paper.
    m_LogicalPageSize.cx = std::max(1, ClampToInt(GetVirtualWidth() + margins - GetColumnWidth(0)));
    m_LogicalPageSize.cy = MulDiv(m_LogicalPageSize.cx, m_PaperSize.cy, m_PaperSize.cx);
  }
  // What remains for rows after the margins, two gaps and the heading rows. With a page of 1000,
  // lines of 20, margins of 3 lines each, a gap of 1 and headings of 30, this is 1000 - 160 - 30 =
  // 810.
  m_nPageHeight = std::max(
      1, m_LogicalPageSize.cy - line * (m_nTopMargin + 2 * m_nGap + m_nBottomMargin) - GetFixedRowHeight());
  // A title area of 5 such lines leaves 810 - 100 = 710. Without a title area both heights are
  // equal.
  m_nFirstPageArea = std::max(1, m_nPageHeight - std::max<int>(0, m_printSettings.m_titleAreaHeight) * line);
  int frozenWidth = 0;
  for (int col = 1; col < GetFixedColumnCount(); ++col) frozenWidth += GetColumnWidth(col);
  // The frozen columns repeat on each page across, so their width is taken off before the other
  // columns are divided up.
  m_nPageWidth = std::max(1, m_LogicalPageSize.cx - frozenWidth - margins);

  // Pages down: the first page holds the rows area less the title area, every other page
  // the whole rows area. Every row prints; one taller than a page gets a page of its own.
  const int first = std::max(m_nPrintFirstRow, GetFixedRowCount());
  const int end = GetPrintEndRowClamped();
  m_PagePlan.rowEnd = end;
  m_PagePlan.rowStarts = PlanPages(m_arRowHeights, first, end, m_nFirstPageArea);
  if (m_PagePlan.rowStarts.size() > 1) {
    // The first plan is right only for page one, as it used the smaller area throughout. Its
    // second start is kept as the point from which the rest is planned again at full height. With
    // rows of 20 from row 1 and areas of 710 and 810, the pages start at rows 1, 36 and 76.
    const std::vector<int> rest = PlanPages(m_arRowHeights, m_PagePlan.rowStarts[1], end, m_nPageHeight);
    m_PagePlan.rowStarts.resize(1);
    m_PagePlan.rowStarts.insert(m_PagePlan.rowStarts.end(), rest.begin(), rest.end());
  }
  m_PagePlan.colEnd = GetColumnCount();
  // Starts at 1 even when the grid has no fixed column, so that column 0 stays off the paper.
  const int firstCol = std::max(1, GetFixedColumnCount());
  if (m_bWysiwygPrinting)
    m_PagePlan.colStarts = PlanPages(m_arColWidths, firstCol, GetColumnCount(), m_nPageWidth);
  else
    m_PagePlan.colStarts = {firstCol};
  m_nPageMultiplier = m_PagePlan.GetPagesAcross();
  info->SetMaxPage(static_cast<UINT>(m_PagePlan.GetPageCount()));
  info->m_nCurPage = 1;
}

void COTableDefCtrl::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!m_pTableDef || !dc || !info || !m_PrinterFont.IsCreated()) return;
  const int page = static_cast<int>(info->m_nCurPage);
  const int pages = static_cast<int>(info->GetMaxPage());
  int firstRow, endRow, firstCol, endCol;
  // A page number outside the plan draws nothing.
  if (!m_PagePlan.Locate(page, &firstRow, &endRow, &firstCol, &endCol)) return;
  const int line = m_CharSize.cy;
  const int width = m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;

  const int saved = dc->SaveDC();
  dc->SelectObject(&m_PrinterFont);
  // The mapping mode comes first, since window and viewport extents are ignored in the default
  // mode. From here on the logical page covers the whole paper, and drawing uses the grid's own
  // row and column sizes.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(m_LogicalPageSize.cx, m_LogicalPageSize.cy);
  dc->SetViewportExt(m_PaperSize.cx, m_PaperSize.cy);
  const int left = m_nLeftMargin * m_CharSize.cx;
  // A negative origin shifts the drawing: with a left margin of 20 units, logical x 0 lands 20
  // units from the paper's edge.
  dc->SetWindowOrg(-left, 0);

  PrintPageHeader(dc, CRect(0, 0, width, m_nHeaderHeight * line), page, pages);
  int top = m_nTopMargin * line;
  int area = m_nPageHeight;
  // The title stands on every page of the first row of pages: with three pages across, pages 1 to
  // 3 have it. The area chosen here has to match the height the rows were planned with.
  if (page <= m_PagePlan.GetPagesAcross() && m_printSettings.m_titleAreaHeight > 0) {
    dc->SetWindowOrg(-left, -top);
    PrintTitleArea(dc);
    top += m_printSettings.m_titleAreaHeight * line;
    area = m_nFirstPageArea;
  } else {
    top += m_nGap * line;
  }

  // Heading rows over frozen columns and the band's columns; frozen columns of the rows.
  std::vector<int> frozen, band;
  for (int col = 1; col < GetFixedColumnCount(); ++col) frozen.push_back(col);
  int bandWidth = 0;
  for (int col = firstCol; col < endCol; ++col) {
    // The first column is taken however wide it is, so a column wider than the page still prints,
    // cut off by the clipping in PrintBlock.
    if (bandWidth > 0 && bandWidth + GetColumnWidth(col) > m_nPageWidth) break;
    bandWidth += GetColumnWidth(col);
    band.push_back(col);
  }
  std::vector<int> columns = frozen;
  columns.insert(columns.end(), band.begin(), band.end());
  int frozenWidth = 0;
  for (int col : frozen) frozenWidth += GetColumnWidth(col);
  const int headingHeight = GetFixedRowHeight();
  dc->SetWindowOrg(-left, -top);
  // Frozen and band columns go in one call, so that a heading merged across both is drawn as one
  // cell.
  PrintBlock(dc, 0, GetFixedRowCount(), columns, 0, 0, width, headingHeight);
  PrintBlock(dc, firstRow, endRow, frozen, 0, headingHeight, frozenWidth, area);
  PrintBlock(dc, firstRow, endRow, band, frozenWidth, headingHeight, width - frozenWidth, area);

  // The footer is placed from the bottom of the page, so its position does not depend on how far
  // the rows reach.
  dc->SetWindowOrg(-left, -(m_LogicalPageSize.cy - m_nFooterHeight * line));
  PrintPageFooter(dc, CRect(0, 0, width, m_nFooterHeight * line), page, pages);
  dc->RestoreDC(saved);
}

void COTableDefCtrl::PrintBlock(CDC* dc, int firstRow, int endRow, const std::vector<int>& cols, int x, int y,
                                int maxWidth, int maxHeight) {
  if (cols.empty() || firstRow >= endRow) return;
  // Positions of the rows and columns the block holds (at least the first of each, drawn
  // clipped when larger than the block).
  std::vector<int> rowTop, colLeft;
  int height = 0;
  for (int row = firstRow; row < endRow; ++row) {
    if (height > 0 && height + GetRowHeight(row) > maxHeight) break;
    rowTop.push_back(height);
    height += GetRowHeight(row);
  }
  int width = 0;
  for (int col : cols) {
    if (width > 0 && width + GetColumnWidth(col) > maxWidth) break;
    colLeft.push_back(width);
    width += GetColumnWidth(col);
  }
  const int rows = static_cast<int>(rowTop.size()), columns = static_cast<int>(colLeft.size());
  const auto rowIndex = [&](int row) { return row - firstRow; };

  const int saved = dc->SaveDC();
  // Subtracting from the current origin places the block relative to the caller's: x = 120 moves
  // it 120 units to the right. The saved state brings the origin and the clipping back at the end.
  dc->SetWindowOrg(dc->GetWindowOrg().x - x, dc->GetWindowOrg().y - y);
  // The extra unit keeps grid lines on the right and bottom edge from being clipped away.
  dc->IntersectClipRect(CRect(0, 0, std::min(width, maxWidth) + 1, std::min(height, maxHeight) + 1));
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  for (int r = 0; r < rows; ++r) {
    const int row = firstRow + r;
    for (int c = 0; c < columns; ++c) {
      const int col = cols[static_cast<std::size_t>(c)];
      // A merged block prints once, from its first cell inside this block, over the part
      // of the block the page holds (a block begun on an earlier page shows its master).
      const CCellID master = GetMergeMaster(row, col);
      int lastRow = row, lastCol = col;
      if (master.row >= 0 && master.col >= 0) {
        const CGridCellBase* words = GetMergeSource(master.row, master.col);
        lastRow = master.row + (words ? words->m_ExtraRows : 0);
        lastCol = master.col + (words ? words->m_ExtraCols : 0);
        // A merge begun above this block is drawn from the block's first row instead. For rows 8
        // to 12 on a page starting at row 10, row 10 draws the words of row 8 over rows 10 to 12.
        const bool firstRowHere = master.row >= firstRow ? row == master.row : r == 0;
        int firstColHere = -1;
        // The column list may have gaps, for example 1, 2, 7, 8 with two frozen columns, so the
        // first column of the merge has to be looked up in the list rather than computed.
        for (int k = 0; k < columns; ++k) {
          const int candidate = cols[static_cast<std::size_t>(k)];
          if (candidate >= master.col && candidate <= lastCol) {
            firstColHere = candidate;
            break;
          }
        }
        // The other cells of the merge are skipped, otherwise they would paint over the words.
        if (!firstRowHere || firstColHere != col) continue;
      }
      const int lastR = std::min(rowIndex(lastRow), rows - 1);
      int lastC = c;
      // Relies on the columns being in ascending order. In the list 1, 2, 7, 8 a merge over
      // columns 2 to 7 ends at index 2.
      for (int k = c + 1; k < columns && cols[static_cast<std::size_t>(k)] <= lastCol; ++k) lastC = k;
      // The rectangle ends one unit before the next cell, and the grid line is drawn on that last
      // unit: a first column 80 wide spans 0 to 79.
      CRect rect(colLeft[static_cast<std::size_t>(c)], rowTop[static_cast<std::size_t>(r)],
                 colLeft[static_cast<std::size_t>(lastC)] +
                     GetColumnWidth(cols[static_cast<std::size_t>(lastC)]) - 1,
                 rowTop[static_cast<std::size_t>(lastR)] + GetRowHeight(firstRow + lastR) - 1);
      rect.right = std::min<LONG>(rect.right, maxWidth);
      rect.bottom = std::min<LONG>(rect.bottom, maxHeight);
      // For a merge the words come from its master, which may lie outside the block.
      const CCellID source = master.row >= 0 && master.col >= 0 ? master : CCellID(row, col);
      if (CGridCellBase* cell = GetCell(source.row, source.col))
        cell->PrintCell(dc, source.row, source.col, rect);
      CPen* old = dc->SelectObject(&pen);
      if (m_nPrintGridLines == GRIDLINES_HORZ || m_nPrintGridLines == GRIDLINES_BOTH) {
        dc->MoveTo(rect.left, rect.bottom);
        dc->LineTo(rect.right + 1, rect.bottom);
        // Only cells at the block's top edge draw an upper line; lower rows share the bottom line
        // of the row above. LineTo leaves out its end point, hence the 1 added to each end.
        if (rect.top == 0) {
          dc->MoveTo(rect.left, 0);
          dc->LineTo(rect.right + 1, 0);
        }
      }
      if (m_nPrintGridLines == GRIDLINES_VERT || m_nPrintGridLines == GRIDLINES_BOTH) {
        dc->MoveTo(rect.right, rect.top);
        dc->LineTo(rect.right, rect.bottom + 1);
        if (rect.left == 0) {
          dc->MoveTo(0, rect.top);
          dc->LineTo(0, rect.bottom + 1);
        }
      }
      dc->SelectObject(old);
    }
  }
  dc->RestoreDC(saved);
}

void COTableDefCtrl::PrintTitleArea(CDC* dc) {
  const int line = m_CharSize.cy;
  const int areaHeight = m_printSettings.m_titleAreaHeight * line;
  const int width = m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
  // The title gets the upper three fifths and the subtitles the rest below the gap. With 100
  // units, lines of 20 and a gap of half a line, the title ends at 60 and the subtitles run from
  // 70 to 100.
  const int titleBottom = areaHeight * 3 / 5;
  const int saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  DrawPart(dc, m_printSettings.m_titleFont, ExpandPrintText(m_printSettings.m_title, 1, 1),
           CRect(0, 0, width, titleBottom), DT_CENTER | DT_BOTTOM);
  const CRect subtitles(0,
                        titleBottom + static_cast<int>(m_printSettings.m_titleGap * static_cast<float>(line)),
                        width, areaHeight);
  const CString texts[] = {m_printSettings.m_subtitleLeft, m_printSettings.m_subtitleCentre,
                           m_printSettings.m_subtitleRight};
  const UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  // All three subtitles share one rectangle and are kept apart only by their alignment, so long
  // texts can overlap.
  for (int i = 0; i < 3; ++i)
    DrawPart(dc, m_printSettings.m_subtitleFont, ExpandPrintText(texts[i], 1, 1), subtitles,
             aligns[i] | DT_TOP);
  dc->RestoreDC(saved);
}

void COTableDefCtrl::PrintPageHeader(CDC* dc, const CRect& rect, int page, int pages) {
  const int saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);
  const CString texts[] = {m_printSettings.m_headerLeft, m_printSettings.m_headerCentre,
                           m_printSettings.m_headerRight};
  const UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int i = 0; i < 3; ++i)
    DrawPart(dc, m_printSettings.m_headerFooterFont, ExpandPrintText(texts[i], page, pages), rect,
             aligns[i] | DT_VCENTER);
  // The line runs along the bottom edge, between the header text and the page's contents.
  if (m_printSettings.m_headerLine) {
    dc->SelectStockObject(BLACK_PEN);
    dc->MoveTo(rect.left, rect.bottom);
    dc->LineTo(rect.right, rect.bottom);
  }
  dc->RestoreDC(saved);
}

void COTableDefCtrl::PrintPageFooter(CDC* dc, const CRect& rect, int page, int pages) {
  const int saved = dc->SaveDC();
  // The mirror of the header: the line runs along the top edge, above the footer text.
  if (m_printSettings.m_footerLine) {
    dc->SelectStockObject(BLACK_PEN);
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
  }
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  const CString texts[] = {m_printSettings.m_footerLeft, m_printSettings.m_footerCentre,
                           m_printSettings.m_footerRight};
  const UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int i = 0; i < 3; ++i)
    DrawPart(dc, m_printSettings.m_headerFooterFont, ExpandPrintText(texts[i], page, pages), rect,
             aligns[i] | DT_VCENTER);
  dc->RestoreDC(saved);
}

void COTableDefCtrl::OnPrintSettings() {
  COTableDef* table = m_pTableDef;
  if (!table) return;
  CGridPrintData& s = m_printSettings;
  CGridPrintSettingPage1 page1;
  page1.m_paperCode = s.m_paperSize;
  page1.m_orientation = static_cast<short>(s.m_orientation);
  // Paper sizes are stored in tenths of the unit shown on the page, so 2100 appears as 210.0 and
  // is multiplied back after OK.
  page1.m_paperWidth = static_cast<float>(s.m_paperWidth) / 10.0f;
  page1.m_paperHeight = static_cast<float>(s.m_paperLength) / 10.0f;
  // Margins and the header and footer heights come from the grid's own members, not from the print
  // settings.
  page1.m_leftMargin = m_nLeftMargin, page1.m_rightMargin = m_nRightMargin;
  page1.m_topMargin = m_nTopMargin, page1.m_bottomMargin = m_nBottomMargin;
  page1.m_headerHeight = m_nHeaderHeight, page1.m_footerHeight = m_nFooterHeight;
  CGridPrintSettingPage2 page2;
  page2.m_title = s.m_title;
  page2.m_titleFont = s.m_titleFont, page2.m_subtitleFont = s.m_subtitleFont;
  page2.m_leftSubtitle = s.m_subtitleLeft, page2.m_centreSubtitle = s.m_subtitleCentre;
  page2.m_rightSubtitle = s.m_subtitleRight;
  page2.m_titleHeight = s.m_titleAreaHeight, page2.m_titleGap = s.m_titleGap;
  CGridPrintSettingPage3 page3;
  page3.m_headerFooterFont = s.m_headerFooterFont;
  page3.m_headerLeft = s.m_headerLeft, page3.m_headerCentre = s.m_headerCentre;
  page3.m_headerRight = s.m_headerRight;
  page3.m_footerLeft = s.m_footerLeft, page3.m_footerCentre = s.m_footerCentre;
  page3.m_footerRight = s.m_footerRight;
  page3.m_headerLine = s.m_headerLine != 0, page3.m_footerLine = s.m_footerLine != 0;
  CPropertySheet sheet(LoadResString(IDS_PRINT_SETTINGS_CAPTION), this);
  sheet.AddPage(&page1);
  sheet.AddPage(&page2);
  sheet.AddPage(&page3);
  // The pages hold copies, so leaving the sheet with anything but OK changes neither the grid nor
  // the table.
  if (sheet.DoModal() != IDOK) return;

  s.m_paperSize = static_cast<short>(page1.m_paperCode);
  s.m_orientation = page1.m_orientation;
  s.m_paperWidth = static_cast<LONG>(page1.m_paperWidth * 10.0f);
  s.m_paperLength = static_cast<LONG>(page1.m_paperHeight * 10.0f);
  // The gap is passed back unchanged because no page of the sheet offers it.
  SetPrintMarginInfo(page1.m_headerHeight, page1.m_footerHeight, page1.m_leftMargin, page1.m_rightMargin,
                     page1.m_topMargin, page1.m_bottomMargin, m_nGap);
  s.m_title = page2.m_title;
  s.m_titleFont = page2.m_titleFont, s.m_subtitleFont = page2.m_subtitleFont;
  s.m_subtitleLeft = page2.m_leftSubtitle, s.m_subtitleCentre = page2.m_centreSubtitle;
  s.m_subtitleRight = page2.m_rightSubtitle;
  s.m_titleAreaHeight = page2.m_titleHeight, s.m_titleGap = page2.m_titleGap;
  s.m_headerFooterFont = page3.m_headerFooterFont;
  s.m_headerLeft = page3.m_headerLeft, s.m_headerCentre = page3.m_headerCentre;
  s.m_headerRight = page3.m_headerRight;
  s.m_footerLeft = page3.m_footerLeft, s.m_footerCentre = page3.m_footerCentre;
  s.m_footerRight = page3.m_footerRight;
  s.m_headerLine = page3.m_headerLine ? 1 : 0, s.m_footerLine = page3.m_footerLine ? 1 : 0;
  // The table keeps what its print settings hold (margins stay with the grid); a table
  // without print settings gets them now, so that the choice survives closing.
  if (!table->m_printData) table->m_printData = std::make_unique<CGridPrintData>();
  // Copied only after all fields are taken over, and before SaveTableDef, so that the saved
  // definition holds the new settings.
  table->m_printData->CopyFrom(&s);
  table->SaveTableDef();
  NotifyDocumentModified();
}
