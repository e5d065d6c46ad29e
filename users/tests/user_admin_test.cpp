// The user and department administration: lists over working copies, the information
// dialogs, names and passwords, and who may use them.

#include "users/user_admin.h"

#include <QComboBox>
#include <QLineEdit>

#include "users/department_admin.h"
#include "users/general_rights_dlg.h"
#include "users/role_menu_dlg.h"
#include "users/table_rights_dlg.h"
#include "users/tests/users_fixture.h"
#include "users/users_ids.h"

namespace {

using UserAdminTest = UsersTest;

// Fills the user information dialog when it shows and presses OK (a refused OK leaves it
// to be cancelled).
void AnswerUserInfo(const char* name, const char* password, const char* verify,
                    const char* department = nullptr) {
  // The script is only registered here and runs once the dialog is up, so a test calls this before
  // the click or handler that opens the dialog. A null `password`, `verify` or `department` leaves
  // that box as the dialog filled it.
  WhenDialogShows(IDD_USER_INFO, [=](QDialog* dialog) {
    auto* dlg = static_cast<CDialog*>(dialog);
    dlg->GetDlgItem<QLineEdit>(1018)->setText(name);
    if (password != nullptr) {
      // QLineEdit::setText would reset the modified flag that OnOK reads, so the box is cleared
      // and typed into as a user would do it. With an empty `password` the insert adds nothing and
      // the clear alone makes the change.
      dlg->GetDlgItem<QLineEdit>(1080)->clear();
      dlg->GetDlgItem<QLineEdit>(1080)->insert(password);
    }
    if (verify != nullptr) {
      dlg->GetDlgItem<QLineEdit>(1081)->clear();
      dlg->GetDlgItem<QLineEdit>(1081)->insert(verify);
    }
    if (department != nullptr) dlg->GetDlgItem<QComboBox>(1188)->setEditText(department);
    dialog->accept();
    // Ends the modal loop of a dialog that refused OK; otherwise the DoModal that opened it would
    // not return to the test.
    if (dialog->isVisible()) dialog->reject();
  });
}

// Each of the five entry points has to refuse by itself: Li is an ordinary user, so each returns
// FALSE after exactly one message and opens no dialog.
TEST_F(UserAdminTest, OnlyTheAdministratorAdministers) {
  auto db = MakeDatabase();
  db->m_currentUser = "Li";
  CString hint = "hint";
  const std::function<BOOL()> commands[] = {
      [&] { return EditUsers(db.get()); },           [&] { return EditDepartments(db.get()); },
      [&] { return EditRightSettings(db.get()); },   [&] { return EditGeneralRights(*db, hint); },
      [&] { return EditRoleMenu(db->GetTable(0)); },
  };
  for (const auto& command : commands) {
    // Emptied per command, so that a missing message cannot be covered by the one before it.
    m_sink.Clear();
    EXPECT_FALSE(command());
    EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_USERS_ADMIN_ONLY)});
  }
  EXPECT_EQ(UserNames(db->m_users).size(), 5u);
}

// Drives the list through its button ids (3 adds, 4 deletes) and then compares what EditUsers
// wrote back. Sun is appended as the sixth row, Wang is deleted, and the remaining five keep their
// order.
TEST_F(UserAdminTest, TheListAddsEditsAndDeletesInOrderAndOkHandsTheCopiesBack) {
  auto db = MakeDatabase();
  WhenDialogShows(IDD_USER_LIST, [&](QDialog* dialog) {
    auto* list = dialog->findChild<QTreeWidget*>("1493");
    EXPECT_EQ(Column(list, 0), (CStringArray{"Admin", "Li", "Wang", "Zhao", "Qian"}));
    EXPECT_EQ(Column(list, 2), (CStringArray{"Plant", "Sales", "Sales", "", "Plant"}));
    // Has to be registered before the click, which blocks inside the information dialog until the
    // script closes it.
    AnswerUserInfo("Sun", "pw", "pw", "Sales");
    Click(dialog, 3);
    Highlight(list, 0);
    Click(dialog, 4);  // the administrator stays
    // Row 2 is Wang. Answering No leaves the row and its highlight, so the second click asks about
    // the same user and Yes removes him.
    Highlight(list, 2);
    m_sink.QueueAnswer(IDNO);
    Click(dialog, 4);
    m_sink.QueueAnswer(IDYES);
    Click(dialog, 4);
    EXPECT_EQ(Column(list, 0), (CStringArray{"Admin", "Li", "Zhao", "Qian", "Sun"}));
    dialog->accept();
  });
  EXPECT_TRUE(EditUsers(db.get()));
  // Three messages in all: the refusal for row 0 comes without a question, then one question for
  // each of the two clicks on Wang. Adding Sun shows none.
  EXPECT_EQ(Messages(), (std::vector<CString>{Text(IDS_USERS_CANNOT_DELETE_ADMIN), Text(IDS_ASK_DELETE),
                                              Text(IDS_ASK_DELETE)}));
  ASSERT_EQ(UserNames(db->m_users), (CStringArray{"Admin", "Li", "Zhao", "Qian", "Sun"}));
  // With Wang gone Sun is at index 4. The password was set on a working copy, so this also shows
  // that it survives the copying back into the database.
  EXPECT_TRUE(db->m_users[4]->VerifyPassword("pw"));
  EXPECT_EQ(db->m_users[4]->m_department, "Sales");
  EXPECT_TRUE(db->IsCurrentUserAdministrator());
}

// The department dialog writes to the database at its own OK, while users live in the list's
// copies until the list's OK. Depot therefore stays after the cancel and Sun is lost.
TEST_F(UserAdminTest, CancelKeepsDepartmentChangesButDropsUserChanges) {
  auto db = MakeDatabase();
  WhenDialogShows(IDD_USER_LIST, [&](QDialog* dialog) {
    WhenDialogShows(IDD_DEPARTMENT_LIST, [](QDialog* departments) {
      WhenDialogShows(IDD_DEPARTMENT_INFO, [](QDialog* info) {
        info->findChild<QLineEdit*>("1018")->setText("Depot");
        info->accept();
      });
      Click(departments, 3);
      departments->accept();
    });
    Click(dialog, 6);
    // The information dialog offers the changed departments at once.
    WhenDialogShows(IDD_USER_INFO, [](QDialog* info) {
      auto* departments = info->findChild<QComboBox*>("1188");
      // Sales and Plant from the fixture plus Depot: the list holds a pointer to the database's
      // departments, not a copy, and each information dialog fills its box anew.
      EXPECT_EQ(departments->count(), 3);
      EXPECT_EQ(departments->itemText(2), "Depot");
      info->findChild<QLineEdit*>("1018")->setText("Sun");
      info->accept();
    });
    Click(dialog, 3);
    dialog->reject();
  });
  EXPECT_TRUE(EditUsers(db.get())) << "the departments changed, and the caller has them to store";
  EXPECT_EQ(UserNames(db->m_users), (CStringArray{"Admin", "Li", "Wang", "Zhao", "Qian"}));
  ASSERT_EQ(db->m_departments.size(), 3u);
  EXPECT_EQ(db->m_departments[2]->m_name, "Depot");
}

// The cases run in sequence on one open list, so an accepted case changes what the later ones see,
// and the final names show the sum of them all.
TEST_F(UserAdminTest, NamesAreRequiredAndUniqueIgnoringCase) {
  struct Case {
    const char* name;
    int row;  // the user edited; -1 adds one
    UINT refusal;
  };
  // "zhao" is refused for row 1 because row 3 has that name, while "LI" passes for the same row
  // because a user's own name is not among the taken ones.
  const Case cases[] = {
      {"", -1, IDS_USERS_ENTER_NAME},
      {"li", -1, IDS_USER_NAME_TAKEN},
      {"ADMIN", -1, IDS_USER_NAME_TAKEN},
      {"zhao", 1, IDS_USER_NAME_TAKEN},
      {"LI", 1, 0},
      {"Sun", -1, 0},
  };
  auto db = MakeDatabase();
  // The dialog is run without EditUsers, so no administrator check takes place and the database's
  // own users are not written.
  CUserListDlg dlg;
  dlg.m_departments = &db->m_departments;
  for (const auto& user : db->m_users) dlg.m_users.push_back(std::make_unique<CUser>(user.get()));
  RunModal(dlg, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      m_sink.Clear();
      // The untouched boxes are both empty for these users, so the password comparison passes and
      // only the name decides.
      AnswerUserInfo(c.name, nullptr, nullptr);
      if (c.row < 0) {
        dlg.OnAdd();
      } else {
        Highlight(dlg.GetDlgItem<QTreeWidget>(1493), c.row);
        dlg.OnEdit();
      }
      CString expected;
      if (c.refusal == IDS_USERS_ENTER_NAME) expected = Text(c.refusal);
      // The text for a taken name is a format that receives the name as typed, so "li" is expected
      // in the message and not the stored "Li".
      if (c.refusal == IDS_USER_NAME_TAKEN) expected.Format(Text(c.refusal).GetString(), c.name);
      EXPECT_EQ(Messages(), c.refusal != 0 ? std::vector<CString>{expected} : std::vector<CString>{});
    }
  });
  // Only two cases got through: row 1 now reads "LI" in its old place and Sun is at the end.
  EXPECT_EQ(UserNames(dlg.m_users), (CStringArray{"Admin", "LI", "Wang", "Zhao", "Qian", "Sun"}));
}

// Every case starts from a fresh Li with the password "old" and tells by VerifyPassword which
// password holds after the edit.
TEST_F(UserAdminTest, StoredPasswordsAreNeverShownAndUntouchedBoxesKeepThem) {
  struct Case {
    const char* label;
    const char* password;  // nullptr: the boxes are not touched
    const char* verify;
    bool accepted;
    const char* opens;  // a password that opens the user afterwards
  };
  // With one box changed, "new" is compared with the asterisks still in the other box, so OK is
  // refused and "old" goes on working. Emptying both boxes counts as a change to no password.
  const Case cases[] = {
      {"untouched", nullptr, nullptr, true, "old"},
      {"changed", "new", "new", true, "new"},
      {"emptied", "", "", true, ""},
      {"one box changed", "new", nullptr, false, "old"},
      {"case differs", "New", "new", false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    m_sink.Clear();
    CUserListDlg dlg;
    auto user = std::make_unique<CUser>();
    user->m_name = "Li";
    user->SetPassword("old");
    const CString hash = user->m_password.Hash();
    // Takes row 0, the administrator's place, so that Li is edited as an ordinary user in row 1.
    dlg.m_users.push_back(std::make_unique<CUser>());
    dlg.m_users.front()->m_name = "Admin";
    dlg.m_users.push_back(std::move(user));
    RunModal(dlg, [&] {
      // Two scripts are registered for the same dialog: this one only looks at the boxes, and the
      // one from AnswerUserInfo fills and closes it.
      WhenDialogShows(IDD_USER_INFO, [&](QDialog* info) {
        for (UINT id : {1080u, 1081u}) {
          QString shown = info->findChild<QLineEdit*>(QString::number(id))->text();
          EXPECT_FALSE(shown.isEmpty()) << "a user with a password shows a stand-in";
          EXPECT_NE(FromQString(shown), hash);
          EXPECT_NE(shown, "old");
        }
      });
      Highlight(dlg.GetDlgItem<QTreeWidget>(1493), 1);
      AnswerUserInfo("Li", c.password, c.verify);
      dlg.OnEdit();
    });
    // A refusal shows a message and an accepted edit shows none, so the two sides have to agree.
    EXPECT_EQ(Messages().empty(), c.accepted);
    EXPECT_TRUE(dlg.m_users[1]->VerifyPassword(c.opens));
  }
}

TEST_F(UserAdminTest, TheSuperiorBoxOffersTheHeadsOfTheDepartment) {
  auto db = MakeDatabase();
  CUserInfoDlg dlg;
  dlg.m_departments = &db->m_departments;
  // Written in lower case on purpose: the department is found although the database spells it
  // "Sales", and its head Zhao is offered.
  dlg.m_department = "sales";
  RunModal(dlg, [&] {
    auto* superiors = dlg.GetDlgItem<QComboBox>(1190);
    ASSERT_EQ(superiors->count(), 1);
    EXPECT_EQ(superiors->itemText(0), "Zhao");
    auto* departments = dlg.GetDlgItem<QComboBox>(1188);
    EXPECT_EQ(departments->count(), 2);
    departments->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal that refills the superiors is sent by hand.
    emit departments->activated(1);  // Plant has no heads
    EXPECT_EQ(superiors->count(), 0);
    departments->setEditText("Nowhere");
    dlg.GetDlgItem<QLineEdit>(1018)->setText("Sun");
    dlg.accept();
  });
  EXPECT_EQ(dlg.m_department, "Nowhere") << "a department typed by hand is kept as typed";

  // A department that is not in the list has no heads to offer, so the superior box stays empty
  // instead of showing those of some other department.
  CUserInfoDlg missing;
  missing.m_departments = &db->m_departments;
  missing.m_department = "Nowhere";
  RunModal(missing, [&] { EXPECT_EQ(missing.GetDlgItem<QComboBox>(1190)->count(), 0); });
}

TEST_F(UserAdminTest, TheAdministratorWhoRenamesTheFirstUserStaysTheAdministrator) {
  auto db = MakeDatabase();
  WhenDialogShows(IDD_USER_LIST, [&](QDialog* dialog) {
    Highlight(dialog->findChild<QTreeWidget*>("1493"), 0);
    AnswerUserInfo("Boss", nullptr, nullptr);
    // The null item does no harm, because OnEdit takes the row from the highlight and not from the
    // signal's arguments.
    emit dialog->findChild<QTreeWidget*>("1493")->itemDoubleClicked(nullptr, 0);
    dialog->accept();
  });
  EXPECT_TRUE(EditUsers(db.get()));
  EXPECT_EQ(db->m_users[0]->m_name, "Boss");
  // The current user is held by name, so it has to follow the rename; with "Admin" left here the
  // next check would no longer match the first user.
  EXPECT_EQ(db->m_currentUser, "Boss");
  EXPECT_TRUE(db->IsCurrentUserAdministrator());
}

// ---- departments ----------------------------------------------------------------------------

using DepartmentAdminTest = UsersTest;

// Starts with Zhao as head, adds Li twice and removes Zhao, which leaves Li twice. The chooser
// lists four of the five users, without the first.
TEST_F(DepartmentAdminTest, HeadsComeFromTheUsersButTheAdministratorAndMayRepeat) {
  auto db = MakeDatabase();
  CDepartmentInfoDlg dlg;
  dlg.m_users = &db->m_users;
  dlg.m_name = "Depot";
  dlg.m_heads = {"Zhao"};
  RunModal(dlg, [&] {
    WhenDialogShows(IDD_LIST_SELECT, [](QDialog* chooser) {
      auto* list = chooser->findChild<QListWidget*>("1191");
      EXPECT_EQ(Entries(list), (CStringArray{"Li", "Wang", "Zhao", "Qian"}));
      Highlight(list, "Li");
      chooser->accept();
    });
    dlg.OnAddHead();
    AnswerChooser({}, "Li");
    dlg.OnAddHead();
    auto* heads = dlg.GetDlgItem<QListWidget>(1190);
    Highlight(heads, "Zhao");
    dlg.OnRemoveHead();
    // A removal without a highlight has to change nothing; both entries for Li are still expected
    // below.
    dlg.OnRemoveHead();  // nothing is highlighted any more
    dlg.accept();
  });
  EXPECT_EQ(dlg.m_heads, (CStringArray{"Li", "Li"}));
}

// Runs the department list on copies with the users attached, since the administrator's name that
// a department may not take comes from them.
TEST_F(DepartmentAdminTest, NamesAreRequiredUniqueAndNotTheAdministrators) {
  struct Case {
    const char* name;
    UINT refusal;
  };
  const Case cases[] = {{"", IDS_USERS_ENTER_NAME},
                        {"SALES", IDS_DEPARTMENT_NAME_TAKEN},
                        {"admin", IDS_NAME_IS_ADMIN},
                        {"Depot", 0}};
  auto db = MakeDatabase();
  CDepartmentListDlg dlg;
  dlg.m_users = &db->m_users;
  for (const auto& department : db->m_departments)
    dlg.m_departments.push_back(std::make_unique<CDepartmen>(department.get()));
  RunModal(dlg, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      m_sink.Clear();
      WhenDialogShows(IDD_DEPARTMENT_INFO, [&c](QDialog* info) {
        info->findChild<QLineEdit*>("1018")->setText(c.name);
        info->accept();
        if (info->isVisible()) info->reject();
      });
      dlg.OnAdd();
      // For "Depot" the refusal is 0 and this text is not used; the comparison below then expects
      // no message.
      CString expected = Text(c.refusal);
      if (c.refusal != IDS_USERS_ENTER_NAME) expected.Format(Text(c.refusal).GetString(), c.name);
      EXPECT_EQ(Messages(), c.refusal != 0 ? std::vector<CString>{expected} : std::vector<CString>{});
    }
    // Editing a department may keep its own name.
    Highlight(dlg.GetDlgItem<QTreeWidget>(1189), 0);
    m_sink.Clear();
    WhenDialogShows(IDD_DEPARTMENT_INFO, [](QDialog* info) { info->accept(); });
    dlg.OnEdit();
    EXPECT_TRUE(Messages().empty());
  });
  // Of the four names tried only Depot was added, after the two departments copied from the
  // database.
  ASSERT_EQ(dlg.m_departments.size(), 3u);
  EXPECT_EQ(dlg.m_departments[2]->m_name, "Depot");
}

// Makes the same edits twice on one database, first cancelled and then confirmed. The second round
// can expect the same starting rows only because the first left nothing behind.
TEST_F(DepartmentAdminTest, RowsShowTheHeadsAndCancelLeavesDepartmentsAndMenusAsTheyWere) {
  auto db = MakeDatabase();
  db->m_departments[0]->m_heads = {"Zhao", "Li"};
  db->m_departments[0]->m_menu = std::make_unique<COMenuItem>("Root", nullptr);
  // The addresses are kept to show that a cancel leaves the very same objects in place, not equal
  // copies. They are compared only in the cancelled round, as OK may replace the objects.
  const COMenuItem* menu = db->m_departments[0]->m_menu.get();
  const CDepartmen* sales = db->m_departments[0].get();
  for (int answer : {IDCANCEL, IDOK}) {
    WhenDialogShows(IDD_DEPARTMENT_LIST, [&](QDialog* dialog) {
      auto* list = dialog->findChild<QTreeWidget*>("1189");
      EXPECT_EQ(Column(list, 1), (CStringArray{"Zhao,Li", ""}));
      WhenDialogShows(IDD_DEPARTMENT_INFO, [](QDialog* info) {
        info->findChild<QLineEdit*>("1018")->setText("Depot");
        info->accept();
      });
      Click(dialog, 3);
      // Row 1 is Plant; with Depot already appended as row 2, the deletion leaves Sales and Depot.
      Highlight(list, 1);
      m_sink.QueueAnswer(IDYES);
      Click(dialog, 4);
      EXPECT_EQ(Column(list, 0), (CStringArray{"Sales", "Depot"}));
      if (answer == IDOK) {
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    EXPECT_EQ(EditDepartments(db.get()), answer == IDOK);
    if (answer == IDCANCEL) {
      ASSERT_EQ(db->m_departments.size(), 2u);
      EXPECT_EQ(db->m_departments[0].get(), sales);
      EXPECT_EQ(db->m_departments[0]->m_menu.get(), menu);
    }
  }
  ASSERT_EQ(db->m_departments.size(), 2u);
  EXPECT_EQ(db->m_departments[1]->m_name, "Depot");
  ASSERT_NE(db->m_departments[0]->m_menu, nullptr) << "the menu travels with its department";
  EXPECT_EQ(db->m_departments[0]->m_menu->m_caption, "Root");
  // Qian, at index 4, was in Plant; deleting the department does not rewrite the users.
  EXPECT_EQ(db->m_users[4]->m_department, "Plant") << "members keep the name of a deleted department";
}

}  // namespace
