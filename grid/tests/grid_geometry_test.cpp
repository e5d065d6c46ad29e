// Cell geometry, hit tests and merged blocks.

#include "grid/grid_cell.h"
#include "grid/tests/grid_test_support.h"

namespace {

using GridGeometry = GridTest;

TEST_F(GridGeometry, HitTestsAndCellRectangles) {
  MakeGrid(10, 4, 1, 1, QSize(400, 300));  // columns 60 wide: x 0..239; rows 20 high
  // Column 1 starts at x 60 and row 2 at y 40.
  CRect rect;
  ASSERT_TRUE(m_grid->GetCellRect(2, 1, &rect));
  EXPECT_EQ(rect, CRect(60, 40, 119, 59)) << "right and bottom are inclusive";
  struct Case {
    CPoint point;
    BOOL allowFixed;
    CCellID cell;
  } cases[] = {
      {{70, 45}, TRUE, {2, 1}},
      {{239, 45}, TRUE, {2, 3}},
      {{240, 45}, TRUE, {2, -1}},   // right of the last column
      {{10, 45}, TRUE, {2, 0}},     // a fixed column
      {{10, 45}, FALSE, {2, -1}},   // ... not allowed
      {{70, 5}, FALSE, {-1, 1}},    // a fixed row, not allowed
      {{-1, 45}, TRUE, {2, -1}},
  };
  // A miss sets only the coordinate concerned to -1. The other is still found, as with {2, -1} to
  // the right of the last column.
  for (const Case& c : cases) EXPECT_EQ(m_grid->GetCellFromPt(c.point, c.allowFixed), c.cell) << c.point.x << "," << c.point.y;
  m_grid->SetColumnWidth(2, 0);
  // Column 2 used to cover x 120 to 179. At width 0 it leaves its place to column 3, which now
  // starts at x 120.
  EXPECT_EQ(m_grid->GetCellFromPt(CPoint(125, 45)), CCellID(2, 3)) << "a hidden column takes no room";
}

TEST_F(GridGeometry, MergeRules) {
  MakeGrid(10, 5, 2, 1);
  struct Case {
    const char* what;
    bool ex;
    // The extents count the cells beyond the master, so 0 and 0 would be a single cell.
    int row, col, extraRows, extraCols;
    BOOL ok;
  } cases[] = {
      {"header block", false, 0, 1, 0, 2, TRUE},
      {"header block ending on a data cell", false, 1, 1, 1, 0, FALSE},
      {"data block with a fixed master", true, 1, 1, 2, 0, FALSE},
      {"data block", true, 3, 2, 2, 1, TRUE},
      {"touching the data block", true, 4, 1, 0, 1, FALSE},
      {"touching the header block", false, 0, 3, 1, 0, FALSE},
      {"past the grid", true, 8, 4, 2, 0, FALSE},
      {"negative extents count as their size", true, 6, 4, -2, 0, TRUE},
  };
  // The cases share one grid and their order matters: the two "touching" ones are refused only
  // because the blocks merged before them are there. The data block covers (3, 2) to (5, 3), so
  // extending (4, 1) by one column runs into it.
  for (const Case& c : cases) {
    const BOOL ok = c.ex ? m_grid->MergeCellsEx(c.row, c.col, c.extraRows, c.extraCols, 5)
                         : m_grid->MergeCells(c.row, c.col, c.extraRows, c.extraCols);
    EXPECT_EQ(ok, c.ok) << c.what;
  }
  // (4, 1) was the master of the refused merge next to the data block, so traces of a half-done
  // merge would show here.
  const CGridCellBase* covered = m_grid->GetCell(4, 1);
  EXPECT_EQ(covered->m_Covered, 0) << "a refused merge changes nothing";
}

TEST_F(GridGeometry, AMergedDataBlockIsOneCell) {
  MakeGrid(10, 4);
  // The master and three more rows: rows 2 to 5 of column 1.
  ASSERT_TRUE(m_grid->MergeCellsEx(2, 1, 3, 0, 7));
  EXPECT_EQ(m_grid->GetCellFromPt(CPoint(CellCentre(4, 1).x(), CellCentre(4, 1).y())), CCellID(2, 1)) << "a click inside hits the master";
  for (int row = 2; row <= 5; ++row) EXPECT_EQ(m_grid->GetCell(row, 1)->m_MergeTag, 7) << row;
  // Joined to the row below, so no line is drawn between the two.
  EXPECT_EQ(m_grid->GetCell(2, 1)->m_JoinDown, 1);
  EXPECT_EQ(m_grid->GetCell(5, 1)->m_JoinDown, 0) << "the last row of the block has its line";
  CRect merged;
  ASSERT_TRUE(m_grid->GetMergedCellRect(4, 1, &merged));
  // Asked for the covered cell (4, 1), the grid answers with the whole block: four rows of 20 from
  // y 40 to 119.
  EXPECT_EQ(merged, CRect(60, 40, 119, 119));

  // The master scrolled out of view: the block starts at the first visible row.
  MakeGrid(30, 4, 1, 1, QSize(300, 200));
  ASSERT_TRUE(m_grid->MergeCellsEx(2, 1, 5, 0, 1));
  m_grid->SetScrollPos32(SB_VERT, 60);  // rows 1 to 3 scrolled away
  ASSERT_EQ(m_grid->GetTopLeftCell(), CCellID(4, 1));
  ASSERT_TRUE(m_grid->GetMergedCellRect(6, 1, &merged));
  // Of the block's rows 2 to 7 only 4 to 7 are visible. They start right below the fixed row, at y
  // 20, and end at y 99.
  EXPECT_EQ(merged, CRect(60, 20, 119, 99));
}

TEST_F(GridGeometry, VisibleRangeAndVisibility) {
  MakeGrid(100, 20, 1, 1, QSize(300, 200));
  CRect reached;
  const CCellRange vis = m_grid->GetVisibleCellRange(FALSE, &reached);
  EXPECT_EQ(vis.GetTopLeft(), CCellID(1, 1));
  const CRect client = m_grid->GetClientRect();
  // Nothing is scrolled and the fixed row is row 0, so a pixel's row is y / 20. If the client were
  // 190 high, its last pixel 189 would lie in row 9, of which only a part shows.
  EXPECT_EQ(vis.GetMaxRow(), (client.bottom - 1) / 20) << "the row the bottom edge crosses counts";
  EXPECT_EQ(reached.bottom, client.bottom);
  EXPECT_TRUE(m_grid->IsCellVisible(vis.GetMaxRow(), 1));
  EXPECT_FALSE(m_grid->IsCellVisible(vis.GetMaxRow() + 1, 1));
  m_grid->SetScrollPos32(SB_VERT, 200);
  // 200 pixels are ten rows, so rows 1 to 10 are gone and row 11 comes first.
  EXPECT_EQ(m_grid->GetTopLeftCell().row, 11);
  EXPECT_FALSE(m_grid->IsCellVisible(10, 1));
  EXPECT_TRUE(m_grid->IsCellVisible(0, 1)) << "fixed rows stay in view";
  CPoint origin;
  // Row 5 has scrolled out of view, so it has no origin to give.
  EXPECT_FALSE(m_grid->GetCellOrigin(5, 1, &origin));
  // Row 11 now starts at y 20 and column 2 at x 120. The result is relative to that corner: 130 -
  // 120 and 30 - 20.
  EXPECT_EQ(m_grid->GetPointClicked(11, 2, CPoint(130, 30)), CPoint(10, 10));
}

}  // namespace
