// Table rights: the candidates of each list, the view pairs, and what OK and Cancel hand
// back to the table.

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>

#include "model/database_view.h"
#include "users/table_rights_dlg.h"
#include "users/tests/users_fixture.h"
#include "users/users_ids.h"

namespace {

using TableRightsTest = UsersTest;

TEST_F(TableRightsTest, EachAddButtonOffersItsCandidates) {
  auto db = MakeDatabase();
  CTableRightDlg dlg;
  // The dialog keeps plain pointers to the lists in `db`, which is declared before it and so
  // outlives it.
  dlg.m_users = &db->m_users;
  dlg.m_departments = &db->m_departments;
  dlg.m_rights.allowedDepartments = {"Sales", "Plant"};
  dlg.m_rights.allowedUsers = {"Zhao"};
  dlg.m_rights.barredViewUsers = {"Wang"};
  // Written in lower case on purpose: it still has to match the department "Plant".
  dlg.m_rights.barredModifyDepartments = {"plant"};
  struct Case {
    UINT button;
    CStringArray candidates;
  };
  // Shows how the lists depend on each other. The view bar (1186) offers the members of the
  // allowed departments: Li and Wang from Sales, Admin and Qian from Plant. 1188 drops Wang, who
  // is barred from viewing, and adds the allowed user Zhao. 1200 also loses Admin and Qian,
  // because their department is barred from modifying, which leaves Li and Zhao. 1204 has no
  // barred department and so keeps them.
  const Case cases[] = {
      {1182, {"Sales", "Plant"}},
      {1184, {"Zhao"}},  // Li, Wang and Qian are in listed departments; never the administrator
      {1186, {"Li", "Wang", "Admin", "Qian"}},
      {1188, {"Li", "Admin", "Qian", "Zhao"}},
      {1190, {"Sales", "Plant"}},
      {1200, {"Li", "Zhao"}},
      {1202, {"Sales", "Plant"}},
      {1204, {"Li", "Admin", "Qian", "Zhao"}},
  };
  RunModal(dlg, [&] {
    // Candidates reads the boxes and not m_rights, so it is called while the dialog is up and its
    // boxes are filled.
    for (const Case& c : cases) EXPECT_EQ(dlg.Candidates(c.button), c.candidates) << c.button;
  });
}

TEST_F(TableRightsTest, AddedNamesAreNotRepeatedAndRemoveTakesTheHighlightedOne) {
  auto db = MakeDatabase();
  CTableRightDlg dlg;
  dlg.m_users = &db->m_users;
  dlg.m_departments = &db->m_departments;
  dlg.m_rights.allowedDepartments = {"sales"};
  int result = RunModal(dlg, [&] {
    // "Sales" is chosen although the box holds "sales". The two count as one name, the spelling
    // already there stays, and only "Plant" is added.
    AnswerChooser({"Sales", "Plant"}, "Plant");
    dlg.OnAdd(1182);
    auto* box = dlg.GetDlgItem<QListWidget>(1192);
    EXPECT_EQ(Entries(box), (CStringArray{"sales", "Plant"}));
    dlg.OnRemove(1183);  // nothing highlighted: nothing happens
    Highlight(box, "sales");
    Click(&dlg, 1183);
    EXPECT_EQ(Entries(box), CStringArray{"Plant"});
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  // m_rights takes over the box contents when OK is pressed; until then the edits live in the box
  // alone.
  EXPECT_EQ(dlg.m_rights.allowedDepartments, CStringArray{"Plant"});
}

TEST_F(TableRightsTest, ViewPairsOfferUsersButTheAdministratorAndTheLowerRowWins) {
  auto db = MakeDatabase();
  CTableRightDlg dlg;
  dlg.m_users = &db->m_users;
  dlg.m_departments = &db->m_departments;
  dlg.m_viewNames = {"Mine", "All"};
  dlg.m_rights.userViews.SetAt("Li", "All");
  dlg.m_rights.userViews.SetAt("Wang", "Mine");
  RunModal(dlg, [&] {
    auto* rows = dlg.GetDlgItem<QTreeWidget>(1206);
    EXPECT_EQ(rows->topLevelItemCount(), 2);
    auto answer = [](const char* user, const char* view) {
      WhenDialogShows(IDD_USER_VIEW, [=](QDialog* pick) {
        auto* users = pick->findChild<QComboBox*>("1207");
        // Four of the five users are offered, as the administrator is left out.
        EXPECT_EQ(users->count(), 4);
        EXPECT_EQ(users->itemText(0), "Li");
        EXPECT_EQ(pick->findChild<QComboBox*>("1208")->count(), 2);
        users->setEditText(user);
        pick->findChild<QComboBox*>("1208")->setEditText(view);
        pick->accept();
      });
    };
    // Li already has a row with "All". A second one is added below it instead of changing the
    // first, which makes three rows.
    answer("Li", "Mine");
    dlg.OnAddView();
    answer("Qian", "");  // no view: no row
    dlg.OnAddView();
    EXPECT_EQ(Column(rows, 0).back(), "Li");
    EXPECT_EQ(rows->topLevelItemCount(), 3);
    dlg.accept();
  });
  CString view;
  // OK goes through the rows from top to bottom and the map keeps one view per user, so Li's
  // "Mine" overwrites "All" and three rows give two entries.
  EXPECT_EQ(dlg.m_rights.userViews.GetCount(), 2);
  EXPECT_TRUE(dlg.m_rights.userViews.Lookup("Li", view));
  EXPECT_EQ(view, "Mine");
  EXPECT_TRUE(dlg.m_rights.userViews.Lookup("Wang", view));
  EXPECT_EQ(view, "Mine");
}

TEST_F(TableRightsTest, EditTableRightsNeedsTheDesignRightAndStoresOnlyOnOk) {
  auto db = MakeDatabase();
  COTableDef* table = db->GetTable(0);
  EXPECT_FALSE(table->CanView("Li")) << "with empty lists only the administrator sees a table";

  // OK: the department may view, Wang may not modify.
  WhenDialogShows(IDD_TABLE_RIGHT, [](QDialog* dialog) {
    auto* dlg = static_cast<CTableRightDlg*>(dialog);
    EXPECT_EQ(dlg->GetDlgItem<QLineEdit>(1079)->text(), "Orders");
    EXPECT_EQ(dlg->GetDlgItem<QLineEdit>(1081)->text(), "Li");
    // The department has to be added first: the candidates for the modify bar come from the
    // allowed departments and users, and without Sales Wang would not be offered.
    AnswerChooser({"Sales"}, "Sales");
    Click(dialog, 1182);
    AnswerChooser({"Wang"}, "Wang");
    Click(dialog, 1200);
    dialog->accept();
  });
  EXPECT_TRUE(EditTableRights(table));
  EXPECT_EQ(table->m_allowedDepartments, CStringArray{"Sales"});
  EXPECT_EQ(table->m_barredModifyUsers, CStringArray{"Wang"});
  // Li may view as a member of Sales and Zhao as its head, while Qian belongs to neither. Wang may
  // view like Li, but his entry in the modify bar takes the right to modify away.
  EXPECT_TRUE(table->CanView("Li"));
  EXPECT_TRUE(table->CanView("Zhao")) << "the head of a department with the right";
  EXPECT_FALSE(table->CanView("Qian"));
  EXPECT_TRUE(table->CanModify("Li"));
  EXPECT_FALSE(table->CanModify("Wang"));

  // Cancel after additions changes nothing.
  WhenDialogShows(IDD_TABLE_RIGHT, [](QDialog* dialog) {
    AnswerChooser({"Plant"}, "Plant");
    Click(dialog, 1182);
    dialog->reject();
  });
  EXPECT_FALSE(EditTableRights(table));
  EXPECT_EQ(table->m_allowedDepartments, CStringArray{"Sales"});

  // A user barred from designing the table may not change its rights.
  table->m_barredDesignUsers = {"Wang"};
  db->m_currentUser = "Wang";
  EXPECT_FALSE(EditTableRights(table));
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_USERS_NO_RIGHT)});
}

TEST_F(TableRightsTest, TheRightsSettingDialogNeedsATableAndTellsWhetherRightsChanged) {
  auto db = MakeDatabase();
  CRightSettingDlg dlg;
  dlg.m_database = db.get();
  int result = RunModal(dlg, [&] {
    auto* tables = dlg.GetDlgItem<QListWidget>(1209);
    EXPECT_EQ(Entries(tables), CStringArray{"Orders"});
    // With no table highlighted this gives the "please choose" message and opens nothing. It is
    // the one message expected at the end.
    dlg.OnSetRights();
    EXPECT_FALSE(dlg.m_changed);
    WhenDialogShows(IDD_TABLE_RIGHT, [](QDialog* rights) { rights->reject(); });
    Highlight(tables, "Orders");
    emit tables->itemDoubleClicked(tables->item(0));
    EXPECT_FALSE(dlg.m_changed);
    // OK without any edit still counts as a change, because the rights are replaced by what the
    // dialog hands back. The cancelled run before it left m_changed FALSE.
    WhenDialogShows(IDD_TABLE_RIGHT, [](QDialog* rights) { rights->accept(); });
    Click(&dlg, 3);
    EXPECT_TRUE(dlg.m_changed);
    Click(&dlg, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_PLEASE_CHOOSE)});
}

}  // namespace
