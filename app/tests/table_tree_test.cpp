// The table tree: what a user sees, selecting, dragging, folders and their commands.

#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_ops.h"
#include "app/table_rights.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/folder.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/favorite_name_dlg.h"
#include "tabletools/rename_dlg.h"
#include "tableview/table_view_link_ids.h"

namespace {

// A document with users Admin (the administrator) and Li, who is the current user.
class TreeTest : public ::testing::Test {
 protected:
  // Leaves the document with three tables and no folder, so the tree has nothing to list until a
  // test adds folders and calls SetFolders. Rights are applied while the tree is filled, so a test
  // that needs every table switches m_currentUser to Admin before that call.
  TreeTest() {
    CODatabase* db = m_doc.GetDatabase();
    db->AddUser("Admin", "");
    db->AddUser("Li", "");
    db->AddUser("Wang", "");
    m_doc.m_data.m_currentUser = "Li";
    for (const char* name : {"Open", "Hidden", "Sales"}) AddTableToDatabase(db, MakeTable(name, 1));
    m_tree.SetDocument(&m_doc);
  }
  // Builds a folder straight in the document's data, past the tree's own commands; the tree learns
  // of it at the next SetFolders. Entries are stored as given, so a table name and a file path are
  // both fine. The pointer returned does not own the folder: the document or the parent does.
  CFolder* AddFolder(const char* name, std::initializer_list<const char*> entries,
                     CFolder* parent = nullptr) {
    auto folder = std::make_unique<CFolder>(name, nullptr);
    for (const char* e : entries) folder->AddTable(e);
    // Taken before the move below empties the unique_ptr. The folder object itself stays where it
    // is, so the pointer remains good while its owner keeps the folder, even when the list of
    // folders grows.
    CFolder* raw = folder.get();
    if (parent != nullptr) {
      parent->AddSubFolder(std::move(folder));
    } else {
      m_doc.GetFolders().push_back(std::move(folder));
    }
    return raw;
  }
  // The texts in tree order, each folder followed by what it holds. Items under a collapsed folder
  // count too, so no test has to expand the tree before comparing.
  std::vector<CString> Texts() {
    std::vector<CString> out;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) out.push_back(CTableTreeView::ItemText(*it));
    return out;
  }
  // The first item in tree order with exactly this text, or null. Case matters here, unlike in the
  // rights lists, and a file is looked up by the short text it shows, not by its path.
  QTreeWidgetItem* Item(const char* text) {
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
      if (CTableTreeView::ItemText(*it) == text) return *it;
    }
    return nullptr;
  }
  COTableDef* Table(const char* name) { return m_doc.GetDatabase()->FindTable(name); }

  // The order of these members matters. The scope takes the sink's address and the tree holds a
  // pointer to the document, so each is declared after what it uses and is destroyed before it.
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  CDataDoc m_doc;
  CTableTreeView m_tree;
};

// Names in the rights lists match whatever their case: "li" admits Li to Open and "LI" bars him
// from Sales although "Li" is also allowed there. Hidden names nobody in its lists, and that keeps
// it from Li as well.
TEST_F(TreeTest, TablesTheUserMayNotViewAreNotListed) {
  Table("Open")->m_allowedUsers.push_back("li");
  Table("Sales")->m_allowedUsers.push_back("Li");
  Table("Sales")->m_barredViewUsers.push_back("LI");
  AddFolder("F", {"Open", "Hidden", "Sales", "/home/li/notes.txt"});
  m_tree.SetFolders(&m_doc.GetFolders());
  EXPECT_EQ(Texts(), (std::vector<CString>{"F", "Open", "notes.txt"}))
      << "barring wins over a grant; outside files are always listed";

  // The rights are read again only when the folders are set again. The five items are then F,
  // Open, Hidden, Sales and notes.txt.
  m_doc.m_data.m_currentUser = "Admin";
  m_tree.SetFolders(&m_doc.GetFolders());
  EXPECT_EQ(Texts().size(), 5u) << "the administrator sees every table";
}

// A folder with empty lists is open to everybody, even to a name that is no user, the reverse of a
// table with empty lists. A department on the list lets in its members and its heads: Li gets in
// as a head although he belongs to no department. User names match in any case.
TEST_F(TreeTest, FolderVisibilityFollowsItsRightsLists) {
  CODatabase* db = m_doc.GetDatabase();
  db->AddDepartment("Sales");
  db->FindUser("Wang")->m_department = "Sales";
  db->FindDepartment("Sales")->m_heads.push_back("Li");
  CFolder open("Open", nullptr);
  CFolder byDepartment("ByDept", nullptr);
  byDepartment.m_rightDepartments.push_back("Sales");
  CFolder byUser("ByUser", nullptr);
  byUser.m_rightUsers.push_back("wang");
  struct Case {
    const CFolder* folder;
    const char* user;
    BOOL visible;
  };
  const Case cases[] = {
      {&open, "Wang", TRUE},
      {&open, "Nobody", TRUE},
      {&byDepartment, "Admin", TRUE},
      {&byDepartment, "Wang", TRUE},  // a member
      {&byDepartment, "Li", TRUE},    // its head
      {&byDepartment, "Nobody", FALSE},
      {&byUser, "WANG", TRUE},
      {&byUser, "Li", FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFolderVisible(*c.folder, *db, c.user), c.visible)
        << c.folder->GetName().GetString() << " " << c.user;
  }
}

// With no folder in the document, AddMissingTables has to make one first, and the current user
// becomes its creator. The tables go in by their order in the database. The four items are the new
// folder and its three tables.
TEST_F(TreeTest, MissingTablesAreFiledIntoTheFirstFolderMadeWhenNeeded) {
  m_doc.m_data.m_currentUser = "Admin";
  m_tree.SetFolders(&m_doc.GetFolders());
  m_tree.AddMissingTables();
  ASSERT_EQ(m_doc.GetFolders().size(), 1u);
  EXPECT_EQ(m_doc.GetFolders()[0]->GetName(), LoadResString(IDS_FAVORITES));
  EXPECT_EQ(m_doc.GetFolders()[0]->m_creator, "Admin");
  EXPECT_EQ(m_doc.GetFolders()[0]->m_entries, (std::vector<CString>{"Open", "Hidden", "Sales"}));
  EXPECT_EQ(Texts().size(), 4u);
}

// F holds Sales but not Open, so the report item is the one item that reads "Open". Finding
// nothing for that name shows that the search goes by the kind of item and not by its text alone.
TEST_F(TreeTest, FindTreeItemMatchesOnlyItemsHeldByFolders) {
  m_doc.m_data.m_currentUser = "Admin";
  AddFolder("F", {"Sales"});
  m_tree.SetFolders(&m_doc.GetFolders());
  // A report item named like the table, listed before it.
  auto* report = MakeQtChild<QTreeWidgetItem>(Item("F"));
  report->setText(0, "Open");
  report->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(CTableTreeView::kReportItem));
  // The new child was appended last and has to come first, so that a search meets it before the
  // table. It is taken out before it is put back because Qt ignores insertChild for an item that
  // still has a parent.
  Item("F")->insertChild(0, Item("F")->takeChild(Item("F")->indexOfChild(report)));
  EXPECT_FALSE(FindTreeItem(&m_tree, "Open", nullptr, TRUE, TRUE));
  EXPECT_TRUE(FindTreeItem(&m_tree, "Sales", nullptr, TRUE, FALSE));
  EXPECT_FALSE(FindTreeItem(&m_tree, "sales", nullptr, TRUE, FALSE)) << "names compare exactly";
  // A tree that was given neither document nor folders answers FALSE.
  CTableTreeView empty;
  EXPECT_FALSE(FindTreeItem(&empty, "Sales", nullptr, FALSE, FALSE));
}

TEST_F(TreeTest, DraggingATableIntoAFolderMovesItsEntry) {
  m_doc.m_data.m_currentUser = "Admin";
  CFolder* root = AddFolder("Root", {});
  CFolder* a = AddFolder("A", {"Sales"}, root);
  // B already holds the table as "SALES". Entries name the same table in any case, so the drop
  // must take "Sales" out of A without adding a second entry to B.
  CFolder* b = AddFolder("B", {"SALES", "Open"}, root);
  m_tree.SetFolders(&m_doc.GetFolders());
  m_tree.expandAll();
  QTreeWidgetItem* sales = Item("Sales");
  m_tree.BeginDrag(sales);
  ASSERT_EQ(m_tree.DragItem(), sales);
  // DragOver only marks the target. The drop below is given the entry Open again and finds its
  // folder B by itself.
  m_tree.DragOver(Item("Open"));
  EXPECT_EQ(m_tree.DropHighlight(), Item("B")) << "over an entry the drop goes to its folder";
  m_tree.Drop(Item("Open"));
  EXPECT_TRUE(a->m_entries.empty()) << "removed from the source folder";
  EXPECT_EQ(b->m_entries, (std::vector<CString>{"SALES", "Open"})) << "the folder held it in another case";
  EXPECT_EQ(Item("Sales"), nullptr) << "no new item";
  EXPECT_EQ(m_tree.DragItem(), nullptr);
}

// "Sale" is the beginning of "Sales" and a part of "/docs/Sale.txt". Taking the dragged entry out
// of A by a partial match would remove or damage one of these neighbours, so both must still be
// there after the first drop.
TEST_F(TreeTest, ADraggedEntryIsMatchedByItsWholeName) {
  m_doc.m_data.m_currentUser = "Admin";
  AddTableToDatabase(m_doc.GetDatabase(), MakeTable("Sale", 1));
  CFolder* root = AddFolder("Root", {});
  CFolder* a = AddFolder("A", {"Sale", "Sales", "/docs/Sale.txt"}, root);
  CFolder* b = AddFolder("B", {}, root);
  m_tree.SetFolders(&m_doc.GetFolders());
  m_tree.expandAll();
  m_tree.BeginDrag(Item("Sale"));
  m_tree.Drop(Item("B"));
  EXPECT_EQ(a->m_entries, (std::vector<CString>{"Sales", "/docs/Sale.txt"}));
  EXPECT_EQ(b->m_entries, (std::vector<CString>{"Sale"}));
  // The item reads "Sale.txt" while the folder's entry is the whole path. The drop has to work
  // with the path, both to find the entry in A and to add it to B.
  m_tree.BeginDrag(Item("Sale.txt"));
  m_tree.Drop(Item("B"));
  EXPECT_EQ(a->m_entries, (std::vector<CString>{"Sales"}));
  EXPECT_EQ(b->m_entries, (std::vector<CString>{"Sale", "/docs/Sale.txt"})) << "a file moves with its path";
}

// A folder owns its subfolders, so moving Parent into Child would make the two own each other and
// cut them off from Root. The drop must therefore change neither parent pointer.
TEST_F(TreeTest, AFolderDroppedOnItsOwnSubFolderStaysWhereItWas) {
  m_doc.m_data.m_currentUser = "Admin";
  CFolder* root = AddFolder("Root", {});
  CFolder* parent = AddFolder("Parent", {}, root);
  CFolder* child = AddFolder("Child", {}, parent);
  m_tree.SetFolders(&m_doc.GetFolders());
  m_tree.expandAll();
  m_tree.BeginDrag(Item("Parent"));
  m_tree.Drop(Item("Child"));
  EXPECT_EQ(parent->GetParent(), root);
  EXPECT_EQ(child->GetParent(), parent);

  // The refused drop must not get in the way of the next drag. Child now moves up from Parent to
  // Root, and both sides are checked: its own parent pointer and the list it left.
  m_tree.BeginDrag(Item("Child"));
  m_tree.Drop(Item("Root"));
  EXPECT_EQ(child->GetParent(), root) << "onto another folder it moves";
  EXPECT_TRUE(parent->m_subFolders.empty());
  EXPECT_TRUE(m_doc.IsModified()) << "an archive document must be saved to keep it";
}

// Li is the current user throughout. Being allowed to view a table is not enough to drag it; the
// same drag begins once he is its creator.
TEST_F(TreeTest, OnlyOwnersAndTheAdministratorDrag) {
  AddFolder("Root", {"Open"});
  AddFolder("Sub", {}, m_doc.GetFolders()[0].get());
  Table("Open")->m_allowedUsers.push_back("Li");
  m_tree.SetFolders(&m_doc.GetFolders());
  m_tree.expandAll();
  m_tree.BeginDrag(Item("Open"));
  EXPECT_EQ(m_tree.DragItem(), nullptr) << "Li may view Open but did not create it";
  Table("Open")->m_creator = "Li";
  m_tree.BeginDrag(Item("Open"));
  EXPECT_EQ(m_tree.DragItem(), Item("Open"));
  // Dropping on nothing ends the drag and leaves the table where it is. Without it the drag item
  // of Open could still be set when the next checks expect none.
  m_tree.Drop(nullptr);
  m_tree.BeginDrag(Item("Sub"));
  EXPECT_EQ(m_tree.DragItem(), nullptr) << "folders only by the administrator";
  m_tree.BeginDrag(Item("Root"));
  EXPECT_EQ(m_tree.DragItem(), nullptr) << "top-level folders are not dragged";
}

// The collapse follows the expansion itself, here done by setExpanded, and needs no mouse click. A
// is opened first so that opening B has something to close.
TEST_F(TreeTest, ExpandingAFolderCollapsesItsSiblings) {
  m_doc.m_data.m_currentUser = "Admin";
  AddFolder("A", {"Open"});
  AddFolder("B", {"Sales"});
  m_tree.SetFolders(&m_doc.GetFolders());
  Item("A")->setExpanded(true);
  Item("B")->setExpanded(true);
  EXPECT_FALSE(Item("A")->isExpanded());
  EXPECT_TRUE(Item("B")->isExpanded());
}

TEST_F(TreeTest, DoubleClickingAFileOpensItWithTheDesktop) {
  CRecordingDesktop desktop;
  // The recorder is a local object put in place of a program-wide service. It has to be taken out
  // again at the end of the test, or later tests would call an object that is gone.
  SetDesktopServices(&desktop);
  AddFolder("F", {"/home/li/plan.txt"});
  m_tree.SetFolders(&m_doc.GetFolders());
  m_tree.expandAll();
  // OnDoubleClick takes no item and works on the current one. The desktop must get the full path
  // of the entry, not the "plan.txt" the item shows.
  m_tree.setCurrentItem(Item("plan.txt"));
  m_tree.OnDoubleClick();
  EXPECT_EQ(desktop.m_opened, std::vector<CString>{"/home/li/plan.txt"});
  SetDesktopServices(nullptr);
}

TEST_F(TreeTest, ANewFolderIsProposedAfterTheNumberOfItemsAndGoesWhereAsked) {
  m_doc.m_data.m_currentUser = "Admin";
  CFolder* f = AddFolder("F", {"Open", "Sales"});
  AddFolder("G", {"Hidden"});
  m_tree.SetFolders(&m_doc.GetFolders());
  m_tree.expandAll();
  // The number proposed counts folders and entries alike: F, Open, Sales, G and Hidden make 5.
  CString expected = LoadResString(IDS_FAVORITES) + FormatString("%d", 5);
  CString proposed;
  // Set up before the command is sent, since OnNewFolder comes back only after its dialog has
  // closed.
  WhenDialogShows(IDD_FAVORITE_NAME, [&proposed](QDialog* dialog) {
    auto* edit = static_cast<CFavoriteNameDlg*>(dialog)->GetDlgItem<QLineEdit>(1016);
    proposed = FromQString(edit->text());
    edit->setText("Below");
    dialog->accept();
  });
  // The current item is an entry, not a folder. With TRUE the new folder goes below the folder
  // that holds it, so it is looked for in F's subfolders.
  m_tree.setCurrentItem(Item("Sales"));
  m_tree.OnNewFolder(TRUE);
  EXPECT_EQ(proposed, expected);
  ASSERT_EQ(f->m_subFolders.size(), 1u);
  EXPECT_EQ(f->m_subFolders[0]->GetName(), "Below");
  EXPECT_EQ(f->m_subFolders[0]->m_creator, "Admin");

  WhenDialogShows(IDD_FAVORITE_NAME, [](QDialog* dialog) { dialog->reject(); });
  // The top level still counts F and G: the folder made above went below F, and the cancelled one
  // was never made.
  m_tree.OnNewFolder(FALSE);
  EXPECT_EQ(m_doc.GetFolders().size(), 2u) << "cancel adds nothing";
}

// A name is compared with the folders it would stand beside, here those in F. "Sub" is there
// already; "F" is not, though the folder above bears it. A name of blanks counts as none.
TEST_F(TreeTest, ANewFolderNeedsANameNotTakenBesideIt) {
  m_doc.m_data.m_currentUser = "Admin";
  CFolder* f = AddFolder("F", {"Open"});
  AddFolder("Sub", {}, f);
  m_tree.SetFolders(&m_doc.GetFolders());
  m_tree.expandAll();
  struct Case {
    const char* name;
    bool refused;
  };
  const Case cases[] = {{"  ", true}, {"Sub", true}, {"F", false}};  // "F" is a level above
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_sink.Clear();
    bool stayed = false;
    WhenDialogShows(IDD_FAVORITE_NAME, [&](QDialog* dialog) {
      static_cast<CFavoriteNameDlg*>(dialog)->GetDlgItem<QLineEdit>(1016)->setText(c.name);
      // On a refused name accept() gives a message and leaves the dialog open, so visibility right
      // afterwards tells the two outcomes apart. The dialog must then be rejected, or its modal
      // loop would never end and the test would hang.
      dialog->accept();
      stayed = dialog->isVisible();
      if (stayed) dialog->reject();
    });
    m_tree.setCurrentItem(Item("Open"));
    m_tree.OnNewFolder(TRUE);
    EXPECT_EQ(stayed, c.refused);
    EXPECT_EQ(m_sink.Messages().size(), c.refused ? 1u : 0u);
  }
  // Sub was there from the start and F is the one accepted name. The refused names left nothing
  // behind.
  ASSERT_EQ(f->m_subFolders.size(), 2u);
  EXPECT_EQ(f->m_subFolders[1]->GetName(), "F");
}

TEST_F(TreeTest, ItemsWhoseCommandsNobodyTakesAreDisabled) {
  CDataView view;
  view.SetDocument(&m_doc);
  m_tree.SetActiveDataView(&view);
  // Records what the command routing decides, with no menu item needed. It starts as enabled, so a
  // false can only come from a DoEnable(false) call.
  struct Probe : CCmdUI {
    using CCmdUI::CCmdUI;
    void DoEnable(bool on) override { enabled = on; }
    bool enabled = true;
  };
  for (UINT id : {ID_NEW_DATA_TABLE, ID_NEW_QUERY_TABLE}) {
    Probe probe(id);
    probe.DoUpdate(&m_tree, true);
    EXPECT_FALSE(probe.enabled) << id;
  }
  // The view takes delete and rename, so the tree's items pass them on while an item
  // is selected; the order dialogs too. With no item selected all four are off.
  AddFolder("F", {"Open"});
  m_tree.SetFolders(&m_doc.GetFolders());
  for (bool selected : {false, true}) {
    m_tree.setCurrentItem(selected ? Item("F") : nullptr);
    for (UINT id : {ID_TREE_DELETE, ID_TREE_RENAME, ID_TREE_FOLDER_ORDER, ID_TREE_TABLE_ORDER}) {
      Probe probe(id);
      probe.DoUpdate(&m_tree, true);
      EXPECT_EQ(probe.enabled, selected) << id << (selected ? " with" : " without") << " a selected item";
    }
  }
  // The view is local to the test and dies before the fixture's tree and document. The tree must
  // let go of it first, or it would keep a pointer to a destroyed view.
  m_tree.SetActiveDataView(nullptr);
  view.SetDocument(nullptr);
}

// Li is neither the administrator nor the folder's creator, Wang, so the command answers with the
// message. The menu item stays enabled for him all the same: the right is checked when the command
// runs, not when the menu is shown.
TEST_F(TreeTest, FolderRightsAreForTheAdministratorAndTheCreatorOnly) {
  CFolder* f = AddFolder("F", {"Open"});
  f->m_creator = "Wang";
  m_tree.SetFolders(&m_doc.GetFolders());
  CDataView view;
  view.SetDocument(&m_doc);
  m_tree.SetActiveDataView(&view);
  m_tree.setCurrentItem(Item("F"));
  m_tree.OnFolderRights();
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ADMIN_ONLY)});
  // The item leads to the rights dialog, so the tree's menu offers it.
  const MenuData& menu = LoadMenuResource(IDR_TREEMENU);
  ASSERT_FALSE(menu.empty());
  // Built without a parent, so no Qt object deletes the menu and the test has to own it.
  std::unique_ptr<QMenu> popup(BuildPopupMenu(menu.front().items, &m_tree, nullptr));
  UpdateMenuItems(popup.get(), &m_tree);
  QAction* rights = FindCommandAction(popup.get(), ID_TREE_FOLDER_RIGHTS);
  ASSERT_NE(rights, nullptr);
  EXPECT_TRUE(rights->isEnabled());
  m_tree.SetActiveDataView(nullptr);
  view.SetDocument(nullptr);
}

class TreeInProgramTest : public AppTest {
 protected:
  // The program on a document of two tables, First and Second; only Second has a note.
  bool StartWithNotedSecond() {
    // Everything the program reads at its start has to be in place before Start: the first run
    // skipped and the document written to the path it is started with. The result of Start is
    // passed on for the test to assert.
    SkipFirstRun();
    CString path = Scratch("two.odb");
    std::vector<std::unique_ptr<COTableDef>> tables;
    tables.push_back(MakeTable("First", 1));
    tables.push_back(MakeTable("Second", 4));
    tables.back()->m_description = "about the second";
    WriteDocument(path, std::move(tables));
    return Start({ToQString(path)});
  }
};

TEST_F(TreeInProgramTest, SelectingATableShowsItInTheViewAndNotesItsDescription) {
  ASSERT_TRUE(StartWithNotedSecond());
  CMainFrame* frame = m_app->GetMainFrame();
  CTableTreeView* tree = frame->m_pTableTree;
  ASSERT_NE(tree, nullptr);
  // First is shown at the start, so the change to Second below is the work of the selection.
  EXPECT_EQ(frame->GetActiveDataView()->GetTableName(), "First");
  // With both flags TRUE the search also selects the item it finds, and selecting is what makes
  // the view show the table.
  ASSERT_TRUE(FindTreeItem(tree, "Second", nullptr, TRUE, TRUE));
  EXPECT_EQ(frame->GetActiveDataView()->GetTableName(), "Second");
  EXPECT_EQ(FromQString(frame->GetActiveChildFrame()->windowTitle()), "Second")
      << "the window is titled with the table's name";
  EXPECT_FALSE(frame->m_wndNoteBar->isHidden()) << "the description shows in the note bar";
}

// The note bar follows the table shown whichever road shows it, not only the tree: a
// table opened by the document shows its note, going back to one without hides it, and
// showing no table hides it too.
TEST_F(TreeInProgramTest, TheNoteBarFollowsEveryRoadThatShowsATable) {
  // Each step starts from the opposite state of the bar: hidden on First, shown on Second, hidden
  // after going back, shown after going forward, hidden with no table. A bar that missed one of
  // the changes would fail the next check.
  ASSERT_TRUE(StartWithNotedSecond());
  CMainFrame* frame = m_app->GetMainFrame();
  CDataDoc* doc = m_app->GetDocuments().front();
  ASSERT_TRUE(doc->OpenTable("Second", TRUE));
  EXPECT_FALSE(frame->m_wndNoteBar->isHidden()) << "Second's note shows";
  ASSERT_TRUE(frame->SendCommand(ID_NAVIGATE_BACK));
  ProcessEvents();
  EXPECT_EQ(frame->GetActiveDataView()->GetTableName(), "First");
  EXPECT_TRUE(frame->m_wndNoteBar->isHidden()) << "First has no note";
  ASSERT_TRUE(frame->SendCommand(ID_NAVIGATE_FORWARD));
  ProcessEvents();
  ASSERT_EQ(frame->GetActiveDataView()->GetTableName(), "Second");
  EXPECT_FALSE(frame->m_wndNoteBar->isHidden()) << "forward again shows Second's note";
  ASSERT_TRUE(frame->GetActiveDataView()->ShowTable(doc->GetDatabase(), CDataView::kNoTable));
  EXPECT_TRUE(frame->m_wndNoteBar->isHidden()) << "no table, no note";
}

// A table made while another table's note shows takes the note bar along: the new table
// has no note, so the bar empties and hides, whether the table is designed first or not,
// and in a new document too.
TEST_F(TreeInProgramTest, ANewTableLeavesNoNoteOfTheTableShownBefore) {
  ASSERT_TRUE(StartWithNotedSecond());
  CMainFrame* frame = m_app->GetMainFrame();
  CDataDoc* doc = m_app->GetDocuments().front();
  constexpr UINT IDD_TABLE_DESIGN = 166;
  const struct {
    const char* road;
    UINT command;
    bool design;
  } roads[] = {
      {"新建数据表", ID_NEW_DATA_TABLE, false},
      {"新建数据表, designed first", ID_NEW_DATA_TABLE, true},
      {"新建 (a new document)", ID_FILE_NEW, false},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    // Each road starts from Second with its note showing; otherwise a bar that was hidden already
    // would pass the checks below.
    ASSERT_TRUE(doc->OpenTable("Second", TRUE));
    ProcessEvents();
    ASSERT_FALSE(frame->m_wndNoteBar->isHidden());
    const std::size_t documents = m_app->GetDocuments().size();
    const int tables = doc->GetDatabase()->GetTableCount();
    // Refusing the reminder goes on without a design, accepting it opens the designer. The hook
    // for the designer is set before accept(), so it is ready when that dialog shows. Rejecting
    // the designer still leaves a new table.
    WhenDialogShows(252, [design = road.design](QDialog* reminder) {
      if (design) {
        WhenDialogShows(IDD_TABLE_DESIGN, [](QDialog* designer) { designer->reject(); });
        reminder->accept();
      } else {
        reminder->reject();
      }
    });
    ASSERT_TRUE(frame->SendCommand(road.command));
    ProcessEvents();
    // The two new-table commands add to this document's database, while a new document leaves that
    // count alone and adds to the program's documents. Either growth proves that the command did
    // its work.
    EXPECT_TRUE(doc->GetDatabase()->GetTableCount() == tables + 1 ||
                m_app->GetDocuments().size() == documents + 1);
    EXPECT_TRUE(frame->m_wndNoteBar->isHidden());
    // Hiding the bar is not enough: text left in it would be the old table's note under the new
    // table.
    EXPECT_TRUE(frame->m_wndNoteBar->Edit()->toPlainText().isEmpty());
    if (m_app->GetDocuments().size() > documents) {
      // Back to the first document's window for the next road.
      for (QMdiSubWindow* window : frame->findChildren<QMdiSubWindow*>()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (child != nullptr && child->GetDocument() == doc) frame->ActivateChildFrame(child);
      }
    }
  }
}

// 数据表 > 重命名数据表 and 删除数据表 are on while the grid shows a table, also before
// anything was chosen in the tree, and then take the table shown.
TEST_F(TreeInProgramTest, RenameAndDeleteTakeTheTableShownBeforeTheTreeIsClicked) {
  constexpr UINT ID_DELETE_TABLE = 33440, ID_RENAME_TABLE = 33441;
  SkipFirstRun();
  CString path = Scratch("two.odb");
  WriteDocument(path, Tables(MakeTable("First", 1), MakeTable("Second", 2)));
  ASSERT_TRUE(Start({ToQString(path)}));
  CMainFrame* frame = m_app->GetMainFrame();
  ASSERT_EQ(frame->GetActiveDataView()->GetTableName(), "First");
  // The tree's current item leads to no folder, so the commands cannot get their table from it and
  // have to take the one in the view.
  ASSERT_EQ(CTableTreeView::ItemFolder(frame->m_pTableTree->currentItem()), nullptr) << "nothing chosen yet";
  for (UINT id : {ID_RENAME_TABLE, ID_DELETE_TABLE}) EXPECT_TRUE(IsCommandEnabled(frame, id)) << id;
  // The name proposed shows which table the command took, before anything is changed.
  WhenDialogShows(CRenameDlg::IDD, [](QDialog* shown) {
    auto* rename = static_cast<CRenameDlg*>(shown);
    EXPECT_EQ(rename->GetDlgItem<QLineEdit>(CRenameDlg::kName)->text(), "First");
    rename->GetDlgItem<QLineEdit>(CRenameDlg::kName)->setText("Renamed");
    shown->accept();
  });
  ASSERT_TRUE(frame->SendCommand(ID_RENAME_TABLE));
  ProcessEvents();
  CODatabase* db = m_app->GetDocuments().front()->GetDatabase();
  EXPECT_TRUE(db->HasTable("Renamed"));
  EXPECT_FALSE(db->HasTable("First"));
  // Without a table shown they are off.
  ASSERT_TRUE(frame->GetActiveDataView()->ShowTable(db, CDataView::kNoTable));
  for (UINT id : {ID_RENAME_TABLE, ID_DELETE_TABLE}) EXPECT_FALSE(IsCommandEnabled(frame, id)) << id;
}

// 更新收藏夹, which the table window sends itself after a business window was designed,
// files the tables no folder holds and shows the table again; the folders are then the
// document's to save.
TEST_F(TreeInProgramTest, UpdatingTheFavouritesFilesWhatNoFolderHolds) {
  // The document starts with one table in its folders; the second is added to the database
  // directly, which puts it in no folder.
  SkipFirstRun();
  CString path = Scratch("two.odb");
  WriteDocument(path, Tables(MakeTable("First", 1)));
  ASSERT_TRUE(Start({ToQString(path)}));
  CMainFrame* frame = m_app->GetMainFrame();
  CDataDoc* doc = frame->GetActiveDataView()->GetDataDoc();
  // A table that came without a folder (as one a designed window's query saves).
  ASSERT_TRUE(doc->GetDatabase()->AddTable(MakeTable("Later", 1)));
  // Cleared after the table was added, so that the modified flag checked at the end comes from the
  // command alone.
  doc->SetModifiedFlag(FALSE);
  ASSERT_TRUE(frame->GetActiveDataView()->SendCommand(ID_UPDATE_FAVOURITES));
  EXPECT_TRUE(doc->GetFolders().front()->ContainsTable("Later"));
  // Both flags are FALSE here, so the search does not select what it finds and the next check
  // still sees the table the command left in the view.
  EXPECT_TRUE(FindTreeItem(frame->m_pTableTree, "Later", nullptr, FALSE, FALSE));
  EXPECT_EQ(frame->GetActiveDataView()->GetTableName(), "First") << "the table shown stays";
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace
