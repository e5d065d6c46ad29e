// What is typed into the 格中表 window lands in the record and column it was opened on:
// the orders' sub-table column "Lines" between "Code" and "Note", the window opened on
// order A from the table window, the record window and the record bar, the grids
// repainted while it is open (which composes their cells for other columns), a line
// typed and the window closed. Reopened, A's sub-table holds the line, and A's other
// cells hold what they held; in an archive (saved) and a database-backed document.
//
// And the 格中表 windows beside the table follow the record the focus is on, however it
// got there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

#include "app/app_ids.h"
#include "app/cool_bar.h"
#include "app/tests/orders_window.h"
#include "grid/grid_defs.h"
#include "model/cell.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/record_wnd_dlg.h"
#include "tableview/aux_views.h"
#include "tableview/sub_table_dlg.h"

namespace sub_table_typing {
namespace {

using namespace orders_window;

class SubTableTypingTest : public OrdersWindowTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    OrdersWindowTest::SetUp();
    OpenOrders(GetParam(), [](COTableDef& orders) {
      orders.AddField("Note", kFieldText, FALSE);
      const char* notes[] = {"note A", "note B", "note C"};
      for (int r = 0; r < 3; ++r) orders.SetCellText("Note", r, notes[r], 0);
    });
  }
  // When the 格中表 window shows: the grids behind it painted whole, "typed" typed over
  // the first line's Item, and the window closed with 关闭.
  void TypeWhenTheWindowShows() {
    m_typed = false;
    WhenDialogShows(CSubTableDlg::IDD, [this](QDialog* dialog) {
      auto paintBehind = [dialog] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (top->isVisible() && top != dialog) top->grab();
        }
      };
      paintBehind();
      CGridCtrl* grid = static_cast<CSubTableDlg*>(dialog)->GetGrid();
      grid->setFocus();
      grid->SetFocusCell(CCellID(grid->GetFixedRowCount(), grid->GetFixedColumnCount()));
      QTest::keyClick(grid, Qt::Key_F2);
      auto* box = grid->viewport()->findChild<QPlainTextEdit*>();
      ASSERT_TRUE(box != nullptr && box->isVisible());
      box->selectAll();
      QTest::keyClicks(box, QStringLiteral("typed"));
      QTest::keyClick(box, Qt::Key_Tab);
      ProcessEvents();
      paintBehind();
      m_typed = true;
      dialog->accept();
    });
  }
  // Saved (an archive), closed and opened again.
  void Reopen() {
    if (GetParam() == Kind::archive) ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));
    const CString path = Doc()->GetPathName();
    m_app->CloseAllDocuments();
    ProcessEvents();
    QueueLoginAs("Admin", "", path);
    ASSERT_NE(Open(path), nullptr);
    ASSERT_NE(Orders(), nullptr);
  }

  bool m_typed = false;
};

TEST_P(SubTableTypingTest, ALineTypedInTheWindowIsKeptInItsRecordByEveryRoadThatOpensIt) {
  const struct {
    const char* name;
    std::function<void()> open;
  } roads[] = {
      {"a double click in the table window",
       [this] {
         QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(CellOf(0, "Lines")));
         ProcessEvents();
       }},
      {"a double click in the record window",
       [this] {
         Grid()->SetFocusCell(CellOf(0, "Code"));
         WhenDialogShows(CRecordWndDlg::IDD, [this](QDialog* dialog) {
           DoubleClickRecordField(static_cast<CRecordWndDlg*>(dialog)->RecordGrid(), "Lines");
           dialog->reject();
         });
         ASSERT_TRUE(Frame()->SendCommand(ID_SHOW_RECORD_WINDOW));
         ProcessEvents();
       }},
      {"a double click in the record bar",
       [this] {
         Frame()->ShowBar(Frame()->m_wndRecordBar);
         const CCellID cell = CellOf(0, "Code");
         ClickCell(Grid(), cell.row, cell.col);
         DoubleClickRecordField(Frame()->GetRecordGrid(), "Lines");
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    // A's one line as the fixture made it.
    CString before;
    Orders()->GetSubTable("Lines", 0, 0)->GetCellText("Item", 0, &before, 0);
    ASSERT_EQ(before, "A-0");
    TypeWhenTheWindowShows();
    road.open();
    ASSERT_TRUE(m_typed) << "the window did not open";
    Reopen();
    COTableDef* lines = Orders()->GetSubTable("Lines", 0, 0);
    ASSERT_NE(lines, nullptr);
    ASSERT_GE(lines->GetRowCount(FALSE), 1);
    CString item;
    lines->GetCellText("Item", 0, &item, 0);
    EXPECT_EQ(item, "typed");
    for (int r = 0; r < 3; ++r) {
      CString code, note;
      Orders()->GetCellText("Code", r, &code, 0);
      Orders()->GetCellText("Note", r, &note, 0);
      EXPECT_EQ(code, FormatString("%c", 'A' + r));
      EXPECT_EQ(note, FormatString("note %c", 'A' + r));
    }
    // The next road starts from A's line as the fixture made it.
    lines->SetCellText("Item", 0, "A-0", 0);
    while (lines->GetRowCount(FALSE) > 1) lines->DeleteRow(1, FALSE);
    Orders()->StoreCell("Lines", 0);
  }
}

// The 格中表 window shows the sub-table of the record the focus is on, however the focus
// came onto it: clicked while the window was hidden and then shown, the rows sorted under
// the focus, the focus moved by the record window.
TEST_P(SubTableTypingTest, TheSubTableWindowShowsTheFocusRecordsRowsAtOnce) {
  auto shown = [this] {
    CSubGridView* view = Frame()->GetGridBarView(0);
    CGridCtrl* grid = view != nullptr ? view->GetGrid() : nullptr;
    QStringList texts;
    for (int r = grid != nullptr ? grid->GetFixedRowCount() : 0; grid != nullptr && r < grid->GetRowCount();
         ++r)
      texts << ToQString(grid->GetItemText(r, grid->GetFixedColumnCount()));
    return texts;
  };
  auto focusRecord = [this] { return Grid()->GetRowRecordIndex(Grid()->GetFocusCell().row); };
  const QStringList linesOf[] = {{"A-0"}, {"B-0", "B-1"}, {}};
  // The lines of the order in the focus row, by its code (sorting moves the rows).
  auto focusLines = [&] {
    CString code;
    Orders()->GetCellText("Code", focusRecord(), &code, 0);
    return code.GetLength() == 1 ? linesOf[code[0] - 'A'] : QStringList{"?"};
  };
  // Shown on A, the focus record.
  ASSERT_EQ(focusRecord(), 0);
  Frame()->ShowBar(Frame()->m_wndGridBar[0]);
  ProcessEvents();
  RunIdleUpdates();  // as the event loop does when it waits
  ASSERT_EQ(shown(), linesOf[0]);

  // Hidden, B clicked, shown again.
  ASSERT_TRUE(Frame()->SendCommand(ID_VIEW_GRIDBAR));
  ProcessEvents();
  ASSERT_TRUE(Frame()->m_wndGridBar[0]->isHidden());
  ClickCell(Grid(), CellOf(1, "Code").row, CellOf(1, "Code").col);
  ASSERT_TRUE(Frame()->SendCommand(ID_VIEW_GRIDBAR));
  ProcessEvents();
  RunIdleUpdates();
  ASSERT_FALSE(Frame()->m_wndGridBar[0]->isHidden());
  EXPECT_EQ(shown(), linesOf[1]) << "shown again on B";

  // Sorted under the focus: the focus row holds another record now.
  ClickCell(Grid(), CellOf(0, "Code").row, CellOf(0, "Code").col);
  ASSERT_EQ(focusRecord(), 0);
  ASSERT_TRUE(Frame()->SendCommand(ID_SORT_DESCENDING));
  ProcessEvents();
  RunIdleUpdates();
  ASSERT_GE(focusRecord(), 0);
  EXPECT_EQ(shown(), focusLines()) << "sorted under the focus";
  EXPECT_TRUE(SaveScreenshot(Frame()->grab(), QStringLiteral("app/grid_bar_follows_sort.png")));

  // Moved by the record window.
  WhenDialogShows(CRecordWndDlg::IDD, [](QDialog* dialog) {
    static_cast<CRecordWndDlg*>(dialog)->OnFirst();
    ProcessEvents();
    dialog->reject();
  });
  ASSERT_TRUE(Frame()->SendCommand(ID_SHOW_RECORD_WINDOW));
  ProcessEvents();
  RunIdleUpdates();
  ASSERT_GE(focusRecord(), 0);
  EXPECT_EQ(shown(), focusLines()) << "moved by the record window";
}

INSTANTIATE_TEST_SUITE_P(Documents, SubTableTypingTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const auto& info) {
                           return info.param == Kind::archive ? "Archive" : "Database";
                         });

}  // namespace
}  // namespace sub_table_typing
