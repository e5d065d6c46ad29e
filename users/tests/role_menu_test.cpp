// Department business menus: the tree, its four commands, switching departments, and the
// menu item dialog.

#include <QComboBox>
#include <QLineEdit>

#include "model/design_links.h"
#include "model/menu_item.h"
#include "users/role_menu_dlg.h"
#include "users/tests/users_fixture.h"
#include "users/users_ids.h"

namespace {

using RoleMenuTest = UsersTest;

// Names the next menu item dialog and presses OK; `command` null leaves the command.
void AnswerItem(const char* name, const char* command = nullptr) {
  // The lambda copies the two pointers, not the texts, and runs after this function has returned.
  // Callers must pass strings that live on, such as literals.
  WhenDialogShows(IDD_MENU_ITEM_EDIT, [=](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("1127")->setText(name);
    // Null and empty differ: null keeps the command the dialog came up with, while "" clears it.
    if (command != nullptr) dialog->findChild<QComboBox*>("1620")->setEditText(command);
    dialog->accept();
    // A refused answer leaves the dialog open; closing it here lets the command that opened it
    // return.
    if (dialog->isVisible()) dialog->reject();
  });
}

// The tree as text: one line per entry, indented by depth, pop-ups marked with "+".
CString TreeText(const QTreeWidget* tree) {
  CString out;
  // The lambda calls itself by name, which needs the declared std::function type and the capture
  // by reference. Two blanks go in front per level, so an entry at depth 2 starts with four.
  std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* entry, int depth) {
    out += CString(' ', depth * 2) + (IsPopupEntry(entry) ? "+" : "") + FromQString(entry->text(0)) + "\n";
    for (int i = 0; i < entry->childCount(); ++i) add(entry->child(i), depth + 1);
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) add(tree->topLevelItem(i), 0);
  return out;
}

QTreeWidgetItem* Entry(QTreeWidget* tree, const char* text) {
  // The search goes through all levels and respects case, which keeps "Sales" and "SALES" apart. A
  // pop-up comes before its own contents, so when a command bears its pop-up's name the first
  // match is the pop-up.
  const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

void HighlightEntry(QTreeWidget* tree, const char* text) {
  QTreeWidgetItem* entry = Entry(tree, text);
  // A failed ASSERT_NE leaves just this helper. The calling test goes on with the previous
  // highlight, so later failures may stem from this one.
  ASSERT_NE(entry, nullptr) << text;
  tree->setCurrentItem(entry);
  entry->setSelected(true);
}

// Runs the dialog on the "Orders" table of a fresh database. The members' order matters: m_dlg
// keeps a plain pointer to the database, and being declared after m_db it is destroyed before it.
class RoleMenuDialogTest : public RoleMenuTest {
 protected:
  void SetUp() override {
    m_db = MakeDatabase();
    m_dlg.m_database = m_db.get();
    m_dlg.m_tableName = "Orders";
  }
  QTreeWidget* Tree() { return m_dlg.GetDlgItem<QTreeWidget>(1156); }
  // Runs `steps` in the dialog and ends it with OK (or Cancel).
  int Run(std::function<void()> steps, bool ok = true) {
    // The steps run while the dialog is up, when its combo box and tree have been filled; then it
    // is closed one way or the other. What the departments hold is checked after Run returns.
    return RunModal(m_dlg, [&] {
      steps();
      if (ok) {
        m_dlg.accept();
      } else {
        m_dlg.reject();
      }
    });
  }

  std::unique_ptr<CODatabase> m_db;
  CRoleMenuDlg m_dlg;
};

// Follows a menu from an empty tree to the department. The first pop-up is not made the root
// itself but put below a new root with the standard caption. On OK the tree becomes the
// department's m_menu, and the second department is left without one.
TEST_F(RoleMenuDialogTest, TheFirstPopupOfAnEmptyMenuGetsTheRootAndOkGivesItToTheDepartment) {
  Run([&] {
    EXPECT_EQ(m_dlg.GetDlgItem<QComboBox>(1159)->currentText(), "Sales");
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    AnswerItem("Orders");
    m_dlg.SendCommand(ID_MENU_ADD_POPUP);
    HighlightEntry(Tree(), "Orders");
    AnswerItem("Open orders", "OpenTable(Orders)");
    m_dlg.SendCommand(ID_MENU_ADD_ITEM);
    // With a command highlighted, a new pop-up goes into the pop-up that holds it, here "Orders".
    // It is listed ahead of the commands there and becomes the current entry.
    HighlightEntry(Tree(), "Open orders");
    AnswerItem("Sub");
    m_dlg.SendCommand(ID_MENU_ADD_POPUP);  // into the pop-up that holds the entry
    EXPECT_EQ(TreeText(Tree()),
              CString("+") + Text(IDS_ROLE_MENU_ROOT) + "\n  +Orders\n    +Sub\n    Open orders\n");
    EXPECT_TRUE(Tree()->currentItem()->text(0) == "Sub");
  });
  const COMenuItem* menu = m_db->m_departments[0]->m_menu.get();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->m_caption, Text(IDS_ROLE_MENU_ROOT));
  ASSERT_EQ(menu->m_children.size(), 1u);
  EXPECT_EQ(menu->m_children[0]->m_parent, menu);
  CString command;
  // Commands are not child items: they are kept in the m_properties map of their pop-up, caption
  // to command. Only pop-ups appear in m_children, each with a pointer back to its parent.
  EXPECT_TRUE(menu->m_children[0]->m_properties.Lookup("Open orders", command));
  EXPECT_EQ(command, "OpenTable(Orders)");
  EXPECT_TRUE(m_dlg.m_changed);
  EXPECT_EQ(m_db->m_departments[1]->m_menu, nullptr);
}

// The root has to be a pop-up, so the first entry added to an empty tree becomes one even when it
// was added as a command. Its name turns into the root's caption and "OpenTable(Orders)" is
// dropped, which leaves m_properties empty.
TEST_F(RoleMenuDialogTest, TheFirstEntryOfAnEmptyMenuBecomesTheRootWithoutItsCommand) {
  Run([&] {
    AnswerItem("Start", "OpenTable(Orders)");
    m_dlg.SendCommand(ID_MENU_ADD_ITEM);
    EXPECT_EQ(TreeText(Tree()), "+Start\n");
  });
  ASSERT_NE(m_db->m_departments[0]->m_menu, nullptr);
  EXPECT_EQ(m_db->m_departments[0]->m_menu->m_caption, "Start");
  EXPECT_TRUE(m_db->m_departments[0]->m_menu->m_properties.IsEmpty());
}

TEST_F(RoleMenuDialogTest, EntriesAreRenamedRemovedAndRefusedAsTheyShouldBe) {
  auto root = std::make_unique<COMenuItem>("Root", nullptr);
  // The child is given the root's plain address as its parent. Moving the unique_ptr into the
  // department later does not move the item, so that address stays valid.
  root->m_children.push_back(std::make_unique<COMenuItem>("Sales", root.get()));
  root->m_children[0]->m_properties.SetAt("List", "OpenTable(Orders)");
  m_db->m_departments[0]->m_menu = std::move(root);
  Run([&] {
    HighlightEntry(Tree(), "Sales");
    // A new command may not bear the exact name of the pop-up it goes into: the message is given
    // and nothing is added.
    AnswerItem("Sales", "OpenTable(Orders)");
    m_dlg.SendCommand(ID_MENU_ADD_ITEM);
    EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_MENU_NAME_AS_PARENT)});
    // The same name in other letter case is an entry of its own, typed commands stay as typed.
    AnswerItem("SALES", "my own command");
    m_dlg.SendCommand(ID_MENU_ADD_ITEM);
    // A pop-up entry named like a command of its pop-up is still the pop-up.
    HighlightEntry(Tree(), "List");
    // Changing an entry is less strict than adding one: "List" may be renamed to "Sales" inside
    // the pop-up "Sales", and two entries of that name then stand one below the other.
    AnswerItem("Sales", "OpenTable(Orders)");
    m_dlg.SendCommand(ID_MENU_MODIFY);
    EXPECT_EQ(TreeText(Tree()), "+Root\n  +Sales\n    Sales\n    SALES\n");  // in the map's order
    HighlightEntry(Tree(), "SALES");
    AnswerItem("SALES", "");
    m_dlg.SendCommand(ID_MENU_MODIFY);  // an emptied command removes the entry
    // The pop-up and its command are both called "Sales" now, and the search returns the pop-up
    // first. It becomes "Team" and keeps the command below it.
    HighlightEntry(Tree(), "Sales");
    AnswerItem("Team");
    m_dlg.SendCommand(ID_MENU_MODIFY);
    EXPECT_EQ(TreeText(Tree()), "+Root\n  +Team\n    Sales\n");
    // Deleting the root does nothing; deleting a command entry removes it.
    HighlightEntry(Tree(), "Root");
    // Deleting asks for confirmation, so the answer is queued before the command is sent.
    m_sink.QueueAnswer(IDYES);
    m_dlg.SendCommand(ID_MENU_DELETE);
    // Reaches the command by position: first child of the first pop-up below the root.
    Tree()->setCurrentItem(Tree()->topLevelItem(0)->child(0)->child(0));
    m_sink.QueueAnswer(IDYES);
    m_dlg.SendCommand(ID_MENU_DELETE);
    EXPECT_EQ(TreeText(Tree()), "+Root\n  +Team\n");
    HighlightEntry(Tree(), "Team");
    m_sink.QueueAnswer(IDNO);
    m_dlg.SendCommand(ID_MENU_DELETE);
    m_sink.QueueAnswer(IDYES);
    m_dlg.SendCommand(ID_MENU_DELETE);
    EXPECT_EQ(TreeText(Tree()), "+Root\n");
    // After "Team" is gone the highlight moves to its parent, so a following command still has an
    // entry to work on.
    EXPECT_EQ(Tree()->currentItem()->text(0), "Root");
  });
}

// Switching departments stores the tree of the one being left straight away. Cancel therefore
// discards only the menu built for the second department, and m_changed is TRUE although the
// dialog ends with IDCANCEL: a caller has to go by m_changed, not by the result.
TEST_F(RoleMenuDialogTest, SwitchingDepartmentsKeepsTheFirstEvenWhenTheDialogIsCancelled) {
  int result = Run(
      [&] {
        AnswerItem("A menu");
        m_dlg.SendCommand(ID_MENU_ADD_POPUP);
        auto* departments = m_dlg.GetDlgItem<QComboBox>(1159);
        departments->setCurrentIndex(1);
        // setCurrentIndex does not send activated(), which Qt keeps for choices made by the user,
        // so the test sends it itself.
        emit departments->activated(1);
        EXPECT_EQ(Tree()->topLevelItemCount(), 0);
        AnswerItem("B menu");
        m_dlg.SendCommand(ID_MENU_ADD_POPUP);
      },
      false);
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_NE(m_db->m_departments[0]->m_menu, nullptr);
  // "A menu" is the root's first child and not the root, because adding a pop-up to an empty tree
  // puts the standard root above it.
  EXPECT_EQ(m_db->m_departments[0]->m_menu->m_children[0]->m_caption, "A menu");
  EXPECT_EQ(m_db->m_departments[1]->m_menu, nullptr);
  EXPECT_TRUE(m_dlg.m_changed);
}

// The smallest design that can be created, as the clone method is overridden. Its name is what
// counts here: it becomes the second argument of the OpenInputWnd command.
class Design : public CWndDesignDataBase {
 public:
  explicit Design(const char* name) { m_name = name; }
  std::unique_ptr<CWndDesignDataBase> CloneDesign() const override {
    return std::make_unique<Design>("copy");
  }
};
// The same for a report, whose name ends up in the OpenReport command.
class Report : public CReporterDataBase {
 public:
  explicit Report(const char* name) { m_name = name; }
  std::unique_ptr<CReporterDataBase> CloneReport() const override { return std::make_unique<Report>("copy"); }
};

TEST_F(RoleMenuTest, TheMenuItemDialogOffersEveryTablesCommandsAndNeedsAName) {
  auto db = MakeDatabase();
  db->GetTable(0)->m_inputWindows.push_back(std::make_unique<Design>("Entry"));
  db->GetTable(0)->m_reports.push_back(std::make_unique<Report>("Monthly"));
  auto other = std::make_unique<COTableDef>("Stock");
  other->SetDatabase(db.get());
  // The table gets its database before it is moved into the list, after which `other` is null.
  db->m_tables.push_back(std::move(other));
  for (BOOL popup : {FALSE, TRUE}) {
    m_sink.Clear();
    CMenuItemEditDlg dlg;
    dlg.m_database = db.get();
    dlg.m_popup = popup;
    int result = RunModal(dlg, [&] {
      auto* commands = dlg.GetDlgItem<QComboBox>(1620);
      QStringList texts;
      for (int i = 0; i < commands->count(); ++i) texts << commands->itemText(i);
      // The commands go table by table in the database's order: opening the table, then its input
      // windows, then its reports. "Stock" has neither, so it adds one line. For a pop-up the box
      // is filled just the same but disabled.
      EXPECT_EQ(texts, QStringList({"OpenTable(Orders)", "OpenInputWnd(Orders,Entry)",
                                    "OpenReport(Orders,Monthly)", "OpenTable(Stock)"}));
      EXPECT_EQ(commands->isEnabled(), !popup);
      // The first OK comes with no name: it gives the message and leaves the dialog open, so the
      // second one, with a name, can still end it with IDOK.
      dlg.accept();
      dlg.GetDlgItem<QLineEdit>(1127)->setText("Name");
      dlg.accept();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_USERS_ENTER_NAME)});
  }
}

TEST_F(RoleMenuTest, ADatabaseWithoutDepartmentsGetsPublicFirst) {
  for (const char* user : {"Li", "Admin"}) {
    SCOPED_TRACE(user);
    m_sink.Clear();
    // Each round needs a new database, since the department added by the first would still be
    // there in the second.
    auto db = MakeDatabase();
    db->m_departments.clear();
    db->m_currentUser = user;
    bool shown = false;
    WhenDialogShows(IDD_ROLE_MENU, [&](QDialog* dialog) {
      shown = true;
      EXPECT_EQ(dialog->findChild<QComboBox*>("1159")->currentText(), "Public");
      EXPECT_EQ(dialog->findChild<QTreeWidget*>("1156")->topLevelItemCount(), 0);
      dialog->accept();
    });
    // Li is refused and the administrator presses OK on an untouched menu, yet both databases end
    // up with "Public". The department is thus added whether or not the user may go on, and adding
    // it is not reported as a change.
    EXPECT_FALSE(EditRoleMenu(db->GetTable(0))) << "nothing changed";
    ASSERT_EQ(db->m_departments.size(), 1u);
    EXPECT_EQ(db->m_departments[0]->m_name, "Public");
    EXPECT_EQ(shown, CString(user) == "Admin");
    EXPECT_EQ(Messages().size(), CString(user) == "Admin" ? 0u : 1u);
  }
}

}  // namespace
