// The in-place edit box and the editing flow around it.

#include <QTest>
#include <QVBoxLayout>

#include "grid/cell_edit_box.h"
#include "grid/grid_cell.h"
#include "grid/tests/grid_test_support.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_owned.h"

namespace {

// A cell that refuses the text "bad".
class CPickyCell : public CGridCell {
  DECLARE_DYNCREATE(CPickyCell)

 public:
  BOOL ValidateEdit(const CString& text) override { return text != CString("bad"); }
};
IMPLEMENT_DYNCREATE(CPickyCell, CGridCell)

class GridEdit : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    m_grid->MapCommand(ID_FILL_GRID_DATA, [this] { ++m_fills; });
    m_grid->SetItemText(2, 2, "old");
    // Leaves no modified mark from the setup, so a mark found later comes from the edit under
    // test.
    m_grid->SetModified(FALSE);
  }
  // Null while no edit is open, which the tests use to tell whether the grid is editing.
  CCellEditBox* Box() { return m_grid->viewport()->findChild<CCellEditBox*>(); }
  // `ch` says how the edit was opened. After VK_END typed text replaces the old one, after
  // VK_LBUTTON the caret sits behind it. Returns null if the grid refused the edit.
  CCellEditBox* OpenBox(int row, int col, UINT ch = VK_LBUTTON) {
    m_grid->SetFocusCell(CCellID(row, col));
    m_grid->OnEditCell(row, col, CPoint(-1, -1), ch);
    return Box();
  }
  // Types `text` into the open box and ends the edit with `key`.
  void TypeAndEnd(const QString& text, Qt::Key key) {
    CCellEditBox* box = Box();
    // This leaves only the helper. The calling test goes on, so its own checks must still make
    // sense without a box.
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, key);
    // Lets the end of the edit run to completion before the caller looks at the cell or at the
    // counters.
    ProcessEvents();
  }
  // How often the grid was told to refill itself.
  int m_fills = 0;
};

TEST_F(GridEdit, AChangedTextIsValidatedMarkedAndRefilled) {
  OpenBox(2, 2, VK_END);
  TypeAndEnd("new", Qt::Key_Tab);
  EXPECT_EQ(m_grid->GetItemText(2, 2), CString("new"));
  EXPECT_TRUE(m_grid->GetModified(2, 2));
  // One changed edit must have one of each effect: a refill, a message to the main window and a
  // notification to the owner.
  EXPECT_EQ(m_fills, 1) << "the grid refills after a changed edit";
  EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 1) << "the document is told";
  // An ASSERT, because the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(m_host->Of(LVN_ENDLABELEDIT).size(), 1u);
  EXPECT_EQ(m_host->Of(LVN_ENDLABELEDIT)[0].text, CString("new"));
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(2, 3)) << "Tab moves on";
}

TEST_F(GridEdit, EscAndAnUnchangedTextChangeNothing) {
  OpenBox(2, 2, VK_END);
  TypeAndEnd("other", Qt::Key_Escape);
  EXPECT_EQ(m_grid->GetItemText(2, 2), CString("old"));
  EXPECT_EQ(m_fills, 0);
  // Esc drops the typed text before the owner is asked, so it is neither stored nor reported.
  EXPECT_TRUE(m_host->Of(LVN_ENDLABELEDIT).empty());
  EXPECT_FALSE(m_grid->IsCellEditing(2, 2)) << "the cell's edit is over";

  OpenBox(2, 2, VK_END);
  // The box was typed into, but its final text equals the cell's. Only the comparison of the texts
  // decides whether it was an edit.
  TypeAndEnd("old", Qt::Key_Return);
  EXPECT_FALSE(m_grid->GetModified(2, 2)) << "the same text is not an edit";
  EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 0);
}

TEST_F(GridEdit, RefusalsPutTheOldTextBack) {
  // The new cell type has to take over the text "old" from the setup, since that is what the
  // refused edits must bring back.
  m_grid->SetCellType(2, 2, RUNTIME_CLASS(CPickyCell));
  OpenBox(2, 2, VK_END);
  TypeAndEnd("bad", Qt::Key_Return);
  EXPECT_EQ(m_grid->GetItemText(2, 2), CString("old")) << "the cell refused it";
  EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 0) << "only a valid edit modifies the document";
  // The refill follows a refused edit too, because the typed text differed from the old one.
  EXPECT_EQ(m_fills, 1);

  m_host->m_answers[LVN_ENDLABELEDIT] = -1;
  OpenBox(2, 2, VK_END);
  // "fine" passes the cell's own check, so only the owner's -1 can be what stops it.
  TypeAndEnd("fine", Qt::Key_Return);
  EXPECT_EQ(m_grid->GetItemText(2, 2), CString("old")) << "the owner refused it";

  m_host->m_answers[LVN_BEGINLABELEDIT] = -1;
  EXPECT_EQ(OpenBox(2, 2), nullptr) << "an owner refusing -105 prevents every edit";
  // No box is involved here, yet the owner is asked the same question before the text is changed.
  m_grid->SetCellTextAsEdited(2, 2, "pasted");
  EXPECT_EQ(m_grid->GetItemText(2, 2), CString("old")) << "also clearing and pasting";
}

TEST_F(GridEdit, ArrowsEndTheEditOnlyAtTheEdgesOfTheText) {
  CCellEditBox* box = OpenBox(2, 2, VK_LBUTTON);  // caret at the end
  // The caret goes from 3, behind "old", to 2. It had room to move, so the edit goes on.
  QTest::keyClick(box, Qt::Key_Left);
  EXPECT_EQ(Box(), box) << "the caret moved";
  // Home brings the caret to 0, so the next Left has nowhere to go inside the box and passes to
  // the grid.
  QTest::keyClick(box, Qt::Key_Home);
  QTest::keyClick(box, Qt::Key_Left);
  ProcessEvents();
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(2, 1)) << "Left at position 0 moves one cell left";

  box = OpenBox(2, 2, VK_LBUTTON);
  // The caret already stands at the end, so the first Right leaves the box.
  QTest::keyClick(box, Qt::Key_Right);
  ProcessEvents();
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(2, 3)) << "Right at the end moves one cell right";

  box = OpenBox(3, 2, VK_LBUTTON);
  QTest::keyClick(box, Qt::Key_Down);
  ProcessEvents();
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(4, 2)) << "Down ends a single-line edit";

  // The format has to be set before the box opens, because the box takes its multi-line style from
  // it.
  m_grid->SetItemFormat(5, 2, DT_WORDBREAK);  // multi-line
  box = OpenBox(5, 2, VK_LBUTTON);
  ASSERT_TRUE(box->GetStyle() & ES_MULTILINE);
  QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(Box(), box) << "a multi-line box keeps the arrows and takes Enter";
  // The cell was empty, so the single line break is Enter's. The Down before it changed no text
  // and ended nothing.
  EXPECT_EQ(box->toPlainText(), QString("\n"));
  // Enter and the arrows do not close a multi-line box, so the edit is ended by hand.
  box->EndEdit();
  ProcessEvents();
}

TEST_F(GridEdit, TheBoxWidensToItsTextUpToTheGridsEdge) {
  CCellEditBox* box = OpenBox(2, 2, VK_LBUTTON);
  const int start = box->width();
  QTest::keyClicks(box, "a rather long text that does not fit");
  EXPECT_GT(box->width(), start);
  // 200 more characters need far more room than the grid has, so the width must stop just where
  // the box meets the viewport's right edge.
  QTest::keyClicks(box, QString(200, 'x'));
  EXPECT_EQ(box->x() + box->width(), m_grid->viewport()->width()) << "not past the right edge";
  box->EndEdit();
  ProcessEvents();

  m_grid->SetItemFormat(5, 2, DT_WORDBREAK);
  box = OpenBox(5, 2, VK_LBUTTON);
  const int multi = box->width();
  QTest::keyClicks(box, QString(100, 'y'));
  EXPECT_EQ(box->width(), multi) << "a multi-line box never widens";
  box->EndEdit();
  ProcessEvents();
}

TEST_F(GridEdit, AnEditInAMergedBlockCoversTheBlock) {
  ASSERT_TRUE(m_grid->MergeCellsEx(3, 1, 2, 1, 0));
  // Opened on (4, 2), a covered cell of the block that spans rows 3 to 5 and columns 1 to 2 with
  // its master at (3, 1).
  CCellEditBox* box = OpenBox(4, 2, VK_LBUTTON);
  ASSERT_NE(box, nullptr);
  CRect block;
  m_grid->GetMergedCellRect(4, 2, &block);
  // The rectangle's right and bottom are inclusive and Width() is right minus left, so the box is
  // one pixel smaller each way than the block and leaves its closing grid lines uncovered.
  EXPECT_EQ(box->geometry(), QRect(block.left, block.top, block.Width(), block.Height()));
  box->EndEdit();
  ProcessEvents();
}

TEST_F(GridEdit, ReadOnlyCellsAndGridsDoNotEdit) {
  m_grid->SetItemState(2, 2, m_grid->GetItemState(2, 2) | GCS_READONLY);
  EXPECT_EQ(OpenBox(2, 2), nullptr);
  // Cell (3, 3) was not made read-only, so here it is the grid's setting alone that prevents the
  // edit.
  m_grid->SetEditable(FALSE);
  EXPECT_EQ(OpenBox(3, 3), nullptr);
}

TEST_F(GridEdit, TheEditBoxHoldsALineOfItsFontInALowRow) {
  // 8 pixels are less than a line of text needs, so the box must grow beyond its cell, evenly
  // above and below.
  m_grid->SetRowHeight(2, 8);
  CCellEditBox* box = OpenBox(2, 2, VK_END);
  ASSERT_NE(box, nullptr);
  CRect cell;
  m_grid->GetCellRect(2, 2, &cell);
  EXPECT_GE(box->height(), box->fontMetrics().height()) << "the text is not cut off at the bottom";
  // Heights are whole pixels, so the two middles may differ by one from rounding.
  EXPECT_NEAR(box->geometry().center().y(), (cell.top + cell.bottom) / 2, 1) << "about the cell's middle";
  box->EndEdit();
  ProcessEvents();
}

TEST(GridKeys, EscapeInAGridThatIsNotEditingClosesItsDialog) {
  CDialog dialog(0);
  auto* layout = MakeQtChild<QVBoxLayout>(&dialog);
  auto* grid = MakeQtChild<CGridCtrl>(4, 3, 1, 1);
  ASSERT_TRUE(grid->Create(CRect(0, 0, 300, 120), &dialog, 1000));
  layout->addWidget(grid);
  dialog.show();
  grid->setFocus();
  grid->SetFocusCell(CCellID(1, 1));
  // The grid uses Down itself, moving the focus from (1, 1) to (2, 1). Esc has no use in a grid
  // without an open edit and has to reach the dialog.
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_TRUE(dialog.isVisible()) << "other keys stay with the grid";
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 1));
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), IDCANCEL) << "closed as cancelled";
}

}  // namespace
