// The table view's tool bar buttons that open a menu under themselves, through their
// command ids: what each menu holds, where it opens, where its items go, and when the
// buttons are enabled or shown.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/string_table.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/reporter_data.h"

namespace {

using ItemList = std::vector<std::pair<UINT, CString>>;

// What a menu showed while it was open.
struct SeenMenu {
  bool opened = false;
  ItemList items;              // command items, sub-menus' included, in order
  std::vector<UINT> withIcon;  // the command items that show an image
  QPoint pos;                  // the menu's top-left corner on the screen
  QPoint expected;             // where its top-left corner belongs under `corner`
};

// Walks the actions depth first, so a sub-menu's items come out where the sub-menu stands. The
// action that opens a sub-menu is not recorded itself, and an action whose id comes back as 0 is
// skipped. Both lists are appended to, so the caller passes a fresh SeenMenu.
void CollectItems(const QMenu* menu, SeenMenu& seen) {
  for (QAction* action : menu->actions()) {
    if (action->menu() != nullptr) {
      CollectItems(action->menu(), seen);
    } else if (const UINT id = CommandIdOf(action)) {
      seen.items.emplace_back(id, FromQString(action->text()));
      if (!action->icon().isNull()) seen.withIcon.push_back(id);
    }
  }
}

class DropMenusTest : public DocumentWindowTest {
 protected:
  // Field index 1 of Clients gets north, south, north, east for records 0 to 3. The filter test
  // counts on exactly two records holding "north". Neither table gets a report here; the tests add
  // them where they need them.
  void SetUp() override {
    auto clients = MakeTable("Clients", 4);
    clients->m_fields[1]->SetCellText(0, "north");
    clients->m_fields[1]->SetCellText(1, "south");
    clients->m_fields[1]->SetCellText(2, "north");
    clients->m_fields[1]->SetCellText(3, "east");
    OpenWindow("drops.odb", Tables(std::move(clients), MakeTable("Goods", 2)));
  }
  CDataView* View() const { return DocumentWindowTest::View(); }
  COTableDef* Table(const char* name) const { return View()->GetDataDoc()->GetDatabase()->FindTable(name); }

  // Sends `id` and records the menu it opens; `act` then works on the open menu (by
  // default it is closed unchosen).
  // `corner`: the button's bottom-left corner, where the menu opens; a menu that would
  // pass the screen's right edge is moved left to end there, as desktop menus are.
  SeenMenu Open(UINT id, std::function<void(QMenu*)> act = {}, QPoint corner = {}) {
    SeenMenu seen;
    // The timer is queued before the command is sent because an open menu runs its own event loop
    // and SendCommand does not return until it closes; the lambda then runs inside that loop.
    // `seen` is captured by reference, so the timer has to fire before this function returns.
    QTimer::singleShot(0, m_frame, [&seen, act, corner] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // With no popup showing, `opened` keeps its false, which is how the tests recognise a
      // command that opened nothing.
      if (menu == nullptr) return;
      seen.opened = true;
      seen.pos = menu->pos();
      const QRect screen = menu->screen()->availableGeometry();
      // QRect::right() is the last pixel inside the rectangle, hence the + 1. On a screen covering
      // x 0 to 1919, a menu 200 wide can start at 1720 at the latest: a corner at 1800 gives 1720,
      // one at 500 stays 500. The y value is not limited.
      seen.expected = QPoint(std::min(corner.x(), screen.right() + 1 - menu->width()), corner.y());
      CollectItems(menu, seen);
      // A custom `act` has to end the menu itself, by choosing an item or closing it, or
      // SendCommand would stay in the menu's loop.
      if (act)
        act(menu);
      else
        menu->close();
    });
    m_frame->SendCommand(id);
    // When no menu opened, the timer is still pending after SendCommand; it runs here, while
    // `seen` is alive.
    ProcessEvents();
    return seen;
  }

  // What the update handlers along `target`'s route say of `id`: enabled, disabled, or
  // nothing (nullopt).
  static std::optional<bool> UpdateSays(CCmdTarget* target, UINT id) {
    // Stands in for a real menu item or button: instead of changing a widget it notes the last
    // value a handler passed to DoEnable. A handler that never calls Enable leaves `said` empty,
    // which is different from false.
    struct Probe : CCmdUI {
      using CCmdUI::CCmdUI;
      void DoEnable(bool on) override { said = on; }
      std::optional<bool> said;
    } probe(id);
    probe.DoUpdate(target, false);
    return probe.said;
  }

  // Where the menu of `id` should open: the bottom-left corner of its button.
  QPoint UnderButton(UINT id, QToolBar* bar) const {
    // The corner is one pixel below the button's last row, since its rows run from 0 to height -
    // 1, so the menu's top edge touches the button. A command without a button in `bar` fails the
    // test and gives the null point.
    QAction* action = FindCommandAction(bar, id);
    QWidget* button = action != nullptr ? bar->widgetForAction(action) : nullptr;
    if (button == nullptr) {
      ADD_FAILURE() << "no button " << id;
      return {};
    }
    return button->mapToGlobal(QPoint(0, button->height()));
  }

  static void AddReports(COTableDef* table, int count) {
    for (int i = 0; i < count; ++i) {
      auto report = std::make_unique<CReporterData>();
      // The first report keeps the name it was constructed with; the others are numbered by their
      // index. A count of 3 gives one unnamed here, then R1 and R2.
      if (i > 0) report->SetName(FormatString("R%d", i));
      table->AddReport(std::move(report));
    }
  }
};

TEST_F(DropMenusTest, EachButtonOpensItsMenuUnderItself) {
  struct Case {
    UINT command;
    bool editBar;
    ItemList items;
  };
  const auto t = [](const char* text) { return CString::FromUtf8(text); };
  const Case cases[] = {
      {ID_AUTO_FILTER_MENU,
       false,
       {{33494, t("等于")},
        {33495, t("大于")},
        {33496, t("小于")},
        {33497, t("不等于")},
        {33498, t("不大于")},
        {33499, t("不小于")},
        {33616, t("最大值")},
        {33615, t("最小值")}}},
      {ID_CONDITION_FILTER_MENU, false, {{33588, t("条件筛选...")}, {33589, t("已定义条件...")}}},
      {ID_STATISTICS_MENU,
       false,
       {{33176, t("一维统计...")}, {33177, t("二维统计...")}, {33178, t("万能统计...")}}},
      {ID_FILL_MENU,
       false,
       {{33165, t("自动填充(&A)")},
        {33169, t("重复填充(&C)")},
        {33167, t("等差填充(&D)")},
        {33168, t("等比填充(&S)")},
        {33171, t("查看序列(&V)...")}}},
      {ID_TABLE_LOOK_MENU,
       true,
       {{33053, t("设置表头字体...")},
        {33060, t("设置当前列字体...")},
        {33070, t("小")},
        {33071, t("中")},
        {33072, t("大")},
        {33054, t("水平居左")},
        {33055, t("水平居中")},
        {33056, t("水平居右")},
        {33052, t("设置背景颜色...")},
        {33759, t("间隔行背景颜色..")},
        {33760, t("汇总行背景颜色..")},
        {33108, t("分组统计行背景颜色...")},
        {33602, t("水平/垂直网格线")},
        {33603, t("水平网格线")},
        {33604, t("垂直网格线")},
        {33605, t("空网格线")}}},
  };
  // The expected lists are compared as whole vectors, so a missing, extra, renamed or reordered
  // item fails. SCOPED_TRACE puts the command id into the message, as the checks are shared by the
  // five cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The corner must be taken from the bar that holds the button: the table look button is on the
    // edit bar, the other four on the main one.
    QToolBar* bar = c.editBar ? m_frame->m_wndEditBar : m_frame->m_wndToolBar;
    const QPoint corner = UnderButton(c.command, bar);
    const SeenMenu seen = Open(c.command, {}, corner);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.items, c.items);
    EXPECT_EQ(seen.pos, seen.expected);
    if (c.command == ID_TABLE_LOOK_MENU) {
      EXPECT_EQ(seen.withIcon, (std::vector<UINT>{33053, 33060, 33054, 33055, 33056, 33052, 33759, 33760,
                                                  33108, 33602, 33603, 33604, 33605}))
          << "the images of tool bar 264; the font sizes have none";
    } else {
      EXPECT_TRUE(seen.withIcon.empty());
    }
  }
}

TEST_F(DropMenusTest, TheReportButtonListsTenReportsAsTheModulesMenuDoes) {
  COTableDef* clients = Table("Clients");
  // One report more than the menu shows: the items are the first report and R1 to R9, and R10 is
  // left out.
  AddReports(clients, 11);
  const SeenMenu seen = Open(ID_OPEN_REPORT, {}, UnderButton(ID_OPEN_REPORT, m_frame->m_wndToolBar));
  ASSERT_TRUE(seen.opened);
  ASSERT_EQ(seen.items.size(), 10u);
  EXPECT_EQ(seen.items[0], (std::pair<UINT, CString>{33657, CString::FromUtf8("报表0")}));
  // The ids do not run in step with the reports: R3 has 33661 and R4 has 33660. Checking both
  // keeps that pair from being put into numeric order.
  EXPECT_EQ(seen.items[3], (std::pair<UINT, CString>{33661, "R3"}));
  EXPECT_EQ(seen.items[4], (std::pair<UINT, CString>{33660, "R4"}));
  EXPECT_EQ(seen.items[9], (std::pair<UINT, CString>{33666, "R9"}));
  EXPECT_EQ(seen.pos, seen.expected);

  // A table without reports opens no menu at all.
  ASSERT_TRUE(View()->ShowTable(View()->GetDataDoc()->GetDatabase(), "Goods"));
  EXPECT_FALSE(Open(ID_OPEN_REPORT).opened);
}

TEST_F(DropMenusTest, AChosenItemReachesTheGrid) {
  COTableDefCtrl* grid = View()->GetGrid();
  ASSERT_EQ(View()->GetTableName(), "Clients");
  // Field index 1 shows in grid column 2. The filter compares with the focused cell, so the focus
  // has to be on a "north" before the menu opens.
  grid->SetFocusCell(CCellID(grid->FindRowOfRecord(0, 1), 2));  // "north"
  const int rowsBefore = grid->GetRowCount();
  const SeenMenu seen = Open(ID_AUTO_FILTER_MENU, [](QMenu* menu) {
    QAction* equal = FindCommandAction(menu, 33494);
    ASSERT_NE(equal, nullptr);
    EXPECT_TRUE(equal->isEnabled()) << "the menu's update pass asks the grid";
    // Chosen by keyboard, as a user would: Return triggers the active action and closes the menu,
    // which lets the waiting command go on.
    menu->setActiveAction(equal);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  ASSERT_TRUE(seen.opened);
  // Compared with the count before, so heading or other extra rows do not matter: of the four
  // records "south" and "east" go, which makes 2 fewer.
  EXPECT_EQ(grid->GetRowCount(), rowsBefore - 2) << "only the two \"north\" rows are left";
  for (int row = 1; row < grid->GetRowCount(); ++row) EXPECT_EQ(grid->GetItemText(row, 2), "north");
}

TEST_F(DropMenusTest, TheButtonsFollowTheShownTable) {
  const UINT others[] = {ID_AUTO_FILTER_MENU, ID_CONDITION_FILTER_MENU, ID_STATISTICS_MENU, ID_FILL_MENU,
                         ID_TABLE_LOOK_MENU};
  AddReports(Table("Goods"), 1);
  CODatabase* db = View()->GetDataDoc()->GetDatabase();
  // Comparing an optional with false also fails when it is empty, so this demands that a handler
  // really disabled the command.
  EXPECT_EQ(UpdateSays(m_frame, ID_OPEN_REPORT), false) << "Clients has no report";
  for (UINT id : others) EXPECT_EQ(UpdateSays(m_frame, id), true) << id;

  ASSERT_TRUE(View()->ShowTable(db, "Goods"));
  EXPECT_EQ(UpdateSays(m_frame, ID_OPEN_REPORT), true);

  // With no table shown, the report command's route makes no enable call at all, while the other
  // five are explicitly disabled.
  ASSERT_TRUE(View()->ShowTable(db, CDataView::kNoTable));
  EXPECT_EQ(UpdateSays(m_frame, ID_OPEN_REPORT), std::nullopt) << "left as it was";
  for (UINT id : others) EXPECT_EQ(UpdateSays(m_frame, id), false) << id;
  EXPECT_FALSE(Open(ID_AUTO_FILTER_MENU).opened) << "a disabled command does nothing";
}

TEST_F(DropMenusTest, ABusinessWindowHidesTheTableButtonsOfTheMainBar) {
  const UINT hidden[] = {32791, ID_OPEN_REPORT, ID_VIEW_FINDBAR};
  auto visible = [this](UINT id) {
    QAction* action = FindCommandAction(m_frame->m_wndToolBar, id);
    return action != nullptr && action->isVisible();
  };
  // The buttons are shown and hidden by the idle updates, so they are run by hand before each look
  // at the bar; without them the bar would keep its earlier state.
  RunIdleUpdates();
  for (UINT id : hidden) EXPECT_TRUE(visible(id)) << id;

  CDataDoc* doc = View()->GetDataDoc();
  auto window = std::make_unique<CWndDesignData>();
  window->SetName("Start");
  doc->GetDatabase()->AddNavigationWindow(std::move(window));
  ASSERT_TRUE(doc->OpenInputWindow("Start", CString(), TRUE, 1));
  ProcessEvents();
  ASSERT_NE(m_frame->GetActiveInputView(), nullptr);
  RunIdleUpdates();
  for (UINT id : hidden) EXPECT_FALSE(visible(id)) << id;
  EXPECT_TRUE(visible(ID_AUTO_FILTER_MENU)) << "the others stay";

  // Going back to the table has to bring the buttons back, so the hiding is shown to follow the
  // active view and not to happen once for good.
  doc->OnNavigateBack();
  ProcessEvents();
  ASSERT_NE(m_frame->GetActiveDataView(), nullptr);
  RunIdleUpdates();
  for (UINT id : hidden) EXPECT_TRUE(visible(id)) << id;
}

TEST_F(DropMenusTest, Screenshot) {
  // The main window with the fill button's menu open, the menu painted where it shows.
  QImage shot;
  const SeenMenu seen = Open(ID_FILL_MENU, [this, &shot](QMenu* menu) {
    // The menu is a window of its own, so grabbing the frame leaves it out; it is grabbed
    // separately and painted at its screen position converted to frame coordinates. The painter is
    // ended before the image is used further.
    shot = m_frame->grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(m_frame->mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    menu->close();
  });
  ASSERT_TRUE(seen.opened);
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("app/drop_menus.png")));
}

}  // namespace
