// Folder rights and general rights.

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "document/folder.h"
#include "users/general_rights_dlg.h"
#include "users/tests/users_fixture.h"
#include "users/users_ids.h"

namespace {

using GeneralRightsTest = UsersTest;

TEST_F(GeneralRightsTest, FolderRightsAreForTheAdministratorAndTheCreator) {
  auto db = MakeDatabase();
  CFolder folder("Reports", nullptr);
  // The creator is written in lower case while the current user is "Li": the two have to match
  // without regard to case.
  folder.m_creator = "li";
  struct Case {
    const char* user;
    bool allowed;
  };
  for (const Case& c : {Case{"Admin", true}, Case{"Li", true}, Case{"Wang", false}}) {
    SCOPED_TRACE(c.user);
    // Without clearing, a message from an earlier round would count against the next user.
    m_sink.Clear();
    db->m_currentUser = c.user;
    bool shown = false;
    WhenDialogShows(IDD_CATALOG_RIGHT, [&](QDialog* dialog) {
      shown = true;
      dialog->reject();
    });
    // The result is FALSE for all three users, as the allowed ones cancel. What tells them apart
    // is whether the dialog was shown and whether a message was given: Wang gets a message and no
    // dialog.
    EXPECT_FALSE(EditFolderRights(folder, *db));
    EXPECT_EQ(shown, c.allowed);
    EXPECT_EQ(Messages().empty(), c.allowed);
  }
}

// Adding Sales to the departments changes what the user button offers at once, before OK: Li and
// Wang drop out as its members, and Zhao and Qian remain. Qian is offered although he is already
// in the user box, so listed users are not filtered out of the candidates.
TEST_F(GeneralRightsTest, AFolderDepartmentTakesItsMembersOutOfTheUserCandidates) {
  auto db = MakeDatabase();
  CFolder folder("Reports", nullptr);
  folder.m_creator = "Li";
  folder.m_rightUsers = {"Qian"};
  WhenDialogShows(IDD_CATALOG_RIGHT, [](QDialog* dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit*>("1208")->text(), "Reports");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("1209")->text(), "Li");
    // The chooser opens modally from the click, so its answer is prepared first.
    AnswerChooser({"Sales"}, "Sales");
    Click(dialog, 1182);
    WhenDialogShows(IDD_LIST_SELECT, [](QDialog* chooser) {
      EXPECT_EQ(Entries(chooser->findChild<QListWidget*>("1191")), (CStringArray{"Zhao", "Qian"}));
      chooser->reject();
    });
    Click(dialog, 1184);
    // The remove button takes the highlighted name, so Qian is highlighted before it is clicked.
    Highlight(dialog->findChild<QListWidget*>("1193"), "Qian");
    Click(dialog, 1185);
    dialog->accept();
  });
  EXPECT_TRUE(EditFolderRights(folder, *db));
  EXPECT_EQ(folder.m_rightDepartments, CStringArray{"Sales"});
  EXPECT_TRUE(folder.m_rightUsers.empty());
}

TEST_F(GeneralRightsTest, GeneralRightsChangeOnOkOnly) {
  auto db = MakeDatabase();
  db->m_tableDeleteUsers = {"Li"};
  CString hint = "Ask Li";
  // Cancel comes first and both rounds use the same database and hint. The second round therefore
  // checks at its start that the cancelled one left "Ask Li", the cleared box and the list with Li
  // as they were.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    WhenDialogShows(IDD_GENERAL_RIGHT, [ok](QDialog* dialog) {
      EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("1590")->toPlainText(), "Ask Li");
      EXPECT_FALSE(dialog->findChild<QCheckBox*>("1211")->isChecked());
      auto* deleters = dialog->findChild<QListWidget*>("1212");
      EXPECT_EQ(Entries(deleters), CStringArray{"Li"});
      WhenDialogShows(IDD_LIST_SELECT, [](QDialog* chooser) {
        auto* list = chooser->findChild<QListWidget*>("1191");
        EXPECT_EQ(Entries(list), (CStringArray{"Li", "Wang", "Zhao", "Qian"}));
        // Li is ticked although the list already holds him. Were he added again, removing one Li
        // below would leave the other, and the final list would not be Wang alone.
        list->item(0)->setCheckState(Qt::Checked);
        list->item(1)->setCheckState(Qt::Checked);
        Highlight(list, "Wang");
        chooser->accept();
      });
      Click(dialog, 1213);
      Highlight(deleters, "Li");
      Click(dialog, 1214);
      dialog->findChild<QPlainTextEdit*>("1590")->setPlainText("Ask Wang");
      dialog->findChild<QCheckBox*>("1211")->setChecked(true);
      if (ok) {
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    // EditGeneralRights reports TRUE for OK and FALSE for Cancel, even though the same edits were
    // made in the dialog both times.
    EXPECT_EQ(EditGeneralRights(*db, hint), ok);
  }
  EXPECT_EQ(db->m_tableDeleteUsers, CStringArray{"Wang"});
  EXPECT_EQ(hint, "Ask Wang");
  EXPECT_EQ(db->m_clientOnly, 1);
  // The right to delete tables follows the stored list without regard to case, so "wang" finds
  // "Wang", while Li lost the right with his entry.
  EXPECT_TRUE(db->CanDeleteTables("wang"));
  EXPECT_FALSE(db->CanDeleteTables("Li"));
}

TEST_F(GeneralRightsTest, WithoutADatabaseOkDoesNothing) {
  // The dialog is given no database, so OK has nowhere to store anything. The run must end with
  // IDCANCEL, which keeps a caller that tests for IDOK from taking over changes.
  CGeneralRightDlg dlg;
  int result = RunModal(dlg, [&] { dlg.accept(); });
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
