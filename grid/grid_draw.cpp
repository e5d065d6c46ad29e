// CGridCtrl: painting, redrawing single cells, the scroll bars and scrolling, keeping a
// cell in view, the mouse wheel, auto-scrolling and colour changes.

#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <climits>

#include "grid/grid_cell.h"
#include "grid/grid_ctrl.h"
#include "grid/title_tip.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "controls/mem_dc.h"

namespace {

// Above this many pixels of scrolling the scroll bars count rows instead of pixels, so
// that their int range never overflows.
constexpr std::int64_t kPixelBarLimit = std::int64_t{1} << 30;

// QRect takes a width and a height here, so the exclusive right and bottom of CRect carry over:
// (0, 0, 10, 10) stays ten pixels wide although QRect::right() then says 9.
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// CLR_DEFAULT is a marker and not a colour, so it has to be resolved before it reaches a fill.
COLORREF Solid(COLORREF color, COLORREF fallback) { return color == CLR_DEFAULT ? fallback : color; }

}  // namespace

// ---- Painting --------------------------------------------------------------------------

void CGridCtrl::paintEvent(QPaintEvent* event) {
  CPaintDC dc(viewport(), event);
  if (m_bDoubleBuffer) {
    // The buffer sits in the inner scope so that it is destroyed before `dc`, which it was built
    // on.
    CMemDC mem(&dc);
    OnDraw(&mem);
  } else {
    OnDraw(&dc);
  }
}

void CGridCtrl::OnDraw(CDC* dc) {
  if (!m_bAllowDraw) return;
  CRect clip;
  if (dc->GetClipBox(&clip) == NULLREGION) return;

  // Erasing: the areas around and between the cells, once; the cells erase nothing.
  CRect visRect;
  const CCellRange vis = GetVisibleCellRange(FALSE, &visRect);
  const int fixedRowHeight = GetFixedRowHeight();
  const int fixedColWidth = GetFixedColumnWidth();
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  {
    // FillSolidRect can leave its colour behind as the DC's background colour, as it does in MFC,
    // so the old one is kept and put back after the fills.
    const COLORREF bk = dc->GetBkColor();
    if (clip.left < fixedColWidth && clip.top < fixedRowHeight)
      dc->FillSolidRect(CRect(clip.left, clip.top, fixedColWidth, fixedRowHeight),
                        Solid(m_cellFixedRowColDef->GetBackClr(), face));
    if (clip.left < fixedColWidth && clip.top < visRect.bottom)
      dc->FillSolidRect(CRect(clip.left, clip.top, fixedColWidth, visRect.bottom),
                        Solid(m_cellFixedColDef->GetBackClr(), face));
    if (clip.right > fixedColWidth && clip.top < fixedRowHeight)
      dc->FillSolidRect(CRect(fixedColWidth - 1, clip.top, visRect.right, fixedRowHeight),
                        Solid(m_cellFixedRowDef->GetBackClr(), face));
    CRect cells;
    if (cells.IntersectRect(visRect, clip)) {
      // The clip box may reach into the fixed area; the clamp keeps the data colour off it. With
      // fixed rows 25 high and a clip from 0, the fill starts at 25, and a clip wholly inside the
      // fixed rows leaves an empty rectangle.
      cells.left = std::max<LONG>(cells.left, fixedColWidth);
      cells.top = std::max<LONG>(cells.top, fixedRowHeight);
      if (!cells.IsRectEmpty())
        dc->FillSolidRect(cells, Solid(m_cellDefault->GetBackClr(), ::GetSysColor(COLOR_WINDOW)));
    }
    // This strip takes the full height of the clip box, so the one below the cells stops at
    // visRect.right and the outer corner is filled once.
    if (clip.right > visRect.right)
      dc->FillSolidRect(CRect(visRect.right, clip.top, clip.right, clip.bottom), m_crGridBkColour);
    if (clip.bottom > visRect.bottom)
      dc->FillSolidRect(CRect(clip.left, visRect.bottom, visRect.right, clip.bottom), m_crGridBkColour);
    dc->SetBkColor(bk);
  }

  const CCellID topLeft = GetTopLeftCell();
  // Opens a pair: the range announced here is replaced by an empty one at the end of the method. A
  // return added in between would skip the closing hint.
  if (m_bVirtualMode) SendCacheHint(vis);

  // A merged block is drawn once, by the first of its cells the passes meet.
  std::vector<CCellID> drawnBlocks;
  // The list of drawn blocks is shared by all the passes, so a block reached from several cells is
  // still drawn once. Draw gets the position and rectangle of the cell that was met, not those of
  // the block, and FALSE because the background is already filled.
  auto drawCell = [&](int row, int col, const CRect& rect) {
    if (const CGridCellBase* source = GetMergeSource(row, col); source && source->IsMerged()) {
      const CCellID master = GetMergeMaster(row, col);
      if (std::find(drawnBlocks.begin(), drawnBlocks.end(), master) != drawnBlocks.end()) return;
      drawnBlocks.push_back(master);
    }
    if (CGridCellBase* cell = GetCell(row, col)) cell->Draw(dc, row, col, rect, FALSE);
  };

  // a. The fixed corner.
  int y = 0;
  for (int row = 0; row < m_nFixedRows; ++row) {
    const int h = GetRowHeight(row);
    int x = 0;
    for (int col = 0; col < m_nFixedCols; ++col) {
      const int w = GetColumnWidth(col);
      // The rectangle is one pixel short on the right and at the bottom, which leaves room for the
      // grid lines. A column at 50 that is 100 wide covers 50 to 148, and its line is at 149.
      drawCell(row, col, CRect(x, y, x + w - 1, y + h - 1));
      x += w;
    }
    y += h;
  }
  // b. The fixed columns of the visible rows; c. the fixed rows of the visible columns;
  // d. the visible data cells. Rows and columns outside the clip box are passed over.
  auto pass = [&](int firstRow, int lastRow, int y0, int firstCol, int lastCol, int x0, auto&& onCell) {
    int py = y0;
    for (int row = firstRow; row <= lastRow; ++row) {
      const int h = GetRowHeight(row);
      if (py >= clip.bottom) break;
      if (py + h - 1 < clip.top) {
        py += h;
        continue;
      }
      int px = x0;
      for (int col = firstCol; col <= lastCol; ++col) {
        const int w = GetColumnWidth(col);
        if (px >= clip.right) break;
        if (px + w - 1 >= clip.left) onCell(row, col, CRect(px, py, px + w - 1, py + h - 1));
        px += w;
      }
      py += h;
    }
  };
  // The top-left row is placed flush against the fixed rows whatever the pixel scroll position is,
  // so the view moves by whole rows and columns.
  pass(topLeft.row, vis.GetMaxRow(), fixedRowHeight, 0, m_nFixedCols - 1, 0, drawCell);
  pass(0, m_nFixedRows - 1, 0, topLeft.col, vis.GetMaxCol(), fixedColWidth, drawCell);

  // Without the lower bound of 0, an empty data area could give a negative count, which would turn
  // into a huge size for the vector below.
  const int visRows = std::max(0, vis.GetMaxRow() - topLeft.row + 1);
  const int visCols = std::max(0, vis.GetMaxCol() - topLeft.col + 1);
  // The join words of the drawn data cells, for the grid lines (read once per cell).
  std::vector<unsigned char> joins(static_cast<std::size_t>(visRows) * static_cast<std::size_t>(visCols), 0);
  pass(topLeft.row, vis.GetMaxRow(), fixedRowHeight, topLeft.col, vis.GetMaxCol(), fixedColWidth,
       [&](int row, int col, const CRect& rect) {
         // Recorded before drawCell, which may return early for a block already drawn; the lines
         // need the joins of each visited cell, not just of the first. Bit 1 stands for a join to
         // the right, bit 2 for a join downwards. Cells outside the clip box are not visited and
         // keep 0.
         if (const CGridCellBase* source = GetMergeSource(row, col)) {
           joins[static_cast<std::size_t>(row - topLeft.row) * static_cast<std::size_t>(visCols) +
                 static_cast<std::size_t>(col - topLeft.col)] =
               static_cast<unsigned char>((source->m_JoinRight ? 1 : 0) | (source->m_JoinDown ? 2 : 0));
         }
         drawCell(row, col, rect);
       });

  // Grid lines over the visible data cells; none inside merged blocks. Runs of cells
  // without a join are drawn as one line.
  if (m_nGridLines != GRIDLINES_NONE && visRows > 0 && visCols > 0) {
    CPen pen(PS_SOLID, 0, m_crGridLineColour);
    CPen* oldPen = dc->SelectObject(&pen);
    // Running edges with one entry more than there are cells, so that entry i + 1 is the far edge
    // of item i, the last one included.
    std::vector<int> rowTop(static_cast<std::size_t>(visRows) + 1), colLeft(static_cast<std::size_t>(visCols) + 1);
    rowTop[0] = fixedRowHeight;
    for (int i = 0; i < visRows; ++i) rowTop[i + 1] = rowTop[i] + GetRowHeight(topLeft.row + i);
    colLeft[0] = fixedColWidth;
    for (int j = 0; j < visCols; ++j) colLeft[j + 1] = colLeft[j] + GetColumnWidth(topLeft.col + j);
    auto joinAt = [&](int i, int j) {
      return joins[static_cast<std::size_t>(i) * static_cast<std::size_t>(visCols) + static_cast<std::size_t>(j)];
    };
    if (m_nGridLines == GRIDLINES_VERT || m_nGridLines == GRIDLINES_BOTH) {
      for (int j = 0; j < visCols; ++j) {
        const int x = colLeft[j + 1] - 1;
        int i = 0;
        while (i < visRows) {
          if (joinAt(i, j) & 1) {
            ++i;
            continue;
          }
          // A run ends at the first cell joined to its right neighbour. With five rows and such a
          // join in row 2, one line goes from rowTop[0] to rowTop[2] and another from rowTop[3] to
          // rowTop[5].
          const int start = i;
          while (i < visRows && !(joinAt(i, j) & 1)) ++i;
          dc->MoveTo(x, rowTop[start]);
          dc->LineTo(x, rowTop[i]);
        }
      }
    }
    if (m_nGridLines == GRIDLINES_HORZ || m_nGridLines == GRIDLINES_BOTH) {
      for (int i = 0; i < visRows; ++i) {
        const int y1 = rowTop[i + 1] - 1;
        int j = 0;
        while (j < visCols) {
          if (joinAt(i, j) & 2) {
            ++j;
            continue;
          }
          const int start = j;
          while (j < visCols && !(joinAt(i, j) & 2)) ++j;
          // Both ends are moved one pixel left to meet the vertical lines. Columns starting at 50
          // and 150 and ending at 250 give a line from 49 to 249.
          dc->MoveTo(colLeft[start] - 1, y1);
          dc->LineTo(colLeft[j] - 1, y1);
        }
      }
    }
    // The pen must be out of the DC before it goes out of scope.
    dc->SelectObject(oldPen);
  }
  dc->SelectStockObject(NULL_PEN);
  if (m_bVirtualMode) SendCacheHint(CCellRange());
}

BOOL CGridCtrl::RedrawCell(int row, int col, CDC* dc) {
  if (!m_bAllowDraw || !IsCellVisible(row, col)) return FALSE;
  CRect rect;
  if (!GetCellRect(row, col, &rect)) return FALSE;
  if (!dc) {
    // Outside a paint event the cell's area (its block's) is repainted at once.
    InvalidateCellRect(row, col);
    return TRUE;
  }
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return FALSE;
  // TRUE makes the cell erase its own background, since the area fills of OnDraw have not run for
  // this call.
  BOOL result = cell->Draw(dc, row, col, rect, TRUE);
  if (!IsCellFixed(row, col)) {
    const CGridCellBase* source = GetMergeSource(row, col);
    // The lines belong on the edge of the whole block; with the rectangle of the single cell they
    // would cut through it.
    if (source && source->IsMerged()) GetMergedCellRect(row, col, &rect);
    CPen pen(PS_SOLID, 0, m_crGridLineColour);
    CPen* old = dc->SelectObject(&pen);
    if (m_nGridLines == GRIDLINES_HORZ || m_nGridLines == GRIDLINES_BOTH) {
      dc->MoveTo(rect.left, rect.bottom);
      // The end point of a line is not drawn, so one more pixel is needed to reach the corner.
      dc->LineTo(rect.right + 1, rect.bottom);
    }
    if (m_nGridLines == GRIDLINES_VERT || m_nGridLines == GRIDLINES_BOTH) {
      dc->MoveTo(rect.right, rect.top);
      dc->LineTo(rect.right, rect.bottom + 1);
    }
    dc->SelectObject(old);
  }
  return result;
}

BOOL CGridCtrl::RedrawRow(int row) {
  if (!m_bAllowDraw || row < 0 || row >= m_nRows) return FALSE;
  CRect rect;
  // Just the top and height are used, so a rectangle from whichever column has one will do. Column
  // 0 may be scrolled out of view when it is not fixed; the leftmost shown column is then tried.
  if (!GetCellRect(row, 0, &rect) && !GetCellRect(row, std::max(0, GetTopLeftCell().col), &rect)) return FALSE;
  viewport()->update(0, rect.top, viewport()->width(), rect.Height() + 1);
  return TRUE;
}

BOOL CGridCtrl::RedrawColumn(int col) {
  if (!m_bAllowDraw || col < 0 || col >= m_nCols) return FALSE;
  CRect rect;
  // As in RedrawRow, with the axes exchanged: the left edge and width may come from row 0 or from
  // the first shown row.
  if (!GetCellRect(0, col, &rect) && !GetCellRect(std::max(0, GetTopLeftCell().row), col, &rect)) return FALSE;
  viewport()->update(rect.left, 0, rect.Width() + 1, viewport()->height());
  return TRUE;
}

BOOL CGridCtrl::InvalidateCellRect(int row, int col) {
  if (!m_bAllowDraw || !IsValid(row, col) || !IsCellVisible(row, col)) return FALSE;
  CRect rect;
  if (!GetCellRect(row, col, &rect)) return FALSE;
  const CGridCellBase* source = GetMergeSource(row, col);
  if (source && source->IsMerged()) GetMergedCellRect(row, col, &rect);
  // The cell rectangle leaves out the pixels that carry the grid lines. A right edge of 149 has
  // its line at 149, so the area must extend to 150 for the line to be repainted.
  rect.right++;
  rect.bottom++;
  // update() queues the area and Qt merges what is queued, so calling this for many cells in a row
  // does not paint once per cell.
  viewport()->update(ToQRect(rect));
  return TRUE;
}

BOOL CGridCtrl::InvalidateCellRect(const CCellRange& range) {
  if (!m_bAllowDraw || !IsValidRange(range)) return FALSE;
  const CCellRange vis = GetVisibleCellRange();
  // The lower bound is deliberately not raised to the visible range, because fixed rows lie before
  // it. With row 0 fixed and rows 40 to 60 in view, a range of 0 to 100 is walked from 0 to 60,
  // and rows 1 to 39 are refused one by one as not visible.
  const int minRow = std::max(range.GetMinRow(), 0), maxRow = std::min(range.GetMaxRow(), vis.GetMaxRow());
  const int minCol = std::max(range.GetMinCol(), 0), maxCol = std::min(range.GetMaxCol(), vis.GetMaxCol());
  for (int row = minRow; row <= maxRow; ++row) {
    for (int col = minCol; col <= maxCol; ++col) InvalidateCellRect(row, col);
  }
  return TRUE;
}

void CGridCtrl::Refresh() {
  if (m_bAllowDraw) viewport()->update();
}

// ---- Scroll bars -----------------------------------------------------------------------

std::int64_t CGridCtrl::GetScrollLimit(int bar) const {
  // The maximum is the last pixel index, hence the + 1: 1000 pixels of rows with a page of 300
  // have a maximum of 999 and a limit of 700. Bit 2 of the state is the vertical bar and bit 1 the
  // horizontal one; a hidden bar has limit 0, which holds its position at 0.
  if (bar == SB_VERT) return (m_nBarState & 2) ? std::max<std::int64_t>(0, m_nVScrollMax + 1 - m_nVPage) : 0;
  return (m_nBarState & 1) ? std::max<std::int64_t>(0, m_nHScrollMax + 1 - m_nHPage) : 0;
}

std::int64_t CGridCtrl::ClampScrollPos(int bar, std::int64_t pos) const {
  return std::clamp<std::int64_t>(pos, 0, GetScrollLimit(bar));
}

void CGridCtrl::ResetScrollBars() {
  ResetTopLeft();
  if (!m_bAllowDraw) return;
  // This is the viewport size as if no bars were shown, so the outcome does not depend on the bars
  // of the moment.
  const QSize full = maximumViewportSize();
  if (full.width() <= 0 || full.height() <= 0) return;
  const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
  std::int64_t visW = full.width() - fixedW, visH = full.height() - fixedH;
  if (visW <= 0 || visH <= 0) {
    EnableScrollBars(SB_BOTH, FALSE);
    m_nVScrollMax = m_nHScrollMax = 0;
    m_nVScrollPos = m_nHScrollPos = 0;
    SyncScrollBar(SB_VERT);
    SyncScrollBar(SB_HORZ);
    return;
  }
  const std::int64_t virtW = GetVirtualWidth() - fixedW, virtH = GetVirtualHeight() - fixedH;
  // A bar takes room from the other axis, so the height is tested first and the width afterwards
  // with what is left. With 300 by 200 pixels, bars of 17 and data 290 by 250, the vertical bar
  // leaves a width of 283, which is now too small for 290, so both bars appear.
  if (visH < virtH) visW -= verticalScrollBar()->sizeHint().width();
  if (visW < virtW) visH -= horizontalScrollBar()->sizeHint().height();
  const bool showV = visH < virtH, showH = visW < virtW;
  EnableScrollBars(SB_VERT, showV);
  EnableScrollBars(SB_HORZ, showH);
  m_nVScrollMax = showV ? virtH - 1 : 0;
  m_nHScrollMax = showH ? virtW - 1 : 0;
  m_nVPage = showV ? visH : 0;
  m_nHPage = showH ? visW : 0;
  // Clamped last, because the limit is worked out from the bar state, maximum and page set above.
  m_nVScrollPos = ClampScrollPos(SB_VERT, m_nVScrollPos);
  m_nHScrollPos = ClampScrollPos(SB_HORZ, m_nHScrollPos);
  SyncScrollBar(SB_VERT);
  SyncScrollBar(SB_HORZ);
}

void CGridCtrl::EnableScrollBars(int bar, BOOL show) {
  auto apply = [&](int bit, bool vertical) {
    if (((m_nBarState & bit) != 0) == (show != 0)) return;
    // A policy change can resize the viewport and so lead back to OnSize; the flag keeps that from
    // starting ResetScrollBars again halfway through.
    m_bAllowResetOnResize = FALSE;
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (vertical) {
      setVerticalScrollBarPolicy(policy);
    } else {
      setHorizontalScrollBarPolicy(policy);
    }
    m_nBarState = show ? (m_nBarState | bit) : (m_nBarState & ~bit);
    m_bAllowResetOnResize = TRUE;
  };
  if (bar == SB_HORZ || bar == SB_BOTH) apply(1, false);
  if (bar == SB_VERT || bar == SB_BOTH) apply(2, true);
}

void CGridCtrl::SyncScrollBar(int bar) {
  QScrollBar* sb = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
  const CPositionIndex& sizes = bar == SB_VERT ? m_arRowHeights : m_arColWidths;
  const int fixed = bar == SB_VERT ? m_nFixedRows : m_nFixedCols;
  const std::int64_t limit = GetScrollLimit(bar);
  const std::int64_t pos = bar == SB_VERT ? m_nVScrollPos : m_nHScrollPos;
  const std::int64_t page = bar == SB_VERT ? m_nVPage : m_nHPage;
  // While this is set OnScrollBarAction returns at once, so the changes made to the bar here are
  // not taken for scrolling by the user.
  m_bSyncingBars = true;
  if (limit < kPixelBarLimit) {
    sb->setRange(0, static_cast<int>(limit));
    sb->setPageStep(static_cast<int>(std::max<std::int64_t>(1, page)));
    sb->setSingleStep(std::max(1, bar == SB_VERT ? m_cellDefault->GetHeight() : m_cellDefault->GetWidth()));
    sb->setValue(static_cast<int>(pos));
  } else {
    // Rows (columns) instead of pixels: the value is the first shown item.
    const std::int64_t base = sizes.GetStart(fixed);
    const int last = std::max(fixed, sizes.LowerBound(base + limit));
    sb->setRange(0, last - fixed);
    const int itemSize = std::max(1, bar == SB_VERT ? m_cellDefault->GetHeight() : m_cellDefault->GetWidth());
    sb->setPageStep(static_cast<int>(std::max<std::int64_t>(1, page / itemSize)));
    sb->setSingleStep(1);
    sb->setValue(std::max(fixed, sizes.LowerBound(base + pos)) - fixed);
  }
  m_bSyncingBars = false;
}

std::int64_t CGridCtrl::GetScrollPos32(int bar, BOOL getTrackPos) {
  (void)getTrackPos;  // the position follows the thumb while it is dragged
  return bar == SB_VERT ? m_nVScrollPos : m_nHScrollPos;
}

BOOL CGridCtrl::SetScrollPos32(int bar, std::int64_t pos, BOOL redraw) {
  // Out-of-range requests are cut to the limit and still return TRUE, so callers that need to know
  // whether the view moved compare the position before and after.
  pos = ClampScrollPos(bar, pos);
  if (bar == SB_VERT) {
    m_nVScrollPos = pos;
  } else {
    m_nHScrollPos = pos;
  }
  ResetTopLeft();
  SyncScrollBar(bar);
  if (redraw) Refresh();
  return TRUE;
}

void CGridCtrl::scrollContentsBy(int dx, int dy) {
  (void)dx, (void)dy;  // the grid repaints what scrolled itself
}

void CGridCtrl::OnScrollBarAction(int bar, int action) {
  if (m_bSyncingBars) return;
  QScrollBar* sb = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
  UINT code = SB_ENDSCROLL;
  std::int64_t pos = 0;
  // Both bars share the vertical codes, which works because Win32 gives the horizontal ones the
  // same values, such as SB_LINERIGHT and SB_LINEDOWN.
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: {
      code = SB_THUMBTRACK;
      // During the action the slider position is already the new one while value() may still be
      // the old one.
      const std::int64_t value = sb->sliderPosition();
      if (GetScrollLimit(bar) < kPixelBarLimit) {
        pos = value;
      } else {
        const CPositionIndex& sizes = bar == SB_VERT ? m_arRowHeights : m_arColWidths;
        const int fixed = bar == SB_VERT ? m_nFixedRows : m_nFixedCols;
        // The reverse of the row mode in SyncScrollBar: value 20 with one fixed row of 20 pixels
        // is item 21, which starts at 420 and gives position 400. The minimum keeps the index
        // within the table.
        const int item = static_cast<int>(std::min<std::int64_t>(fixed + value, sizes.GetCount()));
        pos = sizes.GetStart(item) - sizes.GetStart(fixed);
      }
      break;
    }
    default: return;
  }
  if (bar == SB_VERT) {
    OnVScroll(code, pos);
  } else {
    OnHScroll(code, pos);
  }
  // The bar shows where the grid went, not where Qt would have put it.
  SyncScrollBar(bar);
  // Qt sets the value to the slider position once the handlers are done; with both equal, that
  // step changes nothing.
  sb->setSliderPosition(sb->value());
}

void CGridCtrl::OnVScroll(UINT code, std::int64_t pos) {
  EndEditing();
  if (m_pTitleTip) m_pTitleTip->Hide();
  const std::int64_t p = m_nVScrollPos, limit = GetScrollLimit(SB_VERT);
  const CCellID topLeft = GetTopLeftCell();
  const CRect client = GetClientRect();
  const int fixedH = GetFixedRowHeight();
  // Fixed rows stay put in vertical scrolling, but the fixed columns move with their rows, so the
  // area spans the full width.
  const QRect belowFixed(0, fixedH, client.Width(), std::max(0, client.Height() - fixedH));
  switch (code) {
    case SB_LINEDOWN:
      if (p < limit && topLeft.row < m_nRows) {
        // Rows of height 0 are hidden; stepping by one would not move the view at all, so the step
        // takes the height of the next shown row.
        int row = topLeft.row;
        while (row < m_nRows - 2 && GetRowHeight(row) == 0) ++row;
        SetScrollPos32(SB_VERT, p + GetRowHeight(row), FALSE);
        if (m_nVScrollPos != p) viewport()->update(belowFixed);
      }
      break;
    case SB_LINEUP:
      if (p > 0 && topLeft.row > m_nFixedRows) {
        int row = topLeft.row - 1;
        while (row > m_nFixedRows && GetRowHeight(row) == 0) --row;
        SetScrollPos32(SB_VERT, std::max<std::int64_t>(0, p - GetRowHeight(row)), FALSE);
        viewport()->update(belowFixed);
      }
      break;
    case SB_PAGEDOWN:
      if (p < limit) {
        SetScrollPos32(SB_VERT, std::min<std::int64_t>(limit, p + client.Height() - fixedH), FALSE);
        viewport()->update(belowFixed);
      }
      break;
    case SB_PAGEUP:
      if (p > 0) {
        SetScrollPos32(SB_VERT, std::max<std::int64_t>(0, p - (client.Height() - fixedH)), FALSE);
        viewport()->update(belowFixed);
      }
      break;
    case SB_TOP:
      if (p > 0) {
        SetScrollPos32(SB_VERT, 0, FALSE);
        Refresh();
      }
      break;
    case SB_BOTTOM:
      if (p < limit) {
        SetScrollPos32(SB_VERT, limit, FALSE);
        Refresh();
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      SetScrollPos32(SB_VERT, pos, FALSE);
      // Many thumb positions fall within the same top row, and since drawing starts on whole rows
      // nothing on screen changes until the top-left cell does.
      if (GetTopLeftCell() != topLeft) viewport()->update(belowFixed);
      break;
    }
    default: break;
  }
}

void CGridCtrl::OnHScroll(UINT code, std::int64_t pos) {
  EndEditing();
  if (m_pTitleTip) m_pTitleTip->Hide();
  const std::int64_t p = m_nHScrollPos, limit = GetScrollLimit(SB_HORZ);
  const CCellID topLeft = GetTopLeftCell();
  const CRect client = GetClientRect();
  const int fixedW = GetFixedColumnWidth();
  // The fixed rows are included, as their cells move sideways with the columns.
  const QRect rightOfFixed(fixedW, 0, std::max(0, client.Width() - fixedW), client.Height());
  switch (code) {
    case SB_LINERIGHT:
      if (p < limit && topLeft.col < m_nCols) {
        int col = topLeft.col;
        while (col < m_nCols - 2 && GetColumnWidth(col) == 0) ++col;
        SetScrollPos32(SB_HORZ, p + GetColumnWidth(col), FALSE);
        if (m_nHScrollPos != p) viewport()->update(rightOfFixed);
      }
      break;
    case SB_LINELEFT:
      if (p > 0 && topLeft.col > m_nFixedCols) {
        int col = topLeft.col - 1;
        while (col > m_nFixedCols && GetColumnWidth(col) == 0) --col;
        SetScrollPos32(SB_HORZ, std::max<std::int64_t>(0, p - GetColumnWidth(col)), FALSE);
        viewport()->update(rightOfFixed);
      }
      break;
    case SB_PAGERIGHT:
      if (p < limit) {
        SetScrollPos32(SB_HORZ, std::min<std::int64_t>(limit, p + client.Width() - fixedW), FALSE);
        viewport()->update(rightOfFixed);
      }
      break;
    case SB_PAGELEFT:
      if (p > 0) {
        SetScrollPos32(SB_HORZ, std::max<std::int64_t>(0, p - (client.Width() - fixedW)), FALSE);
        viewport()->update(rightOfFixed);
      }
      break;
    case SB_LEFT:
      if (p > 0) {
        SetScrollPos32(SB_HORZ, 0, FALSE);
        Refresh();
      }
      break;
    case SB_RIGHT:
      if (p < limit) {
        SetScrollPos32(SB_HORZ, limit, FALSE);
        Refresh();
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetScrollPos32(SB_HORZ, pos, FALSE);
      if (GetTopLeftCell() != topLeft) viewport()->update(rightOfFixed);
      break;
    default: break;
  }
}

void CGridCtrl::EnsureVisible(int row, int col) {
  if (!m_bAllowDraw) return;
  // Guarded, since ending the edit below may destroy the widget that has the focus.
  QPointer<QWidget> focus = QApplication::focusWidget();
  const CRect client = GetClientRect();
  const CCellID topLeft = GetTopLeftCell();
  bool scrolled = false;
  // A fixed row is in view anyway, and a row outside the data, such as -1, leaves the vertical
  // position alone, so a caller can bring just a column into view.
  if (row >= m_nFixedRows && row < m_nRows && topLeft.row < m_nRows) {
    const std::int64_t base = m_arRowHeights.GetStart(m_nFixedRows);
    const std::int64_t viewHeight = client.bottom - GetFixedRowHeight();
    // With rows of 20 and a view of 100, target row 7 ends at 160, and 160 - 100 = 60 makes row 3
    // the new top. If row 7 were 150 high, the lookup would pass it and give row 8, and the
    // minimum brings it back to 7.
    int newTop = topLeft.row;
    if (row < topLeft.row) {
      newTop = row;
    } else if (m_arRowHeights.GetStart(row + 1) - m_arRowHeights.GetStart(topLeft.row) > viewHeight) {
      // The first top row from which the target's bottom is in view, but never past it.
      newTop = std::min(row, m_arRowHeights.LowerBound(m_arRowHeights.GetStart(row + 1) - viewHeight));
    }
    if (newTop != topLeft.row) {
      const std::int64_t old = m_nVScrollPos;
      SetScrollPos32(SB_VERT, m_arRowHeights.GetStart(newTop) - base, FALSE);
      // The request may have been clamped back to the old position, and then there is nothing to
      // repaint.
      scrolled |= old != m_nVScrollPos;
    }
  }
  if (col >= m_nFixedCols && col < m_nCols && topLeft.col < m_nCols) {
    const std::int64_t base = m_arColWidths.GetStart(m_nFixedCols);
    const std::int64_t viewWidth = client.right - GetFixedColumnWidth();
    int newLeft = topLeft.col;
    if (col < topLeft.col) {
      newLeft = col;
    } else if (m_arColWidths.GetStart(col + 1) - m_arColWidths.GetStart(topLeft.col) > viewWidth) {
      newLeft = std::min(col, m_arColWidths.LowerBound(m_arColWidths.GetStart(col + 1) - viewWidth));
    }
    if (newLeft != topLeft.col) {
      const std::int64_t old = m_nHScrollPos;
      SetScrollPos32(SB_HORZ, m_arColWidths.GetStart(newLeft) - base, FALSE);
      scrolled |= old != m_nHScrollPos;
    }
  }
  if (scrolled) {
    EndEditing();
    if (m_pTitleTip) m_pTitleTip->Hide();
    Refresh();
  }
  if (focus && QApplication::focusWidget() != focus) focus->setFocus();
}

// ---- Wheel, timer, size, colours -------------------------------------------------------

void CGridCtrl::wheelEvent(QWheelEvent* event) {
  OnMouseWheel(event->angleDelta().y());
  event->accept();
}

void CGridCtrl::OnMouseWheel(int delta) {
  UINT code;
  int count;
  // -1 means whole pages per notch of 120. Otherwise a delta of 240 at 3 rows gives 6 lines up and
  // -120 gives 3 lines down; a delta too small for one step divides to 0 and does nothing.
  if (m_nRowsPerWheelNotch == -1) {
    count = delta / 120;
    code = count > 0 ? SB_PAGEUP : SB_PAGEDOWN;
  } else {
    count = delta * m_nRowsPerWheelNotch / 120;
    code = count > 0 ? SB_LINEUP : SB_LINEDOWN;
  }
  // Queued, so each step runs from the event loop; with `this` as the context, Qt drops the steps
  // still waiting when the grid is destroyed.
  for (int i = 0; i < std::abs(count); ++i)
    QMetaObject::invokeMethod(this, [this, code] { OnVScroll(code); }, Qt::QueuedConnection);
}

void CGridCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_nTimerID) {
    OnTimer(kAutoScrollTimerId);
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void CGridCtrl::OnTimer(int id) {
  if (id != kAutoScrollTimerId) return;
  const CRect client = GetClientRect();
  const CPoint pt = m_ptCursor;
  const int fixedH = GetFixedRowHeight(), fixedW = GetFixedColumnWidth();
  auto clampX = [&](LONG x) { return std::clamp<LONG>(x, client.left, client.right - 1); };
  auto clampY = [&](LONG y) { return std::clamp<LONG>(y, client.top, client.bottom - 1); };
  // The key comes first because it may scroll; the cell under the edge is then looked up in the
  // new view. The point is pulled inside the client area, as the cursor is outside it. The two
  // axes are handled separately, so a cursor beyond a corner moves both ways.
  if (pt.y >= client.bottom) {
    OnKeyDown(VK_DOWN);
    OnSelecting(GetCellFromPt(CPoint(clampX(pt.x), client.bottom - 1), TRUE));
  } else if (pt.y < fixedH) {
    OnKeyDown(VK_UP);
    OnSelecting(GetCellFromPt(CPoint(clampX(pt.x), fixedH + 1), TRUE));
  }
  if (pt.x >= client.right) {
    OnKeyDown(VK_RIGHT);
    OnSelecting(GetCellFromPt(CPoint(client.right - 1, clampY(pt.y)), TRUE));
  } else if (pt.x < fixedW) {
    OnKeyDown(VK_LEFT);
    OnSelecting(GetCellFromPt(CPoint(fixedW + 1, clampY(pt.y)), TRUE));
  }
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  OnSize();
}

void CGridCtrl::OnSize() {
  static bool inSize = false;  // shared by all grids, as the resize guard is
  // Changing the bars can resize the viewport and re-enter here; the outer call finishes the
  // layout, so the nested one is dropped.
  if (inSize) return;
  inSize = true;
  EndEditing();
  if (m_bAllowResetOnResize) ResetScrollBars();
  inSize = false;
}

void CGridCtrl::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) OnSysColorChange();
}

void CGridCtrl::OnSysColorChange() {
  const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT), window = ::GetSysColor(COLOR_WINDOW);
  const COLORREF face = ::GetSysColor(COLOR_3DFACE), shadow = ::GetSysColor(COLOR_3DSHADOW);
  for (CGridDefaultCell* cell :
       {m_cellDefault.get(), m_cellFixedColDef.get(), m_cellFixedRowDef.get(), m_cellFixedRowColDef.get()}) {
    // A colour equal to the remembered system colour counts as following the system and is
    // replaced; others are kept as chosen. CLR_DEFAULT needs no change, as it is resolved when
    // painting.
    if (cell->GetTextClr() == m_crWindowText) cell->SetTextClr(text);
    if (cell->GetBackClr() == m_crWindowColour) cell->SetBackClr(window);
  }
  if (m_crGridBkColour == m_crShadow) m_crGridBkColour = shadow;
  // The remembered colours are replaced after the comparisons above, which need the old ones.
  m_crWindowText = text;
  m_crWindowColour = window;
  m_cr3DFace = face;
  m_crShadow = shadow;
  Refresh();
}
