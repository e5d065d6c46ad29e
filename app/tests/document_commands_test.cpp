// The document's commands over its windows: the table shown, back and forward, swapping a
// window's view, and the business menu's ids.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "app/app_ids.h"
#include "app/business_menu.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "model/database.h"
#include "model/menu_item.h"
#include "platform/base/string_table.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/rename_dlg.h"

namespace {

// Checks table navigation, the choice of the first table, table creation and the business menu.
// NavigationTest opens tables A to D, acts on m_doc directly or through frame commands, and reads
// the outcome from the active view, the back and forward lists and the database. Command()
// processes events before it returns, so checks see the settled windows. ReopenSaved() replaces
// m_doc and m_frame, so document pointers taken earlier must not be used after it. The
// BusinessMenu tests need no window: MenuTree() builds the items, InsertBusinessMenu() turns them
// into menu data, and CommandIds() flattens that data.
class NavigationTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    OpenWindow("abc.odb", Tables(MakeTable("A", 1), MakeTable("B", 1), MakeTable("C", 1), MakeTable("D", 1)));
    // A fatal failure in OpenWindow() returns only from that helper, so SetUp has to stop by
    // itself before using the active child frame.
    if (HasFatalFailure()) return;
    m_doc = m_frame->GetActiveChildFrame()->GetDocument();
  }
  CString Shown() const {
    CDataView* view = m_frame->GetActiveDataView();
    return view != nullptr ? view->GetTableName() : CString("(no table view)");
  }
  bool Enabled(UINT id) { return IsCommandEnabled(m_frame, id); }
  void Command(UINT id) {
    m_frame->SendCommand(id);
    ProcessEvents();
  }
  // 文件 > 保存, then the document closed and opened again; whether it opened.
  bool ReopenSaved() {
    Command(ID_FILE_SAVE);
    m_app->CloseAllDocuments();
    ProcessEvents();
    if (m_app->OpenDocumentFile(m_path) == nullptr) return false;
    ProcessEvents();
    // Both pointers are fetched again, as the document m_doc pointed to was closed above.
    m_frame = m_app->GetMainFrame();
    m_doc =
        m_frame->GetActiveChildFrame() != nullptr ? m_frame->GetActiveChildFrame()->GetDocument() : nullptr;
    return m_doc != nullptr;
  }

  CDataDoc* m_doc = nullptr;
};

TEST_F(NavigationTest, BackBackForwardAfterOpeningABAndCShowsBAB) {
  ASSERT_TRUE(m_doc->OpenTable("A", TRUE));
  EXPECT_TRUE(m_doc->m_backList.empty()) << "the table shown already records nothing";
  EXPECT_FALSE(Enabled(ID_NAVIGATE_BACK));
  EXPECT_FALSE(Enabled(ID_NAVIGATE_FORWARD));
  ASSERT_TRUE(m_doc->OpenTable("B", TRUE));
  ASSERT_TRUE(m_doc->OpenTable("C", TRUE));
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:A", "Table:B"}));
  EXPECT_TRUE(Enabled(ID_NAVIGATE_BACK));

  // From C with A and B behind it, two steps back show B, then A, and leave B and C ahead. One
  // step forward shows B again, so only C remains in the forward list.
  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(Shown(), "B");
  Command(ID_NAVIGATE_BACK);
  EXPECT_EQ(Shown(), "A");
  EXPECT_FALSE(Enabled(ID_NAVIGATE_BACK));
  EXPECT_TRUE(Enabled(ID_NAVIGATE_FORWARD));
  Command(ID_NAVIGATE_FORWARD);
  EXPECT_EQ(Shown(), "B");
  EXPECT_EQ(m_doc->m_forwardList, (CStringArray{"Table:C"}));

  // A table opened after going back empties the forward list.
  ASSERT_TRUE(m_doc->OpenTable("D", TRUE));
  EXPECT_TRUE(m_doc->m_forwardList.empty());
  EXPECT_FALSE(Enabled(ID_NAVIGATE_FORWARD));
  EXPECT_EQ(m_doc->m_backList, (CStringArray{"Table:A", "Table:B"}));
}

TEST_F(NavigationTest, ATableOpenedFromAnotherViewBringsTheTableViewBackWithAnEmptyEntry) {
  CChildFrame* child = m_frame->GetActiveChildFrame();
  child->ShowOtherView(MakeQtChild<QLabel>(child), nullptr);
  ASSERT_NE(child->GetOtherView(), nullptr);
  ASSERT_TRUE(m_doc->OpenTable("C", TRUE));
  ProcessEvents();
  EXPECT_EQ(child->GetOtherView(), nullptr);
  EXPECT_EQ(Shown(), "C");
  // The entry records the view being left. That was a label and not a table, so its text is empty.
  EXPECT_EQ(m_doc->m_backList, (CStringArray{""}));
  m_doc->OnNavigateBack();
  EXPECT_EQ(Shown(), "C") << "the empty entry shows nothing";
  // Going back still uses up the empty entry and records C as the place to go forward to, although
  // the view does not change.
  EXPECT_EQ(m_doc->m_forwardList, (CStringArray{"Table:C"}));
}

TEST_F(NavigationTest, TheFirstTableIsChosenFromTheTablesInOrder) {
  std::vector<CString> listed;
  WhenDialogShows(356, [&listed](QDialog* dlg) {
    auto* list = dlg->findChild<QComboBox*>(QStringLiteral("1138"));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) listed.push_back(FromQString(list->itemText(i)));
    list->setCurrentIndex(2);
    // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the test emits
    // it for the dialog to notice.
    emit list->activated(2);
    dlg->accept();
  });
  Command(ID_SET_FIRST_TABLE);
  EXPECT_EQ(listed, (std::vector<CString>{"A", "B", "C", "D"}));
  EXPECT_EQ(m_doc->GetDatabase()->GetFirstTableName(), "C");
  EXPECT_TRUE(m_doc->IsModified());
}

// The table 设置首次打开数据表 chose is the one the document opens on after a rename; once
// deleted, the document opens on its first table, not on an empty window.
TEST_F(NavigationTest, TheFirstTableFollowsItsRenameAndFallsBackToTheFirstTableWhenDeleted) {
  constexpr UINT ID_DELETE_TABLE = 33440, ID_RENAME_TABLE = 33441;
  WhenDialogShows(356, [](QDialog* dlg) {
    auto* list = dlg->findChild<QComboBox*>(QStringLiteral("1138"));
    list->setCurrentIndex(2);
    emit list->activated(2);
    dlg->accept();
  });
  Command(ID_SET_FIRST_TABLE);
  ASSERT_EQ(m_doc->GetDatabase()->m_firstTable, "C");
  ASSERT_TRUE(m_doc->OpenTable("C", TRUE));
  WhenDialogShows(CRenameDlg::IDD, [](QDialog* shown) {
    static_cast<CRenameDlg*>(shown)->GetDlgItem<QLineEdit>(CRenameDlg::kName)->setText("Renamed");
    shown->accept();
  });
  Command(ID_RENAME_TABLE);
  EXPECT_EQ(m_doc->GetDatabase()->m_firstTable, "Renamed");
  // Saving and reopening shows that the new name reached the file and not just the database in
  // memory.
  ASSERT_TRUE(ReopenSaved());
  EXPECT_EQ(Shown(), "Renamed");

  ASSERT_TRUE(m_doc->OpenTable("Renamed", TRUE));
  // The delete command asks for confirmation, so the answer must be queued before it is sent.
  m_sink.QueueAnswer(IDYES);
  Command(ID_DELETE_TABLE);
  ASSERT_FALSE(m_doc->GetDatabase()->HasTable("Renamed"));
  ASSERT_TRUE(ReopenSaved());
  EXPECT_EQ(Shown(), "A") << "the first table, not an empty window";
  EXPECT_TRUE(SaveScreenshot(m_frame->grab(), QStringLiteral("app/first_table_gone.png")));
}

TEST_F(NavigationTest, ANewDataTableShowsInTheViewAndTheTreeAndStaysWhenTheReminderIsCancelled) {
  const int before = m_doc->GetDatabase()->GetTableCount();
  bool asked = false;
  WhenDialogShows(252, [&asked](QDialog* dlg) {
    asked = true;
    dlg->reject();
  });
  Command(ID_NEW_DATA_TABLE);
  EXPECT_TRUE(asked);
  ASSERT_EQ(m_doc->GetDatabase()->GetTableCount(), before + 1);
  // Tables are indexed from 0 and a new one goes last, so the old count is its index.
  const CString name = m_doc->GetDatabase()->GetTableName(before);
  EXPECT_EQ(Shown(), name);
  EXPECT_TRUE(FindTreeItem(m_frame->m_pTableTree, name, nullptr, FALSE, FALSE));
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(NavigationTest, ANewQueryTableInAnArchiveDocumentIsRefused) {
  const int before = m_doc->GetDatabase()->GetTableCount();
  Command(ID_NEW_QUERY_TABLE);
  EXPECT_EQ(m_doc->GetDatabase()->GetTableCount(), before);
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(m_sink.Messages().empty());
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(34190));
}

// A department menu: `popups` pop-ups under the root, each with `entries` entries.
std::unique_ptr<COMenuItem> MenuTree(int popups, int entries) {
  auto root = std::make_unique<COMenuItem>();
  root->SetProperty("Root entry", "OpenTable(A)");  // the root's own entries never show
  for (int p = 0; p < popups; ++p) {
    auto popup = std::make_unique<COMenuItem>(FormatString("Menu %d", p), root.get());
    for (int e = 0; e < entries; ++e)
      popup->SetProperty(FormatString("Item %d", e), FormatString("OpenTable(T%d_%d)", p, e));
    // The root takes ownership here; the pointer given to the constructor only names the parent.
    root->AddChild(std::move(popup));
  }
  return root;
}

// Collects the command ids depth first, in menu order, so front() and back() of the result are the
// first and last entries shown.
std::vector<UINT> CommandIds(const MenuData& bar) {
  std::vector<UINT> ids;
  for (const MenuItemData& item : bar) {
    if (item.kind == MenuItemData::Kind::command) ids.push_back(item.id);
    std::vector<UINT> inner = CommandIds(item.items);
    ids.insert(ids.end(), inner.begin(), inner.end());
  }
  return ids;
}

TEST(BusinessMenu, IdsStayInsideTheirRangeAndEachFindsItsCommand) {
  MenuData bar{MenuItemData::Popup("File", {}), MenuItemData::Popup("Help", {})};
  auto root = MenuTree(4, 50);  // 200 entries for 150 ids
  InsertBusinessMenu(bar, root.get());
  // The ids cover 150 of the 200 entries, yet all four pop-ups are inserted: 2 + 4 = 6.
  ASSERT_EQ(bar.size(), 6u);
  EXPECT_EQ(bar.back().caption, "Help") << "the pop-ups stand before the last one";
  const std::vector<UINT> ids = CommandIds(bar);
  ASSERT_EQ(ids.size(), 150u) << "no entry takes an id past the range";
  EXPECT_EQ(ids.front(), ID_BUSINESS_MENU_FIRST);
  EXPECT_EQ(ids.back(), ID_BUSINESS_MENU_LAST);
  // The first, a middle and the last id of the range. Left(10) is exactly the length of
  // "OpenTable(".
  for (UINT id : {ID_BUSINESS_MENU_FIRST, ID_BUSINESS_MENU_FIRST + 75, ID_BUSINESS_MENU_LAST}) {
    EXPECT_TRUE(FindBusinessMenuCommand(root.get(), id).Left(10) == "OpenTable(") << id;
  }

  MenuData plain{MenuItemData::Popup("File", {})};
  auto bare = MenuTree(0, 0);
  InsertBusinessMenu(plain, bare.get());
  EXPECT_EQ(plain.size(), 1u) << "a root with entries but no pop-ups adds nothing";
  // An id that belongs to no entry gives an empty command.
  EXPECT_EQ(FindBusinessMenuCommand(bare.get(), ID_BUSINESS_MENU_FIRST), "");
}

TEST(BusinessMenu, EachEntryGetsTheBitmapOfWhatItOpens) {
  const struct {
    const char* command;
    UINT bitmap;
  } cases[] = {
      {"OpenInputWnd(Goods,Entry)", 384}, {"openinputwnd(Goods,Entry)", 384}, {"OpenTable(Goods)", 385},
      {"OpenReport(Goods,Names)", 386},   {"OpenReport(OpenTable,x)", 385},   {"GotoWnd(Main)", 0},
  };
  // Matching ignores case and looks through the whole command, not just its start:
  // "OpenReport(OpenTable,x)" gets 385, the bitmap for OpenTable, and not 386. A command that
  // opens none of the three kinds gets 0.
  for (const auto& c : cases) EXPECT_EQ(BusinessMenuBitmap(c.command), c.bitmap) << c.command;

  auto root = MenuTree(1, 2);
  const std::vector<std::pair<UINT, UINT>> bitmaps = BusinessMenuBitmaps(root.get());
  // Pairs of id and bitmap, numbered from the first pop-up entry.
  EXPECT_EQ(bitmaps, (std::vector<std::pair<UINT, UINT>>{{ID_BUSINESS_MENU_FIRST, 385},
                                                         {ID_BUSINESS_MENU_FIRST + 1, 385}}))
      << "the root's own entry has no id";
}

}  // namespace
