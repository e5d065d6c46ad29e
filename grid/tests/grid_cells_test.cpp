// The cell classes and the title tip.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "grid/cell_combo_list.h"
#include "grid/cell_edit_box.h"
#include "grid/check_cell.h"
#include "grid/grid_cell.h"
#include "grid/tests/grid_test_support.h"
#include "grid/title_tip.h"
#include "platform/ui/colors.h"
#include "platform/ui/system_metrics.h"

namespace {

using GridCells = GridTest;

TEST_F(GridCells, BaseAndDefaultCellRules) {
  CGridCellBase* cell = m_grid->GetCell(2, 2);
  const CGridDefaultCell* def = m_grid->GetDefaultCell(FALSE, FALSE);
  EXPECT_EQ(cell->GetTextExtent(""), CSize(def->GetWidth(), def->GetHeight())) << "no text: the default size";
  EXPECT_TRUE(def->GetState() & GCS_READONLY) << "a default cell reports read-only";
  CGridDefaultCell standalone;
  // Neither setter may take effect: the state stays at read-only alone, without the selected bit,
  // and the data stays 0.
  standalone.SetState(GCS_SELECTED);
  standalone.SetData(5);
  EXPECT_EQ(standalone.GetState(), GCS_READONLY) << "and ignores state and data";
  EXPECT_EQ(standalone.GetData(), 0);

  m_grid->SetItemData(2, 2, 77);
  m_grid->SetItemText(2, 2, "t");
  cell->Reset();
  EXPECT_EQ(cell->GetData(), 77) << "Reset keeps the data word";
  EXPECT_EQ(cell->GetText(), CString(""));

  // A copy, so turning the font below leaves the grid's own font as it is.
  LOGFONT lf = *m_grid->GetFont();
  cell->SetGrid(m_grid);
  const CSize flat = cell->GetTextExtent("wide text");
  // Escapement counts tenths of a degree, so 900 is 90 degrees.
  lf.lfEscapement = 900;
  cell->SetFont(&lf);
  const CSize turned = cell->GetTextExtent("wide text");
  EXPECT_EQ(turned.cx, flat.cy) << "a quarter-turned font swaps the extent";
  EXPECT_GT(turned.cy, flat.cx);
}

TEST_F(GridCells, CheckCellBoxAndClicks) {
  ASSERT_TRUE(m_grid->SetCellType(3, 2, RUNTIME_CLASS(CCheckCell)));
  auto* check = static_cast<CCheckCell*>(m_grid->GetCell(3, 2));
  EXPECT_TRUE(check->GetCellRect().IsRectEmpty());
  // Checked first so that a click wrongly taken as a hit would show, by clearing the box again.
  check->SetCheck(TRUE);  // never drawn: nothing to repaint
  check->OnClick(CPoint(5, 8));
  EXPECT_TRUE(check->GetCheck()) << "a box never drawn has no size: a click misses it";
  check->SetCheck(FALSE);

  // Drawing gives the cell its rectangle, which was empty until now; the clicks below need it to
  // find the box.
  Render();
  const CRect cellRect = check->GetCellRect();
  ASSERT_FALSE(cellRect.IsRectEmpty());
  const CRect box = check->GetCheckBoxRect(cellRect);
  // OnClick takes a point relative to the cell, while the box rectangle is in grid coordinates, so
  // the cell's corner is subtracted. This point lies 5 pixels right of the box.
  check->OnClick(CPoint(box.right + 5 - cellRect.left, 8));
  EXPECT_FALSE(check->GetCheck()) << "beside the box";
  check->OnClick(CPoint(box.left + 2 - cellRect.left, box.top + 2 - cellRect.top));
  EXPECT_TRUE(check->GetCheck()) << "in the box";
  const QImage image = Render();
  // Counts text-coloured pixels inside the box, leaving out a one-pixel edge so that the frame is
  // not taken for the tick.
  int ink = 0;
  for (int y = box.top + 1; y < box.bottom - 1; ++y)
    for (int x = box.left + 1; x < box.right - 1; ++x) ink += PixelAt(image, x, y) == GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_GT(ink, 3) << "the drawn box shows the tick where the click was taken";
}

TEST_F(GridCells, ComboCellButtonAndList) {
  ASSERT_TRUE(m_grid->SetCellType(3, 2, RUNTIME_CLASS(CComboCell)));
  auto* combo = static_cast<CComboCell*>(m_grid->GetCell(3, 2));
  combo->SetOptions({"one", "two"});
  m_grid->SetItemText(3, 2, "zero");
  // The button is as wide as a vertical scroll bar and sits at the cell's right edge, so half that
  // width from the right is its middle.
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  CRect rect;
  m_grid->GetCellRect(3, 2, &rect);
  QImage image = Render();
  EXPECT_EQ(PixelAt(image, rect.right - w / 2, rect.top + 5), GetSysColor(COLOR_WINDOW))
      << "unselected: the button area is kept free but no button is drawn";
  m_grid->SetSelectedRange(3, 2, 3, 2);
  image = Render();
  // Without a button this pixel would have the selection's highlight colour, so any other colour
  // shows that something was drawn over it.
  EXPECT_NE(PixelAt(image, rect.right - w / 2, rect.top + 5), GetSysColor(COLOR_HIGHLIGHT)) << "selected: the button";

  m_grid->SetFocusCell(CCellID(3, 2));
  m_grid->OnEditCell(3, 2, CPoint(-1, -1), VK_LBUTTON);
  auto* list = m_grid->viewport()->findChild<CCellComboList*>();
  ASSERT_NE(list, nullptr);
  // The two options plus the cell's own text "zero", which is put in front and moves "two" from
  // index 1 to index 2.
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(0), QString("zero")) << "a text not among the options comes first";
  EXPECT_EQ(list->currentIndex(), 0);
  list->setCurrentIndex(2);
  QTest::keyClick(list, Qt::Key_Return);
  ProcessEvents();
  EXPECT_EQ(m_grid->GetItemText(3, 2), CString("two"));
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(3, 2)) << "Enter from the list does not move the focus";
}

// A dialog's drop-down cell opens its list with the mouse: a click on the focused cell's
// button shows the options at once, and the list stays open to take one of them. The
// options keep their order: an empty cell's list opens on the empty choice where the
// options put it (last), with no blank entry added before them.
TEST_F(GridCells, AComboCellsButtonOpensItsListWithTheMouse) {
  // The drop-down list style has no text field and the drop-down style has one; both must open and
  // close the same way.
  for (const DWORD style : {static_cast<DWORD>(CBS_DROPDOWNLIST), static_cast<DWORD>(CBS_DROPDOWN)}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(m_grid->SetCellType(3, 2, RUNTIME_CLASS(CComboCell)));
    auto* combo = static_cast<CComboCell*>(m_grid->GetCell(3, 2));
    combo->SetOptions({"one", "two", ""});
    combo->m_dwStyle = style;
    m_grid->SetItemText(3, 2, "");
    // The first click only gives the cell the focus. The list is opened by the next click, on the
    // button of the cell that is already focused.
    Click(3, 2);
    ASSERT_EQ(m_grid->GetFocusCell(), CCellID(3, 2));
    CRect rect;
    m_grid->GetCellRect(3, 2, &rect);
    const QPoint button(rect.right - GetSystemMetrics(SM_CXVSCROLL) / 2, rect.top + rect.Height() / 2);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    ProcessEvents();
    auto* list = m_grid->viewport()->findChild<CCellComboList*>();
    ASSERT_NE(list, nullptr) << "the click opens the cell";
    // Ending the edit may delete the list or just hide it. This guarded pointer turns null on
    // deletion, so the last check can accept either outcome without touching a dead widget.
    const QPointer<CCellComboList> edit(list);
    ASSERT_TRUE(list->view()->isVisible()) << "with its list shown";
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QString("one")) << "the options in their order";
    EXPECT_EQ(list->itemText(1), QString("two"));
    EXPECT_EQ(list->itemText(2), QString());
    EXPECT_EQ(list->currentIndex(), 2) << "the empty cell's own choice";
    // The open list takes the option chosen in it, and the cell takes it when the edit ends.
    list->view()->setCurrentIndex(list->view()->model()->index(1, 0));
    // The first Return goes to the open popup: it takes the option and closes the popup, while the
    // edit goes on.
    QTest::keyClick(list->view(), Qt::Key_Return);
    ProcessEvents();
    EXPECT_FALSE(list->view()->isVisible());
    EXPECT_EQ(list->currentText(), QString("two"));
    // The second Return ends the edit. An editable list has its keys typed into its line edit, so
    // the key is sent there; otherwise the list itself gets it.
    QTest::keyClick(list->isEditable() ? static_cast<QWidget*>(list->lineEdit()) : list, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(m_grid->GetItemText(3, 2), CString("two")) << "the option chosen";
    EXPECT_TRUE(edit.isNull() || edit->isHidden()) << "the edit has ended";
  }
}

TEST_F(GridCells, TitleTipsShowOnlyForCutTexts) {
  m_grid->SetItemText(2, 1, "short");
  m_grid->SetItemText(2, 2, "a text far too long for its cell");
  QTest::mouseMove(m_grid->viewport(), CellCentre(2, 1));
  EXPECT_TRUE(m_grid->GetTitleTip() == nullptr || !m_grid->GetTitleTip()->isVisible()) << "it fits";
  QTest::mouseMove(m_grid->viewport(), CellCentre(2, 2));
  CGridTitleTip* tip = m_grid->GetTitleTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->isVisible());
  // The tip pads the cell's text with one space on each side.
  EXPECT_EQ(tip->GetText(), CString(" a text far too long for its cell "));
  m_grid->SetFocusCell(CCellID(2, 2));
  Key(Qt::Key_Down);
  EXPECT_FALSE(tip->isVisible()) << "a key hides the tip";
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(3, 2)) << "and reaches the grid";

  CRect rect;
  m_grid->GetCellRect(2, 1, &rect);
  // "short" fits this cell, as the first hover showed, so it is the last argument that makes the
  // tip appear.
  EXPECT_TRUE(tip->Show(rect, "short", 0, nullptr, nullptr, CLR_DEFAULT, CLR_DEFAULT, TRUE)) << "force shows anyway";
  tip->Hide();

  m_grid->SetItemFormat(4, 2, DT_WORDBREAK);
  m_grid->SetItemText(4, 2, "a multi-line text far too long for its cell");
  QTest::mouseMove(m_grid->viewport(), CellCentre(4, 2));
  EXPECT_FALSE(tip->isVisible()) << "a multi-line cell gets no tip";
  ProcessEvents();
  // Looks through the messages the host has received, after pending events have run: hovering rows
  // 2 and 4 must not have sent a header tip message.
  bool headerTip = false;
  for (const auto& [message, w, l] : m_host->m_messages) headerTip |= message == WM_GRID_HEADERTIP;
  EXPECT_FALSE(headerTip) << "the header tip is for row 0 only";
}

// Where the window system gives the tip the clicks over it (it lies on top of the cell), the
// tip passes them on: a click focuses the cell beneath, a double click edits it.
TEST_F(GridCells, ClicksOnATitleTipReachTheCellBeneath) {
  m_grid->SetItemText(2, 2, "a text far too long for its cell");
  m_grid->SetItemText(4, 2, "another text far too long for its cell");
  auto showTip = [&](int row) {
    // Going through column 1 first makes the pointer enter the long text's cell from outside,
    // wherever it was left before.
    QTest::mouseMove(m_grid->viewport(), CellCentre(row, 1));
    QTest::mouseMove(m_grid->viewport(), CellCentre(row, 2));
    CGridTitleTip* tip = m_grid->GetTitleTip();
    EXPECT_TRUE(tip != nullptr && tip->isVisible());
    return tip;
  };
  // A point of the tip over the cell's text.
  const QPoint onTip(10, 5);

  CGridTitleTip* tip = showTip(2);
  ASSERT_NE(tip, nullptr);
  QTest::mouseClick(tip, Qt::LeftButton, Qt::NoModifier, onTip);
  ProcessEvents();
  EXPECT_FALSE(tip->isVisible()) << "a press hides the tip";
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(2, 2)) << "the click reached the cell";
  EXPECT_EQ(m_host->Of(NM_CLICK).size(), 1u);

  // A double click: the window system gives the tip the first click (and hides it from
  // the pointer then) or both. The tip, hidden by its press, may never get the first
  // click's release: the window system gives it to no window, and the double click
  // comes to the grid without a second press.
  struct Case {
    const char* what;
    int row;
    // Whether the second click is sent to the tip, although its first press has hidden it, or to
    // the grid's viewport.
    bool secondOnTip;
    bool releaseLost;
  } cases[] = {{"the first click on the tip", 4, false, false},
               {"both clicks on the tip", 6, true, false},
               {"the first click's release lost with the tip", 8, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before leaves its cell in editing, and its notifications with the host. Both are
    // cleared so that the count and the editor checked below belong to this case.
    m_grid->EndEditing();
    m_host->Clear();
    m_grid->SetItemText(c.row, 2, "a text far too long for its cell, once more");
    // The returned pointer is not needed: the grid shows the same tip object again, so the one
    // obtained for row 2 stays valid throughout the loop.
    showTip(c.row);
    // Taken while the tip is still shown, since the first press hides it. Both widgets then map
    // this one screen point to their own coordinates.
    const QPoint global = tip->mapToGlobal(onTip);
    // Start times are 200000 ms apart from case to case (400000, 600000, 800000) and events within
    // a case 20 ms apart, so clicks of different cases cannot be taken for one double click.
    ulong time = 100000 * static_cast<ulong>(c.row);
    auto send = [&](QWidget* to, QEvent::Type type, Qt::MouseButtons buttons) {
      QMouseEvent event(type, QPointF(to->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, buttons,
                        Qt::NoModifier);
      event.setTimestamp(time += 20);
      QApplication::sendEvent(to, &event);
    };
    send(tip, QEvent::MouseButtonPress, Qt::LeftButton);
    if (!c.releaseLost) send(tip, QEvent::MouseButtonRelease, Qt::NoButton);
    QWidget* second = c.secondOnTip ? static_cast<QWidget*>(tip) : m_grid->viewport();
    // With the release lost, the viewport gets neither a release nor a second press. The whole
    // sequence is then a press on the tip, followed by a double click and a release on the
    // viewport.
    if (!c.releaseLost) send(second, QEvent::MouseButtonPress, Qt::LeftButton);
    send(second, QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(second, QEvent::MouseButtonRelease, Qt::NoButton);
    ProcessEvents();
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(c.row, 2));
    // Exactly one: a tip that passed the double click on twice, or the grid counting the repeated
    // press as well, would give more.
    EXPECT_EQ(m_host->Of(NM_DBLCLK).size(), 1u) << "the double click reached the cell once";
    EXPECT_NE(m_grid->viewport()->findChild<CCellEditBox*>(), nullptr) << "and started editing";
  }
}

}  // namespace
