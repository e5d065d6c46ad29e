/*
 * Checks a selection kept as a list of rectangular entries, each marked selected or deselected.
 * The latest entry covering a cell decides its state, and a cell no entry covers is unselected.
 * Ranges read first row, first column, last row, last column, with both ends included. The tests
 * fill a selection through Add, AddRows or SetEntries and read it back cell by cell, as bounds or
 * as the entry list, so they pin the list's length as well as the answers.
 */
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
  // Covers exactly the hole's range, so the hole's entry goes: the large range and this one
  // remain, 2 entries instead of 3.
  sel.Add(CCellRange(5, 3, 5, 3), true);
  EXPECT_TRUE(sel.IsSelected(5, 3));
  EXPECT_EQ(sel.Entries().size(), 2u) << "a range covering an earlier one replaces it";
}

TEST(CellSelection, RowsAndColumnsBeyondSixteenBitsStayApart) {
  // A key of column << 16 | (row & 0xFFFF) would make these the same cell.
  CCellSelection sel;
  sel.Add(CCellRange(70000, 2, 70000, 2), true);
  EXPECT_TRUE(sel.IsSelected(70000, 2));
  // 70000 - 65536 is 4464, the row that has the same low 16 bits as 70000.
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
  // Rows 2-3 are gone from the block 2-6, leaving rows 4-6; columns 5-6 are gone, leaving 2-4.
  EXPECT_EQ(sel.GetBounds(10, 10), CCellRange(4, 2, 6, 4));
  EXPECT_EQ(sel.GetBounds(5, 10), CCellRange(4, 2, 4, 4)) << "clipped to the grid";
  // Keeps rows 0-3, where nothing is selected any more. Unlike the limits passed to GetBounds,
  // this changes the selection itself, so asking again with 10 rows finds nothing.
  sel.ClipTo(4, 10);
  EXPECT_FALSE(sel.GetBounds(10, 10).IsValid()) << "clipping drops the rows that went";
}

TEST(CellSelection, ConsecutiveRowsOfTheSameColumnsMakeOneEntry) {
  CCellSelection sel;
  // Each row touches the one before, with the same columns and the same state, so the entry grows
  // instead of a new one being added. Deselected rows are recorded even though nothing was
  // selected.
  for (int row = 0; row < 100; ++row) sel.Add(CCellRange(row, 1, row, 4), false);
  EXPECT_EQ(sel.Entries().size(), 1u);
  EXPECT_EQ(sel.Entries()[0].range, CCellRange(0, 1, 99, 4));
}

}  // namespace

namespace {

// Rows added together select and deselect the same cells as rows added one by one.
TEST(CellSelection, RowsAddedTogetherMatchRowsAddedInTurn) {
  struct Case {
    const char* what;
    std::vector<CCellSelection::Entry> before;
    std::vector<CCellRange> rows;
    bool selected;
  } cases[] = {
      {"lines pasted over a block", {{CCellRange(2, 1, 8, 4), true}},
       {CCellRange(3, 1, 3, 4), CCellRange(4, 1, 4, 3), CCellRange(5, 1, 5, 4), CCellRange(9, 1, 9, 4)}, false},
      {"lines replacing one-row entries", {{CCellRange(3, 2, 3, 2), true}, {CCellRange(4, 1, 4, 4), false}},
       {CCellRange(3, 1, 3, 4), CCellRange(4, 1, 4, 2)}, true},
      {"nothing selected", {}, {CCellRange(1, 1, 1, 2), CCellRange(2, 1, 2, 3)}, false},
      {"rows of one width join", {{CCellRange(0, 0, 0, 0), true}},
       {CCellRange(1, 1, 1, 2), CCellRange(2, 1, 2, 2), CCellRange(3, 1, 3, 2)}, true},
  };
  for (const Case& c : cases) {
    CCellSelection together, inTurn;
    together.SetEntries(c.before);
    inTurn.SetEntries(c.before);
    together.AddRows(c.rows, c.selected);
    for (const CCellRange& r : c.rows) inTurn.Add(r, c.selected);
    // Rows 0-10 and columns 0-5 reach past every range in the table, so a cell wrongly changed
    // just outside a range shows up too.
    for (int row = 0; row < 11; ++row) {
      for (int col = 0; col < 6; ++col)
        EXPECT_EQ(together.IsSelected(row, col), inTurn.IsSelected(row, col)) << c.what << " " << row << "," << col;
    }
    // Adding rows together may join more of them, but must not leave a longer list.
    EXPECT_LE(together.Entries().size(), inTurn.Entries().size()) << c.what;
  }
}

}  // namespace
