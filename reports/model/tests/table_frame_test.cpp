/*
 * Exercises CTableFrame and its cells from outside: splitting into a grid, rebuilding rows and
 * columns from loose cells, hit testing, copying, selection and borders. Cell rectangles count
 * from the table's own top left corner, while the table's GetRect keeps its place on the report,
 * so a table at left 150 has its first cell at 0. A table built with row and column counts answers
 * queries at once; one filled through AddCell is asked here only after Rebuild. Each test builds
 * its own objects, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "reports/model/tests/report_fixtures.h"
#include "reports/model/tests/report_test_util.h"

namespace {
// Keeps the row's own cell order, so comparing the result also checks that order. The row must
// exist, because the pointer from GetRow is used unchecked.
std::vector<CRect> RowRects(const CTableFrame& table, int row) {
  std::vector<CRect> rects;
  for (const CTableCell* cell : table.GetRow(row)->GetCells()) rects.push_back(cell->GetRect());
  return rects;
}
}  // namespace

// The third and fourth arguments are the right and bottom edges: 1150 - 150 = 1000 gives two
// columns of 500, and 600 gives three rows of 200.
TEST(TableFrame, NewTableSplitsItsRectangleIntoEqualCells) {
  CTableFrame table(150, 0, 1150, 600, 3, 2);
  ASSERT_EQ(table.GetRowCount(), 3);
  ASSERT_EQ(table.GetColumnCount(), 2);
  EXPECT_EQ(RowRects(table, 0), (std::vector<CRect>{{0, 0, 500, 200}, {500, 0, 1000, 200}}));
  EXPECT_EQ(RowRects(table, 2), (std::vector<CRect>{{0, 400, 500, 600}, {500, 400, 1000, 600}}));
  EXPECT_EQ(table.GetColumn(1)->GetCellCount(), 3);
  EXPECT_EQ(table.GetRowHeight(1), 200);
  EXPECT_EQ(table.GetColumnWidth(1), 500);
  CTableCell* cell = table.GetCellAt(2, 1);
  EXPECT_EQ(cell->GetParent(), &table);
  EXPECT_EQ(table.GetCellPosition(cell), std::make_pair(2, 1));
  EXPECT_EQ(cell->GetPenStyle(), kPenNull);
  EXPECT_EQ(cell->GetBorderWidth(CTableCell::kSideBottom), 2);
  EXPECT_EQ(table.m_lineStyle, kPen2PixelSolid);
  EXPECT_EQ(table.m_reserved32, -1);
  // The division left no remainder, so the cells add up to the full 1000 by 600 and Rebuild leaves
  // the rectangle as it was.
  table.Rebuild();
  EXPECT_EQ(table.GetRect(), CRect(150, 0, 1150, 600));
}

// 100 / 3 rounds down to 33, so the third column runs from 66 to 99. The table keeps its width of
// 100 until Rebuild takes the size from the cells.
TEST(TableFrame, RoundedDownCellsShrinkTheTableOnlyAtRebuild) {
  CTableFrame table(0, 0, 100, 30, 1, 3);
  EXPECT_EQ(table.GetCellAt(0, 2)->GetRect(), CRect(66, 0, 99, 30));
  EXPECT_EQ(table.GetRect().Width(), 100);
  table.Rebuild();
  EXPECT_EQ(table.GetRect().Width(), 99);
}

TEST(TableFrame, RebuildFilesMergedCellsAndIgnoresHugeOnesForTheSize) {
  CTableFrame table(10, 20, 10, 20);
  // Added in no particular order; one cell spans two columns, one lies far away.
  table.AddCell(std::make_unique<CTableCell>(100, 50, 200, 90, nullptr));
  table.AddCell(std::make_unique<CTableCell>(0, 0, 200, 50, nullptr));
  table.AddCell(std::make_unique<CTableCell>(0, 50, 100, 90, nullptr));
  table.AddCell(std::make_unique<CTableCell>(0, 90, 30000, 120, nullptr));
  table.Rebuild();
  // The tops 0, 50 and 90 make three rows and the lefts 0 and 100 two columns, whatever the order
  // of adding.
  EXPECT_EQ(table.GetRowCount(), 3);
  EXPECT_EQ(table.GetColumnCount(), 2);
  EXPECT_EQ(RowRects(table, 1), (std::vector<CRect>{{0, 50, 100, 90}, {100, 50, 200, 90}}));
  EXPECT_EQ(table.GetColumn(0)->GetCellCount(), 3);
  EXPECT_EQ(table.GetCellAt(0, 1), nullptr);  // the merged cell starts in column 0 only
  EXPECT_EQ(table.GetCellAt(0, 0)->GetRect(), CRect(0, 0, 200, 50));
  // The far cell is left out in both directions. Its bottom of 120 would put the table's bottom at
  // 140, but the height stays at the 90 of the second row, giving 110.
  EXPECT_EQ(table.GetRect(), CRect(10, 20, 210, 110));  // the 30000-wide cell does not count
  EXPECT_EQ(table.GetRowHeight(2), 30);                 // the last row: its record's extent
  EXPECT_EQ(table.GetColumnWidth(1), 100);
  // Index 3 is one past the last row; sizes out of range answer 0 and cells out of range answer
  // null.
  EXPECT_EQ(table.GetRowHeight(3), 0);
  EXPECT_EQ(table.GetCellAt(5, 0), nullptr);

  // With no cells the size collapses to nothing at the top left corner, which stays in place.
  CTableFrame empty(10, 20, 500, 500);
  empty.Rebuild();
  EXPECT_EQ(empty.GetRect(), CRect(10, 20, 10, 20));
}

// A cell owns its left and top edges but not its right and bottom ones. The shared edge at 100
// thus belongs to the second cell alone, and the table's outer edges at 200 and 100 to none.
TEST(TableFrame, CellFromPointTakesLeftAndTopEdgesOnly) {
  CTableFrame table(0, 0, 200, 100, 1, 2);
  EXPECT_EQ(table.CellFromPoint(100, 0), table.GetCellAt(0, 1));
  EXPECT_EQ(table.CellFromPoint(99, 99), table.GetCellAt(0, 0));
  EXPECT_EQ(table.CellFromPoint(200, 50), nullptr);
  EXPECT_EQ(table.CellFromPoint(50, 100), nullptr);
}

TEST(TableFrame, OnlyTheBottomAndRightHandlesResize) {
  CReportCanvas canvas;
  CTableFrame table(100, 100, 300, 300, 2, 2);
  // The midpoint of the bottom edge is handle 4 and that of the right edge handle 6. The corners
  // tried here give 0 when handles are asked for, though the same corner counts as a hit on the
  // table otherwise.
  EXPECT_EQ(table.HitTest(canvas, CPoint(200, 300), true), 4);
  EXPECT_EQ(table.HitTest(canvas, CPoint(300, 200), true), 6);
  EXPECT_EQ(table.HitTest(canvas, CPoint(300, 300), true), 0);
  EXPECT_EQ(table.HitTest(canvas, CPoint(100, 100), true), 0);
  EXPECT_EQ(table.HitTest(canvas, CPoint(100, 100), false), 1);
}

TEST(TableFrame, CopyClonesCellsAndKeepsTheSixteenBitValue) {
  std::unique_ptr<CTableFrame> source = MakeFullTable();
  source->GetCellAt(0, 0)->m_rightWidth = 9;  // widths are copied though never stored
  CTableFrame target(0, 0, 50, 50, 4, 4);
  // The target starts with 16 cells of its own; the count of 5 below shows that they are replaced,
  // not added to.
  target.CopyFrom(*source);
  ExpectSameObject(*source, target);
  EXPECT_EQ(target.GetCellCount(), 5);
  EXPECT_EQ(target.GetCellAt(0, 0)->m_rightWidth, 9);
  EXPECT_EQ(target.m_reserved16, 0x1234) << "a copy that is saved stores what the original stored";
  EXPECT_NE(target.GetCellAt(0, 0), source->GetCellAt(0, 0));

  std::unique_ptr<CReportObj> clone = source->Clone();
  auto* table = DynamicDowncast<CTableFrame>(clone.get());
  ASSERT_NE(table, nullptr);
  // The cloned cells must name the clone as parent, or they would point into the source table.
  EXPECT_EQ(table->GetCellAt(1, 2)->GetParent(), table);
  EXPECT_EQ(table->m_reserved16, 0x1234);
}

TEST(TableFrame, DeselectLeavesCellWork) {
  CRecordingCanvas canvas;
  CTableFrame table(0, 0, 200, 100, 1, 2);
  CTableCell* a = table.GetCellAt(0, 0);
  CTableCell* b = table.GetCellAt(0, 1);
  table.BeginEditing();
  table.SetCurrentCell(a);
  a->BeginEditing();
  table.SelectCell(canvas, a);
  // Selecting the same cell again adds no second entry, and a single selected cell does not yet
  // count as a cell selection.
  table.SelectCell(canvas, a);
  EXPECT_EQ(table.GetSelection().size(), 1u);
  EXPECT_FALSE(table.HasCellSelection());
  table.SelectCell(canvas, b);
  EXPECT_TRUE(table.HasCellSelection());
  table.m_penMode = CTableFrame::kPenDraw;
  // Forgets the areas recorded so far, so that the last check sees only what OnDeselect
  // invalidates.
  canvas.m_invalidated.clear();

  table.OnDeselect(canvas);
  EXPECT_FALSE(table.IsEditing());
  EXPECT_FALSE(a->IsEditing());
  EXPECT_TRUE(table.GetSelection().empty());
  EXPECT_EQ(table.GetCurrentCell(), nullptr);
  EXPECT_EQ(table.m_penMode, CTableFrame::kPenNone);
  EXPECT_FALSE(canvas.m_invalidated.empty());
}

TEST(TableFrame, BorderSettersAndRecords) {
  CRecordingCanvas canvas;
  CTableFrame table(0, 0, 200, 100, 2, 2);
  table.SetBorderColor(canvas, RGB(1, 2, 3));
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(table.GetCellAt(r, c)->GetBorderColor(CTableCell::kSideRight), RGB(1, 2, 3));
      EXPECT_EQ(table.GetCellAt(r, c)->GetBorderColor(CTableCell::kSideBottom), RGB(1, 2, 3));
    }
  }
  table.SetBorderStyle(canvas, 104);
  table.SetBorderWidth(canvas, 6);
  table.SetOuterBorders(canvas, 0, 1, 0, 1);
  EXPECT_EQ(table.GetBorderStyle(), 104);
  EXPECT_EQ(table.GetBorderWidth(), 6);
  EXPECT_EQ(table.m_borderLeft, 0);
  EXPECT_EQ(table.m_borderTop, 1);
  // Four setter calls leave four recorded areas in total, although the colour went to four cells.
  EXPECT_EQ(canvas.m_invalidated.size(), 4u);

  CTableRC* row = table.GetRow(0);
  CTableCell* first = row->First();
  CTableCell* second = row->Last();
  EXPECT_EQ(row->Next(first), second);
  EXPECT_EQ(row->Next(second), nullptr);
  EXPECT_EQ(row->Prev(first), nullptr);
  EXPECT_TRUE(row->IsFirst(first));
  EXPECT_FALSE(row->IsLast(nullptr));
  row->AddCell(first);  // held already
  EXPECT_EQ(row->GetCellCount(), 2);
  EXPECT_EQ(row->GetRect(), CRect(0, 0, 200, 50));
  row->OffsetCellsY(10);
  EXPECT_EQ(row->GetRect(), CRect(0, 10, 200, 60));
  // Only the link between row and cell is cut. The cell itself lives on, and the other cell moves
  // up to index 0, which leaves index 1 empty.
  row->RemoveCell(first);
  EXPECT_EQ(first->GetRowRecord(), nullptr);
  EXPECT_EQ(row->GetCell(1), nullptr);

  // The record set on the table is passed on to its cells.
  table.SetRecord(4);
  EXPECT_EQ(second->GetRecord(), 4);
  EXPECT_EQ(CTableFrame::GetTypeName(), "Table");
}

TEST(TableFrame, CellBorderSides) {
  CTableCell cell;
  cell.SetBorderStyle(kPenDot, CTableCell::kSideRight);
  cell.SetBorderStyle(kPenNull, CTableCell::kSideBottom);
  cell.SetBorderStyle(kPenDash, 7);  // no such side
  cell.SetBorderColor(RGB(9, 0, 0), CTableCell::kSideBottom);
  cell.m_thirdWidth = 3;
  EXPECT_EQ(cell.GetBorderStyle(CTableCell::kSideRight), kPenDot);
  EXPECT_EQ(cell.GetBorderStyle(CTableCell::kSideBottom), kPenNull);
  // Side 7 is ignored when set, leaving both real sides as they were, and reads back as 0.
  EXPECT_EQ(cell.GetBorderStyle(7), 0);
  EXPECT_EQ(cell.GetBorderColor(CTableCell::kSideRight), 0u);
  EXPECT_EQ(cell.GetBorderColor(CTableCell::kSideBottom), RGB(9, 0, 0));
  EXPECT_EQ(cell.GetBorderWidth(CTableCell::kSideThird), 3);
  EXPECT_EQ(CTableCell::GetMinWidth(), 13);
  EXPECT_EQ(cell.Clone()->GetRuntimeClass(), RUNTIME_CLASS(CTableCell));
  EXPECT_EQ(static_cast<CTableCell*>(cell.Clone().get())->m_thirdWidth, 0);  // not copied
}
