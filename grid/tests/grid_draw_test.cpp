// Painting: grid lines, merged blocks, selection and focus, fixed cells, and what a paint
// asks of a virtual grid's owner.

#include <QTest>

#include "grid/grid_cell.h"
#include "grid/tests/grid_test_support.h"
#include "platform/ui/colors.h"

namespace {

using GridDraw = GridTest;

// A cell that counts its drawings.
class CCountingCell : public CGridCell {
  // The runtime class lets the grid create cells of this type itself when it is given to
  // SetDefaultCellType.
  DECLARE_DYNCREATE(CCountingCell)

 public:
  // Counts the call and leaves the drawing to the base class, so the picture is that of an
  // ordinary cell.
  BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL erase) override {
    ++s_draws;
    return CGridCell::Draw(dc, row, col, rect, erase);
  }
  // Static because the grid creates the cells. It adds up over all of them and all paints, so a
  // test must zero it just before the paint it counts.
  static int s_draws;
};
IMPLEMENT_DYNCREATE(CCountingCell, CGridCell)
int CCountingCell::s_draws = 0;

// True if any pixel in the area differs from the background. QRect's right and bottom are
// inclusive, hence the <=: a width of 50 from x 62 ends at 111.
bool HasInk(const QImage& image, const QRect& area, COLORREF background) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (PixelAt(image, x, y) != background) return true;
    }
  }
  return false;
}

TEST_F(GridDraw, ScreenshotWithFixedRowsMergedCellsAndASelection) {
  MakeGrid(12, 6, 2, 1, QSize(420, 260));
  FillTexts();
  ASSERT_TRUE(m_grid->MergeCells(0, 1, 0, 2));      // a header over three columns
  // The extents count the cells beyond the master: two more rows and no more columns.
  ASSERT_TRUE(m_grid->MergeCellsEx(3, 2, 2, 0, 7));  // rows 3 to 5 of column 2
  m_grid->SetSelectedRange(6, 1, 8, 3);
  m_grid->SetFocusCell(CCellID(7, 2));
  const QImage image = Render();
  SaveScreenshot(image, "grid.png");
  // With columns 60 wide and rows 20 high, (65, 125) lies in column 1 (x 60 to 119) and row 6 (y
  // 120 to 139), the first cell of the selection.
  EXPECT_EQ(PixelAt(image, 65, 125), GetSysColor(COLOR_HIGHLIGHT)) << "a selected cell";
  // Six columns end at x 359 and twelve rows at y 239, so this point is past both.
  EXPECT_EQ(PixelAt(image, 400, 250), GetSysColor(COLOR_3DSHADOW)) << "the grid background past the cells";
}

TEST_F(GridDraw, GridLinesFollowTheSetting) {
  const COLORREF line = RGB(192, 192, 192);
  for (int setting : {GRIDLINES_NONE, GRIDLINES_HORZ, GRIDLINES_VERT, GRIDLINES_BOTH}) {
    MakeGrid(8, 4);
    m_grid->SetGridLines(setting);
    const QImage image = Render();
    const bool vert = setting == GRIDLINES_VERT || setting == GRIDLINES_BOTH;
    const bool horz = setting == GRIDLINES_HORZ || setting == GRIDLINES_BOTH;
    // A line takes the last pixel of its cell. Column 1 ends at x 119 and row 2 at y 59, and each
    // probe sits halfway along the other side, away from crossing lines. Comparing with the flag
    // checks that a line is absent as well as present.
    EXPECT_EQ(PixelAt(image, 119, 50) == line, vert) << "vertical, setting " << setting;
    EXPECT_EQ(PixelAt(image, 90, 59) == line, horz) << "horizontal, setting " << setting;
  }
}

TEST_F(GridDraw, AMergedDataBlockShowsNoLinesInsideAndIsDrawnOnce) {
  MakeGrid(8, 4);
  m_grid->SetDefaultCellType(RUNTIME_CLASS(CCountingCell));
  // Going down to no rows and up again makes the grid create its cells anew, now with the counting
  // type. The fixed row and the row heights have to be set again afterwards.
  m_grid->SetRowCount(0);
  m_grid->SetRowCount(8);
  m_grid->SetFixedRowCount(1);
  for (int r = 0; r < 8; ++r) m_grid->SetRowHeight(r, 20);
  ASSERT_TRUE(m_grid->MergeCellsEx(2, 1, 2, 1, 0));  // rows 2-4, columns 1-2
  // Zeroed after all the setup, so that only the paint below is counted.
  CCountingCell::s_draws = 0;
  const QImage image = Render();
  const COLORREF line = RGB(192, 192, 192);
  // The block covers x 60 to 179 and y 40 to 99. This point lies on the border between rows 2 and
  // 3, the next one on that between columns 1 and 2, where lines would show without the merge.
  EXPECT_NE(PixelAt(image, 90, 59), line) << "no row line inside the block";
  EXPECT_NE(PixelAt(image, 119, 70), line) << "no column line inside the block";
  EXPECT_EQ(PixelAt(image, 90, 99), line) << "the block's bottom edge";
  EXPECT_EQ(PixelAt(image, 210, 59), line) << "lines outside the block";
  // 32 cells less the five covered ones gives 27 drawings.
  EXPECT_EQ(CCountingCell::s_draws, 8 * 4 - 5) << "the six cells of the block are drawn once";
}

TEST_F(GridDraw, ABlockWhoseMasterScrolledAwayIsDrawnFromTheFirstVisibleRow) {
  MakeGrid(40, 4, 1, 1, QSize(300, 200));
  m_grid->SetItemText(2, 1, "MASTER");
  ASSERT_TRUE(m_grid->MergeCellsEx(2, 1, 6, 0, 0));  // rows 2-8
  // 60 pixels are three rows of 20, so rows 1 to 3 scroll away, among them row 2 with the block's
  // master. The visible part is 100 pixels high with its middle at y 70. The text is therefore
  // looked for at y 62 to 77 and must not show at y 22 to 37.
  m_grid->SetScrollPos32(SB_VERT, 60);               // the top row is 4
  const QImage image = Render();
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  // Rows 4 to 8 show at y 20..119: the master's text, centred in the visible block.
  EXPECT_TRUE(HasInk(image, QRect(62, 62, 50, 16), window));
  EXPECT_FALSE(HasInk(image, QRect(62, 22, 50, 16), window)) << "nothing at the block's top, out of its centre";
}

TEST_F(GridDraw, SelectionFocusAndFixedCellBorders) {
  MakeGrid(8, 4);
  m_grid->SetSelectedRange(2, 1, 2, 1);
  m_grid->SetFocusCell(CCellID(3, 2));
  const QImage image = Render();
  // Column 1, row 2: the one selected cell.
  EXPECT_EQ(PixelAt(image, 90, 50), GetSysColor(COLOR_HIGHLIGHT));
  // Column 2 starts at x 120 and row 3 covers y 60 to 79, so this is the left edge of the focus
  // cell.
  EXPECT_EQ(PixelAt(image, 120, 70), GetSysColor(COLOR_WINDOWTEXT)) << "the focus frame";
  EXPECT_EQ(PixelAt(image, 150, 70), GetSysColor(COLOR_WINDOW)) << "inside the unselected focus cell";
  // The header cell of row 1 covers x 0 to 59, so x 0 and x 59 are its outer edges. In the focus
  // row the same left edge turns dark.
  EXPECT_EQ(PixelAt(image, 0, 30), GetSysColor(COLOR_3DHIGHLIGHT)) << "a fixed cell's light edge";
  EXPECT_EQ(PixelAt(image, 59, 30), GetSysColor(COLOR_3DDKSHADOW)) << "and its dark edge";
  EXPECT_EQ(PixelAt(image, 0, 70), GetSysColor(COLOR_3DDKSHADOW)) << "the focus row's header is sunken";
}

TEST_F(GridDraw, APaintFetchesEachVisibleCellOnceAndHintsTheRange) {
  MakeGrid(0, 0, 0, 0, QSize(500, 400));
  m_grid->SetVirtualMode(TRUE);
  m_grid->SetRowCount(1000000);
  m_grid->SetColumnCount(10);
  m_grid->SetFixedRowCount(1);
  m_grid->SetFixedColumnCount(1);
  // In virtual mode the texts come from the owner, and this callback supplies them as
  // "row:column".
  m_host->m_cellText = [](int row, int col) {
    CString text;
    text.Format("%d:%d", row, col);
    return text;
  };
  m_grid->SetScrollPos32(SB_VERT, m_grid->GetScrollLimit(SB_VERT) / 2);
  // Sizing and scrolling may already have asked the owner for something. Clearing here leaves only
  // what the paint does.
  m_host->Clear();
  Render();
  const CCellRange vis = m_grid->GetVisibleCellRange();
  const int rows = vis.GetMaxRow() - vis.GetMinRow() + 1;
  // The visible range starts after the fixed columns, but these are painted beside it, so they are
  // added.
  const int cols = m_grid->GetFixedColumnCount() + vis.GetMaxCol() - vis.GetMinCol() + 1;
  EXPECT_GT(vis.GetMinRow(), 400000);
  EXPECT_EQ(m_host->m_fetches, rows * cols) << "one fetch per visible cell";
  ASSERT_EQ(m_host->m_cacheHints.size(), 2u);
  EXPECT_EQ(m_host->m_cacheHints[0], vis);
  EXPECT_EQ(m_host->m_cacheHints[1], CCellRange()) << "then all -1";
}

}  // namespace
