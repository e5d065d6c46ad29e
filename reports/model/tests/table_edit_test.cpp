/*
 * Checks table editing: merging, splitting, inserting, deleting, resizing, keyboard moves,
 * dragging lines, and the pen and eraser. Grid builds a table of known sizes, Select prepares a
 * selection, and Cells reads the layout back as rectangles. Cell rectangles and stroke points are
 * relative to the table, while the table's own rectangle starts at x 150 in Grid. Rows and columns
 * follow the lines at which cells begin, so editing one cell can change their number.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "reports/model/table_pen.h"
#include "reports/model/tests/report_test_util.h"
#include "reports/model/table_frame.h"

namespace {

// Every cell's rectangle, rows first.
std::vector<CRect> Cells(const CTableFrame& table) {
  // A cell that spans rows appears once, in the row where its top lies, so the lists expected of
  // merged tables have shorter rows.
  std::vector<CRect> rects;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    for (const CTableCell* cell : table.GetRow(r)->GetCells()) rects.push_back(cell->GetRect());
  }
  return rects;
}

// A table of rows x columns cells of 100 x 50 units, rebuilt.
std::unique_ptr<CTableFrame> Grid(int rows, int columns) {
  auto table = std::make_unique<CTableFrame>(150, 0, 150 + columns * 100, rows * 50, rows, columns);
  table->Rebuild();
  return table;
}

// The first pair also becomes the current cell, so the list must not be empty. Clearing first
// keeps an earlier selection out of the next merge.
void Select(CTableFrame& table, CReportCanvas& canvas, std::initializer_list<std::pair<int, int>> cells) {
  table.BeginEditing();
  table.ClearSelection(canvas);
  for (auto [r, c] : cells) table.SelectCell(canvas, table.GetCellAt(r, c));
  table.SetCurrentCell(table.GetCellAt(cells.begin()->first, cells.begin()->second));
}

}  // namespace

TEST(TableEdit, MergeJoinsCleanBlocksOnly) {
  CRecordingCanvas canvas;
  auto table = Grid(2, 3);
  table->GetCellAt(0, 0)->m_text = "left";
  Select(*table, canvas, {{0, 0}, {0, 1}});
  ASSERT_TRUE(table->MergeSelectedCells(canvas));
  // The block keeps the text of its first cell and becomes both the current cell and the whole
  // selection; two of six cells turn into one, leaving five.
  EXPECT_EQ(table->GetCellAt(0, 0)->GetRect(), CRect(0, 0, 200, 50));
  EXPECT_EQ(table->GetCellAt(0, 0)->m_text, "left");
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(0, 0));
  EXPECT_EQ(table->GetSelection().size(), 1u);
  EXPECT_EQ(table->GetCellCount(), 5);

  // Column 1 now starts only in row 1; a block cut by the merged cell stays as it is.
  Select(*table, canvas, {{1, 1}, {1, 2}});
  ASSERT_TRUE(table->MergeSelectedCells(canvas));
  Select(*table, canvas, {{0, 0}, {1, 0}});
  EXPECT_FALSE(table->MergeSelectedCells(canvas));  // row 1's merged cell crosses x = 200
  EXPECT_EQ(table->GetCellCount(), 4);

  // Merging two whole adjoining columns removes their common column line.
  auto columns = Grid(2, 3);
  Select(*columns, canvas, {{0, 1}, {0, 2}, {1, 1}, {1, 2}});
  ASSERT_TRUE(columns->MergeSelectedCells(canvas));
  EXPECT_EQ(columns->GetColumnCount(), 2);
  EXPECT_EQ(Cells(*columns), (std::vector<CRect>{{0, 0, 100, 50}, {100, 0, 300, 100}, {0, 50, 100, 100}}));
}

TEST(TableEdit, SplitCellByCountsAndByNeighbours) {
  CRecordingCanvas canvas;
  // New lines fall at truncated fractions of the size, and the last part takes the rest: 100 in
  // three rows gives 33, 66 and 100. Nine rows need 9 * 12 = 108 and eight columns 8 * 13 = 104,
  // both more than 100. A row count of 0 follows the neighbours on the left.
  struct Case {
    int rows, columns;
    std::vector<CRect> expected;
  };
  // A 100 x 100 cell at the left of a two-column table.
  const std::vector<Case> cases = {
      {3, 1, {{0, 0, 100, 33}, {100, 0, 200, 100}, {0, 33, 100, 66}, {0, 66, 100, 100}}},
      {9, 1, {{0, 0, 100, 100}, {100, 0, 200, 100}}},  // lower than 9 x 12: refused
      {1, 2, {{0, 0, 50, 100}, {50, 0, 100, 100}, {100, 0, 200, 100}}},
      {0, 1, {{0, 0, 100, 100}, {100, 0, 200, 100}}},  // no neighbour on the left
      {2, 8, {{0, 0, 100, 100}, {100, 0, 200, 100}}},  // narrower than 8 x 13: refused
  };
  for (const Case& c : cases) {
    auto table = std::make_unique<CTableFrame>(0, 0, 200, 100, 1, 2);
    table->Rebuild();
    table->SetCurrentCell(table->GetCellAt(0, 0));
    table->SplitCell(canvas, c.rows, c.columns);
    EXPECT_EQ(Cells(*table), c.expected) << c.rows << " x " << c.columns;
  }

  // Row count -1 follows the row lines of the neighbours on the right.
  auto table = std::make_unique<CTableFrame>(0, 0, 200, 90, 1, 2);
  table->Rebuild();
  table->SetCurrentCell(table->GetCellAt(0, 1));
  // Splitting the right cell first puts row lines at 30 and 60. With -1 the left cell takes over
  // these same lines, so the table has three rows and not more.
  table->SplitCell(canvas, 3, 1);
  table->SetCurrentCell(table->GetCellAt(0, 0));
  table->SplitCell(canvas, -1, 1);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetCellAt(2, 0)->GetRect(), CRect(0, 60, 100, 90));
  EXPECT_EQ(CTableFrame::MaxSplitRows(*table->GetCellAt(0, 0)), 2);
}

TEST(TableEdit, InsertAndDeleteRowsAndColumns) {
  CRecordingCanvas canvas;
  auto table = Grid(2, 2);
  table->GetCellAt(0, 0)->m_text = "first";
  table->SetCurrentCell(table->GetCellAt(0, 0));
  table->InsertRowBeforeCurrent(canvas);  // on the first row the new row goes below it
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetCellAt(0, 0)->m_text, "first");
  EXPECT_TRUE(table->GetCellAt(1, 0)->m_text.IsEmpty());
  EXPECT_EQ(table->GetRect().Height(), 150);

  table->SetCurrentCell(table->GetCellAt(2, 1));
  EXPECT_EQ(table->InsertRowAfter(canvas, 2), 50);
  EXPECT_EQ(table->GetRect().Height(), 200);
  EXPECT_EQ(table->GetRowCount(), 4);

  table->InsertColumnAfter(canvas, 0);
  EXPECT_EQ(table->GetColumnCount(), 3);
  EXPECT_EQ(table->GetRect().Width(), 300);
  EXPECT_EQ(table->GetCellAt(0, 2)->GetRect(), CRect(200, 0, 300, 50));

  // The current cell goes with its row, so a surviving neighbour must take its place, first one
  // row up and then one column to the left.
  table->SetCurrentCell(table->GetCellAt(3, 2));
  table->DeleteCurrentRow(canvas);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(2, 2));  // the row before
  table->DeleteCurrentColumn(canvas);
  EXPECT_EQ(table->GetColumnCount(), 2);
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(2, 1));
  EXPECT_EQ(table->GetRect(), CRect(150, 0, 350, 150));

  // A merged cell crossing a deleted row loses only that row's part.
  auto merged = Grid(3, 2);
  Select(*merged, canvas, {{0, 0}, {1, 0}, {2, 0}});
  ASSERT_TRUE(merged->MergeSelectedCells(canvas));
  merged->DeleteRow(1);
  EXPECT_EQ(Cells(*merged), (std::vector<CRect>{{0, 0, 100, 100}, {100, 0, 200, 50}, {100, 50, 200, 100}}));
  auto single = Grid(1, 1);
  single->DeleteRow(0);
  EXPECT_EQ(single->GetCellCount(), 1);
}

TEST(TableEdit, RowHeightsKeepTheMinimumAndEqualSizesStayInRange) {
  CRecordingCanvas canvas;
  auto table = Grid(3, 2);
  EXPECT_EQ(table->SetRowHeights(0, 0, 20), -30);
  EXPECT_EQ(table->GetRowHeight(0), 20);
  EXPECT_EQ(table->GetCellAt(1, 0)->GetTop(), 20);
  EXPECT_EQ(table->SetRowHeights(1, 1, 11), 0);  // too low: unchanged
  EXPECT_EQ(table->GetRowHeight(1), 50);
  EXPECT_EQ(table->SetColumnWidths(1, 1, 13), -87);
  EXPECT_EQ(table->GetRect().Width(), 113);

  // Rows of 20, 50 and 50 share 120 units, 40 apiece. The small table below would get 30 / 3 = 10,
  // under the minimum, so it reports out of range and keeps its rows.
  EXPECT_EQ(table->EqualRowHeights(canvas), CTableFrame::kEqualDone);
  EXPECT_EQ(table->GetRowHeight(0), 40);
  EXPECT_EQ(table->GetRowHeight(2), 40);
  auto tiny = std::make_unique<CTableFrame>(0, 0, 30, 30, 3, 1);
  tiny->Rebuild();
  EXPECT_EQ(tiny->EqualRowHeights(canvas), CTableFrame::kEqualOutOfRange);
  EXPECT_EQ(tiny->GetRowHeight(0), 10);
}

TEST(TableEdit, WholeTableResizeStretchesTheLastColumnAndRow) {
  CRecordingCanvas canvas;
  auto table = Grid(2, 2);
  const CRect old = table->GetRect();
  // The new rectangle is set first, and RectChanged then works from the difference to the old one:
  // 100 wider and 80 higher, which goes to the last column (100 to 200) and the last row (50 to
  // 130).
  table->SetRect(CRect(150, 0, 450, 180));
  table->RectChanged(canvas, old);
  EXPECT_EQ(table->GetRect(), CRect(150, 0, 450, 180));
  EXPECT_EQ(table->GetCellAt(1, 1)->GetRect(), CRect(100, 50, 300, 180));
  // Shrinking stops when the last column is 12 wide.
  const CRect before = table->GetRect();
  table->SetRect(CRect(150, 0, 160, 180));
  // The first column keeps its 100, which a width of 10 cannot hold. The last column stops at 12,
  // and the table's rectangle is corrected to 100 + 12 = 112.
  table->RectChanged(canvas, before);
  EXPECT_EQ(table->GetColumnWidth(1), 12);
  EXPECT_EQ(table->GetRect().Width(), 112);
}

TEST(TableEdit, TabAppendsARowOnlyAtTheEndOfAnUnlockedTable) {
  CRecordingCanvas canvas;
  auto table = Grid(2, 2);
  table->BeginEditing();
  table->GoToLastCell(canvas);
  EXPECT_TRUE(table->OnKeyDown(canvas, kKeyRight, FALSE));
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(1, 1));  // Right stays
  EXPECT_TRUE(table->OnKeyDown(canvas, kKeyTab, FALSE));
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(2, 0));

  table->SetLocked(1);
  table->GoToLastCell(canvas);
  table->OnKeyDown(canvas, kKeyTab, FALSE);
  EXPECT_EQ(table->GetRowCount(), 3);

  // Locked cells are passed over; Left from column 0 goes to the end of the row above.
  table->GetCellAt(2, 0)->SetLocked(1);
  table->SelectCellObject(canvas, table->GetCellAt(1, 1));
  table->OnKeyDown(canvas, kKeyRight, FALSE);
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(2, 1));
  table->OnKeyDown(canvas, kKeyLeft, FALSE);
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(1, 1));
  table->OnKeyDown(canvas, kKeyUp, FALSE);
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(0, 1));
  table->OnKeyDown(canvas, kKeyUp, FALSE);
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(1, 0)) << "column 0's last unlocked cell";
}

TEST(TableEdit, EnterBeginsEditingAndMovesDownOnlyWhenAsked) {
  CRecordingCanvas canvas;
  auto table = Grid(2, 1);
  table->BeginEditing();
  table->GoToFirstCell(canvas);
  CTableCell* first = table->GetCurrentCell();
  table->OnKeyDown(canvas, kKeyReturn, FALSE);
  EXPECT_TRUE(first->IsEditing());
  // The last argument decides: FALSE keeps the cell in editing, TRUE ends it and goes to the cell
  // below.
  table->OnKeyDown(canvas, kKeyReturn, FALSE);
  EXPECT_EQ(table->GetCurrentCell(), first);
  EXPECT_TRUE(first->IsEditing());
  table->OnKeyDown(canvas, kKeyReturn, TRUE);
  EXPECT_FALSE(first->IsEditing());
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(1, 0));
}

TEST(TableEdit, LineMovesKeepTheTableWidthOrRefuse) {
  auto table = Grid(2, 3);
  // The arguments are the line's x, the first and last y of the part to move, and the distance.
  // Moving row 1's part gives lines at 0, 100, 140 and 200, hence four columns; snapping row 0's
  // part to 140 drops the one at 100.
  EXPECT_TRUE(table->MoveVerticalSegment(100, 50, 99, 40));  // only row 1's part of the line
  EXPECT_EQ(table->GetColumnCount(), 4);
  EXPECT_EQ(table->GetCellAt(0, 0)->GetRect(), CRect(0, 0, 100, 50));
  EXPECT_TRUE(table->MoveVerticalSegment(100, 0, 49, 45));  // lands 5 units from 140: snaps to it
  EXPECT_EQ(table->GetColumnCount(), 3);
  EXPECT_EQ(table->GetCellAt(0, 0)->GetRect(), CRect(0, 0, 140, 50));
  EXPECT_FALSE(table->MoveVerticalSegment(140, 0, 99, 60));  // the middle cells would vanish
  EXPECT_FALSE(table->MoveVerticalSegment(140, 0, 49, 200));  // past the next line

  // The line moves in both rows, from 140 to 170, and the middle column keeps 30 units. A further
  // 20 would leave it 200 - 190 = 10, so that move is refused.
  EXPECT_TRUE(table->MoveColumnLine(140, 30));
  EXPECT_EQ(table->GetCellAt(1, 0)->GetRect(), CRect(0, 50, 170, 100));
  EXPECT_EQ(table->GetCellAt(1, 1)->GetRect(), CRect(170, 50, 200, 100));
  EXPECT_EQ(table->GetRect().Width(), 300);
  EXPECT_FALSE(table->MoveColumnLine(170, 20));  // the middle column would be 10 wide
  EXPECT_FALSE(table->MoveColumnLine(300, 5));   // the outline is the table's own

  auto rows = Grid(3, 1);
  EXPECT_FALSE(rows->MoveHorizontalSegment(50, 0, 99, 45));  // row 1 would be 5 high
  EXPECT_TRUE(rows->MoveHorizontalSegment(50, 0, 99, 10));
  EXPECT_EQ(rows->GetRowHeight(0), 60);
  EXPECT_EQ(rows->GetRowHeight(1), 40);
}

TEST(TableEdit, PenStrokesSnapToTheCellOutline) {
  const CRect cell(0, 0, 120, 60);
  EXPECT_EQ(NearestEdgePoint(cell, CPoint(55, 3)), CPoint(60, 0));
  EXPECT_EQ(NearestEdgePoint(cell, CPoint(2, 2)), CPoint(0, 0));
  // Candidates lie a sixth of the width or height apart, here 20 and 10. From the middle of the
  // top they cover the bottom and the lower halves of both sides; from a corner, the far halves of
  // the two opposite edges.
  EXPECT_EQ(ConnectorCandidates(cell, CPoint(60, 0)),
            (std::vector<CPoint>{{0, 30}, {0, 40}, {0, 50}, {0, 60}, {20, 60}, {40, 60}, {60, 60}, {80, 60},
                                 {100, 60}, {120, 60}, {120, 50}, {120, 40}, {120, 30}}));
  EXPECT_EQ(ConnectorCandidates(cell, CPoint(0, 0)),
            (std::vector<CPoint>{{60, 60}, {80, 60}, {100, 60}, {120, 60}, {120, 50}, {120, 40}, {120, 30}}));
  EXPECT_TRUE(ConnectorCandidates(cell, CPoint(5, 5)).empty());

  CRecordingCanvas canvas;
  auto table = Grid(1, 1);
  // From the middle of the top edge, slanting, to near the middle of the bottom edge.
  table->DrawPenLine(canvas, CPoint(50, 0), CPoint(58, 48));
  EXPECT_EQ(Cells(*table), (std::vector<CRect>{{0, 0, 50, 50}, {50, 0, 100, 50}}));
  // From a corner to the opposite corner: nothing.
  auto corner = Grid(1, 1);
  EXPECT_FALSE(corner->DrawPenLine(canvas, CPoint(0, 0), CPoint(98, 48)));
  EXPECT_EQ(corner->GetCellCount(), 1);
  // Across two cells: a line along the longer direction at the press point.
  auto across = Grid(2, 1);
  // The stroke is 5 wide and 90 high, so it becomes an upright line at the press point's x of 40
  // and cuts both cells.
  EXPECT_TRUE(across->DrawPenLine(canvas, CPoint(40, 5), CPoint(45, 95)));
  EXPECT_EQ(across->GetColumnCount(), 2);
}

TEST(TableEdit, EraserHidesTheBordersAlongItsStroke) {
  CRecordingCanvas canvas;
  auto table = Grid(2, 2);
  // The stroke ends at x 60, yet the whole border of the cell it crosses goes; the next cell,
  // starting at 100, keeps its own. Erasing changes border styles without merging, so the cell
  // count stays at four.
  EXPECT_TRUE(table->EraseLine(canvas, CPoint(1, 50), CPoint(60, 51)));
  EXPECT_EQ(table->GetCellAt(0, 0)->m_bottomStyle, kPenNull);
  EXPECT_EQ(table->GetCellAt(0, 1)->m_bottomStyle, kPenSolid) << "stretched to the cells it crosses only";
  EXPECT_FALSE(table->EraseLine(canvas, CPoint(100, 10), CPoint(100, 13)));  // too short
  EXPECT_TRUE(table->EraseLine(canvas, CPoint(100, 1), CPoint(101, 99)));
  EXPECT_EQ(table->GetCellAt(0, 0)->m_rightStyle, kPenNull);
  EXPECT_EQ(table->GetCellAt(1, 0)->m_rightStyle, kPenNull);
  EXPECT_EQ(table->GetCellCount(), 4);
  EXPECT_EQ(table->SnapEraserPress(CPoint(3, 4)), CPoint(1, 1));
}

TEST(TableEdit, LimitsOfATable) {
  EXPECT_TRUE(CTableFrame::CanHold(5, 6, 1200, 400));
  EXPECT_FALSE(CTableFrame::CanHold(9999, 100, 20000, 79992));
  EXPECT_FALSE(CTableFrame::CanHold(201, 100, 2000, 2000));
  EXPECT_FALSE(CTableFrame::CanHold(1, 1, CTableFrame::kSizeLimit, 10));
}
