#include "grid/cell_selection.h"

#include <gtest/gtest.h>

#include "grid/tests/grid_test_support.h"

namespace {

TEST(CellSelection, LaterRangesOverrideEarlierOnes) {
  CCellSelection sel;
  sel.Add(CCellRange(1, 1, 999999, 7), true);  // everything: one entry
  sel.Add(CCellRange(5, 3, 5, 3), false);       // one hole
  EXPECT_TRUE(sel.IsSelected(999999, 7));
  EXPECT_FALSE(sel.IsSelected(5, 3));
  EXPECT_TRUE(sel.IsSelected(5, 4));
  EXPECT_FALSE(sel.IsSelected(0, 0));
  sel.Add(CCellRange(5, 3, 5, 3), true);
  EXPECT_TRUE(sel.IsSelected(5, 3));
  EXPECT_EQ(sel.Entries().size(), 2u) << "a range covering an earlier one replaces it";
}

TEST(CellSelection, RowsAndColumnsBeyondSixteenBitsStayApart) {
  // A key of column << 16 | (row & 0xFFFF) would make these the same cell.
  CCellSelection sel;
  sel.Add(CCellRange(70000, 2, 70000, 2), true);
  EXPECT_TRUE(sel.IsSelected(70000, 2));
  EXPECT_FALSE(sel.IsSelected(70000 - 65536, 2));
  sel.Add(CCellRange(4, 70000, 4, 70000), true);
  EXPECT_FALSE(sel.IsSelected(4, 70000 - 65536));
}

TEST(CellSelection, BoundsAreThoseOfTheSelectedCellsOnly) {
  CCellSelection sel;
  EXPECT_FALSE(sel.GetBounds(10, 10).IsValid());
  sel.Add(CCellRange(2, 2, 6, 6), true);
  sel.Add(CCellRange(2, 2, 3, 6), false);  // the top rows deselected
  sel.Add(CCellRange(4, 5, 6, 6), false);  // and the right columns
  EXPECT_EQ(sel.GetBounds(10, 10), CCellRange(4, 2, 6, 4));
  EXPECT_EQ(sel.GetBounds(5, 10), CCellRange(4, 2, 4, 4)) << "clipped to the grid";
  sel.ClipTo(4, 10);
  EXPECT_FALSE(sel.GetBounds(10, 10).IsValid()) << "clipping drops the rows that went";
}

TEST(CellSelection, ConsecutiveRowsOfTheSameColumnsMakeOneEntry) {
  CCellSelection sel;
  for (int row = 0; row < 100; ++row) sel.Add(CCellRange(row, 1, row, 4), false);
  EXPECT_EQ(sel.Entries().size(), 1u);
  EXPECT_EQ(sel.Entries()[0].range, CCellRange(0, 1, 99, 4));
}

}  // namespace
