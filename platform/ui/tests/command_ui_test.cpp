/*
 * Checks how commands travel between user interface elements and a command target: menus, tool
 * bars, status panes and accelerators ask the target's update handlers how to look, and menus,
 * bars and accelerators send it their ids. The fixture's handlers report from m_state and m_runs,
 * so a test changes those, lets an update pass happen and reads the resulting actions or panes. A
 * menu updates when it opens, bars and panes when the event loop goes idle, so the tests of the
 * latter spin the loop between a change and its check.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include "platform/base/string_table.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/status_bar.h"

namespace {

// Lets the event loop run until it has been idle at least once.
void SpinUntilIdle() {
  QEventLoop loop;
  // The loop has nothing to do for most of these 30 ms, which is when idle updates get their turn;
  // processing the pending events once would return without that wait.
  QTimer::singleShot(30, &loop, &QEventLoop::quit);
  loop.exec();
}

// The state a program keeps and its handlers read: what update handlers report.
struct AppState {
  // Read by the update handlers of 102 and 108, so one change greys both the Save item and,
  // through its first item, the sub-menu.
  bool saveEnabled = true;
  bool barShown = false;
  // The chosen radio item as its command id minus 104: 1 for 105, 2 for 106.
  int look = 1;
  CString label = "One";
};

// The ids cover different mixes of handlers: 100 has a command and no update handler, 101 has
// neither until a test maps it, 102 has both, and 108 has an update handler without a command. The
// handlers read the fixture's members when called, so assigning to m_state is enough to change
// what the next update pass reports.
class CommandUiTest : public ::testing::Test {
 protected:
  CommandUiTest() {
    m_target.MapCommand(100, [this] { ++m_runs; });
    m_target.MapCommand(102, [this] { ++m_runs; });
    m_target.MapUpdate(102, [this](CCmdUI* ui) { ui->Enable(m_state.saveEnabled); });
    m_target.MapCommand(103, [this] { m_state.barShown = !m_state.barShown; });
    m_target.MapUpdate(103, [this](CCmdUI* ui) { ui->SetCheck(m_state.barShown); });
    m_target.MapCommand(104, [] {});
    m_target.MapUpdate(104, [this](CCmdUI* ui) { ui->SetText(m_state.label); });
    // Subtracting 104 turns 105 and 106 into looks 1 and 2; the update range below subtracts the
    // same number, so the two must change together.
    m_target.MapCommandRange(105, 106, [this](UINT id) { m_state.look = static_cast<int>(id) - 104; });
    m_target.MapUpdateRange(
        105, 106, [this](CCmdUI* ui) { ui->SetRadio(m_state.look == static_cast<int>(ui->m_nID) - 104); });
    m_target.MapUpdate(108, [this](CCmdUI* ui) { ui->Enable(m_state.saveEnabled); });
  }

  CCmdTarget m_target;
  AppState m_state;
  // Counts the runs of 100 and 102 together; the status pane test also shows it as a pane's text.
  int m_runs = 0;
};

// The order matters: the sub-menu comes last because a test finds it by position, and 108 comes
// first inside it because the first item decides whether the sub-menu is enabled.
MenuData TestMenu() {
  return {
      MenuItemData::Command(100, "Handled"),
      MenuItemData::Command(101, "Nobody handles this"),
      MenuItemData::Command(102, "Save"),
      MenuItemData::Separator(),
      MenuItemData::Command(103, "Bar"),
      MenuItemData::Command(104, "Label"),
      MenuItemData::Command(105, "Look 1"),
      MenuItemData::Command(106, "Look 2"),
      MenuItemData::Command(0xF120, "A system command"),
      MenuItemData::Popup("Sub", {MenuItemData::Command(108, "First"), MenuItemData::Command(100, "Second")}),
  };
}

// Opens and closes a menu the way a user does, which runs its update pass.
void Open(QMenu* menu) {
  // popup() shows the menu and returns without waiting for a choice, unlike exec(), so the caller
  // goes on with the items as the update pass left them.
  menu->popup(QPoint(0, 0));
  menu->hide();
}

// The items driven by m_state are looked at in two opposite states, so none of them can pass by
// merely keeping the look it was built with.
TEST_F(CommandUiTest, OpeningAMenuUpdatesItsItemsThroughTheRoute) {
  std::unique_ptr<QMenu> menu(BuildPopupMenu(TestMenu(), &m_target, nullptr));
  auto item = [&](UINT id) { return FindCommandAction(menu.get(), id); };
  m_state.saveEnabled = false;
  Open(menu.get());
  EXPECT_TRUE(item(100)->isEnabled());
  EXPECT_FALSE(item(101)->isEnabled()) << "no handler anywhere on the route";
  EXPECT_FALSE(item(102)->isEnabled());
  EXPECT_FALSE(item(103)->isChecked());
  EXPECT_EQ(item(104)->text(), "One");
  EXPECT_TRUE(item(105)->isChecked());
  EXPECT_FALSE(item(106)->isChecked());
  EXPECT_TRUE(item(105)->actionGroup() && item(105)->actionGroup()->isExclusive()) << "drawn as a radio item";
  EXPECT_TRUE(item(0xF120)->isEnabled()) << "system commands are never disabled for lack of a handler";
  // A sub-menu has no command id to search for. Its second item, 100, has a handler, so it is the
  // first one, 108, that disables it here.
  QAction* sub = menu->actions().last();
  ASSERT_TRUE(sub->menu());
  EXPECT_FALSE(sub->isEnabled()) << "the sub-menu follows its first item's update handler";

  m_state = AppState{true, true, 2, "Two"};
  Open(menu.get());
  EXPECT_TRUE(item(102)->isEnabled());
  EXPECT_TRUE(item(103)->isChecked());
  EXPECT_EQ(item(104)->text(), "Two");
  EXPECT_FALSE(item(105)->isChecked());
  EXPECT_TRUE(item(106)->isChecked());
  EXPECT_TRUE(sub->isEnabled());
}

TEST_F(CommandUiTest, MenuItemsSendTheirIdsToTheOwner) {
  std::unique_ptr<QMenu> menu(BuildPopupMenu(TestMenu(), &m_target, nullptr));
  // 100 raises m_runs to 1, while 106 goes to the command range and sets look to 106 - 104 = 2
  // without touching the counter.
  FindCommandAction(menu.get(), 100)->trigger();
  FindCommandAction(menu.get(), 106)->trigger();
  EXPECT_EQ(m_runs, 1);
  EXPECT_EQ(m_state.look, 2);
  // The item was drawn enabled, but its command has been disabled since: dropped.
  Open(menu.get());
  // The state changes after the update pass, so the item still looks enabled; for m_runs to stay
  // at 1 the target must be asked again when the command is sent.
  m_state.saveEnabled = false;
  FindCommandAction(menu.get(), 102)->trigger();
  EXPECT_EQ(m_runs, 1);
}

TEST_F(CommandUiTest, AMenuWhoseOwnerIsGoneDoesNothing) {
  std::unique_ptr<QMenu> menu;
  {
    // The block destroys the target while the menu built on it lives on. Both ways from menu to
    // target, a triggered item and the update pass of an opening menu, must then find it gone
    // rather than use a dangling pointer.
    CCmdTarget owner;
    owner.MapCommand(100, [] { FAIL() << "ran after its target was destroyed"; });
    menu.reset(BuildPopupMenu(TestMenu(), &owner, nullptr));
  }
  FindCommandAction(menu.get(), 100)->trigger();
  Open(menu.get());
}

// A command that runs an event loop (a question) while its item's menu is still below it:
// work waiting for the menus runs only after the command, and nested commands, returned.
TEST_F(CommandUiTest, WorkWaitingForTheMenusRunsOnceNoItemsCommandRuns) {
  std::unique_ptr<QMenu> menu(BuildPopupMenu(TestMenu(), &m_target, nullptr));
  std::vector<std::string> log;
  // Waiting work is tied to an object: context lives to the end of the test, while its child is
  // deleted before its work is due.
  auto context = std::make_unique<QObject>();
  QObject* gone = MakeQtChild<QObject>(context.get());
  m_target.MapCommand(101, [&] {
    log.push_back("inner");
    WhenMenusIdle(context.get(), [&] { log.push_back("inner's work"); });
    // The loop goes idle here with both 100 and 101 on the stack, so neither piece of work may run
    // yet.
    SpinUntilIdle();
  });
  m_target.MapCommand(100, [&] {
    EXPECT_TRUE(IsMenuCommandRunning());
    WhenMenusIdle(context.get(), [&] { log.push_back("work"); });
    WhenMenusIdle(gone, [&] { log.push_back("work of a gone object"); });
    delete gone;
    SpinUntilIdle();  // the question's event loop
    // Nests 101 inside 100. The spin after it shows that the end of the inner command does not
    // release the work while the outer one still runs.
    FindCommandAction(menu.get(), 101)->trigger();
    SpinUntilIdle();
    log.push_back("outer returns");
  });
  FindCommandAction(menu.get(), 100)->trigger();
  EXPECT_FALSE(IsMenuCommandRunning());
  // Both commands have returned, but no event loop has run since, so the work is still waiting.
  // Once it runs, it keeps the order in which it was queued, and the deleted object's work is
  // missing.
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer returns"}));
  SpinUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer returns", "work", "inner's work"}));
  // With no command running the work still waits for the event loop.
  WhenMenusIdle(context.get(), [&] { log.push_back("later"); });
  EXPECT_EQ(log.size(), 4u);
  SpinUntilIdle();
  EXPECT_EQ(log.back(), "later");
}

TEST_F(CommandUiTest, ToolBarsUpdateAtIdleWhileVisible) {
  QMainWindow window;
  ToolBarData data{{100, ""}, {101, ""}, {0, ""}, {102, ""}, {103, ""}};
  QToolBar* bar = BuildToolBar(data, &m_target, &window);
  window.addToolBar(bar);
  window.show();
  m_state.saveEnabled = false;
  m_state.barShown = true;
  SpinUntilIdle();
  EXPECT_TRUE(FindCommandAction(bar, 100)->isEnabled());
  EXPECT_FALSE(FindCommandAction(bar, 101)->isEnabled());
  EXPECT_FALSE(FindCommandAction(bar, 102)->isEnabled());
  EXPECT_TRUE(FindCommandAction(bar, 103)->isChecked());

  // A click runs the command; the next idle moment shows its effect.
  FindCommandAction(bar, 103)->trigger();
  // The command has run by the time trigger() returns; the check mark on the bar lags behind until
  // the next idle update.
  EXPECT_FALSE(m_state.barShown);
  SpinUntilIdle();
  EXPECT_FALSE(FindCommandAction(bar, 103)->isChecked());

  bar->hide();
  m_state.saveEnabled = true;
  SpinUntilIdle();
  EXPECT_FALSE(FindCommandAction(bar, 102)->isEnabled()) << "a hidden bar is not updated";
  bar->show();
  SpinUntilIdle();
  EXPECT_TRUE(FindCommandAction(bar, 102)->isEnabled());
}

TEST_F(CommandUiTest, StatusPanesUpdateAtIdle) {
  QMainWindow window;
  auto* bar = MakeQtChild<CStatusBar>(&window);
  window.setStatusBar(bar);
  constexpr UINT kRecordPane = 33193;
  // This order gives the pane indexes used below: 0 for the message, 1 for the record pane, 2 for
  // the caps indicator.
  bar->SetIndicators({ID_SEPARATOR, kRecordPane, ID_INDICATOR_CAPS});
  bar->SetPaneInfo(1, kRecordPane, SBPS_NORMAL, 75);
  bar->SetUpdateTarget(&m_target);
  bool caps = false;
  // Mapped after SetUpdateTarget, which works because the target is asked anew at idle; the
  // captured locals can change between updates.
  m_target.MapUpdate(kRecordPane, [&](CCmdUI* ui) { ui->SetText(FormatString("%d", m_runs)); });
  m_target.MapUpdate(ID_INDICATOR_CAPS, [&](CCmdUI* ui) { ui->Enable(caps); });
  window.show();
  SpinUntilIdle();
  EXPECT_EQ(bar->GetShownText(0), LoadResString(AFX_IDS_IDLEMESSAGE));
  EXPECT_EQ(bar->GetShownText(1), "0");
  // The shown text and the pane's own text differ: a disabled indicator shows nothing but keeps
  // its text for when it is enabled.
  EXPECT_EQ(bar->GetShownText(2), "") << "a disabled indicator shows nothing";
  EXPECT_EQ(bar->GetPaneText(2), LoadResString(ID_INDICATOR_CAPS));
  m_runs = 7;
  caps = true;
  SpinUntilIdle();
  EXPECT_EQ(bar->GetShownText(1), "7");
  EXPECT_EQ(bar->GetShownText(2), LoadResString(ID_INDICATOR_CAPS));
  EXPECT_EQ(bar->CommandToIndex(kRecordPane), 1);
  EXPECT_EQ(bar->CommandToIndex(12345), -1);
}

TEST_F(CommandUiTest, AcceleratorsSendTheirCommandsUnlessDisabled) {
  QMainWindow window;
  window.setCentralWidget(MakeQtChild<QWidget>(&window));
  AcceleratorTable table{{100, "Ctrl+N"}, {102, "Ctrl+S"}, {103, "Enter"}};
  InstallAccelerators(&window, table, &m_target);
  window.show();
  window.activateWindow();
  // Shortcuts are matched in the active window, so key clicks sent before it is active could be
  // lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(m_runs, 1);
  m_state.saveEnabled = false;
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(m_runs, 1);
  m_state.saveEnabled = true;
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(m_runs, 2);
  // "Enter" stands for both Enter keys.
  QTest::keyClick(&window, Qt::Key_Return);
  QTest::keyClick(&window, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(m_state.barShown) << "toggled twice";
  // Had neither key worked, barShown would also be false above; a third press that turns it true
  // rules that out.
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_TRUE(m_state.barShown);
}

}  // namespace
