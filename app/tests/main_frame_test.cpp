// The main frame: command routing through the program's windows, update handlers of
// menus, the status panes, the bars and their settings, and the screenshot.

#include "app/main_frame.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/doc_template.h"
#include "app/group_view.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/collect_row.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tests/screenshot.h"

namespace {

// Drives the program's main window from outside: commands go in through SendCommand, settings
// through the profile, and results are read back from menu actions, status panes, bar sizes and
// grabbed pictures. The fixture writes a document with the tables Goods and Clients, starts the
// application on it and keeps the path and the frame for the tests. Layout, menu switches and pane
// texts settle in queued events and idle passes, so a test runs ProcessEvents or RunIdleUpdates
// between an action and its check. The two TabSizingBar tests use neither fixture nor application
// and build a bar of their own.
class MainFrameTest : public AppTest {
 protected:
  // The document must be on disk before Start, which gets its path as the program's argument. A
  // failed ASSERT here is a fatal failure in SetUp, so googletest skips the test body; that is why
  // the tests use m_frame without checking it for null.
  void SetUp() override {
    SkipFirstRun();
    m_path = Scratch("shop.odb");
    std::vector<std::unique_ptr<COTableDef>> tables;
    tables.push_back(MakeTable("Goods", 3));
    tables.push_back(MakeTable("Clients", 2));
    WriteDocument(m_path, std::move(tables));
    ASSERT_TRUE(Start({ToQString(m_path)}));
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame->GetActiveChildFrame(), nullptr);
  }
  // The menu item of `id` after the menu holding it has run its update pass.
  QAction* UpdatedItem(UINT id) {
    // The action is looked up afresh on every call, since a switch between the document's menu and
    // the default one changes what the menu bar holds. A pointer from an earlier call should not
    // be kept across such a switch. An id that is not in the menu bar gives null, which many
    // callers dereference at once.
    QAction* action = FindCommandAction(m_frame->menuBar(), id);
    if (action == nullptr) return nullptr;
    // An action can sit in several widgets. The cast picks the menus among them, and their update
    // pass runs here directly, so no menu has to be popped up on screen.
    for (QObject* o : action->associatedObjects()) {
      if (auto* menu = qobject_cast<QMenu*>(o)) UpdateMenuItems(menu, m_frame);
    }
    return action;
  }
  CString m_path;
  CMainFrame* m_frame = nullptr;
};

// Walks the command route one step further down in each round. With first = 2, the id 40902 gets
// handlers on the child frame, the main frame and the application, and the child frame's alone may
// run. The order of `targets` is the expected route, so a change of routing has to be made there
// too.
TEST_F(MainFrameTest, CommandsReachViewDocumentChildFrameMainFrameAndApplicationInOrder) {
  CChildFrame* child = m_frame->GetActiveChildFrame();
  CDataView* view = child->GetActiveDataView();
  CDataDoc* doc = view->GetDataDoc();
  std::vector<std::pair<const char*, CCmdTarget*>> targets = {
      {"view", view}, {"doc", doc}, {"child", child}, {"main", m_frame}, {"app", m_app.get()}};
  // Case i: handlers on targets i.. of the route; the first of them runs.
  for (std::size_t first = 0; first < targets.size(); ++first) {
    // A fresh id for each round, 40900 to 40904. Handlers of earlier rounds stay mapped, so with
    // one shared id the view, mapped in the first round, would answer in all the later ones.
    UINT id = 40900 + static_cast<UINT>(first);
    std::vector<std::string> ran;
    for (std::size_t t = first; t < targets.size(); ++t) {
      // The handler holds a reference to this round's `ran`, which ends with the round while the
      // handler stays mapped. An id must therefore not be sent again after its round. The name is
      // captured as a copy of the pointer to its literal.
      targets[t].second->MapCommand(id, [&ran, name = targets[t].first] { ran.emplace_back(name); });
    }
    EXPECT_TRUE(m_frame->SendCommand(id));
    // Comparing the whole list checks two things at once: the first target on the route ran, and
    // the command was not passed on to a later one as well.
    EXPECT_EQ(ran, std::vector<std::string>{targets[first].first});
  }
  EXPECT_FALSE(m_frame->SendCommand(40999)) << "nobody handles it";
}

TEST_F(MainFrameTest, OpeningAMenuEnablesAndChecksItsItems) {
  ASSERT_NE(m_frame->GetActiveDataView(), nullptr);
  // A comparison of pointers: the frame must show the very menu object the document names as its
  // default, not an equal copy.
  EXPECT_EQ(m_frame->ShownMenuData(), m_frame->GetActiveDataView()->GetDataDoc()->GetDefaultMenu())
      << "a document's window shows the document menu";
  QAction* fiveMinutes = UpdatedItem(ID_AUTOSAVE_5);
  ASSERT_NE(fiveMinutes, nullptr);
  EXPECT_TRUE(fiveMinutes->isChecked());
  EXPECT_FALSE(UpdatedItem(ID_AUTOSAVE_OFF)->isChecked());
  EXPECT_TRUE(UpdatedItem(33631)->isEnabled()) << "group statistics, with a table shown";
  // An item nobody handles is disabled.
  QMenu* statistics = qobject_cast<QMenu*>(UpdatedItem(33631)->parent());
  ASSERT_NE(statistics, nullptr);
  // A new QAction starts enabled, and its id has no handler on the route. If it is disabled
  // afterwards, the update pass did it.
  QAction* orphan = statistics->addAction(QStringLiteral("orphan"));
  SetCommandId(orphan, 40998);
  EXPECT_FALSE(UpdatedItem(40998)->isEnabled());
  EXPECT_TRUE(UpdatedItem(33465)->isEnabled()) << "design table, with a table shown";
  EXPECT_TRUE(UpdatedItem(ID_FILE_SAVE)->isEnabled());

  EXPECT_TRUE(UpdatedItem(ID_VIEW_WORKSPACE)->isChecked());
  // The command toggles the bar, which is visible at the start, so sending it once hides it. The
  // stored setting is read with a default of 1, so that a missing entry fails the check for 0
  // instead of passing it.
  m_frame->SendCommand(ID_VIEW_WORKSPACE);
  EXPECT_TRUE(m_frame->m_wndWorkSpace->isHidden());
  EXPECT_FALSE(UpdatedItem(ID_VIEW_WORKSPACE)->isChecked());
  EXPECT_EQ(Profile().GetProfileInt("Settings", "ShowWorkSpaceBar", 1), 0);

  // The setting is written behind the bar's back, so that the two disagree: the profile says 1
  // while the bar is still hidden. The item must then be unchecked.
  Profile().WriteProfileInt("Settings", "ShowImageBar", 1);
  EXPECT_TRUE(m_frame->m_wndImageBar->isHidden());
  EXPECT_FALSE(UpdatedItem(ID_VIEW_IMAGEBAR)->isChecked()) << "the check follows the bar, not the setting";
}

// Closes each bar through its close box, a road that does not pass through the bar's command. A
// check mark that was switched by the command's handler alone would be left standing here.
TEST_F(MainFrameTest, TheViewChecksFollowTheBarsAlsoWhenClosedByTheirCloseBox) {
  struct Bar {
    UINT id;
    CCoolBar* bar;
  };
  for (Bar b :
       {Bar{ID_VIEW_WORKSPACE, m_frame->m_wndWorkSpace}, Bar{ID_VIEW_FINDBAR, m_frame->m_wndFindBar},
        Bar{ID_VIEW_IMAGEBAR, m_frame->m_wndImageBar}, Bar{ID_VIEW_RECORDBAR, m_frame->m_wndRecordBar},
        Bar{ID_VIEW_GRIDBAR, m_frame->m_wndGridBar[0]}}) {
    SCOPED_TRACE(b.id);
    // The command toggles, and the workspace bar is already visible at the start. Sent without
    // this condition it would hide that bar, and the ASSERT below would stop the test.
    if (b.bar->isHidden()) m_frame->SendCommand(b.id);
    ASSERT_FALSE(b.bar->isHidden());
    EXPECT_TRUE(UpdatedItem(b.id)->isChecked());
    b.bar->OnCloseButton();
    EXPECT_FALSE(UpdatedItem(b.id)->isChecked());
  }
}

// The frame is shown and its events are delivered before the sizes are read, because the dock
// layout gives the bar its width and height only then. The limits of 200 by 40 pixels tell a
// usable bar from one squeezed down to its caption.
TEST_F(MainFrameTest, AGridBarShownHasRoomAndNoEmptySliver) {
  m_frame->resize(1024, 700);
  m_frame->show();
  ProcessEvents();
  m_frame->SendCommand(ID_VIEW_GRIDBAR);
  ProcessEvents();
  CGridBar* bar = m_frame->m_wndGridBar[0];
  ASSERT_FALSE(bar->isHidden());
  EXPECT_GE(bar->widget()->width(), 200);
  EXPECT_GE(bar->widget()->height(), 40);
  QImage shot = m_frame->grab().toImage();
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("app/main_frame_grid_bar.png")));
}

TEST_F(MainFrameTest, TheWindowMenuListsTheWindowsAndCtrlF4ClosesTheActiveOne) {
  CString other = Scratch("other.odb");
  WriteDocument(other, Tables(MakeTable("Stock", 1)));
  ASSERT_NE(m_app->OpenDocumentFile(other), nullptr);
  ProcessEvents();
  QMenu* windows = nullptr;
  // The menu is recognised by a command it holds, the cascade, so the test depends neither on its
  // title nor on its place in the menu bar.
  for (QAction* a : m_frame->menuBar()->actions()) {
    if (a->menu() != nullptr && FindCommandAction(a->menu(), ID_WINDOW_CASCADE) != nullptr)
      windows = a->menu();
  }
  ASSERT_NE(windows, nullptr);
  for (int round = 0; round < 2; ++round) {  // listed again, not twice
    // The list of windows is refreshed when the menu is about to show. The signal is emitted by
    // hand to get this without a popup; the second round expects the same two entries, so a
    // refresh that appends without removing the old ones would be found with four.
    emit windows->aboutToShow();
    std::vector<QString> listed;
    std::vector<bool> checked;
    for (QAction* a : windows->actions()) {
      UINT id = CommandIdOf(a);
      // The ids of listed windows form a half-open range of kListedWindows values from
      // ID_FIRST_MDI_CHILD. Other items, such as the cascade, fall outside it and are skipped.
      if (id < ID_FIRST_MDI_CHILD || id >= ID_FIRST_MDI_CHILD + CMainFrame::kListedWindows) continue;
      listed.push_back(a->text());
      checked.push_back(a->isChecked());
    }
    EXPECT_EQ(listed, (std::vector<QString>{"&1 shop.odb - Goods", "&2 other.odb - Stock"}));
    EXPECT_EQ(checked, (std::vector<bool>{false, true}));
  }
  // The first id of the range stands for the first entry, shop.odb. Activating it makes it the
  // window that the shortcut below closes, so other.odb must be the document that is left.
  m_frame->SendCommand(ID_FIRST_MDI_CHILD);
  EXPECT_EQ(m_frame->GetActiveDataView()->GetTableName(), "Goods");

  auto* shortcut = m_frame->findChild<QShortcut*>(QStringLiteral("CloseWindowShortcut"));
  ASSERT_NE(shortcut, nullptr);
  EXPECT_EQ(shortcut->key(), QKeySequence(QStringLiteral("Ctrl+F4")));
  // The shortcut's signal is emitted instead of sending keys, as Qt delivers a shortcut's keys
  // only to an active window and this frame is not shown. The key sequence itself is checked
  // separately above.
  emit shortcut->activated();
  ProcessEvents();
  ASSERT_EQ(m_app->GetDocuments().size(), 1u);
  EXPECT_EQ(m_app->GetDocuments().front()->GetPathName(), other);
}

TEST_F(MainFrameTest, TheTitleBarShowsWhenTheDocumentHasUnsavedChanges) {
  CDataDoc* doc = m_app->GetDocuments().front();
  EXPECT_FALSE(m_frame->isWindowModified());
  doc->SetModifiedFlag(TRUE);
  EXPECT_TRUE(m_frame->isWindowModified());
  // "[*]" is Qt's placeholder for the mark: windowTitle() returns it unchanged, and Qt draws the
  // star in its place while isWindowModified() is true. The title must keep the placeholder, or
  // the flag would have nothing to show.
  EXPECT_TRUE(m_frame->windowTitle().contains(QStringLiteral("shop.odb[*]")));
  doc->OnFileSave();
  EXPECT_FALSE(m_frame->isWindowModified());
}

// The "*" of unsaved changes stays in the title bar whatever the document window does:
// cascaded and maximised again, and showing another table chosen in the tree.
TEST_F(MainFrameTest, TheTitleKeepsTheUnsavedMarkWhileTheWindowsMove) {
  m_frame->resize(1024, 700);
  m_frame->show();
  ProcessEvents();
  CDataDoc* doc = m_app->GetDocuments().front();
  doc->SetModifiedFlag(TRUE);
  ASSERT_TRUE(m_frame->isWindowModified());
  // The steps build on one another and their order matters: "maximise" acts on a window that was
  // just cascaded, and the last step returns from Clients to Goods. The lambdas ask for the active
  // child frame when they run, not when the table is set up.
  const struct {
    const char* step;
    std::function<void()> run;
  } steps[] = {
      {"cascade", [&] { m_frame->SendCommand(ID_WINDOW_CASCADE); }},
      {"maximise", [&] { m_frame->GetActiveChildFrame()->showMaximized(); }},
      {"another table", [&] { FindTreeItem(m_frame->m_pTableTree, "Clients", nullptr, TRUE, TRUE); }},
      {"tile", [&] { m_frame->SendCommand(ID_WINDOW_TILE_HORZ); }},
      {"maximise again", [&] { m_frame->GetActiveChildFrame()->showMaximized(); }},
      {"back to the first table", [&] { FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE); }},
  };
  for (const auto& step : steps) {
    step.run();
    ProcessEvents();
    // Flag and placeholder are checked together after each step, since the star disappears when
    // either is lost. A title rebuilt without "[*]" would fail here even though the document is
    // still marked as modified.
    EXPECT_TRUE(m_frame->isWindowModified()) << step.step;
    EXPECT_TRUE(m_frame->windowTitle().contains(QStringLiteral("shop.odb[*]"))) << step.step;
  }
  doc->OnFileSave();
  EXPECT_FALSE(m_frame->isWindowModified());
}

// Table, report and window names show whole in the workspace tree: the column takes the
// widest name and the tree scrolls sideways rather than cutting a name to "…".
TEST_F(MainFrameTest, TheTableTreeShowsLongNamesWhole) {
  m_frame->resize(1024, 700);
  m_frame->show();
  CDataDoc* doc = m_app->GetDocuments().front();
  const CString name = CString::FromUtf8("二零二四年度华东区客户订单及发货明细汇总表");
  ASSERT_TRUE(doc->GetDatabase()->AddTable(MakeTable(name, 1)));
  CTableTreeView* tree = m_frame->m_pTableTree;
  // The new entry must also become the current item, because the lines below reach it through
  // currentItem() and compare its text.
  ASSERT_TRUE(tree->AddTableToFolder(name, TRUE));
  ProcessEvents();
  QTreeWidgetItem* item = tree->currentItem();
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->text(0), ToQString(name));
  const int needed = tree->fontMetrics().horizontalAdvance(item->text(0));
  // A precondition of the test: if the name fitted the visible width, the checks below on the
  // column and the scroll bar would say nothing. With a wider font or bar the name may need to be
  // made longer.
  ASSERT_GT(needed, tree->viewport()->width()) << "the name is wider than the bar";
  EXPECT_GE(tree->header()->sectionSize(0), needed);
  EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
  SaveScreenshot(m_frame->grab(), QStringLiteral("app/table_tree_long_names.png"));
}

// With the documents closed the frame is back on its default menu, which holds the sample item.
// The file is written between two update passes with nothing else done, so the item's handler has
// to look for the file in each pass; an answer remembered from the start would leave it disabled.
TEST_F(MainFrameTest, TheSampleItemIsEnabledOnlyWhenTheSampleExists) {
  m_app->CloseAllDocuments();
  ProcessEvents();
  EXPECT_EQ(m_frame->ShownMenuData(), &m_frame->DefaultMenuData());
  EXPECT_FALSE(UpdatedItem(ID_OPEN_SAMPLE)->isEnabled());
  WriteDocument(ProgramFolder() + LoadResString(IDS_SAMPLE_FILE), {});
  EXPECT_TRUE(UpdatedItem(ID_OPEN_SAMPLE)->isEnabled());
}

TEST_F(MainFrameTest, SwitchingMenusKeepsNoMenusOfTheMenuBarShownBefore) {
  QMenuBar* bar = m_frame->menuBar();
  // Counts the menus the bar owns as children, while menusShown counts those reachable through its
  // actions. QMenuBar::clear() removes the actions but does not delete the menus, so leftovers of
  // an earlier menu would make the first number larger. Direct children are counted because a
  // submenu belongs to its parent menu.
  auto menusKept = [bar] { return bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(); };
  auto menusShown = [bar] {
    qsizetype n = 0;
    for (QAction* a : bar->actions()) n += a->menu() != nullptr ? 1 : 0;
    return n;
  };
  EXPECT_EQ(menusKept(), menusShown());
  m_app->CloseAllDocuments();
  ProcessEvents();
  ASSERT_EQ(m_frame->ShownMenuData(), &m_frame->DefaultMenuData());
  EXPECT_EQ(menusKept(), menusShown());
  // Opening the document again switches the menu a second time, now from the default one back to
  // the document's, so both directions are covered.
  ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
  ProcessEvents();
  ASSERT_NE(m_frame->GetActiveDataView(), nullptr);
  ASSERT_EQ(m_frame->ShownMenuData(), m_frame->GetActiveDataView()->GetDataDoc()->GetDefaultMenu());
  EXPECT_EQ(menusKept(), menusShown());
}

// The panes are numbered 1 for the formula, 2 for the user, 3 for the table, 4 for the count of
// records and 5 for the record number. They are filled in the idle pass, so RunIdleUpdates has to
// come between a change and the reading of a pane.
TEST_F(MainFrameTest, StatusPanesShowTheUserTheTableAndItsRecords) {
  RunIdleUpdates();
  CStatusBar* bar = m_frame->m_wndStatusBar;
  EXPECT_EQ(bar->GetPaneText(2), LoadResString(IDS_CURRENT_USER) + ":Admin");
  EXPECT_EQ(bar->GetPaneText(3), " Goods");
  CString records;
  records.Format(LoadResString(IDS_SHOWN_RECORDS).GetString(), 3);
  EXPECT_EQ(bar->GetPaneText(4), records);
  // A shown table's grid focuses its first cell, which the view follows.
  EXPECT_EQ(bar->GetPaneText(5), FormatString(LoadResString(IDS_RECORD_NUMBER).GetString(), 0));

  // The focus cell's formula and record number.
  CDataView* view = m_frame->GetActiveDataView();
  ASSERT_NE(view, nullptr);
  COTableDef* goods = view->GetTableDef();
  bar->SetPaneText(1, "old");
  view->SetFocusCell("Name", 2);
  goods->FindField("Note")->m_formula = "[Name]+\"!\"";
  goods->FindField("Name")->SetCellFormula(2, "\"x\"");
  // Name has a formula on the cell of record 2 itself, Note has one on the whole column; the pane
  // words the two differently. An empty expected text here means that the pane is to stay as it
  // was, not that it becomes empty.
  const struct {
    const char* field;
    CString formula;
  } cases[] = {
      {"Name", FormatString(LoadResString(IDS_CELL_FORMULA).GetString(), "\"x\"")},
      {"Note", "[Note]=[Name]+\"!\""},
      {"Missing", ""},  // no such field: the pane keeps its text
  };
  // The record pane shows the grid's focus record.
  COTableDefCtrl* grid = view->GetGrid();
  // The grid's focus is put on record 2 once, while the loop changes just the field the view is
  // told about. Pane 5 must therefore read 2 in all three cases while pane 1 changes with the
  // field.
  grid->SetFocusCellAt(grid->FindRowOfRecord(2), grid->FindColumnByFieldName("Name"));
  for (const auto& c : cases) {
    view->SetFocusCell(c.field, 2);
    // A marker text that no formula produces. Without it, a pane left alone for the field
    // "Missing" could not be told from one rewritten with the text of the case before.
    bar->SetPaneText(1, "old");
    RunIdleUpdates();
    EXPECT_EQ(bar->GetPaneText(1), c.formula.IsEmpty() ? CString("old") : c.formula) << c.field;
    EXPECT_EQ(bar->GetPaneText(5), FormatString(LoadResString(IDS_RECORD_NUMBER).GetString(), 2)) << c.field;
  }
  // The counterpart to "Missing": Note exists but has no formula any more, so the pane is emptied
  // instead of keeping its text.
  goods->FindField("Note")->m_formula.Empty();
  view->SetFocusCell("Note", 2);
  RunIdleUpdates();
  EXPECT_EQ(bar->GetPaneText(1), "") << "a cell without formulas";

  // The count is of the records the grid shows: a summary row is one of its rows, but no
  // record; a filtered-out row is not counted.
  auto total = std::make_unique<CCollectRow>(nullptr);
  total->m_caption = "Sum";
  goods->AddSummaryRow(std::move(total));
  view->GetGrid()->RefreshGrid();
  ASSERT_EQ(view->GetGrid()->GetRowCount() - view->GetGrid()->GetFixedRowCount(), 4)
      << "three records, the sum";
  RunIdleUpdates();
  EXPECT_EQ(bar->GetPaneText(4), FormatString(LoadResString(IDS_SHOWN_RECORDS).GetString(), 3));
  grid->SetFocusCellAt(grid->GetRowCount() - 1, 1);
  RunIdleUpdates();
  EXPECT_EQ(bar->GetPaneText(5), " ") << "the focus on the summary row: no record";
  // One of the three records is filtered out, so the count drops to 2 although the sum row is
  // still in the grid. RefreshGrid comes before the idle pass because the pane counts the rows the
  // grid shows.
  goods->SetRowsFiltered(1, 1, 1);
  view->GetGrid()->RefreshGrid();
  RunIdleUpdates();
  EXPECT_EQ(bar->GetPaneText(4), FormatString(LoadResString(IDS_SHOWN_RECORDS).GetString(), 2));
  EXPECT_TRUE(SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/status_records.png")));

  // With no document left, the user pane is empty, while the table and count panes hold a single
  // space.
  m_app->CloseAllDocuments();
  ProcessEvents();
  RunIdleUpdates();
  EXPECT_EQ(bar->GetPaneText(2), "");
  EXPECT_EQ(bar->GetPaneText(3), " ");
  EXPECT_EQ(bar->GetPaneText(4), " ");
}

// Every pane of the status bar shows its text whole and its frame clear of the window's
// edge, in a frame of 1280 and of 800 pixels: the last one, 大写, once ran to the edge,
// its text against its frame.
TEST_F(MainFrameTest, TheStatusPanesShowWholeInAWideAndANarrowFrame) {
  CStatusBar* bar = m_frame->m_wndStatusBar;
  m_frame->show();
  bar->SetPaneText(4, FormatString(LoadResString(IDS_SHOWN_RECORDS).GetString(), 123456789));
  bar->SetPaneText(5, FormatString(LoadResString(IDS_RECORD_NUMBER).GetString(), 123456789));
  for (const QSize size : {QSize(1280, 800), QSize(800, 580)}) {
    SCOPED_TRACE(size.width());
    m_frame->resize(size);
    ProcessEvents();
    // The idle pass may write new texts into the panes, and these can change the layout; hence a
    // second delivery of events before anything is measured.
    RunIdleUpdates();
    ProcessEvents();
    for (int pane = 1; pane < bar->GetCount(); ++pane) EXPECT_TRUE(bar->IsPaneTextWhole(pane)) << pane;
    for (const QLabel* label : bar->findChildren<QLabel*>()) {
      if (!label->isVisible()) continue;
      SCOPED_TRACE(label->text().toStdString());
      // Its frame whole, clear of the window's edge.
      EXPECT_LT(label->geometry().right(), bar->width() - 2);
      // Where QLabel puts the text: after its indent, which is half an "x" for a framed
      // label that sets none.
      const QFontMetrics metrics(label->font());
      // QLabel reports a negative indent while none has been set. For a framed label whose "x" is
      // 6 pixels wide the text then starts 3 pixels in, so a text of 90 pixels needs 93 of the
      // contents rectangle, which already leaves out the frame.
      const int indent = label->indent() >= 0
                             ? label->indent()
                             : (label->frameWidth() > 0 ? metrics.horizontalAdvance('x') / 2 : 0);
      EXPECT_LE(indent + metrics.horizontalAdvance(label->text()), label->contentsRect().width());
    }
    if (size.width() == 800)
      EXPECT_TRUE(SaveScreenshot(bar->grab().toImage(), QStringLiteral("app/status_bar_800.png")));
  }
}

TEST_F(MainFrameTest, RecordPanesAndTheRowBoxShowNineDigitsWhole) {
  CStatusBar* bar = m_frame->m_wndStatusBar;
  const struct {
    int pane;
    UINT text;
  } panes[] = {{4, IDS_SHOWN_RECORDS}, {5, IDS_RECORD_NUMBER}};
  // The texts are set directly and checked at once. An idle pass in between would replace them
  // with the document's own small numbers, and the nine digits would not be tested.
  for (const auto& p : panes) {
    bar->SetPaneText(p.pane, FormatString(LoadResString(p.text).GetString(), 123456789));
    EXPECT_TRUE(bar->IsPaneTextWhole(p.pane)) << p.pane;
  }
  QLineEdit* box = m_frame->m_wndRowEdit;
  ASSERT_NE(box, nullptr);
  box->setText("123456789");
  // The text shows whole when the box keeps room for it inside its frame and margins.
  QStyleOptionFrame option;
  option.initFrom(box);
  const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
  // The frame counts on both sides, and the 4 stands for an inner margin of 2 pixels at each end.
  // With a frame of 2 pixels, a box 90 pixels wide leaves 90 - 4 - 4 = 82 for the digits.
  EXPECT_GE(box->width() - 2 * frame - 4, box->fontMetrics().horizontalAdvance(box->text()));
}

TEST_F(MainFrameTest, TheFindBarStartsHiddenAndItsSettingCleared) {
  EXPECT_TRUE(m_frame->m_wndFindBar->isHidden());
  // Read with a default of 1, so the 0 must really have been written while the program started; a
  // missing entry fails.
  EXPECT_EQ(Profile().GetProfileInt("Settings", "ShowFindBar", 1), 0);
  for (QWidget* bar :
       {static_cast<QWidget*>(m_frame->m_wndImageBar), static_cast<QWidget*>(m_frame->m_wndNoteBar),
        static_cast<QWidget*>(m_frame->m_wndRecordBar), static_cast<QWidget*>(m_frame->m_wndGridBar[0])}) {
    EXPECT_TRUE(bar->isHidden());
  }
  EXPECT_FALSE(m_frame->m_wndWorkSpace->isHidden());
}

TEST_F(MainFrameTest, ABarsCloseButtonHidesItAndItsCommandShowsItAgain) {
  m_frame->SendCommand(ID_VIEW_NOTEBAR);
  ASSERT_FALSE(m_frame->m_wndNoteBar->isHidden());
  m_frame->m_wndNoteBar->OnCloseButton();
  EXPECT_TRUE(m_frame->m_wndNoteBar->isHidden());
  m_frame->SendCommand(ID_VIEW_NOTEBAR);
  EXPECT_FALSE(m_frame->m_wndNoteBar->isHidden());

  // SetNoteText governs the bar's visibility too: an empty note hides it and a text shows it
  // again, without the view command being sent.
  m_frame->SetNoteText("");
  EXPECT_TRUE(m_frame->m_wndNoteBar->isHidden());
  m_frame->SetNoteText("note");
  EXPECT_FALSE(m_frame->m_wndNoteBar->isHidden());
}

TEST_F(MainFrameTest, TheTitleShowsTheCompanyAndTheDocument) {
  // A maximized document window adds its own title in brackets.
  EXPECT_EQ(FromQString(m_frame->windowTitle()).Find(LoadResString(IDS_APP_TITLE) + " - shop.odb"), 0);
  // The company is read from an ini file in the program's folder. The frame does not watch that
  // file, so UpdateTitle is called to build the title again, and the company's name then stands
  // where the program's title was.
  WritePrivateProfileString("SystemList", "Company", "Kestrune Ltd", ProgramFolder() + "tvsystem.ini");
  m_frame->UpdateTitle();
  EXPECT_EQ(FromQString(m_frame->windowTitle()).Find("Kestrune Ltd - shop.odb"), 0);
}

TEST_F(MainFrameTest, ScreenshotOfTheMainFrameWithADocumentOpen) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Clients", nullptr, TRUE, TRUE));
  m_frame->resize(1024, 700);
  m_frame->show();
  ProcessEvents();
  RunIdleUpdates();
  QImage shot = m_frame->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(SaveScreenshot(shot, QStringLiteral("app/main_frame.png")));
  // A rough check on the written file: more than 1000 bytes shows that a picture was saved and not
  // an empty file.
  EXPECT_GT(QFileInfo(ScreenshotPath(QStringLiteral("app/main_frame.png"))).size(), 1000);
}

// Follows a bar from empty to two views. A label holds at most 31 bytes, an index outside the
// views gives null, and the first view added stays active until another tab is chosen, with the
// inactive view hidden.
TEST(TabSizingBar, TabsViewsAndTheirLabels) {
  CTabSizingBar bar("bar", QSize(100, 100), 1, nullptr);
  auto cls = CTabSizingBar::ClassOf<QWidget>();
  EXPECT_EQ(bar.GetView(-1), nullptr);
  CString label31(std::string(31, 'x'));
  ASSERT_TRUE(bar.AddView(label31, cls));
  EXPECT_EQ(bar.GetLabel(0), label31) << "31 characters fit whole";
  EXPECT_EQ(FromQString(bar.TabControl()->tabText(0)), label31);
  ASSERT_TRUE(bar.AddView(CString(std::string(40, 'y')), cls));
  EXPECT_EQ(bar.GetLabel(1).GetLength(), 31) << "longer labels are cut";
  // A label of double-byte characters is never cut inside one.
  CString chinese;
  // Left(2) takes one double-byte character, so sixteen of them make 32 bytes, one more than a
  // label holds. A cut at 31 would split the last character; the label must end at 30 bytes,
  // fifteen whole characters.
  for (int i = 0; i < 16; ++i) chinese += LoadResString(IDS_FAVORITES).Left(2);
  bar.SetTabLabel(bar.GetView(1), chinese);
  EXPECT_EQ(bar.GetLabel(1).GetLength(), 30);
  EXPECT_EQ(bar.GetView(2), nullptr);
  EXPECT_EQ(bar.GetActiveTab(), 0);
  EXPECT_FALSE(bar.GetView(0)->isHidden());
  EXPECT_TRUE(bar.GetView(1)->isHidden());
  bar.SetActiveTab(1);
  EXPECT_TRUE(bar.GetView(0)->isHidden());
  EXPECT_EQ(bar.GetActiveView(), bar.GetView(1));
}

// RemoveTabsFrom returns how many views of the class remain: from index 1 of three views it leaves
// 1, from index 0 it leaves none and the active tab becomes -1. SetTabView with -1 adds a view,
// which then becomes active; with the index of an existing view it changes the label and returns
// that same view.
TEST(TabSizingBar, RemovingFromTheFirstTabLeavesNoneActiveUntilTheNextViewComes) {
  CTabSizingBar bar("bar", QSize(100, 100), 1, nullptr);
  auto cls = CTabSizingBar::ClassOf<CTableTreeView>();
  for (int i = 0; i < 3; ++i) bar.SetTabView(-1, FormatString("t%d", i), cls);
  EXPECT_EQ(bar.CountViewsOf(cls.meta), 3);
  EXPECT_EQ(bar.RemoveTabsFrom(1, cls.meta), 1);
  EXPECT_EQ(bar.GetActiveTab(), 0);
  EXPECT_EQ(bar.RemoveTabsFrom(0, cls.meta), 0);
  EXPECT_EQ(bar.GetActiveTab(), -1);
  QWidget* view = bar.SetTabView(-1, "again", cls);
  EXPECT_EQ(bar.GetActiveView(), view);
  EXPECT_EQ(bar.SetTabView(0, "renamed", cls), view) << "an existing view is relabelled";
  EXPECT_EQ(bar.GetLabel(0), "renamed");
  // A negative index answers 0 but removes nothing: the call after it, with an index past the end,
  // still counts the one view.
  EXPECT_EQ(bar.RemoveTabsFrom(-1, cls.meta), 0);
  EXPECT_EQ(bar.RemoveTabsFrom(5, cls.meta), 1);
}

TEST_F(MainFrameTest, TheWorkspaceBarCollapsesAndExpandsTo150) {
  CTabSizingBar* bar = m_frame->m_wndWorkSpace;
  m_frame->show();
  ProcessEvents();
  bar->ToggleCollapsed();
  ProcessEvents();
  EXPECT_TRUE(bar->IsCollapsed());
  EXPECT_TRUE(bar->TabControl()->isHidden());
  EXPECT_LE(bar->width(), 40);
  bar->ToggleCollapsed();
  ProcessEvents();
  EXPECT_FALSE(bar->IsCollapsed());
  EXPECT_NEAR(bar->width(), CTabSizingBar::kExpandedWidth, 2);
}

// Collapsed, the workspace bar is a bare strip: no close button (nor a click on where it
// was) and no gripper. Its width decides what its handle does, not how it got it.
TEST_F(MainFrameTest, TheCollapsedWorkspaceBarShowsNoCaptionAndItsWidthDecidesTheToggle) {
  CTabSizingBar* bar = m_frame->m_wndWorkSpace;
  m_frame->resize(900, 600);
  m_frame->show();
  ProcessEvents();
  QWidget* caption = bar->CaptionWidget();
  ASSERT_NE(caption, nullptr);
  // Counts the different colours in a picture of the caption. An evenly filled strip gives exactly
  // 1, while a gripper or a button adds more, so the test needs no knowledge of how they are
  // drawn.
  auto captionColours = [&] {
    const QImage shot = caption->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) colours.insert(shot.pixel(x, y));
    }
    return colours.size();
  };
  ASSERT_GT(captionColours(), 1) << "expanded: the gripper and the close button";
  bar->ToggleCollapsed();
  ProcessEvents();
  ASSERT_LE(bar->width(), CTabSizingBar::kCollapsedLimit);
  EXPECT_EQ(captionColours(), 1) << "collapsed: an empty strip";
  EXPECT_TRUE(
      SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/main_frame_workspace_collapsed.png")));
  // The centre of the place a close button takes at the caption's right end, one pixel in from the
  // edge. With a button of 12 pixels on a strip of 20 it would be x = 20 - 6 - 1 = 13. The width
  // is read after the collapse, so the point lies on the narrow strip.
  const QPoint buttonPlace(caption->width() - CCoolBar::kCloseButtonSize / 2 - 1, caption->height() / 2);
  QTest::mouseClick(caption, Qt::LeftButton, Qt::NoModifier, buttonPlace);
  ProcessEvents();
  EXPECT_FALSE(bar->isHidden()) << "no close button to click";

  struct Case {
    const char* what;
    int draggedTo;  // the width the user dragged the bar to
    bool collapses;
  } cases[] = {{"dragged wide while collapsed", 100, true}, {"dragged narrow while expanded", 18, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.collapses == static_cast<bool>(bar->IsCollapsed())) bar->ToggleCollapsed();
    ProcessEvents();
    // resizeDocks stands in for the user dragging the separator: it changes the width without
    // going through ToggleCollapsed, so the bar has to judge by the width it finds.
    m_frame->resizeDocks({bar}, {c.draggedTo}, Qt::Horizontal);
    ProcessEvents();
    ASSERT_NEAR(bar->width(), c.draggedTo, 3);
    bar->ToggleCollapsed();
    ProcessEvents();
    // At a width of 100 the bar counts as expanded and the toggle collapses it; at 18 it counts as
    // collapsed and the toggle brings it to kExpandedWidth, with its tabs visible again.
    EXPECT_EQ(static_cast<bool>(bar->IsCollapsed()), c.collapses);
    if (c.collapses) {
      EXPECT_LE(bar->width(), CTabSizingBar::kCollapsedLimit);
    } else {
      EXPECT_NEAR(bar->width(), CTabSizingBar::kExpandedWidth, 2);
      EXPECT_FALSE(bar->TabControl()->isHidden());
    }
  }
}

TEST_F(MainFrameTest, AClickJustOutsideATabbedBarsEdgeCollapsesAndExpandsEveryTabbedBar) {
  m_frame->resize(900, 600);
  m_frame->show();
  CTabSizingBar* workspace = m_frame->m_wndWorkSpace;
  CTabSizingBar* groups = m_frame->m_wndGroupBar;
  groups->show();
  ProcessEvents();
  ASSERT_FALSE(workspace->IsCollapsed());
  ASSERT_FALSE(groups->m_bCollapsible) << "the outer handle serves bars that are not collapsible too";
  // A left press on the frame at `dx` beside the workspace bar's right edge, `dy` from its centre.
  auto click = [&](int dx, int dy) {
    // The point is worked out from the bar's present width, then mapped to the frame, so the same
    // offsets work for the collapsed bar as well. For a bar 150 wide and 400 high, click(2, -40)
    // presses at (152, 160) in the bar's coordinates, just outside its right edge.
    const QPoint at =
        workspace->mapTo(m_frame, QPoint(workspace->width() + dx, workspace->height() / 2 + dy));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(m_frame->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The event goes straight to the frame, whose own mouse handling is under test, whatever
    // widget lies at that point. The release follows so that the frame is not left with a button
    // held down.
    QApplication::sendEvent(m_frame, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(m_frame->mapToGlobal(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_frame, &release);
    ProcessEvents();
  };
  // Two misses come before the hit, and the bar must still be expanded after both. Together with
  // the later clicks they bracket the handle: 2 pixels beyond the edge hits and 6 misses, 40
  // pixels from the centre hits and 60 misses.
  click(2, 60);
  EXPECT_FALSE(workspace->IsCollapsed()) << "60 pixels from the centre is beside the handle";
  click(6, 0);
  EXPECT_FALSE(workspace->IsCollapsed()) << "6 pixels beyond the edge is beside the handle";
  click(2, 0);
  EXPECT_TRUE(workspace->IsCollapsed());
  EXPECT_TRUE(groups->IsCollapsed());
  EXPECT_LE(workspace->width(), 40);
  EXPECT_FALSE(m_frame->m_wndSubGridBar->IsCollapsed()) << "a hidden bar keeps its width";
  EXPECT_TRUE(
      SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/main_frame_tabbed_bars_collapsed.png")));
  click(2, -40);
  EXPECT_FALSE(workspace->IsCollapsed());
  EXPECT_FALSE(groups->IsCollapsed());
  EXPECT_NEAR(workspace->width(), CTabSizingBar::kExpandedWidth, 2);
}

TEST_F(MainFrameTest, BarPlacesAreKeptAcrossStartsButNotWhichBarsShow) {
  // The workspace bar moves to the right; the note bar is shown but not for the next start.
  m_frame->show();
  ProcessEvents();
  m_frame->addDockWidget(Qt::RightDockWidgetArea, m_frame->m_wndWorkSpace);
  m_frame->m_wndNoteBar->show();
  m_frame->SaveBarState();
  EXPECT_FALSE(Profile().GetProfileString("BarState", "Layout").IsEmpty());

  // A second frame in the same process takes the place of the next start: it reads the layout that
  // SaveBarState has just put into the profile. The place on the right must come back, while the
  // note bar, visible when the layout was saved, must not.
  CMainFrame next;
  ASSERT_TRUE(next.LoadFrame(IDR_MAINFRAME));
  EXPECT_EQ(next.dockWidgetArea(next.m_wndWorkSpace), Qt::RightDockWidgetArea);
  EXPECT_FALSE(next.m_wndWorkSpace->isHidden());
  EXPECT_TRUE(next.m_wndNoteBar->isHidden()) << "the note bar starts hidden whatever was saved";
}

}  // namespace

namespace {

// A bar shown the first time, by any road, takes its own size: its depth, and its length
// in the row or column of bars it joins (the others keep theirs in proportion); it is no
// sliver of its caption between its neighbours.
TEST_F(MainFrameTest, ABarShownTakesItsOwnSizeBesideTheBarsOfItsRow) {
  m_frame->resize(1024, 700);
  m_frame->show();
  ProcessEvents();
  // Puts the note bar and then the find bar into the row first, so that the sub-grid bar has to
  // find its room between two neighbours already there.
  m_frame->SetNoteText("a note");
  ProcessEvents();
  ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_FINDBAR));
  ProcessEvents();
  struct Case {
    const char* what;
    CCoolBar* bar;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"the sub-grid bar between the note and the find bars", m_frame->m_wndSubGridBar,
       [&] { m_frame->ShowBar(m_frame->m_wndSubGridBar); }},
      {"the group bar under the workspace", m_frame->m_wndGroupBar,
       [&] {
         COTableDef* goods = m_frame->GetActiveDataView()->GetTableDef();
         // The two lists are extended together, one option for the one field, before the groups
         // are shown.
         goods->m_groupDisplayFields.push_back("Name");
         goods->m_groupDisplayOptions.push_back(0);
         m_frame->ShowGroupsOf(m_frame->GetActiveDataView());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.bar->isHidden());
    c.show();
    ProcessEvents();
    ASSERT_FALSE(c.bar->isHidden());
    // Two thirds of the size hint is accepted because the bar shares its row or column with
    // others. A hint of 300 pixels asks for at least 200, far more than the width of a caption.
    const QSize own = c.bar->sizeHint();
    EXPECT_GE(c.bar->width(), own.width() * 2 / 3);
    EXPECT_GE(c.bar->height(), own.height() * 2 / 3);
  }
  EXPECT_GE(m_frame->m_wndNoteBar->width(), 100) << "its neighbours keep room";
  EXPECT_GE(m_frame->m_wndWorkSpace->height(), 200);
  // The group tree shows its root and the three names, not one line of them.
  auto* tree = qobject_cast<QTreeWidget*>(m_frame->m_pGroupView);
  ASSERT_NE(tree, nullptr);
  ASSERT_GT(tree->topLevelItemCount(), 0);
  const int line = tree->visualItemRect(tree->topLevelItem(0)).height();
  // Four lines are the root and the names of the three records in Goods. At a line height of 20
  // pixels the viewport must be at least 80 high.
  EXPECT_GE(tree->viewport()->height(), 4 * line);
  EXPECT_TRUE(SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/main_frame_bars_shown.png")));
}

// A bar shown after its neighbours leaves them the lengths they had: the find bar shown
// after the sub-grid bar does not squeeze it, and showing the bars again and again shares
// the row the same way each time.
TEST_F(MainFrameTest, ABarShownLaterLeavesItsRowNeighboursTheirLengths) {
  m_frame->resize(1024, 700);
  m_frame->show();
  ProcessEvents();
  m_frame->SetNoteText("a note");
  ProcessEvents();
  CCoolBar* subGrid = m_frame->m_wndSubGridBar;
  m_frame->ShowBar(subGrid);
  ProcessEvents();
  const int own = subGrid->sizeHint().width();
  ASSERT_GE(subGrid->width(), own * 2 / 3);
  // The widths of the row in a fixed order, note, sub-grid, find, so that whole rounds can be
  // compared with one another.
  auto widths = [&] {
    return std::vector<int>{m_frame->m_wndNoteBar->width(), subGrid->width(), m_frame->m_wndFindBar->width()};
  };
  std::vector<std::vector<int>> rounds;
  for (int round = 0; round < 3; ++round) {
    // The command toggles the find bar, so a round must send it twice to end as it began. The
    // widths are recorded between the two, while the three bars are visible.
    ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_FINDBAR));  // shown
    ProcessEvents();
    ASSERT_FALSE(m_frame->m_wndFindBar->isHidden());
    EXPECT_GE(subGrid->width(), own * 2 / 3) << "round " << round;
    rounds.push_back(widths());
    if (round == 0)
      EXPECT_TRUE(
          SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/find_bar_after_sub_grid.png")));
    ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_FINDBAR));  // hidden
    ProcessEvents();
  }
  // Compared exactly and not within a tolerance: a row that loses a pixel or two with each showing
  // would pass a loose check and still creep over many rounds.
  EXPECT_EQ(rounds[1], rounds[0]);
  EXPECT_EQ(rounds[2], rounds[0]);
}

// At its default height the note bar shows a note of three lines whole.
TEST_F(MainFrameTest, TheNoteBarShowsThreeLinesAtItsDefaultHeight) {
  m_frame->resize(1024, 700);
  m_frame->show();
  ProcessEvents();
  m_frame->SetNoteText(CString::FromUtf8("第一行说明\n第二行说明\n第三行说明"));
  ProcessEvents();
  QPlainTextEdit* edit = m_frame->m_wndNoteBar->Edit();
  ASSERT_FALSE(m_frame->m_wndNoteBar->isHidden());
  // QPlainTextEdit scrolls by lines, so a maximum of 0 means that no line lies beyond the view.
  // The check in pixels below adds that the bottom of the last line is not cut.
  EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0) << "nothing to scroll to";
  edit->moveCursor(QTextCursor::End);
  EXPECT_LE(edit->cursorRect().bottom(), edit->viewport()->height()) << "the third line whole";
  EXPECT_TRUE(SaveScreenshot(m_frame->m_wndNoteBar->grab().toImage(),
                             QStringLiteral("app/note_bar_three_lines.png")));
}

// Made smaller and larger again, the frame shares the row of bars as it did before: the
// 格中表 bar once stayed a sliver while the find bar took the row, until shown again.
TEST_F(MainFrameTest, ARowOfBarsIsSharedAlikeAfterTheFrameIsMadeSmallerAndLarger) {
  m_frame->resize(1280, 800);
  m_frame->show();
  ProcessEvents();
  ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_GRIDBAR));
  ProcessEvents();
  ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_FINDBAR));
  ProcessEvents();
  CCoolBar* grid = m_frame->m_wndGridBar[0];
  CCoolBar* find = m_frame->m_wndFindBar;
  ASSERT_FALSE(grid->isHidden());
  ASSERT_FALSE(find->isHidden());
  // The reference widths, taken in the frame of 1280 pixels with both bars visible. They are
  // compared after the way down to 800 and back, so the frame must return to exactly this size.
  const int gridBefore = grid->width(), findBefore = find->width();
  ASSERT_GE(gridBefore, grid->sizeHint().width() * 2 / 3);
  m_frame->resize(800, 580);
  ProcessEvents();
  // Delivered a second time, so that layout work queued during the first delivery can run before
  // the frame changes size again.
  ProcessEvents();
  m_frame->resize(1280, 800);
  ProcessEvents();
  ProcessEvents();
  EXPECT_TRUE(SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/bars_after_resize.png")));
  EXPECT_NEAR(grid->width(), gridBefore, 4) << "the 格中表 bar has its length back";
  EXPECT_NEAR(find->width(), findBefore, 4);
}

// The record window shows a record's names and values whole: a date is not cut.
TEST_F(MainFrameTest, TheRecordWindowShowsADateWhole) {
  m_frame->resize(1024, 700);
  m_frame->show();
  ProcessEvents();
  CDataView* view = m_frame->GetActiveDataView();
  COTableDef* goods = view->GetTableDef();
  goods->AddField("When", kFieldText, FALSE);
  goods->FindField("When")->m_type = kFieldDateTime;
  // The cell holds a date as a count of days: 45352 is 1 March 2024, and four days more give
  // 45356, the 5th. The record window must show the formatted date and not this number, which is
  // why the field's type is set before the grid is refreshed.
  goods->FindField("When")->SetCellText(1, "45356");  // 2024-03-05
  goods->m_autoShowRecord = 1;
  view->GetGrid()->RefreshGrid();
  ProcessEvents();
  CRect cell;
  // Asks the grid for the rectangle of a cell in record 1's row and clicks 5 pixels inside its
  // corner. With m_autoShowRecord set, this click is what brings up the record window, so the
  // click must land on a data row.
  view->GetGrid()->GetCellRect(view->GetGrid()->FindRowOfRecord(1), 2, &cell);
  QTest::mouseClick(view->GetGrid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(cell.left + 5, cell.top + 5));
  ProcessEvents();
  ASSERT_FALSE(m_frame->m_wndRecordBar->isHidden());
  CORecordCtrl* record = m_frame->GetRecordGrid();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->GetRecord(), 1);
  int dateRow = -1;
  // The record window lists a field per row, with the name in column 0 and the value in column 1.
  // The row is searched by name, so the test does not depend on how many fields come first;
  // dateRow stays -1 if the name is missing.
  for (int row = 0; row < record->GetRowCount(); ++row) {
    if (record->GetItemText(row, 0) == "When") dateRow = row;
  }
  ASSERT_GE(dateRow, 0);
  const CString date = record->GetItemText(dateRow, 1);
  EXPECT_EQ(date, "2024-03-05");
  // Both checks are needed: the columns together must fit the visible width, and the value column
  // must be at least as wide as the drawn date. A wide column scrolled out of sight would meet the
  // second alone.
  EXPECT_LE(record->GetVirtualWidth(), record->viewport()->width()) << "both columns in sight";
  EXPECT_GE(record->GetColumnWidth(1), record->GetTextExtent(dateRow, 1, date).cx)
      << "the date fits its column";
  EXPECT_TRUE(
      SaveScreenshot(m_frame->m_wndRecordBar->grab().toImage(), QStringLiteral("app/record_bar_date.png")));
}

}  // namespace
