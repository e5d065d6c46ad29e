// The table view's way into the designer: new input, query and navigation windows.

#include "forms/designer/design_window.h"

#include "forms/designer/designer_ids.h"
#include "forms/designer/tests/designer_fixture.h"
#include "model/database.h"
#include "model/user.h"

namespace {

// Each test starts with a database that holds the goods table and the users Admin and Li, with
// Admin current. m_table is only borrowed from m_database. m_sink is declared before m_scope, so
// it is still alive when the scope lets go of it.
class DesignWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_database.AddTable(MakeGoodsTable());
    m_table = m_database.GetTable(0);
    for (const char* name : {"Admin", "Li"}) {
      auto user = std::make_unique<CUser>();
      user->m_name = name;
      m_database.m_users.push_back(std::move(user));
    }
    m_database.m_currentUser = "Admin";
  }
  // Closes the designer once it shows; counts how often it did.
  void CloseDesigner() {
    // The hook has to be set before DesignBusinessWindow is called, because that call returns only
    // after the designer closes. It is set again for each designer a test expects.
    WhenDialogShows(IDD_WND_DESIGN, [this](QDialog* dialog) {
      ++m_designerRuns;
      EXPECT_EQ(static_cast<CWndDesignDlg*>(dialog)->m_table, m_table);
      // Leaving with reject does not discard a new window: the tests find it in the table or
      // database afterwards.
      dialog->reject();
    });
  }
  CWndDesignData* Window(int index) const {
    return static_cast<CWndDesignData*>(m_table->GetInputWindow(index, FALSE));
  }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  CODatabase m_database;
  COTableDef* m_table = nullptr;
  int m_designerRuns = 0;
};

TEST_F(DesignWindowTest, NewTableWindowsAreNumberedAddedAndFilled) {
  // Two windows are already there, so the next one sits at index 2 and is named with the number 3.
  for (const char* name : {"a", "b"}) {
    auto window = std::make_unique<CWndDesignData>();
    window->SetName(name);
    m_table->AddInputWindow(std::move(window));
  }
  CloseDesigner();
  m_sink.QueueAnswer(IDNO);  // no generated controls
  // The table has windows already, yet this call with a null third argument makes a new one
  // instead of opening "a" or "b".
  EXPECT_TRUE(DesignBusinessWindow(nullptr, m_table, nullptr, kExistingOrNewInputWindow, "/docs/d.files"));
  CWndDesignData* input = Window(2);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetName(), CString::FromUtf8("货物_录入窗口3"));
  EXPECT_EQ(input->GetObjectCount(), 0);
  EXPECT_EQ(input->m_filesFolder, "/docs/d.files");
  // Comparing the whole list also shows that the question about generated controls was put exactly
  // once.
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_GENERATE_CONTROLS)});

  CloseDesigner();
  // No answer is queued for the query window, whose result grid must be there all the same. Its
  // number goes on from the table's windows of both kinds: three exist, so it is 4.
  EXPECT_TRUE(DesignBusinessWindow(nullptr, m_table, nullptr, kNewQueryWindow, CString()));
  CWndDesignData* query = Window(3);
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->GetName(), CString::FromUtf8("货物_查询窗口4"));
  EXPECT_EQ(query->m_kind, CWndDesignData::kQueryWindow);
  EXPECT_NE(query->FindResultGrid(), nullptr);
  EXPECT_EQ(m_designerRuns, 2);
}

TEST_F(DesignWindowTest, NavigationWindowsBelongToTheDatabaseAndTheAdministrator) {
  CloseDesigner();
  EXPECT_TRUE(DesignBusinessWindow(nullptr, m_table, nullptr, kNavigationWindow, CString()));
  ASSERT_EQ(m_database.m_navigationWindows.size(), 1u);
  // The name carries no table name, and the number comes from the database's own list, not from
  // the table's windows.
  EXPECT_EQ(m_database.m_navigationWindows[0]->GetName(), CString::FromUtf8("导航窗口1"));
  EXPECT_EQ(m_table->m_inputWindows.size(), 0u);

  m_database.m_currentUser = "Li";
  // Li is refused with a message, and the list keeps its one window. The message list holds
  // nothing else, so Admin's call before it raised none.
  EXPECT_FALSE(DesignBusinessWindow(nullptr, m_table, nullptr, kNavigationWindow, CString()));
  EXPECT_EQ(m_database.m_navigationWindows.size(), 1u);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NO_DESIGN_RIGHT)});

  // A table outside any database has no navigation windows.
  COTableDef loose("t");
  EXPECT_FALSE(DesignBusinessWindow(nullptr, &loose, nullptr, kNavigationWindow, CString()));
  // Still the one run from Admin's call: both refused calls returned before a designer was shown.
  EXPECT_EQ(m_designerRuns, 1);
}

TEST_F(DesignWindowTest, TableWindowsNeedTheDesignRight) {
  // Li may not view the table, so neither design it.
  m_database.m_currentUser = "Li";
  EXPECT_FALSE(DesignBusinessWindow(nullptr, m_table, nullptr, kNewInputWindow, CString()));
  // User names are matched without regard to case: "li" admits Li and "LI" bars him. While both
  // entries stand, the bar wins over the permission.
  m_table->m_allowedUsers = {"li"};
  m_table->m_barredDesignUsers = {"LI"};
  EXPECT_FALSE(DesignBusinessWindow(nullptr, m_table, nullptr, kNewQueryWindow, CString()));
  EXPECT_EQ(m_table->m_inputWindows.size(), 0u);
  EXPECT_EQ(m_sink.Messages(),
            (std::vector<CString>{LoadResString(IDS_NO_WINDOW_RIGHT), LoadResString(IDS_NO_WINDOW_RIGHT)}));
  m_table->m_barredDesignUsers.clear();
  CloseDesigner();
  // With the bar gone, being allowed to view the table is enough for Li to design a window.
  EXPECT_TRUE(DesignBusinessWindow(nullptr, m_table, nullptr, kNewQueryWindow, CString()));
  EXPECT_EQ(m_designerRuns, 1);
}

// The designer of a new window is a wait for the user: nothing of the window is noted to
// be written before it closes (a store while it shows would write the table once, the
// command's store after it again), and the window, its author's, joins after it.
TEST_F(DesignWindowTest, NewWindowsJoinOnlyAfterTheDesignerCloses) {
  m_table->m_allowedUsers = {"li"};
  m_database.m_currentUser = "Li";
  for (const int kind : {kExistingOrNewInputWindow, kNewQueryWindow}) {
    // The count is 0 in the first pass and 1 in the second, and it is also the index at which the
    // new window must appear.
    const std::size_t count = m_table->m_inputWindows.size();
    (void)m_database.TakePendingWrites();  // the document in memory stores nothing itself
    // Read after the pending writes are taken, so that a change noted while the designer shows
    // stands out against it.
    const auto generation = m_database.GetChangeGeneration();
    // The lambda refers to locals of this pass. That works because it runs inside the
    // DesignBusinessWindow call below, while they still exist.
    WhenDialogShows(IDD_WND_DESIGN, [&](QDialog* dialog) {
      ++m_designerRuns;
      auto* designer = static_cast<CWndDesignDlg*>(dialog);
      // The design knows its table and author already, although the table does not list it yet.
      EXPECT_EQ(designer->m_design->GetTable(), m_table);
      EXPECT_EQ(designer->m_design->GetAuthor(), "Li");
      EXPECT_EQ(m_table->m_inputWindows.size(), count);
      EXPECT_EQ(m_database.GetChangeGeneration(), generation);
      EXPECT_TRUE(m_database.TakePendingWrites().tables.empty());
      dialog->reject();
    });
    // Only the input window is given an answer about generating controls; with IDYES it comes out
    // with objects in it.
    if (kind == kExistingOrNewInputWindow) m_sink.QueueAnswer(IDYES);
    EXPECT_TRUE(DesignBusinessWindow(nullptr, m_table, nullptr, kind, CString()));
    ASSERT_EQ(m_table->m_inputWindows.size(), count + 1);
    CWndDesignData* made = Window(static_cast<int>(count));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetAuthor(), "Li");
    EXPECT_EQ(made->GetTable(), m_table);
    EXPECT_GT(made->GetObjectCount(), 0);
  }

  // Navigation windows are the administrator's, so Li cannot make this last one.
  m_database.m_currentUser = "Admin";
  (void)m_database.TakePendingWrites();
  WhenDialogShows(IDD_WND_DESIGN, [&](QDialog* dialog) {
    ++m_designerRuns;
    EXPECT_TRUE(m_database.m_navigationWindows.empty());
    // Navigation windows are written with the database's information, not with a table, so that is
    // the flag to watch: clear while the designer shows, set once the window has joined.
    EXPECT_FALSE(m_database.TakePendingWrites().databaseInfo);
    dialog->reject();
  });
  EXPECT_TRUE(DesignBusinessWindow(nullptr, m_table, nullptr, kNavigationWindow, CString()));
  ASSERT_EQ(m_database.m_navigationWindows.size(), 1u);
  EXPECT_TRUE(m_database.TakePendingWrites().databaseInfo);
  EXPECT_EQ(m_designerRuns, 3);
}

}  // namespace
