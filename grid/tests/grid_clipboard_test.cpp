// Copy, cut, paste, clearing, Ctrl+D and drag and drop.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "grid/grid_cell.h"
#include "grid/tests/grid_test_support.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

using GridClipboard = GridTest;

// The caller keeps ownership and hands out only the raw pointer, so the result has to outlive the
// paste or drop call that uses it.
std::unique_ptr<QMimeData> Text(const char* text) {
  auto data = std::make_unique<QMimeData>();
  data->setText(QString::fromUtf8(text));
  return data;
}

// The state an update handler gives a command.
class CStateUi : public CCmdUI {
 public:
  explicit CStateUi(UINT id) : CCmdUI(id) {}
  // Starts false, so a command whose update handler never enables it reads as disabled.
  bool m_enabled = false;

 protected:
  void DoEnable(bool on) override { m_enabled = on; }
};

// Runs a real update pass over the target's handlers and returns what DoEnable recorded, so the
// answer comes from the target and not from any menu.
bool Enabled(CCmdTarget* target, UINT id) {
  CStateUi ui(id);
  ui.DoUpdate(target, true);
  return ui.m_enabled;
}

TEST_F(GridClipboard, CopiedTextLeavesOutHiddenColumnsAndUnselectedCells) {
  const char* texts[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
  // Row r and column c land at (r + 2, c + 1): a, b, c fill row 2 and d, e, f row 3, just the
  // range selected below.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) m_grid->SetItemText(r + 2, c + 1, texts[r][c]);
  m_grid->SetSelectedRange(2, 1, 3, 3);
  EXPECT_EQ(m_grid->GetSelectionText(), CString("a\tb\tc\nd\te\tf"));
  // Width 0 is what hides a column. The selection still spans column 2, yet both its text and its
  // tab must go: "a\tb\tc" becomes "a\tc".
  m_grid->SetColumnWidth(2, 0);
  EXPECT_EQ(m_grid->GetSelectionText(), CString("a\tc\nd\tf")) << "a hidden column gives no field";
  // Column 2 has to be visible again, or the missing field of a hidden column would mask the empty
  // field of a deselected cell.
  m_grid->SetColumnWidth(2, 60);
  m_grid->SetSelectedRange(2, 2, 2, 2, FALSE, FALSE);  // Ctrl-deselected
  EXPECT_EQ(m_grid->GetSelectionText(), CString("a\t\tc\nd\te\tf")) << "an unselected cell gives an empty field";

  m_grid->SendCommand(ID_EDIT_COPY);
  EXPECT_EQ(QApplication::clipboard()->text(), QString("a\t\tc\nd\te\tf"));
  m_grid->ResetSelectedRange();
  EXPECT_FALSE(Enabled(m_grid, ID_EDIT_COPY)) << "nothing selected, nothing to copy";
  EXPECT_TRUE(Enabled(m_grid, ID_EDIT_SELECT_ALL));
}

// Each case pastes at a target cell and lists the cells it must fill as row, column and text.
TEST_F(GridClipboard, PastedTextSplitsAtTabsCommasAndLines) {
  struct Case {
    const char* text;
    CCellID target;
    std::vector<std::tuple<int, int, const char*>> cells;
  } cases[] = {
      {"1,2\t3", {2, 1}, {{2, 1, "1"}, {2, 2, "2"}, {2, 3, "3"}}},
      {"x\r\ny\r\n", {2, 1}, {{2, 1, "x"}, {3, 1, "y"}}},  // CR LF as LF
      {"a,,b", {2, 1}, {{2, 1, "a"}, {2, 2, ""}, {2, 3, "b"}}},
      {" p ,q,", {2, 3}, {{2, 3, "p"}, {2, 4, "q"}}},  // trimmed; past the last column dropped
      {"1\n2\n3", {8, 1}, {{8, 1, "1"}, {9, 1, "2"}}},  // the third line does not fit
  };
  for (const Case& c : cases) {
    // A new grid for each case keeps text pasted by an earlier one from satisfying a later check.
    MakeGrid(10, 5);
    FillTexts();
    // The mime data is a temporary that dies with this expression, so the paste has to finish with
    // it before returning.
    ASSERT_TRUE(m_grid->PasteTextToGrid(c.target, Text(c.text).get())) << c.text;
    for (const auto& [row, col, expected] : c.cells)
      EXPECT_EQ(m_grid->GetItemText(row, col), CString(expected)) << c.text << " at " << row << "," << col;
  }
  // The grid here is that of the last case, which wrote only (8, 1) and (9, 1). Column 2 of row 9
  // must still hold its filled text.
  EXPECT_EQ(m_grid->GetItemText(9, 2), CString("r9c2")) << "cells beyond the text keep theirs";
}

TEST_F(GridClipboard, PasteGoesToTheSelectionsCornerOrTheOpenEditBox) {
  FillTexts();
  QApplication::clipboard()->setText("P");
  // The focus cell (5, 3) differs from the selection's corner (4, 2) on purpose: "P" in (4, 2) and
  // an unchanged (5, 3) show which of the two a paste uses.
  m_grid->SetFocusCell(CCellID(5, 3));
  m_grid->SetSelectedRange(4, 2, 6, 3);
  EXPECT_TRUE(Enabled(m_grid, ID_EDIT_PASTE));
  m_grid->SendCommand(ID_EDIT_PASTE);
  EXPECT_EQ(m_grid->GetItemText(4, 2), CString("P"));
  EXPECT_EQ(m_grid->GetItemText(5, 3), CString("r5c3"));

  // VK_LBUTTON opens the box with the caret behind the text, so the same paste command now
  // appends: "r5c3" becomes "r5c3P".
  m_grid->OnEditCell(5, 3, CPoint(-1, -1), VK_LBUTTON);
  m_grid->SendCommand(ID_EDIT_PASTE);
  m_grid->EndEditing();
  // Pending events run first, so that the end of the edit is complete when the cell is read.
  ProcessEvents();
  EXPECT_EQ(m_grid->GetItemText(5, 3), CString("r5c3P")) << "into the box at the caret";

  // Row 1 is the first data row, so the row above it is the fixed row 0, whose filled text is
  // "r0c1".
  m_grid->SetSelectedRange(1, 1, 1, 1);
  m_grid->SetFocusCell(CCellID(1, 1));
  m_grid->OnKeyDown('D');  // without Ctrl: nothing
  // The second flag stands for Ctrl. It is cleared again after the key, or later key handling in
  // this test would still see Ctrl held.
  m_grid->SetKeyState(false, true);
  m_grid->OnKeyDown('D');
  m_grid->SetKeyState(false, false);
  EXPECT_EQ(m_grid->GetItemText(1, 1), CString("r0c1")) << "Ctrl+D in the first data row copies the heading";
}

TEST_F(GridClipboard, CutAndDeleteClearTheSelection) {
  FillTexts();
  m_grid->SetSelectedRange(2, 1, 3, 2);
  // One command has two results to check: the clipboard gets the selected texts and the cells lose
  // theirs.
  m_grid->SendCommand(ID_EDIT_CUT);
  EXPECT_EQ(QApplication::clipboard()->text(), QString("r2c1\tr2c2\nr3c1\tr3c2"));
  EXPECT_EQ(m_grid->GetItemText(3, 2), CString(""));
  m_grid->SetSelectedRange(5, 1, 5, 1);
  m_grid->SetFocusCell(CCellID(5, 1));
  Key(Qt::Key_Delete);
  EXPECT_EQ(m_grid->GetItemText(5, 1), CString(""));
  // Set only after the cut and the delete, which need an editable grid. From here the command is
  // disabled, and a direct ClearSelection has to refuse as well.
  m_grid->SetEditable(FALSE);
  m_grid->SetSelectedRange(6, 1, 6, 1);
  EXPECT_FALSE(Enabled(m_grid, ID_EDIT_CUT));
  EXPECT_FALSE(m_grid->ClearSelection());
  EXPECT_EQ(m_grid->GetItemText(6, 1), CString("r6c1"));
}

// A grid whose drag drops at once onto a given cell of a given grid.
class CDroppingGrid : public CGridCtrl {
 public:
  using CGridCtrl::CGridCtrl;
  // Stands in for the interactive drag: it runs enter, over and drop on the target in one call and
  // returns the effect to the grid that began the drag. No target, a refused enter or a failed
  // drop all give DROPEFFECT_NONE. The data is owned here, so it lives until the drop has
  // returned.
  int DoDragDrop(std::unique_ptr<QMimeData> data) override {
    if (!m_target) return DROPEFFECT_NONE;
    CRect rect;
    m_target->GetCellRect(m_dropCell, &rect);
    // Two pixels in from the top left corner, so that the point hits the cell itself and not its
    // edge.
    const CPoint point(rect.left + 2, rect.top + 2);
    // Key flags of 0 mean that Ctrl is not held, which the test below relies on to get a move
    // instead of a copy.
    const int effect = m_target->OnDragEnter(data.get(), 0, point);
    if (effect == DROPEFFECT_NONE) return effect;
    m_target->OnDragOver(data.get(), 0, point);
    return m_target->OnDrop(data.get(), effect, point) ? effect : DROPEFFECT_NONE;
  }
  // Not owned. It may be the dragging grid itself, and while it is null every drag ends without
  // effect.
  CGridCtrl* m_target = nullptr;
  CCellID m_dropCell;
};

TEST_F(GridClipboard, AMoveOntoOverlappingCellsKeepsWhatItPasted) {
  auto* grid = MakeQtChild<CDroppingGrid>(10, 4, 1, 1, m_host.get());
  grid->Create(CRect(0, 0, 300, 250), m_host.get(), 1001);
  grid->EnableDragAndDrop(TRUE);
  for (int r = 0; r < 10; ++r) grid->SetRowHeight(r, 20);
  // Row r gets the letter 'a' + r, so row 2 holds "c", row 3 "d" and row 4 "e".
  for (int r = 1; r < 10; ++r) grid->SetItemText(r, 1, CString(std::string(1, static_cast<char>('a' + r))));
  // Rows 2 and 4 selected, row 3 not (a Ctrl selection); dropped one row lower.
  grid->SetSelectedRange(2, 1, 4, 1);
  // Takes row 3 out of the selected range 2 to 4. The gap is copied as an empty line, which gives
  // three lines: "c", "" and "e".
  grid->SetSelectedRange(3, 1, 3, 1, FALSE, FALSE);
  ASSERT_EQ(grid->GetSelectionText(), CString("c\n\ne"));
  grid->m_target = grid;
  // Dropped at row 3, the three lines go to rows 3, 4 and 5. Row 3 lies within the source's range
  // but was not selected, so clearing the whole range after the move would wipe the pasted "c".
  // Only the selected source cells, rows 2 and 4, may end up empty.
  grid->m_dropCell = CCellID(3, 1);
  grid->OnBeginDrag();
  EXPECT_EQ(grid->GetItemText(3, 1), CString("c")) << "pasted, and inside the source's range: kept";
  EXPECT_EQ(grid->GetItemText(5, 1), CString("e")) << "pasted";
  EXPECT_EQ(grid->GetItemText(2, 1), CString("")) << "a moved source cell is emptied";
  EXPECT_EQ(grid->GetItemText(4, 1), CString("")) << "a moved source cell is emptied";
}

TEST_F(GridClipboard, ADropOnAReadOnlyCellIsRefused) {
  m_grid->EnableDragAndDrop(TRUE);
  // The flag is added to the present state, so the cell's other state bits stay as they are.
  m_grid->SetItemState(3, 2, m_grid->GetItemState(3, 2) | GCS_READONLY);
  auto data = Text("x");
  const QPoint p = CellCentre(3, 2);
  EXPECT_EQ(m_grid->OnDragEnter(data.get(), 0, CPoint(p.x(), p.y())), DROPEFFECT_NONE);
  // The drop is called although the enter was refused, so OnDrop has to check the read-only state
  // by itself.
  EXPECT_FALSE(m_grid->OnDrop(data.get(), DROPEFFECT_MOVE, CPoint(p.x(), p.y())));
  EXPECT_EQ(m_grid->GetItemText(3, 2), CString(""));
  const QPoint q = CellCentre(4, 2);
  EXPECT_EQ(m_grid->OnDragEnter(data.get(), MK_CONTROL, CPoint(q.x(), q.y())), DROPEFFECT_COPY);
  // Entering marks the cell under the pointer. The drop has to take the mark off again, as the
  // last check shows.
  EXPECT_TRUE(m_grid->GetItemState(4, 2) & GCS_DROPHILITED);
  EXPECT_TRUE(m_grid->OnDrop(data.get(), DROPEFFECT_COPY, CPoint(q.x(), q.y())));
  EXPECT_EQ(m_grid->GetItemText(4, 2), CString("x"));
  EXPECT_FALSE(m_grid->GetItemState(4, 2) & GCS_DROPHILITED);
}

}  // namespace
