// CGridCtrl: printing. The grid lays its printout out once per job (OnBeginPrinting):
// the paper in grid units, the page plan of rows down and columns across; each page
// then prints the header, the column and row headings, its cells and the footer.

#include <QPrinter>
#include <algorithm>
#include <ctime>

#include "grid/grid_cell_base.h"
#include "grid/grid_ctrl.h"
#include "grid/grid_preview.h"
#include "platform/base/date_time.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dc.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

namespace {

// The average character width is measured on these letters (the first 52).
constexpr const char kCharWidthTest[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// The text of the nearest window from `widget` up that has a title.
CString NearestTitle(const QWidget* widget) {
  // The search begins with `widget` itself; a null widget or a chain without titles gives an empty
  // text, for which PrintHeader draws nothing.
  for (; widget; widget = widget->parentWidget()) {
    if (!widget->windowTitle().isEmpty()) return FromQString(widget->windowTitle());
  }
  return CString();
}

CString ApplicationTitle() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetAppTitle() : CString();
}

// The header and footer texts print in a bold form of the printer font.
void SelectBold(CDC* dc, const CFont& font, CFont* bold) {
  // Only the weight differs from `font`. The caller owns `bold` and must keep it alive until
  // RestoreDC has taken it out of the DC.
  LOGFONT lf;
  font.GetLogFont(&lf);
  lf.lfWeight = FW_BOLD;
  bold->CreateFontIndirect(&lf);
  dc->SelectObject(bold);
}

// Half the int range leaves room for the sums made with the result afterwards: 3,000,000,000
// becomes 1,073,741,823.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

BOOL CGridCtrl::Print(QPrinter* printer) {
  // Owns the printer picked in the dialog until PrintPages has returned; a printer passed in stays
  // the caller's.
  std::unique_ptr<QPrinter> chosen;
  if (!printer) {
    chosen = DoPrintDialog(this);
    if (!chosen) return FALSE;
    printer = chosen.get();
  }
  CPrintInfo info;
  return PrintPages(this, printer, PrintJobName(this), &info);
}

// The end row is exclusive, and a negative one means all rows: with 50 rows, -1 and 80 both give
// 50, while 20 stays 20.
int CGridCtrl::GetPrintEndRowClamped() const {
  return m_nPrintEndRow < 0 ? m_nRows : std::min(m_nPrintEndRow, m_nRows);
}

// Works in a fixed order: the character size comes first, since margins and bands are counted in
// characters, then the logical page, then the room left for cells, from which the page plan is
// made. OnPrint relies on all of these.
void CGridCtrl::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  if (!dc || !info) return;
  const int screenX = logicalDpiX(), screenY = logicalDpiY();
  const int printerX = dc->GetDeviceCaps(LOGPIXELSX), printerY = dc->GetDeviceCaps(LOGPIXELSY);
  if (screenX <= 0 || screenY <= 0 || printerX <= 0 || printerY <= 0) return;

  // The font lasts for the whole job: OnPrint draws nothing without it, and OnEndPrinting deletes
  // it.
  if (!m_PrinterFont.IsCreated()) {
    // Character output and clip precision (2 and 1), default quality and pitch.
    m_PrinterFont.CreateFont(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 2, 1, 0, 0, "Arial");
  }
  const int saved = dc->SaveDC();
  dc->SelectObject(&m_PrinterFont);
  const CSize extent = dc->GetTextExtent(CString(kCharWidthTest).Left(52));
  // The extent covers the whole run of letters, so a width of 520 gives an average of 10. The
  // lower limit of 1 keeps margins and bands from shrinking to nothing.
  m_CharSize = CSize(std::max(1, extent.cx / 52), std::max(1, extent.cy));
  m_PaperSize = CSize(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  dc->RestoreDC(saved);
  if (m_PaperSize.cx <= 0 || m_PaperSize.cy <= 0) return;

  const int margins = (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
  if (m_bWysiwygPrinting) {
    // Converts printer pixels to screen pixels, then takes three quarters: 4800 pixels at 600 dpi
    // on a 96 dpi screen give 768, then 576.
    m_LogicalPageSize.cx = m_PaperSize.cx * screenX / printerX * 3 / 4;
    m_LogicalPageSize.cy = m_PaperSize.cy * screenY / printerY * 3 / 4;
  } else {
    // The whole width of the grid fits the paper.
    m_LogicalPageSize.cx = std::max(1, ClampToInt(margins + GetVirtualWidth()));
    // Keeps the paper's proportions, so cells are not distorted: a logical width of 1200 on paper
    // of 4800 by 6600 gives a height of 1650.
    m_LogicalPageSize.cy = MulDiv(m_LogicalPageSize.cx, m_PaperSize.cy, m_PaperSize.cx);
  }
  // What remains for the cells of a page once the header, footer, two gaps and the repeated fixed
  // rows are taken off. With a height of 1650, bands and gaps of 6 lines at 20 and fixed rows of
  // 30, it is 1500.
  m_nPageHeight = m_LogicalPageSize.cy - (m_nHeaderHeight + m_nFooterHeight + 2 * m_nGap) * m_CharSize.cy -
                  GetFixedRowHeight();
  m_nPageWidth = m_LogicalPageSize.cx - GetFixedColumnWidth() - margins;

  // One plan serves the page count and every page: page k's rows are looked up, never
  // counted again from the top.
  m_PagePlan.rowEnd = GetPrintEndRowClamped();
  // Fixed rows print as headings on each page, so the plan starts after them even when the print
  // range begins earlier; otherwise they would appear again as cells.
  m_PagePlan.rowStarts = PlanPages(m_arRowHeights, std::max(m_nFixedRows, m_nPrintFirstRow), m_PagePlan.rowEnd,
                                   m_nPageHeight);
  m_PagePlan.colEnd = m_nCols;
  if (m_bWysiwygPrinting)
    m_PagePlan.colStarts = PlanPages(m_arColWidths, m_nFixedCols, m_nCols, m_nPageWidth);
  else
    m_PagePlan.colStarts = {m_nFixedCols};
  m_nPageMultiplier = m_PagePlan.GetPagesAcross();

  info->SetMaxPage(static_cast<UINT>(m_PagePlan.GetPageCount()));
  info->m_nCurPage = 1;
}

// Prints one page by moving the window origin from band to band, so that each band draws from (0,
// 0). The members set from the plan tell the heading methods which rows and columns belong to this
// page, so they must be set before those methods run.
void CGridCtrl::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!dc || !info || !m_PrinterFont.IsCreated()) return;
  int firstRow, endRow, firstCol, endCol;
  if (!m_PagePlan.Locate(static_cast<int>(info->m_nCurPage), &firstRow, &endRow, &firstCol, &endCol)) return;
  m_nCurrPrintRow = firstRow;
  m_nPrintColumn = firstCol;
  m_nPrintEndColumn = endCol;
  m_nPrintBandEnd = endRow;

  const int saved = dc->SaveDC();
  dc->SelectObject(&m_PrinterFont);
  // Stretches the logical page over the whole paper: 1200 units on 4800 pixels make 4 pixels a
  // unit.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(m_LogicalPageSize.cx, m_LogicalPageSize.cy);
  dc->SetViewportExt(m_PaperSize.cx, m_PaperSize.cy);
  const int left = m_nLeftMargin * m_CharSize.cx;
  dc->SetWindowOrg(-left, 0);

  // Header band.
  const int bandWidth = m_LogicalPageSize.cx - (m_nLeftMargin + m_nRightMargin) * m_CharSize.cx;
  info->m_rectDraw = CRect(0, 0, bandWidth, m_nHeaderHeight * m_CharSize.cy);
  PrintHeader(dc, info);
  // A negative offset moves the zero point down the page, here past the header and then past the
  // gap.
  dc->OffsetWindowOrg(0, -m_nHeaderHeight * m_CharSize.cy);
  dc->OffsetWindowOrg(0, -m_nGap * m_CharSize.cy);
  const int fixedHeight = GetFixedRowHeight();
  const int fixedWidth = GetFixedColumnWidth();
  // Row headings stand beside the cells, below the fixed rows, so the origin skips those rows
  // first and returns for the column headings.
  dc->OffsetWindowOrg(0, -fixedHeight);

  PrintRowHeadings(dc, info);

  // Column headings, the fixed columns' headings with them.
  info->m_rectDraw.bottom = fixedHeight;
  dc->OffsetWindowOrg(0, fixedHeight);
  const int pageWidth = m_nPageWidth;
  // m_nPageWidth leaves out the fixed columns, but the heading rows include them. It is widened
  // for this call only, as the cell loop below needs the narrower value again.
  m_nPageWidth += fixedWidth;
  PrintColumnHeadings(dc, info);
  m_nPageWidth = pageWidth;
  dc->OffsetWindowOrg(-fixedWidth, -fixedHeight);

  if (m_nCurrPrintRow < m_PagePlan.rowEnd) {
    // Cells: a row or column larger than the page prints clipped to it.
    const int cellSaved = dc->SaveDC();
    // A clip rectangle excludes its right and bottom edges; the extra 1 keeps grid lines that fall
    // exactly on the page limits.
    dc->IntersectClipRect(CRect(0, 0, std::max(m_nPageWidth, 0) + 1, std::max(m_nPageHeight, 0) + 1));
    CRect rect;
    // Edges are inclusive, so starting at -1 puts the first row at 0: heights 20 and 25 give 0 to
    // 19 and 20 to 44.
    rect.bottom = -1;
    for (int row = m_nCurrPrintRow; row < endRow; ++row) {
      rect.top = rect.bottom + 1;
      rect.bottom = rect.top + GetRowHeight(row) - 1;
      // A row that overruns the page ends the loop, except the first one, which prints clipped;
      // without that exception a row taller than the page would never show. Columns follow the
      // same rule.
      if (rect.bottom > m_nPageHeight && row != m_nCurrPrintRow) break;
      rect.right = -1;
      for (int col = m_nPrintColumn; col < endCol; ++col) {
        rect.left = rect.right + 1;
        rect.right = rect.left + GetColumnWidth(col) - 1;
        if (rect.right > m_nPageWidth && col != m_nPrintColumn) break;
        // A cell larger than the page prints what the page holds of it, its text in view.
        CRect shown(rect.left, rect.top, std::min(rect.right, m_nPageWidth), std::min(rect.bottom, m_nPageHeight));
        if (CGridCellBase* cell = GetCell(row, col)) cell->PrintCell(dc, row, col, shown);
        PrintCellLines(dc, shown, row == 0, col == 0, col > 0, row != m_nCurrPrintRow);
      }
    }
    // Lifts the cell clip, which would otherwise cut off the footer.
    dc->RestoreDC(cellSaved);

    // Footer band at the bottom of the page.
    info->m_rectDraw.bottom = m_nFooterHeight * m_CharSize.cy;
    // Sets the origin outright instead of offsetting it, so the footer's place does not depend on
    // the moves above: a page of 1650 with a footer of 40 starts it at 1610.
    dc->SetWindowOrg(-left, -(m_LogicalPageSize.cy - m_nFooterHeight * m_CharSize.cy));
    PrintFooter(dc, info);
    dc->SetWindowOrg(0, 0);
  }
  dc->RestoreDC(saved);
}

// Each cell draws its own bottom and right lines; top and left lines are added on request for
// cells at an outer edge. Extending by one unit joins the line to the neighbour's, and the +1 at
// the far ends is there because LineTo leaves out its end point.
void CGridCtrl::PrintCellLines(CDC* dc, const CRect& rect, bool top, bool left, bool extendLeft, bool extendUp) {
  if (m_nGridLines == GRIDLINES_HORZ || m_nGridLines == GRIDLINES_BOTH) {
    dc->MoveTo(extendLeft ? rect.left - 1 : rect.left, rect.bottom);
    dc->LineTo(rect.right + 1, rect.bottom);
    if (top) {
      dc->MoveTo(rect.left, rect.top);
      dc->LineTo(rect.right + 1, rect.top);
    }
  }
  if (m_nGridLines == GRIDLINES_VERT || m_nGridLines == GRIDLINES_BOTH) {
    dc->MoveTo(rect.right, extendUp ? rect.top - 1 : rect.top);
    dc->LineTo(rect.right, rect.bottom + 1);
    if (left) {
      dc->MoveTo(rect.left, rect.top);
      dc->LineTo(rect.left, rect.bottom + 1);
    }
  }
}

void CGridCtrl::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  (void)dc;
  // The next job then creates the font afresh in OnBeginPrinting.
  m_PrinterFont.DeleteObject();
  // A printout started from the preview ends the preview.
  if (info && !info->m_bPreview && m_pPreview) m_pPreview->PostCommand(AFX_ID_PREVIEW_CLOSE);
}

void CGridCtrl::OnFilePrint() { Print(); }

void CGridCtrl::OnPreviewClosed() { m_pPreview = nullptr; }

void CGridCtrl::DropPreview() {
  CPrintPreviewWnd* preview = m_pPreview;
  // Cleared before the call, so anything that comes back to the grid during SourceChanged finds no
  // preview.
  m_pPreview = nullptr;
  if (preview != nullptr) preview->SourceChanged();
}

// `rect` and `firstCell` carry over from call to call: after fixed columns of 40 and 60,
// rect.right is 99 and the page's own columns go on at 100. The left border is drawn just for the
// first cell of the row.
void CGridCtrl::PrintHeaderRowCells(int firstCol, int endCol, int row, CRect& rect, CDC* dc, BOOL& firstCell) {
  for (int col = firstCol; col < endCol; ++col) {
    rect.left = rect.right + 1;
    rect.right = rect.left + GetColumnWidth(col) - 1;
    if (rect.right > m_nPageWidth && col != firstCol) break;
    CRect shown(rect.left, rect.top, std::min(rect.right, m_nPageWidth), rect.bottom);
    if (CGridCellBase* cell = GetCell(row, col)) cell->PrintCell(dc, row, col, shown);
    PrintCellLines(dc, shown, row == 0, firstCell != FALSE, col > 0, row > 0);
    firstCell = FALSE;
  }
}

void CGridCtrl::PrintColumnHeadings(CDC* dc, CPrintInfo* info) {
  (void)info;
  CFont* oldFont = dc->SelectObject(&m_PrinterFont);
  CRect rect;
  rect.bottom = -1;
  for (int row = 0; row < m_nFixedRows; ++row) {
    rect.top = rect.bottom + 1;
    rect.bottom = rect.top + GetRowHeight(row) - 1;
    rect.right = -1;
    BOOL firstCell = TRUE;
    // The fixed columns' headings first, then this page's columns.
    PrintHeaderRowCells(0, m_nFixedCols, row, rect, dc, firstCell);
    PrintHeaderRowCells(m_nPrintColumn, m_nPrintEndColumn, row, rect, dc, firstCell);
  }
  dc->SelectObject(oldFont);
}

// Goes down one fixed column at a time over the rows of the page, with the origin OnPrint has set
// below the fixed rows.
void CGridCtrl::PrintRowHeadings(CDC* dc, CPrintInfo* info) {
  (void)info;
  CFont* oldFont = dc->SelectObject(&m_PrinterFont);
  const int firstRow = std::max(m_nPrintFirstRow, m_nCurrPrintRow);
  CRect rect;
  rect.right = -1;
  for (int col = 0; col < m_nFixedCols; ++col) {
    rect.left = rect.right + 1;
    rect.right = rect.left + GetColumnWidth(col) - 1;
    rect.bottom = -1;
    for (int row = firstRow; row < m_nPrintBandEnd; ++row) {
      rect.top = rect.bottom + 1;
      rect.bottom = rect.top + GetRowHeight(row) - 1;
      // The same stopping rule as the cell loop in OnPrint, so headings and cells end at the same
      // row.
      if (rect.bottom > m_nPageHeight && row != firstRow) break;
      CRect shown(rect.left, rect.top, rect.right, std::min(rect.bottom, m_nPageHeight));
      if (CGridCellBase* cell = GetCell(row, col)) cell->PrintCell(dc, row, col, shown);
      PrintCellLines(dc, shown, row == firstRow, col == 0, col > 0, row != firstRow);
    }
  }
  dc->SelectObject(oldFont);
}

void CGridCtrl::PrintHeader(CDC* dc, CPrintInfo* info) {
  const CRect& rect = info->m_rectDraw;
  const CString centre = NearestTitle(parentWidget());
  const CString right = ApplicationTitle();
  const int saved = dc->SaveDC();
  CFont bold;
  SelectBold(dc, m_PrinterFont, &bold);
  dc->SetBkMode(TRANSPARENT);
  if (!centre.IsEmpty()) dc->DrawText(centre, rect, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  if (!right.IsEmpty()) dc->DrawText(right, rect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  dc->SelectStockObject(BLACK_PEN);
  dc->MoveTo(rect.left, rect.bottom);
  dc->LineTo(rect.right, rect.bottom);
  // Takes the bold font out of the DC before `bold` is destroyed at the end of the method.
  dc->RestoreDC(saved);
}

void CGridCtrl::PrintFooter(CDC* dc, CPrintInfo* info) {
  const CRect& rect = info->m_rectDraw;
  const int saved = dc->SaveDC();
  dc->SelectStockObject(BLACK_PEN);
  dc->MoveTo(rect.left, rect.top);
  dc->LineTo(rect.right, rect.top);
  CString page;
  // The total is the page count that OnBeginPrinting stored in `info`.
  page.Format("Page %d of %d", static_cast<int>(info->m_nCurPage), static_cast<int>(info->GetMaxPage()));
  char date[128] = {};
  // The clock is read for each page, so the footers of a long job can show different times.
  const std::time_t now = CalendarNow();
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%c", &local);
  CFont bold;
  SelectBold(dc, m_PrinterFont, &bold);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(page, rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  dc->DrawText(CString(date), rect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  dc->RestoreDC(saved);
}

void CGridCtrl::StartPreview(bool fromGridView) {
  // One preview at a time: an open one is brought to the front and keeps the mode it was started
  // with, whatever `fromGridView` says.
  if (m_pPreview) {
    m_pPreview->raise();
    m_pPreview->activateWindow();
    return;
  }
  auto* preview = StartPrintPreview<CGridPreviewView>(this, window());
  if (preview && fromGridView) preview->SetStartedFromGridView(true);
  // A null result is stored as well, so the next call tries again.
  m_pPreview = preview;
}
