// Users, departments and rights in the running program: the administrator sets them up
// through the commands, saves, and each user who opens the document again gets what the
// rights say.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTreeWidget>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/folder.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "users/column_rights_dlg.h"
#include "users/users_ids.h"

namespace {

// Scripts the program's user and rights dialogs and checks what the settings lead to. Commands go
// through the main frame or the table tree, while handlers registered with WhenDialogShows fill in
// the dialogs those commands raise, so a handler has to be registered before the command or press
// that opens its dialog; nested dialogs are scripted from inside the outer handler. The long test
// sets everything up in one session, saves on closing and reopens the same path for each user in a
// table of expectations. The short one checks the folder object in memory, without saving.
class UsersRightsTest : public ProgramTest {
 protected:
  // Types into the line edit `id` of `dialog` as a user does.
  static void Type(QDialog* dialog, UINT id, const char* text) {
    // Controls are found by object name, which is the resource id in decimal. A failed assertion
    // returns from this helper alone, so the calling handler goes on with its next step.
    auto* edit = dialog->findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->clear();
    // insert adds at the cursor and respects a validator, which setText would bypass. The clear
    // before it keeps old text from staying beside the new.
    edit->insert(QString::fromUtf8(text));
  }
  static void Press(QDialog* dialog, UINT id) {
    auto* button = dialog->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    // click does nothing on a disabled button, so such a press shows up later, as a dialog that
    // never came or a value that did not change.
    button->click();
  }
  static void Pick(QListWidget* list, const char* text, bool tick) {
    const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    if (tick) found.front()->setCheckState(Qt::Checked);
    list->setCurrentItem(found.front());
    // Selecting explicitly does not depend on how the list's selection mode treats a change of the
    // current item.
    found.front()->setSelected(true);
  }
  // Answers the next list chooser by ticking and highlighting `name`.
  static void Choose(const char* name) {
    // The handler holds the pointer, not a copy of the text, so `name` must live until the chooser
    // opens; the callers pass literals.
    WhenDialogShows(IDD_LIST_SELECT, [name](QDialog* chooser) {
      Pick(chooser->findChild<QListWidget*>("1191"), name, true);
      chooser->accept();
    });
  }
  static void AddUser(QDialog* list, const char* name, const char* password) {
    // Captures by value, because the handler runs later, when the press of button 3 below opens
    // the dialog. Both password edits get the same text.
    WhenDialogShows(IDD_USER_INFO, [=](QDialog* info) {
      Type(info, 1018, name);
      Type(info, 1080, password);
      Type(info, 1081, password);
      info->findChild<QComboBox*>("1188")->setEditText("Sales");
      info->accept();
    });
    Press(list, 3);
  }
  // The texts of the table tree below its root folder.
  std::vector<CString> TreeTexts() {
    std::vector<CString> out;
    // The iterator walks depth first and yields null at the end, so the root comes out first and
    // can be dropped from the front.
    for (QTreeWidgetItemIterator it(Frame()->m_pTableTree); *it; ++it)
      out.push_back(CTableTreeView::ItemText(*it));
    // An ASSERT cannot be used in a function that returns a value, hence the separate check before
    // the erase.
    EXPECT_FALSE(out.empty());
    if (!out.empty()) out.erase(out.begin());
    return out;
  }
  // The rows of Orders left visible by its row rights for the current user.
  std::vector<int> VisibleRows(COTableDef* table) {
    // The filter must run first: it marks the rows for the current user, and IsRowBarred then
    // reads those marks.
    table->ApplyUserFilter();
    std::vector<int> rows;
    for (int r = 0; r < table->GetRowCount(FALSE); ++r) {
      if (!table->IsRowBarred(r)) rows.push_back(r);
    }
    return rows;
  }
  // The captions of the menu bar's pop-ups.
  QStringList MenuTitles() {
    QStringList titles;
    for (QAction* action : Frame()->menuBar()->actions()) titles << action->text();
    return titles;
  }
  CDataDoc* OpenAs(const CString& path, const char* user, const char* password) {
    // Queued before the document is opened, so that the name and password are ready when the login
    // asks for them.
    m_login.QueueAttempt(user, password);
    return Open(path);
  }
  void Close() {
    Frame()->SendCommand(ID_FILE_CLOSE);
    ProcessEvents();
  }
};

// A document with the tables Salaries (first) and Orders, whose rows name their owners.
CString WriteOrders(const CString& path) {
  auto salaries = MakeTable("Salaries", 1);
  auto orders = MakeTable("Orders", 3);
  const char* owners[] = {"Li", "Wang", "Li"};
  // The second field is the one the row formula later reads as Note. Li owns rows 0 and 2, Wang
  // row 1.
  for (int r = 0; r < 3; ++r) orders->m_fields[1]->SetCellText(r, owners[r]);
  WriteDocument(path, Tables(std::move(salaries), std::move(orders)));
  return path;
}

TEST_F(UsersRightsTest, TheAdministratorSetsUpRightsAndEachUserGetsWhatTheySay) {
  const CString path = WriteOrders(Scratch("rights.odb"));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);

  // A department and two users in it.
  WhenDialogShows(IDD_DEPARTMENT_LIST, [](QDialog* list) {
    // Registered inside the list's handler and before its button 3 is pressed, since that press
    // opens the inner dialog. The department comes before the users because they are entered with
    // its name.
    WhenDialogShows(IDD_DEPARTMENT_INFO, [](QDialog* info) {
      Type(info, 1018, "Sales");
      info->accept();
    });
    Press(list, 3);
    list->accept();
  });
  Frame()->SendCommand(ID_EDIT_DEPARTMENTS);
  WhenDialogShows(IDD_USER_LIST, [](QDialog* list) {
    AddUser(list, "Li", "l");
    AddUser(list, "Wang", "w");
    list->accept();
  });
  Frame()->SendCommand(ID_EDIT_USERS);
  CODatabase* db = doc->GetDatabase();
  // Two users were added above, so the third one was there already.
  ASSERT_EQ(db->m_users.size(), 3u);

  // The department may view Orders; Wang may not modify it.
  doc->SetModifiedFlag(FALSE);
  WhenDialogShows(IDD_RIGHT_SETTING, [](QDialog* setting) {
    Pick(setting->findChild<QListWidget*>("1209"), "Orders", false);
    WhenDialogShows(IDD_TABLE_RIGHT, [](QDialog* rights) {
      // Both presses open a chooser with the same dialog id, so each answer is registered right
      // before its own press. Li is not chosen at the second one and therefore keeps the right to
      // modify.
      Choose("Sales");
      Press(rights, 1182);
      Choose("Wang");
      Press(rights, 1200);
      rights->accept();
    });
    Press(setting, 3);
    setting->accept();
  });
  Frame()->SendCommand(ID_RIGHT_SETTING);
  EXPECT_TRUE(doc->IsModified()) << "table rights are saved with the document";

  // Li may only read the names, Wang sees them masked.
  COTableDef* orders = db->FindTable("Orders");
  doc->SetModifiedFlag(FALSE);
  WhenDialogShows(IDD_COLUMN_RIGHTS, [](QDialog* dialog) {
    auto* users = dialog->findChild<QListWidget*>("1493");
    auto* rights = dialog->findChild<QListWidget*>("1135");
    // The user has to be current before the right is picked. Users 1 and 2 are Li and Wang; rights
    // 1 and 2 come back below as ReadOnly and StarHide.
    users->setCurrentRow(1);
    rights->setCurrentRow(1);
    users->setCurrentRow(2);
    rights->setCurrentRow(2);
    dialog->accept();
  });
  ASSERT_TRUE(EditColumnRights(orders, "Name"));
  doc->SetModifiedFlag(TRUE);  // what the table view does when a right changed

  // Each user sees the rows that name them; the table view shows Orders for this.
  ASSERT_TRUE(doc->OpenTable("Orders", TRUE));
  // Cleared after the table is opened, so that the flag checked below can come only from the
  // formula command.
  doc->SetModifiedFlag(FALSE);
  WhenDialogShows(IDD_ROW_RIGHTS_FORMULA, [](QDialog* dialog) {
    Type(dialog, 1079, "SHOWROW(\"[Note]==USERNAME\")");
    dialog->accept();
  });
  Frame()->SendCommand(ID_ROW_RIGHTS_FORMULA);
  EXPECT_TRUE(doc->IsModified()) << "the formula is saved with the document";

  // The department's business menu opens Orders.
  doc->SetModifiedFlag(FALSE);
  WhenDialogShows(IDD_ROLE_MENU, [](QDialog* dialog) {
    auto* tree = dialog->findChild<QTreeWidget*>("1156");
    WhenDialogShows(IDD_MENU_ITEM_EDIT, [](QDialog* item) {
      Type(item, 1127, "业务");
      item->accept();
    });
    static_cast<CDialog*>(dialog)->SendCommand(ID_MENU_ADD_POPUP);
    WhenDialogShows(IDD_MENU_ITEM_EDIT, [](QDialog* item) {
      Type(item, 1127, "订单");
      item->findChild<QComboBox*>("1620")->setEditText("OpenTable(Orders)");
      item->accept();
    });
    // The entry added next belongs in the pop-up just made, so the tree must have a current item
    // by now.
    ASSERT_NE(tree->currentItem(), nullptr);
    static_cast<CDialog*>(dialog)->SendCommand(ID_MENU_ADD_ITEM);
    dialog->accept();
  });
  Frame()->SendCommand(ID_ROLE_MENU);
  EXPECT_TRUE(doc->IsModified()) << "the business menus are saved with the document";

  // Closing asks whether to save, which stores everything.
  m_sink.QueueAnswer(IDYES);
  Close();
  // From here on doc, db and orders refer to a closed document; the loop fetches doc and orders
  // again for each user.
  ASSERT_TRUE(m_app->GetDocuments().empty());

  struct Expect {
    const char* user;
    const char* password;
    std::vector<CString> tree;
    BOOL canModify;
    const char* nameRight;
    std::vector<int> rows;
    bool businessMenu;
  };
  // Salaries was given to nobody, so only Admin finds it in the tree. The formula leaves Admin all
  // three rows although none names Admin, and the business menu is absent there because it was
  // made for Sales.
  const Expect users[] = {
      {"Admin", "", {"Salaries", "Orders"}, TRUE, "Modify", {0, 1, 2}, false},
      {"Li", "l", {"Orders"}, TRUE, "ReadOnly", {0, 2}, true},
      {"Wang", "w", {"Orders"}, FALSE, "StarHide", {1}, true},
  };
  for (const Expect& e : users) {
    SCOPED_TRACE(e.user);
    doc = OpenAs(path, e.user, e.password);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetCurrentUser(), e.user);
    EXPECT_EQ(TreeTexts(), e.tree);
    orders = doc->GetDatabase()->FindTable("Orders");
    EXPECT_EQ(orders->CanModify(CString()), e.canModify);
    EXPECT_EQ(orders->GetFieldRight("Name"), e.nameRight);
    EXPECT_EQ(orders->FindField("Name")->IsHidden(), CString(e.nameRight) == "StarHide");
    // Note was given no column right, and Modify is what it reports even for Wang, who may not
    // modify the table: the two rights are kept apart.
    EXPECT_EQ(orders->GetFieldRight("Note"), "Modify");
    EXPECT_EQ(VisibleRows(orders), e.rows);

    const QString menu = QString::fromUtf8("业务");
    EXPECT_EQ(MenuTitles().contains(menu), e.businessMenu);
    if (e.businessMenu) {
      // With seven titles, for example, the last has index 6 and the business menu must have index
      // 5.
      EXPECT_EQ(MenuTitles().indexOf(menu), MenuTitles().size() - 2) << "just before the last pop-up";
      CDataView* view = Frame()->GetActiveDataView();
      ASSERT_TRUE(view->ShowTable(doc->GetDatabase(), ""));
      QAction* entry = FindCommandAction(Frame()->menuBar(), 33255);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->text(), QString::fromUtf8("订单"));
      Frame()->SendCommand(33255);
      EXPECT_EQ(view->GetTableName(), "Orders");
    }
    // Closing here makes the next round log in anew and read the rights from the saved file.
    Close();
  }
}

TEST_F(UsersRightsTest, TheTreesFolderRightsCommandStoresTheFolderRights) {
  CString path = Scratch("folders.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 1)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  doc->GetDatabase()->AddDepartment("Sales");
  auto folder = std::make_unique<CFolder>("Work", nullptr);
  folder->m_creator = "Admin";
  folder->AddTable("Orders");
  // Moving the unique_ptr into the document leaves the folder object where it is, so this pointer
  // stays good for the check at the end.
  CFolder* work = folder.get();
  doc->GetFolders().push_back(std::move(folder));
  CTableTreeView* tree = Frame()->m_pTableTree;
  // The folder was put straight into the document, so the tree is given the list again before the
  // item is looked up. The command below works on the current item.
  tree->SetFolders(&doc->GetFolders());
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if (CTableTreeView::ItemText(*it) == "Work") tree->setCurrentItem(*it);
  }
  WhenDialogShows(IDD_CATALOG_RIGHT, [](QDialog* dialog) {
    Choose("Sales");
    Press(dialog, 1182);
    dialog->accept();
  });
  tree->SendCommand(ID_FOLDER_RIGHTS);
  EXPECT_EQ(work->m_rightDepartments, CStringArray{"Sales"});
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace
