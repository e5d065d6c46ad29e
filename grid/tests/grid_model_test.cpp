// The grid's rows, columns, cells and virtual mode.

#include <QTest>

#include "grid/grid_cell.h"
#include "grid/tests/grid_test_support.h"

namespace {

using GridModel = GridTest;

// A cell that keeps its coordinates, as table cells do.
class CPlacedCell : public CGridCell {
  // Lets the grid create these cells from the class alone: SetDefaultCellType and SetCellType are
  // handed a RUNTIME_CLASS, not an object.
  DECLARE_DYNCREATE(CPlacedCell)

 public:
  void SetCoords(int row, int col) override {
    m_row = row;
    m_col = col;
  }
  // -1 is no valid row or column, so a cell that was never told its place can be recognised.
  int m_row = -1;
  int m_col = -1;
};
// The base named here is what IsKindOf follows up the class chain.
IMPLEMENT_DYNCREATE(CPlacedCell, CGridCell)

TEST_F(GridModel, RecordIndexesReadBackAsTheyWereSet) {
  MakeGrid(3, 2);
  // The old encoding read 10,000,005 back as -5; a record index is any int here.
  for (int index : {0, -1, -2, -99, -100, -150, 10000000, 10000001, 10000005, 20000000, 2147483647}) {
    // The list has both signs and the largest int, so no value may be reserved as a marker.
    ASSERT_TRUE(m_grid->SetRowRecordIndex(1, index));
    EXPECT_EQ(m_grid->GetRowRecordIndex(1), index);
  }
  EXPECT_FALSE(m_grid->SetRowRecordIndex(3, 5)) << "a row outside the grid cannot be set";
  // Rows outside the grid read as 0. A row can hold 0 too, so the result alone does not tell the
  // two apart.
  EXPECT_EQ(m_grid->GetRowRecordIndex(3), 0);
  EXPECT_EQ(m_grid->GetRowRecordIndex(-1), 0);
}

TEST_F(GridModel, ColumnDataAndSizesOutsideTheGrid) {
  MakeGrid(3, 2);
  ASSERT_TRUE(m_grid->SetColumnData(1, 7));
  EXPECT_FALSE(m_grid->SetColumnData(1, -1)) << "negative data is refused";
  EXPECT_EQ(m_grid->GetColumnData(1), 7);
  // Column 2 is outside this two-column grid. Because negative data is refused, -1 can only mean
  // that nothing is stored.
  EXPECT_EQ(m_grid->GetColumnData(2), -1);
  EXPECT_EQ(m_grid->GetRowHeight(3), -1);
  EXPECT_EQ(m_grid->GetColumnWidth(-1), -1);
  EXPECT_FALSE(m_grid->SetRowHeight(0, -2));
  // Three rows of 20, the fixed one included; the refused height of -2 has changed nothing.
  EXPECT_EQ(m_grid->GetVirtualHeight(), 60);
  EXPECT_EQ(m_grid->GetFixedRowHeight(), 20);
  MakeGrid(0, 0, 0, 0);
  EXPECT_EQ(m_grid->GetVirtualWidth(), 0);
}

TEST_F(GridModel, InsertingAndDeletingRowsAndColumns) {
  MakeGrid(4, 3);
  EXPECT_EQ(m_grid->InsertRow("x", 0), -1) << "not inside the fixed rows";
  EXPECT_EQ(m_grid->InsertRow("last"), 4) << "-1 appends";
  EXPECT_EQ(m_grid->GetItemText(4, 0), CString("last"));
  // Position 3 equals the number of columns, 0 to 2, so it appends just as -1 does for rows.
  // Position 0 is refused because that column is fixed.
  EXPECT_EQ(m_grid->InsertColumn("new", 0x25, 3), 3) << "the column count appends";
  EXPECT_EQ(m_grid->InsertColumn("bad", 0x25, 0), -1);
  EXPECT_EQ(m_grid->GetItemText(0, 3), CString("new"));

  // The focus follows its cell: from row 3 to 2 when row 1 goes, then to none when row 2 itself
  // goes. Set on row 2 again, it moves to 3 when a row is inserted at 1.
  m_grid->SetFocusCell(CCellID(3, 1));
  m_grid->DeleteRow(1);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(2, 1)) << "deleting a row above moves the focus up";
  m_grid->DeleteRow(2);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID()) << "deleting the focused row leaves no focus";
  m_grid->SetFocusCell(CCellID(2, 1));
  m_grid->InsertRow("y", 1);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(3, 1)) << "inserting above moves the focus down";
}

TEST_F(GridModel, StoredCellsKnowTheirPlaceAfterRowsMove) {
  MakeGrid(5, 2);
  m_grid->SetDefaultCellType(RUNTIME_CLASS(CPlacedCell));
  // Existing cells keep their class, so the rows are dropped and made again to get CPlacedCell
  // objects. The fixed row goes with them and is set anew.
  m_grid->SetRowCount(0);
  m_grid->SetRowCount(5);
  m_grid->SetFixedRowCount(1);
  FillTexts();
  // Sorts downwards and leaves the fixed row 0 alone, so the text of row 4 ends up in row 1.
  m_grid->SortTextItems(1, FALSE);
  auto* cell = static_cast<CPlacedCell*>(m_grid->GetCell(1, 1));
  EXPECT_EQ(cell->GetText(), CString("r4c1"));
  EXPECT_EQ(cell->m_row, 1) << "GetCell sets the coordinates each time";
}

TEST_F(GridModel, ChangingACellsClassKeepsItsContentsAndMerge) {
  MakeGrid(5, 4);
  m_grid->SetItemText(2, 1, "keep");
  ASSERT_TRUE(m_grid->MergeCellsEx(2, 1, 1, 1, 9));
  ASSERT_TRUE(m_grid->SetCellType(2, 1, RUNTIME_CLASS(CPlacedCell)));
  // The cell is fetched after the change of class, since a pointer from before could refer to the
  // object that was replaced.
  CGridCellBase* cell = m_grid->GetCell(2, 1);
  EXPECT_TRUE(cell->IsKindOf(RUNTIME_CLASS(CPlacedCell)));
  EXPECT_EQ(cell->GetText(), CString("keep"));
  EXPECT_EQ(cell->m_ExtraRows, 1);
  EXPECT_EQ(cell->m_MergeTag, 9);
  EXPECT_FALSE(m_grid->SetCellType(2, 1, RUNTIME_CLASS(CObject))) << "only cell classes";
}

TEST_F(GridModel, VirtualCellsComeFromTheOwnerIntoOneReusedCell) {
  MakeGrid(0, 0, 0, 0);
  // Virtual mode is switched on while the grid is empty, before the row count is raised, so that a
  // million rows do not get stored cells first.
  m_grid->SetVirtualMode(TRUE);
  m_grid->SetRowCount(1000000);
  m_grid->SetColumnCount(4);
  m_grid->SetFixedRowCount(1);
  m_grid->SetFixedColumnCount(1);
  m_host->m_cellText = [](int row, int col) {
    CString text;
    text.Format("%d/%d", row, col);
    return text;
  };
  m_host->Clear();
  CGridCellBase* a = m_grid->GetCell(999999, 2);
  // Has to be checked before the next GetCell, which fills the same object with the text of
  // another cell.
  EXPECT_EQ(a->GetText(), CString("999999/2"));
  CGridCellBase* b = m_grid->GetCell(5, 3);
  EXPECT_EQ(a, b) << "one object serves every virtual cell";
  EXPECT_EQ(b->GetText(), CString("5/3"));
  EXPECT_EQ(m_host->m_fetches, 2);
  EXPECT_TRUE(m_grid->GetCell(0, 2) != b) << "fixed rows keep cells of their own";
  EXPECT_FALSE(m_grid->SetItemText(5, 3, "no")) << "setters do nothing on rows without cells";
  // Both bits must be set, so the masked state is compared with the pair rather than tested for
  // being non-zero.
  EXPECT_EQ(m_grid->GetCell(1, 0)->GetState() & (GCS_FIXED | GCS_FIXEDCOL), GCS_FIXED | GCS_FIXEDCOL)
      << "a virtual cell in a fixed column is fixed";
  m_host->Clear();

  // A display callback takes the owner's place.
  m_grid->SetCallbackFunc([](GridDispInfo* info, LPARAM data) {
    info->item.strText.Format("cb%d", static_cast<int>(data));
    return TRUE;
  }, 42);
  EXPECT_EQ(m_grid->GetItemText(7, 1), CString("cb42"));
  EXPECT_EQ(m_host->m_fetches, 0);
  // Per row the grid keeps a height and a record index, nothing more.
  EXPECT_LE(m_grid->RowMemoryBytes(), 24u * 1000000u);
}

TEST_F(GridModel, SelectedCellsOfRemovedRowsDoNotComeBack) {
  MakeGrid(10, 3);
  m_grid->SetSelectedRange(5, 1, 9, 2);
  // Rows 5 to 9 are selected. Cutting the grid to six rows leaves only row 5 of them, and the row
  // 8 that comes back later is a new one and must start unselected.
  m_grid->SetRowCount(6);
  EXPECT_EQ(m_grid->GetSelectedCellRange(), CCellRange(5, 1, 5, 2));
  m_grid->SetRowCount(10);
  EXPECT_FALSE(m_grid->IsCellSelected(8, 1));
}

TEST_F(GridModel, ModifiedMarks) {
  MakeGrid(4, 3);
  m_grid->SetSortColumn(2);
  m_grid->SetModified(FALSE);
  m_grid->SetItemText(1, 1, "x");
  EXPECT_TRUE(m_grid->GetModified(1, 1));
  EXPECT_TRUE(m_grid->GetModified());
  // The earlier change was in column 1 and is not checked against the sort mark; this one is in
  // column 2, the sort column.
  m_grid->SetModified(TRUE, 1, 2);
  EXPECT_EQ(m_grid->GetSortColumn(), -1) << "a change in the sort column ends the sort mark";
  m_grid->SetModified(FALSE);
  EXPECT_FALSE(m_grid->GetModified(1, 1)) << "clearing the grid's flag clears every cell's";
}

}  // namespace
