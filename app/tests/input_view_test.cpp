// Business windows in the document's window: the input view takes the table view's
// place, keeps the back and forward history with it, takes the main frame's record
// commands, and opens from the business menu and the navigation command.

#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include "app/app_ids.h"
#include "app/business_menu.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/menu_item.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/reporter_data.h"
#include "tabletools/new_table_name_dlg.h"

namespace {

// The name under which the tests ask for the input window of "Goods". It also forms part of the
// history entry, "Input:" + kWindow + "|Goods", so the expected lists are built from this
// constant.
const CString kWindow = CString::FromUtf8("录入");
constexpr UINT ID_FLOW_TEMPLATES = 33490;

// Each test starts with a document holding "Clients" (2 records) and "Goods" (3 records, with an
// input window), "Goods" shown in the table view and an empty back list. The helpers return
// readable placeholders instead of following a null pointer, so a wrong view shows up as a failed
// comparison and not as a crash.
class InputViewTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    OpenWindow("input.odb", Tables(MakeTable("Clients", 2), MakeTableWithWindow("Goods", 3)));
    // A failed ASSERT inside OpenWindow() returns only from that function, so SetUp() has to stop
    // here itself; the lines below follow pointers that may not have been set.
    if (HasFatalFailure()) return;
    m_child = m_frame->GetActiveChildFrame();
    m_doc = m_child->GetDocument();
    m_db = m_doc->GetDatabase();
    ASSERT_TRUE(m_doc->OpenTable("Goods", TRUE));
    // Dropping what the set-up itself may have recorded lets the tests compare whole lists: the
    // first entry they expect comes from their own first step.
    m_doc->m_backList.clear();
  }
  // Null while the table view is in place, so the answer can change after each navigation; keep
  // the pointer across a step only where the test is about that view surviving it.
  CInputView* Input() const { return m_child->GetActiveInputView(); }
  // The text of the input view's first edit (the record's "Name").
  QString FirstEdit() const {
    // findChildren() searches the whole tree below the view and front() takes the first edit
    // found, so the tests rely on the "Name" edit coming first in the window.
    const QList<QLineEdit*> edits =
        Input() != nullptr ? Input()->findChildren<QLineEdit*>() : QList<QLineEdit*>();
    return edits.isEmpty() ? QStringLiteral("(no edit)") : edits.front()->text();
  }
  // Three outcomes have to be told apart: a table's name, an empty string for a table view that
  // holds no table, and the placeholder when no table view is active. The test of the new data
  // table depends on the second.
  CString ShownTable() const {
    CDataView* view = m_frame->GetActiveDataView();
    return view != nullptr ? view->GetTableName() : CString("(no table view)");
  }
  CString ShownWindow() const {
    return Input() != nullptr && Input()->m_design != nullptr ? Input()->m_design->GetName()
                                                              : CString("(none)");
  }
  // Running the events after the command lets deferred work finish, such as the removal of a
  // replaced view, before the caller checks anything.
  void Command(UINT id) {
    m_frame->SendCommand(id);
    ProcessEvents();
  }
  // A navigation window named `name` with one button running `command`.
  void AddNavigationWindow(const CString& name, const CString& command) {
    // The window owns its button and the database then takes the window, so nothing here may be
    // used after the last line. The order of calls matters to the tests: the administrator gets
    // the window added first.
    auto window = std::make_unique<CWndDesignData>();
    window->SetName(name);
    window->m_width = 300;
    window->m_height = 200;
    auto button = std::make_unique<CWndButton>();
    button->SetRect(10, 10, 110, 40);
    button->m_caption = "Go";
    button->m_command = command;
    window->AddObject(std::move(button));
    m_db->AddNavigationWindow(std::move(window));
  }
  // Clicks the shown window's button.
  void ClickButton() {
    // The ASSERT below leaves only this helper, so the calling test goes on after a missing button
    // and its own checks have to show the result.
    QPushButton* button = Input() != nullptr ? Input()->findChild<QPushButton*>() : nullptr;
    ASSERT_NE(button, nullptr);
    button->click();
    ProcessEvents();
  }
  // Makes "Clerk" (not the administrator) the current user.
  void BecomeClerk() {
    m_db->AddUser("Clerk", "");
    // Both copies of the name are set: the database's so that it counts at once, and the
    // document's so that handing it on later does not bring the former user back.
    m_doc->m_data.m_currentUser = "Clerk";  // the document gives it to the database
    m_db->m_currentUser = "Clerk";
  }

  // Borrowed pointers, filled by SetUp() and not owned here. They must not be followed once the
  // document has been closed, which is why the test that calls CloseAllDocuments() afterwards
  // looks only at its own QPointer.
  CChildFrame* m_child = nullptr;
  CDataDoc* m_doc = nullptr;
  CODatabase* m_db = nullptr;
};

TEST_F(InputViewTest, TheWindowTakesTheTableViewsPlaceAndBackAndForwardMoveBetweenThem) {
  // Grid row 2 is record 1 counted from 0, which is why the window opened next has to show "Goods
  // 1". A focus on the first record would not prove that the grid's position is passed on.
  m_frame->GetActiveDataView()->GetGrid()->SetFocusCell(CCellID(2, 1));  // the second record
  ASSERT_TRUE(m_doc->OpenInputWindow(kWindow, "Goods", TRUE, 1));
  ProcessEvents();
  ASSERT_NE(Input(), nullptr);
  EXPECT_EQ(m_child->widget(), Input());
  EXPECT_EQ(m_child->GetActiveView(), static_cast<CView*>(Input()));
  EXPECT_EQ(m_frame->GetActiveDataView(), nullptr) << "the table view is out of sight";
  EXPECT_EQ(m_frame->GetActiveInputView(), Input());
  EXPECT_EQ(m_frame->m_pTableTree->GetActiveDataView(), nullptr);
  EXPECT_TRUE(m_frame->m_wndGroupBar->isHidden());
  EXPECT_EQ(FirstEdit(), "Goods 1") << "the window starts on the grid's record";
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods"}));
  EXPECT_EQ(m_frame->ShownMenuData(), m_doc->GetDefaultMenu()) << "the menu is built again";

  // The main frame's record commands reach the view.
  EXPECT_TRUE(IsCommandEnabled(m_frame, CInputView::ID_NEXT_ROW));
  // With three records, one step from "Goods 1" reaches "Goods 2", the last, where the next-row
  // command must be disabled; going to the first record then has to disable the previous-row
  // command in the same way.
  Command(CInputView::ID_NEXT_ROW);
  EXPECT_EQ(FirstEdit(), "Goods 2");
  EXPECT_FALSE(IsCommandEnabled(m_frame, CInputView::ID_NEXT_ROW)) << "at the last record";
  Command(CInputView::ID_FIRST_ROW);
  EXPECT_EQ(FirstEdit(), "Goods 0");
  EXPECT_FALSE(IsCommandEnabled(m_frame, CInputView::ID_PREV_ROW));

  EXPECT_TRUE(SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/input_view.png")));

  // Going back takes the entry off the back list and puts the view being left on the forward list,
  // so one step leaves the first empty and the second with the window's entry.
  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(ShownTable(), "Goods");
  EXPECT_EQ(Input(), nullptr);
  EXPECT_EQ(m_frame->m_pTableTree->GetActiveDataView(), m_frame->GetActiveDataView());
  EXPECT_TRUE(m_doc->m_backList.empty());
  EXPECT_EQ(m_doc->m_forwardList, (CStringArray{"Input:" + kWindow + "|Goods"}));

  Command(ID_NAVIGATE_FORWARD);
  ASSERT_NE(Input(), nullptr);
  EXPECT_EQ(ShownWindow(), kWindow);
  // The history entry holds only the names of the window and the table, so this value has to be
  // supplied afresh when the window is opened from the history.
  EXPECT_EQ(Input()->m_showControls, 1) << "laid out as a window opened from a menu";
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods"}));
  EXPECT_TRUE(m_doc->m_forwardList.empty());

  // A table opened from the window records the window.
  ASSERT_TRUE(m_doc->OpenTable("Clients", TRUE));
  ProcessEvents();
  EXPECT_EQ(ShownTable(), "Clients");
  // Entries stand oldest first. The Back command that follows takes the last one, the window, and
  // leaves "Table:Goods" for a further step.
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods", "Input:" + kWindow + "|Goods"}));
  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(ShownWindow(), kWindow);
  EXPECT_EQ(m_doc->m_forwardList, (CStringArray{"Table:Clients"}));
}

// A window replaced goes once control returns to the event loop; its document closing
// before that takes the window's hold on the document's data with it, so the window that
// goes afterwards reads no freed table.
TEST_F(InputViewTest, AWindowReplacedLetsGoOfTheDocumentWhenTheDocumentClosesFirst) {
  ASSERT_TRUE(m_doc->OpenInputWindow(kWindow, "Goods", TRUE, 1));
  ProcessEvents();
  // A QPointer turns null when its object is deleted, so the test can ask whether the replaced
  // view still exists without touching freed memory.
  const QPointer<CInputView> replaced(Input());
  ASSERT_NE(replaced, nullptr);
  ASSERT_NE(replaced->m_design, nullptr);
  // No ProcessEvents() may follow this call: it would delete the replaced view before the document
  // closes, and the order under test, document first and view second, would never occur.
  ASSERT_TRUE(m_doc->OpenTable("Clients", TRUE));  // the table view back in its place
  ASSERT_FALSE(replaced.isNull()) << "it goes only when control returns to the loop";
  m_app->CloseAllDocuments();
  ASSERT_FALSE(replaced.isNull());
  // The view still exists here but has to have dropped its design, since its destructor runs only
  // in the ProcessEvents() below, when the document's tables are gone.
  EXPECT_EQ(replaced->m_design, nullptr) << "it holds nothing of the closed document";
  ProcessEvents();
  EXPECT_TRUE(replaced.isNull());
}

TEST_F(InputViewTest, AWindowShownAlreadyChangesInPlaceAndAnEntryWithoutATableOpensTheWindowAlone) {
  AddNavigationWindow("Nav", "GotoWnd(Back)");
  // An empty table name opens the window by itself. Its history entry then has no "|" part and
  // reads just "Input:Nav".
  ASSERT_TRUE(m_doc->OpenInputWindow("Nav", CString(), TRUE, 1));
  CInputView* view = Input();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(m_doc->OpenInputWindow(kWindow, "Goods", TRUE, 1));
  EXPECT_EQ(Input(), view) << "the same view shows the other window";
  EXPECT_EQ(ShownWindow(), kWindow);
  // The table view was already replaced by "Nav", and the window starts at the first record.
  EXPECT_EQ(FirstEdit(), "Goods 0");
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods", "Input:Nav"}));

  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(Input(), view);
  EXPECT_EQ(ShownWindow(), "Nav");
  EXPECT_EQ(m_doc->m_forwardList, (CStringArray{"Input:" + kWindow + "|Goods"}));
  // The window's own "Back" goes back through the document's history.
  ClickButton();
  EXPECT_EQ(ShownTable(), "Goods");
  // The two steps back added their entries in the order in which the windows were left: first the
  // input window, then "Nav".
  EXPECT_EQ(m_doc->m_forwardList, (CStringArray{"Input:" + kWindow + "|Goods", "Input:Nav"}));
}

TEST_F(InputViewTest, AMissingOrForbiddenWindowIsRefusedAndNothingChanges) {
  struct Case {
    const char* what;
    CString window;
    CString table;
    // BecomeClerk() is not undone between cases, so a case that needs the clerk has to stay last;
    // one placed after it would run without the administrator's rights too.
    bool clerk;
    CString message;
  } cases[] = {
      {"no window of the name", "Nowhere", "Goods", false, FormatResString(IDS_WINDOW_NOT_FOUND, "Nowhere")},
      {"no table and no window", "Nowhere", "", false, FormatResString(IDS_WINDOW_NOT_FOUND, "Nowhere")},
      {"a table the user may not view", kWindow, "Goods", true,
       FormatResString(IDS_NO_INPUT_WINDOW_RIGHT, "Goods")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.clerk) BecomeClerk();
    m_sink.Clear();
    EXPECT_FALSE(m_doc->OpenInputWindow(c.window, c.table, TRUE, 1));
    // Comparing the whole list also proves that the refusal is told exactly once, with no second
    // message from a later step.
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{c.message});
    EXPECT_EQ(Input(), nullptr);
    EXPECT_EQ(ShownTable(), "Goods");
    EXPECT_TRUE(m_doc->m_backList.empty());
  }
}

TEST_F(InputViewTest, TheNavigationCommandOpensTheAdministratorsFirstWindowAndEachUsersOwn) {
  // The database has no navigation window yet, so the command can only give its message and has to
  // leave the table view where it is.
  Command(ID_SHOW_NAVIGATION_WINDOW);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NO_NAVIGATION_WINDOW)});
  EXPECT_EQ(Input(), nullptr);

  AddNavigationWindow("Main", "");
  AddNavigationWindow("Desk", "");
  Command(ID_SHOW_NAVIGATION_WINDOW);
  EXPECT_EQ(ShownWindow(), "Main");
  EXPECT_EQ(Input()->m_showControls, 1);
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods"}));

  BecomeClerk();
  m_sink.Clear();
  // For a user other than the administrator the name stored for that user decides. "Gone" matches
  // no window, so the message comes and "Main" stays; "Desk" then opens although it is not the
  // first window.
  m_db->m_currentUserNavigationWindow = "Gone";
  Command(ID_SHOW_NAVIGATION_WINDOW);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NO_USER_NAVIGATION_WINDOW)});
  EXPECT_EQ(ShownWindow(), "Main");
  m_db->m_currentUserNavigationWindow = "Desk";
  Command(ID_SHOW_NAVIGATION_WINDOW);
  EXPECT_EQ(ShownWindow(), "Desk");
  // The refused attempt with "Gone" has left no entry: only the two moves that succeeded, from
  // "Goods" to "Main" and from "Main" to "Desk", are recorded.
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods", "Input:Main"}));
}

TEST_F(InputViewTest, TheBusinessMenuOpensWindowsTablesAndReports) {
  auto report = std::make_unique<CReporterData>();
  report->SetName("Names");
  report->CreateDefaultBands();
  m_db->FindTable("Goods")->AddReport(std::move(report));
  auto department = std::make_unique<CDepartmen>();
  department->m_name = "Sales";
  department->m_menu = std::make_unique<COMenuItem>();
  auto popup = std::make_unique<COMenuItem>(CString("Work"), department->m_menu.get());
  // Used by index below: an input window, a table, a report that exists, a report name that
  // "Goods" does not have, and a command without its argument.
  const CString commands[] = {"OpenInputWnd(Goods," + kWindow + ")", "OpenTable(Clients)",
                              "OpenReport(Goods,Names)", "OpenReport(Goods,None)", "OpenTable"};
  for (const CString& command : commands) popup->SetProperty(command, command);
  department->m_menu->AddChild(std::move(popup));
  // Moving the department into the database moves only the owning pointers. The menu item stays at
  // its address, so this pointer and the lambda that captures it remain valid.
  const COMenuItem* root = department->m_menu.get();
  m_db->m_departments.push_back(std::move(department));
  // The user is tied to the department by name, so this text has to equal the m_name given above
  // for the menu to be the administrator's.
  m_db->FindUser("Admin")->m_department = "Sales";
  // Looks the id up by trying the whole range, both ends included, so the test does not depend on
  // how ids are given to entries. An unknown command is reported as a failure and yields 0, and
  // the test goes on.
  auto idOf = [root](const CString& command) {
    for (UINT id = ID_BUSINESS_MENU_FIRST; id <= ID_BUSINESS_MENU_LAST; ++id) {
      if (FindBusinessMenuCommand(root, id) == command) return id;
    }
    ADD_FAILURE() << command.ToUtf8();
    return UINT(0);
  };

  // The entries show the pictures of what they open.
  m_doc->RebuildMenu();
  auto iconOf = [this](UINT id) {
    // findChildren() goes down through the popups as well, so entries inside "Work" are found and
    // not only those on the bar itself.
    for (QAction* action : m_frame->menuBar()->findChildren<QAction*>()) {
      if (CommandIdOf(action) == id) return !action->icon().isNull();
    }
    ADD_FAILURE() << "no menu item " << id;
    return false;
  };
  EXPECT_TRUE(iconOf(idOf(commands[0])));
  EXPECT_TRUE(iconOf(idOf(commands[2])));

  Command(idOf(commands[0]));
  EXPECT_EQ(ShownWindow(), kWindow);
  EXPECT_EQ(Input()->m_showControls, 1);
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods"}));

  Command(idOf(commands[1]));
  EXPECT_EQ(ShownTable(), "Clients");

  int designers = 0;
  // Set before the command is sent, so that the dialog is counted and closed as soon as it shows.
  // The count then tells a report that opened from one that was not found.
  WhenDialogShows(180, [&designers](QDialog* dialog) {
    ++designers;
    dialog->reject();
  });
  Command(idOf(commands[2]));
  EXPECT_EQ(designers, 1);
  EXPECT_EQ(ShownTable(), "Goods") << "the report's table is shown first";
  Command(idOf(commands[3]));
  EXPECT_EQ(designers, 1) << "no report of that name";

  m_sink.Clear();
  // "OpenTable" has no table in brackets, so the command has nothing to open and answers with a
  // message.
  Command(idOf(commands[4]));
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(34073)});
}

TEST_F(InputViewTest, TheFlowTemplatesGoIntoTheHistory) {
  // The view this command brings up is neither a table view nor an input view, yet it takes part
  // in the history: leaving "Goods" for it is recorded, and Back returns there.
  Command(ID_FLOW_TEMPLATES);
  ASSERT_NE(m_child->GetOtherView(), nullptr);
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods"}));
  Command(ID_FLOW_TEMPLATES);
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods"})) << "shown already: nothing recorded";
  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(ShownTable(), "Goods");
}

TEST_F(InputViewTest, ANewDataTableFromTheWindowComesInAnEmptyTableViewAndBackReturnsToTheWindow) {
  const CString entry = "Input:" + kWindow + "|Goods";
  ASSERT_TRUE(m_doc->OpenInputWindow(kWindow, "Goods", TRUE, 1));
  ProcessEvents();
  // A table holding the name the next new table would get makes the command ask for a
  // name, while the table view already shows in the window's place.
  CString taken;
  // The number is the count plus 2 because adding this table raises the count by one itself. With
  // 2 tables the name gets 4; after the addition there are 3, and the next new table would be
  // number 3 + 1 = 4, which is taken.
  taken.Format(LoadResString(34002).GetString(), m_db->GetTableCount() + 2);  // 数据表%d
  m_db->AddTable(MakeTable(taken, 1));
  // Counted after the table with the taken name was added, so that the later checks measure only
  // what the command does: no change when cancelled, one more when a name is given.
  const int tables = m_db->GetTableCount();
  // A text ShownTable() never returns, so the check after the command fails if the prompt did not
  // appear at all.
  CString shownWhileAsked = "(not asked)";
  WhenDialogShows(CNewTableNameDlg::IDD, [&](QDialog* dialog) {
    shownWhileAsked = ShownTable();
    static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
  });
  // Cancelling the prompt does not undo the change of view: the window has already been replaced
  // and recorded, so the empty table view stays until the user goes back.
  Command(ID_NEW_DATA_TABLE);
  EXPECT_EQ(shownWhileAsked, "") << "the table view comes back without the table it held";
  EXPECT_EQ(Input(), nullptr);
  EXPECT_EQ(ShownTable(), "") << "no new table: the view stays empty";
  EXPECT_EQ(m_db->GetTableCount(), tables);
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods", entry}));
  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(ShownWindow(), kWindow);
  EXPECT_TRUE(m_doc->m_forwardList.empty()) << "the empty table view records nothing";

  // Through a table and back again, so that the forward list holds an entry.
  ASSERT_TRUE(m_doc->OpenTable("Clients", TRUE));
  Command(ID_NAVIGATE_BACK);
  ASSERT_EQ(ShownWindow(), kWindow);
  ASSERT_EQ(m_doc->m_forwardList, (CStringArray{"Table:Clients"}));

  WhenDialogShows(CNewTableNameDlg::IDD, [&](QDialog* dialog) {
    shownWhileAsked = ShownTable();
    auto* prompt = static_cast<CNewTableNameDlg*>(dialog);
    prompt->m_name = "Stock";
    prompt->EndDialog(IDOK);
  });
  // Creating the table brings up a second dialog after the name prompt, so its answer too has to
  // be prepared before the command is sent.
  WhenDialogShows(252, [](QDialog* dialog) { dialog->reject(); });  // the design reminder
  Command(ID_NEW_DATA_TABLE);
  EXPECT_EQ(shownWhileAsked, "");
  EXPECT_EQ(ShownTable(), "Stock");
  EXPECT_EQ(m_frame->m_pTableTree->GetActiveDataView(), m_frame->GetActiveDataView());
  EXPECT_EQ(m_db->GetTableCount(), tables + 1);
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:Goods", entry}));
  // Making a new table counts as a fresh move, so the "Table:Clients" entry put there just before
  // has to go, and the forward command is disabled with it.
  EXPECT_TRUE(m_doc->m_forwardList.empty());
  EXPECT_FALSE(IsCommandEnabled(m_frame, ID_NAVIGATE_FORWARD));

  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(ShownWindow(), kWindow);
  EXPECT_EQ(m_doc->m_forwardList, (CStringArray{"Table:Stock"}));
  COTableDef* goods = m_db->FindTable("Goods");
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->GetName(), "Goods");
  EXPECT_EQ(goods->GetRowCount(FALSE), 3) << "the table the view held is not altered";
  EXPECT_EQ(goods->m_fields.size(), 2u);
  EXPECT_EQ(goods->m_fields[0]->GetCellText(0, 0), "Goods 0");
}

// Typed input in the document's window is not dropped without a word either: opening a
// table in its place, going back, or closing the window asks first. 取消 keeps the window,
// 是 saves the input as the window's Save() does, 否 gives it up.
TEST_F(InputViewTest, LeavingTypedUnsavedInputAsksWhetherToSaveIt) {
  ASSERT_TRUE(m_doc->OpenInputWindow(kWindow, "Goods", TRUE, 1));
  ProcessEvents();
  ASSERT_NE(Input(), nullptr);
  COTableDef* goods = m_db->FindTable("Goods");
  // Read while the window is open, because Input() is null after going back; stored() still needs
  // the record number then.
  const int record = Input()->m_design->m_record;
  // This changes only the edit on the screen, while stored() reads the table, so comparing the two
  // shows whether the input was really saved.
  auto type = [&](const char* text) { Input()->findChildren<QLineEdit*>().front()->setText(text); };
  auto stored = [&] {
    CString text;
    goods->GetCellText("Name", record, &text, 0);
    return text;
  };
  const CString asked = FormatString(LoadResString(61699).GetString(), kWindow.GetString());

  type("Typed");
  // Answers are queued before the step that asks. With this one the move is refused, so
  // OpenTable() returns false and the typed text stays unsaved, which is why the Back command
  // below asks the same question again.
  m_sink.QueueAnswer(IDCANCEL);
  EXPECT_FALSE(m_doc->OpenTable("Clients", TRUE));
  ProcessEvents();
  EXPECT_EQ(ShownWindow(), kWindow) << "the window stays";
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{asked});

  m_sink.Clear();
  m_sink.QueueAnswer(IDYES);
  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(ShownTable(), "Goods");
  EXPECT_EQ(stored(), "Typed");
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{asked});

  // Nothing typed: the window goes without a word.
  ASSERT_TRUE(m_doc->OpenInputWindow(kWindow, "Goods", TRUE, 1));
  ProcessEvents();
  m_sink.Clear();
  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(ShownTable(), "Goods");
  EXPECT_TRUE(m_sink.Messages().empty());

  // Closing the document's window: the input first, then the document's own question.
  ASSERT_TRUE(m_doc->OpenInputWindow(kWindow, "Goods", TRUE, 1));
  ProcessEvents();
  type("Again");
  m_sink.Clear();
  // The answers are used in the order queued: the first settles the input, the second the
  // document. Swapped, the cancel would stop the close at the input's question and the second
  // message would never come.
  m_sink.QueueAnswer(IDNO);      // the input is given up
  m_sink.QueueAnswer(IDCANCEL);  // the document stays open
  m_child->close();
  ProcessEvents();
  const std::vector<CString> messages = m_sink.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], asked);
  EXPECT_NE(messages[1], asked) << "the document's question";
  // "Typed" was saved by the earlier step; "Again" must not have reached the table.
  EXPECT_EQ(stored(), "Typed");
  EXPECT_EQ(ShownWindow(), kWindow);
  // Clears the mark left by the saved input, so that a later close of the document has nothing to
  // ask about.
  m_doc->SetModifiedFlag(FALSE);
}

// 部门设置 stores the database's information and marks the document whatever the list's
// answer.
TEST_F(InputViewTest, TheDepartmentsCommandMarksTheDocumentWhateverTheAnswer) {
  for (bool confirmed : {true, false}) {
    SCOPED_TRACE(confirmed ? "确定" : "取消");
    // Reset on each pass; otherwise the mark set in the first pass would make the check in the
    // second succeed whatever the command did.
    m_doc->SetModifiedFlag(FALSE);
    bool shown = false;
    WhenDialogShows(404, [&shown, confirmed](QDialog* list) {
      shown = true;
      if (confirmed) {
        list->accept();
      } else {
        list->reject();
      }
    });
    Command(33448);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_doc->IsModified());
  }
  m_doc->SetModifiedFlag(FALSE);
}

TEST_F(InputViewTest, OnlyTheAdministratorRunsTheUserAndRightsCommands) {
  BecomeClerk();
  // Users 33447, departments 33448, table rights 33455, general rights 33459.
  for (UINT id : {33447u, 33448u, 33455u, 33459u}) {
    SCOPED_TRACE(id);
    m_sink.Clear();
    bool opened = false;
    // Handlers stand ready for the dialogs of all four commands, so that one opened by mistake is
    // noted and closed instead of leaving the test waiting for an answer.
    for (UINT dialog : {403u, 404u, 410u, 411u})
      WhenDialogShows(dialog, [&opened](QDialog* d) {
        opened = true;
        d->reject();
      });
    // The mark has to be clear before the command, so that the last check can show that a refused
    // command does not touch the document.
    m_doc->SetModifiedFlag(FALSE);
    Command(id);
    EXPECT_FALSE(opened);
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ADMIN_ONLY)});
    EXPECT_FALSE(m_doc->IsModified()) << "nothing else happens";
  }
}

}  // namespace
