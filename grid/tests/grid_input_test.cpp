// The focus cell, the selection, the mouse and the keyboard.

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <functional>

#include "grid/cell_edit_box.h"
#include "grid/grid_cell.h"
#include "grid/tests/grid_test_support.h"
#include "platform/ui/win_app.h"

namespace {

using GridInput = GridTest;

// Yields null when the viewport holds no edit box, and the tests read that as no edit being open.
CCellEditBox* OpenEditBox(CGridCtrl* grid) { return grid->viewport()->findChild<CCellEditBox*>(); }

TEST_F(GridInput, AClickNotifiesTheOwnerAndFocusesTheCell) {
  Click(3, 2);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(3, 2));
  EXPECT_EQ(m_grid->GetSelectedCellRange(), CCellRange(3, 2, 3, 2));
  // The whole list is compared, so the order counts as well as the content: the click comes first,
  // then the item's changing and changed pair. All three must have arrived by the time Click
  // returns, before events are processed.
  EXPECT_EQ(m_host->Codes(), (std::vector<int>{NM_CLICK, LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
  ProcessEvents();
  // A fatal check, because the next two lines index the first message.
  ASSERT_EQ(m_host->m_messages.size(), 1u);
  EXPECT_EQ(std::get<0>(m_host->m_messages[0]), WM_COMMAND) << "a click is reported to the owner afterwards";
  EXPECT_EQ(std::get<1>(m_host->m_messages[0]), 1000u);
}

TEST_F(GridInput, HeaderClicksSelectWholeColumnsAndMergedHeadersAllTheirColumns) {
  // Six columns, 0 to 5, leave room for a heading at column 3 that covers two more.
  MakeGrid(10, 6);
  Click(0, 2);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(1, 2)) << "the first data row of the column";
  // Row 0 is fixed, so a whole column of this ten-row grid means rows 1 to 9.
  EXPECT_EQ(m_grid->GetSelectedCellRange(), CCellRange(1, 2, 9, 2));
  // The last two arguments count extra rows and columns, not an end cell: 0 and 2 stretch the
  // heading from column 3 to 3 + 2 = 5, the range the click has to select.
  ASSERT_TRUE(m_grid->MergeCells(0, 3, 0, 2));
  Click(0, 3);
  EXPECT_EQ(m_grid->GetSelectedCellRange(), CCellRange(1, 3, 9, 5));
  Click(4, 0);
  EXPECT_EQ(m_grid->GetSelectedCellRange(), CCellRange(4, 1, 4, 5)) << "a row header selects the row";
}

TEST_F(GridInput, CtrlClicksAddAndRemoveCells) {
  Click(2, 1);
  Click(4, 3, Qt::ControlModifier);
  EXPECT_TRUE(m_grid->IsCellSelected(2, 1)) << "Ctrl keeps the earlier selection";
  EXPECT_TRUE(m_grid->IsCellSelected(4, 3));
  // The same Ctrl click that adds a cell takes it away when it is already selected, and it must
  // leave the other cell alone.
  Click(2, 1, Qt::ControlModifier);
  EXPECT_FALSE(m_grid->IsCellSelected(2, 1)) << "Ctrl on a selected cell deselects it";
  EXPECT_TRUE(m_grid->IsCellSelected(4, 3));
}

TEST_F(GridInput, ArrowsSelectAndShiftExtendsFromTheStart) {
  Click(2, 1);
  // The selection grows from the clicked cell (2, 1) while the focus walks to (3, 1) and then (3,
  // 2). The plain Down afterwards starts from that moved focus, which is why it lands on (4, 2)
  // and not on (3, 1).
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(m_grid->GetSelectedCellRange(), CCellRange(2, 1, 3, 2));
  Key(Qt::Key_Down);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(4, 2));
  EXPECT_EQ(m_grid->GetSelectedCellRange(), CCellRange(4, 2, 4, 2))
      << "a plain move selects the new cell only";
  // List mode widens the selection to the row's data cells. Column 0 is fixed and stays out, so
  // moving down from row 4 gives row 5, columns 1 to 4.
  m_grid->SetListMode(TRUE);
  m_grid->SetFocusCell(CCellID(4, 2));
  Key(Qt::Key_Down);
  EXPECT_EQ(m_grid->GetSelectedCellRange(), CCellRange(5, 1, 5, 4)) << "in list mode the whole row";
}

// A grid whose focus may not leave row 2 (as a table grid keeps a row its user is adding).
class CStayingGrid : public CGridCtrl {
 public:
  explicit CStayingGrid(QWidget* parent) : CGridCtrl(0, 0, 0, 0, parent) {}
  // Only the row being left decides; the second argument is ignored. Row 2 can be entered from
  // elsewhere, but no move out of it is allowed.
  bool MayLeaveRow(int row, int) override { return row != 2; }
};

TEST_F(GridInput, ARowTheGridMayNotLeaveKeepsTheFocusAndTheSelectionOnIt) {
  // The moves go through the fixture's Click and Key while the checks read this reference, so both
  // have to mean the same grid.
  CStayingGrid& grid = MakeGridOf<CStayingGrid>(10, 5);
  // Each entry starts in row 2 and tries to leave it by a different route. Tab starts at column 4,
  // the last one, since from any earlier column it would stay within the row.
  const struct {
    const char* how;
    CCellID from;
    std::function<void()> move;
  } moves[] = {
      {"a click", CCellID(2, 2), [this] { Click(5, 3); }},
      {"a drag from another cell of the row", CCellID(2, 2),
       [this, &grid] {
         // The press lands on another cell of row 2, which is allowed and may take the focus to
         // column 3. Only the move on to row 6 tries to leave, and it must not stretch the
         // selection either.
         QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 3));
         QTest::mouseMove(grid.viewport(), CellCentre(6, 3));
         QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(6, 3));
       }},
      {"an arrow", CCellID(2, 2), [this] { Key(Qt::Key_Down); }},
      {"Shift and an arrow", CCellID(2, 2), [this] { Key(Qt::Key_Up, Qt::ShiftModifier); }},
      {"Page Down", CCellID(2, 2), [this] { Key(Qt::Key_PageDown); }},
      {"Tab past the row's end", CCellID(2, 4), [this] { Key(Qt::Key_Tab); }},
  };
  for (const auto& move : moves) {
    SCOPED_TRACE(move.how);
    // Focus and selection are both set afresh, because an earlier move may have left the focus in
    // another column of row 2.
    grid.SetFocusCell(move.from);
    grid.SetSelectedRange(move.from.row, move.from.col, move.from.row, move.from.col);
    move.move();
    const CCellID focus = grid.GetFocusCell();
    // Only the row is fixed here. The drag may end in a different column from the one it started
    // in, so the selection is compared with wherever the focus now is.
    EXPECT_EQ(focus.row, 2);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(focus.row, focus.col, focus.row, focus.col))
        << "the focus cell alone";
  }
  // The refusal concerns the row, not the cell: a move from column 2 to column 1 of the same row
  // still works.
  grid.SetFocusCell(CCellID(2, 2));
  Key(Qt::Key_Left);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1)) << "within the row it moves";
}

TEST_F(GridInput, ArrowKeysStepOverMergedBlocksAndHiddenRows) {
  MakeGrid(12, 4);
  // Three extra rows and no extra columns make (2, 1) the master of column 1 down to row 5. Column
  // 2 stays unmerged, so the case that goes left from (3, 2) enters the block from its side.
  ASSERT_TRUE(m_grid->MergeCellsEx(2, 1, 3, 0, 0));  // rows 2-5
  // A height of 0 hides the row, so Down from row 6 must reach row 8 and Up from row 8 must return
  // to row 6.
  m_grid->SetRowHeight(7, 0);
  // Two of the cases expect no movement: Up from (1, 1), because row 0 is fixed, and Right from
  // (11, 3), because column 3 is the last of four.
  struct Case {
    CCellID from;
    int key;
    CCellID to;
  } cases[] = {
      {{3, 1}, Qt::Key_Down, {6, 1}},  // from inside the block: the row after it
      {{6, 1}, Qt::Key_Up, {2, 1}},    // into the block: its master
      {{6, 1}, Qt::Key_Down, {8, 1}},  // over the hidden row
      {{8, 1}, Qt::Key_Up, {6, 1}},      {{1, 1}, Qt::Key_Up, {1, 1}},  // never into the fixed rows
      {{3, 2}, Qt::Key_Left, {2, 1}},                                   // left into the block: its master
      {{11, 3}, Qt::Key_Right, {11, 3}},
  };
  for (const Case& c : cases) {
    m_grid->SetFocusCell(c.from);
    Key(c.key);
    EXPECT_EQ(m_grid->GetFocusCell(), c.to) << c.from << " key " << c.key;
  }
}

// The window above a grid routes commands to another table (the active view's): a grid
// that nobody adds rows for adds none at its end, whatever its parent answers.
TEST_F(GridInput, AGridWithoutItsOwnRowCommandAsksNoWindowAboveIt) {
  // With 0, Enter moves down and so runs into the end of the grid at row 9; with 1 it would move
  // right.
  SetEnterDirection(0);
  struct Case {
    int key;
    CCellID from;
  } cases[] = {{Qt::Key_Tab, {9, 4}}, {Qt::Key_Return, {9, 2}}};
  for (const Case& c : cases) {
    // The host's record is emptied for each key, so the count below belongs to that key alone.
    m_host->Clear();
    m_grid->SetFocusCell(c.from);
    Key(c.key);
    EXPECT_EQ(m_host->CommandCount(ID_ADD_ROW), 0) << c.key;
    EXPECT_EQ(m_grid->GetRowCount(), 10) << c.key;
    // With no row added there is nowhere to go, so the focus has to stay where it was.
    EXPECT_EQ(m_grid->GetFocusCell(), c.from) << c.key;
  }
}

TEST_F(GridInput, EnterAndTabAtTheEndAskForANewRow) {
  int added = 0;
  // The command is mapped on the grid itself, and the handler appends the row. The grid can then
  // move the focus into a row that exists; compare the test above, where nothing is mapped and the
  // focus stays.
  m_grid->MapCommand(ID_ADD_ROW, [&] {
    ++added;
    m_grid->InsertRow("");
  });
  SetEnterDirection(0);
  m_grid->SetFocusCell(CCellID(9, 2));
  Key(Qt::Key_Return);
  EXPECT_EQ(added, 1) << "Enter in the last row asks the grid for a row";
  // The ten rows are numbered 0 to 9, so the added one is row 10. The column is kept.
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(10, 2)) << "and moves into it";

  // Row 10 is now the last, and column 4 ends it. Tab adds row 11 and goes to column 1, since
  // column 0 is fixed.
  m_grid->SetFocusCell(CCellID(10, 4));
  Key(Qt::Key_Tab);
  EXPECT_EQ(added, 2) << "Tab after the last cell asks the grid too";
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(11, 1)) << "and moves to the new row's first cell";
  EXPECT_EQ(m_host->CommandCount(ID_ADD_ROW), 0) << "never the window above the grid";

  // With 1, Enter moves right. At column 4 it neither wraps to the next row nor leaves the cell,
  // unlike Tab below.
  SetEnterDirection(1);
  m_grid->SetFocusCell(CCellID(3, 4));
  Key(Qt::Key_Return);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(3, 4)) << "Enter to the right stops at the last column";
  m_grid->SetFocusCell(CCellID(3, 2));
  Key(Qt::Key_Return);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(3, 3));
  SetEnterDirection(0);

  m_grid->SetFocusCell(CCellID(3, 4));
  Key(Qt::Key_Tab);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(4, 1)) << "Tab wraps to the next row";
  // Going back from the first data cell (4, 1) skips the fixed column 0 and reaches the last
  // column of row 3.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(3, 4)) << "Shift+Tab wraps back";
}

TEST_F(GridInput, KeysThatStartEditing) {
  m_grid->SetItemText(2, 2, "old");
  m_grid->SetFocusCell(CCellID(2, 2));
  // Equal selStart and selEnd mean a bare caret, while 0 and 3 cover all of "old". The parenthesis
  // is there because Qt's Key_ParenLeft has the value 0x28, which is also VK_DOWN: taken for a
  // virtual key, it would move the focus instead of starting an edit.
  struct Case {
    int key;
    QString text;
    QString expected;  // the box's text after the key
    int selStart, selEnd;
  } cases[] = {
      {Qt::Key_Space, " ", "old", 3, 3},    // caret at the end, nothing typed
      {Qt::Key_X, "x", "x", 1, 1},          // typed over the selected text
      {Qt::Key_F2, "", "old", 0, 3},        // all selected
      {Qt::Key_ParenLeft, "(", "(", 1, 1},  // a character that shares its code with an arrow key
  };
  for (const Case& c : cases) {
    // The key goes to the grid, since no box is open yet; Escape further down goes to the box.
    QTest::keyClick(m_grid, static_cast<Qt::Key>(c.key), Qt::NoModifier);
    CCellEditBox* box = OpenEditBox(m_grid);
    ASSERT_NE(box, nullptr) << c.key;
    EXPECT_EQ(box->toPlainText(), c.expected) << c.key;
    int start = 0, end = 0;
    box->GetSel(&start, &end);
    EXPECT_EQ(start, c.selStart) << c.key;
    EXPECT_EQ(end, c.selEnd) << c.key;
    // Escape abandons the edit, so every case starts from the same stored "old" and opens its own
    // box.
    QTest::keyClick(box, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(m_grid->GetItemText(2, 2), CString("old")) << "Esc keeps the text";
  }
}

TEST_F(GridInput, DraggingADividerResizesTheSelectedColumnsOrOne) {
  // Columns are 60 pixels wide, so column 1 covers x 60 to 119 and its last pixel is 119. A y of
  // 10 is the middle of the 20-pixel header row.
  const QPoint divider(2 * 60 - 1, 10);  // the right edge of column 1 in the header row
  // The new width is where the button comes up, less the column's left edge (60).
  auto drag = [&](int toX) {
    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, divider);
    QTest::mouseMove(m_grid->viewport(), QPoint(toX, divider.y()));
    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(toX, divider.y()));
  };
  QTest::mouseMove(m_grid->viewport(), divider);
  // Released at x 140, column 1 becomes 140 - 60 = 80 wide, and its neighbour keeps its own width.
  drag(140);
  EXPECT_EQ(m_grid->GetColumnWidth(1), 80);
  EXPECT_EQ(m_grid->GetColumnWidth(2), 60);

  MakeGrid(10, 5);
  // The selection takes in every data row of columns 1 to 3, so dragging the divider of one of
  // them gives all three the new width of 100 - 60 = 40. Column 4 is not selected and stays at 60.
  m_grid->SetSelectedRange(1, 1, 9, 3);
  QTest::mouseMove(m_grid->viewport(), divider);
  drag(100);
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(m_grid->GetColumnWidth(col), 40) << col;
  EXPECT_EQ(m_grid->GetColumnWidth(4), 60);

  MakeGrid(10, 5);
  QTest::mouseMove(m_grid->viewport(), divider);
  // Taken literally, the release at x 119 would give 119 - 60 = 59. A press and release on the
  // same spot must therefore not count as a resize, or a mere click on a divider would shave off a
  // pixel.
  drag(divider.x());
  EXPECT_EQ(m_grid->GetColumnWidth(1), 60) << "released where it went down: no change";
}

// The window system reports no move when the pointer stays where the first click of a
// double click let go: the double click on a divider sizes its column or row all the same.
TEST_F(GridInput, ADoubleClickOnADividerSizesWithoutAMoveBetweenTheClicks) {
  struct Case {
    const char* what;
    QPoint at;
    bool column;
  } cases[] = {
      {"the right edge of column 1", QPoint(2 * 60 - 1, 10), true},
      {"the bottom edge of row 2", QPoint(20, 3 * 20 - 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh grid for each case brings the sizes back to 60 and 20, so a growth seen below comes
    // from this case's double click.
    MakeGrid(10, 5);
    m_grid->SetItemText(0, 1, "a much longer heading");
    m_grid->SetItemText(2, 0, "two\nlines");
    // Two lines of text with word breaking need more than one line's height, which gives the
    // double click a reason to make row 2 taller.
    m_grid->SetItemFormat(2, 0, DT_WORDBREAK);
    QWidget* viewport = m_grid->viewport();
    ulong time = 1000;
    // Events are built by hand so that the test alone decides where a move occurs. Here buttons is
    // the state after the event, hence none on a release, and a move names no button as its cause.
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
      QMouseEvent event(type, QPointF(c.at), QPointF(viewport->mapToGlobal(c.at)),
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
      // Each event is 20 ms after the last, from 1020 on, so the two clicks follow each other
      // closely.
      event.setTimestamp(time += 20);
      QApplication::sendEvent(viewport, &event);
    };
    // The only move comes before the first press. From there to the last release the pointer stays
    // put, so the grid cannot count on another move to tell it that a divider lies under the
    // pointer.
    send(QEvent::MouseMove, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (c.column) {
      EXPECT_GT(m_grid->GetColumnWidth(1), 100);
    } else {
      EXPECT_GT(m_grid->GetRowHeight(2), 20);
    }
    EXPECT_EQ(OpenEditBox(m_grid), nullptr) << "no edit starts";
  }
}

TEST_F(GridInput, PagingHomeAndEnd) {
  // 200 rows of 20 pixels and 30 columns of 60 are far larger than the 300 by 200 view, so the
  // grid has to scroll both ways.
  MakeGrid(200, 30, 1, 1, QSize(300, 200));
  m_grid->SetFocusCell(CCellID(5, 3));
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(199, 29));
  EXPECT_TRUE(m_grid->IsCellVisible(199, 29));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(1, 1));
  EXPECT_EQ(m_grid->GetScrollPos32(SB_VERT), 0);
  Key(Qt::Key_PageDown);
  const int top = m_grid->GetTopLeftCell().row;
  EXPECT_GT(top, 1);
  // The view started with row 1 on top, so it moved by top - 1 rows. If row 9 were now on top, the
  // focus would go from row 1 to 1 + 8 = 9.
  EXPECT_EQ(m_grid->GetFocusCell().row, 1 + top - 1) << "the focus moves as far as the view";
}

TEST_F(GridInput, TheWheelScrollsThreeRowsANotch) {
  MakeGrid(200, 4, 1, 1, QSize(300, 200));
  // Set explicitly, so that the result does not depend on a default.
  m_grid->SetWheelScrollLines(3);
  // One notch is 120, and a negative value scrolls down: the top row goes from 1 to 1 + 3 = 4.
  m_grid->OnMouseWheel(-120);
  ProcessEvents();
  EXPECT_EQ(m_grid->GetTopLeftCell().row, 4);
  // Hides the row just below the top one. The first line down then goes from row 4 to row 6, the
  // second to row 7.
  m_grid->SetRowHeight(5, 0);
  m_grid->OnVScroll(SB_LINEDOWN);
  m_grid->OnVScroll(SB_LINEDOWN);
  EXPECT_EQ(m_grid->GetTopLeftCell().row, 7)
      << "two rows scrolled away: 4 and 6; the hidden 5 is passed over";
}

TEST_F(GridInput, TheAutoScrollTimerExtendsTheSelectionPastTheEdge) {
  MakeGrid(200, 4, 1, 1, QSize(300, 200));
  const QPoint start = CellCentre(3, 1);
  QTest::mousePress(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, start);
  // The pointer is held 30 pixels below the viewport with the button down, the state in which the
  // timer is to scroll.
  const QPoint below(start.x(), m_grid->viewport()->height() + 30);
  QTest::mouseMove(m_grid->viewport(), below);
  const CCellID before = m_grid->GetFocusCell();
  m_grid->OnTimer(CGridCtrl::kAutoScrollTimerId + 1);
  EXPECT_EQ(m_grid->GetFocusCell(), before) << "another timer does nothing";
  // Read before the tick, since the tick may scroll the view and change which row is the last
  // visible.
  const int lastVisible = m_grid->GetVisibleCellRange().GetMaxRow();
  m_grid->OnTimer(CGridCtrl::kAutoScrollTimerId);
  // Focus and selection advance differently: the focus goes from row 3 to row 4, while the
  // selection already reaches the bottom edge under the pointer.
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(4, 1)) << "each tick moves the focus a row down";
  EXPECT_EQ(m_grid->GetSelectedCellRange(), CCellRange(3, 1, lastVisible, 1)) << "to the bottom edge";
  // Twenty more ticks at one row each take the focus from row 4 to row 24.
  for (int i = 0; i < 20; ++i) m_grid->OnTimer(CGridCtrl::kAutoScrollTimerId);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(24, 1));
  EXPECT_GT(m_grid->GetTopLeftCell().row, 10) << "the grid scrolled down with it";
  EXPECT_EQ(m_grid->GetSelectedCellRange().GetMinRow(), 3);
  // Not an exact value: the selection runs to the bottom edge, which can lie below the focus row.
  // Its upper end stays at row 3, where the button went down.
  EXPECT_GE(m_grid->GetSelectedCellRange().GetMaxRow(), 24);
  // Ends the drag, so that no button is left pressed when the test finishes.
  QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, below);
}

TEST_F(GridInput, RightClicksAndDoubleClicks) {
  // Five columns of 60 and ten rows of 20 fill 300 by 200 pixels, so this point is beyond the
  // cells in both directions.
  QTest::mouseClick(m_grid->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(380, 280));
  ASSERT_EQ(m_host->Of(NM_RCLICK).size(), 1u);
  EXPECT_EQ(m_host->Of(NM_RCLICK)[0].row, -1) << "outside the cells";
  QTest::mouseClick(m_grid->viewport(), Qt::RightButton, Qt::NoModifier, CellCentre(0, 3));
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(1, 3)) << "raised to the first data row";

  m_grid->SetItemText(4, 2, "text");
  // The cell is 60 wide, so 15 pixels left of its centre is 15 from its left edge, where the short
  // text stands.
  const QPoint textPoint = CellCentre(4, 2) - QPoint(15, 0);
  Click(4, 2);
  QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, textPoint);
  EXPECT_NE(OpenEditBox(m_grid), nullptr) << "a double click on the text edits";
  EXPECT_EQ(m_host->Of(NM_DBLCLK).size(), 1u);
  // The edit is closed first, so the divider step below starts with no box open.
  m_grid->EndEditing();
  ProcessEvents();

  // A double click on a divider sizes the column to its texts.
  m_grid->SetItemText(0, 1, "a much longer heading");
  const QPoint divider(2 * 60 - 1, 10);
  QTest::mouseMove(m_grid->viewport(), divider);
  QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, divider);
  // The heading is much wider than the original 60 pixels, so a column sized to it must pass 100.
  EXPECT_GT(m_grid->GetColumnWidth(1), 100);
}

}  // namespace
