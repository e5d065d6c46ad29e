/*
 * Builds small databases and arrays of legacy records in memory, converts them and checks the
 * users, departments and table rights lists that result. Users and roles are both COUser records,
 * so one helper makes either kind. The arrays own the records, so a pointer returned by
 * FindUserRole can be compared with an array element.
 */
#include "document/legacy_users.h"

#include <gtest/gtest.h>

#include "model/table_def.h"

namespace {

// The password stays empty; a test that needs one builds its COUser directly.
std::unique_ptr<COUser> Legacy(const char* name, const char* role = "") {
  auto user = std::make_unique<COUser>(CString(name), CString());
  user->m_roleName = role;
  return user;
}

TEST(LegacyUsers, FindUserRoleFollowsOnlyKnownRoles) {
  COwnedArray<COUser> users;
  users.push_back(Legacy("a", "r"));
  users.push_back(Legacy("b", "missing"));
  users.push_back(Legacy("c"));
  users.push_back(Legacy("a", "other"));  // a second "a" is never found
  COwnedArray<COUser> roles;
  roles.push_back(Legacy("r"));
  // One user gives two answers: TRUE follows "r" to the role's record, FALSE stays with the user's
  // own.
  EXPECT_EQ(FindUserRole(users, roles, "a", TRUE), roles[0].get());
  EXPECT_EQ(FindUserRole(users, roles, "a", FALSE), users[0].get());
  EXPECT_EQ(FindUserRole(users, roles, "b", TRUE), users[1].get());
  EXPECT_EQ(FindUserRole(users, roles, "c", TRUE), users[2].get());
  EXPECT_EQ(FindUserRole(users, roles, "A", TRUE), nullptr);  // exact names
  EXPECT_EQ(FindUserRole(users, roles, "z", TRUE), nullptr);
}

TEST(LegacyUsers, RightsTextsBecomeTableRightsLists) {
  struct Case {
    const char* rights;
    bool view, barModify, barDelete, barDesign;
  } cases[] = {
      {"ReadOnly", true, true, true, true},
      {"ReadOnly|Update", true, false, true, true},
      {"ReadOnly|Insert", true, false, true, true},
      {"ReadOnly|Update|Delete|Modify", true, false, false, false},
      {"Update|Delete|Modify", false, false, false, false},  // no ReadOnly: nothing at all
      {"", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rights);
    CODatabase db;
    db.m_tables.push_back(std::make_unique<COTableDef>(CString("T")));
    COwnedArray<COUser> users;
    users.push_back(Legacy("u"));
    users[0]->SetTableRights("t", c.rights);  // table names compare ignoring case
    ConvertLegacyUsers(db, users, {});
    const COTableDef& t = *db.m_tables[0];
    // With a single user, emptiness alone tells whether a list took that user in. For
    // "ReadOnly|Insert" only the modify list stays empty: Insert lifts that bar just as Update
    // does.
    EXPECT_EQ(!t.m_allowedUsers.empty(), c.view);
    EXPECT_EQ(!t.m_barredModifyUsers.empty(), c.barModify);
    EXPECT_EQ(!t.m_barredDeleteUsers.empty(), c.barDelete);
    EXPECT_EQ(!t.m_barredDesignUsers.empty(), c.barDesign);
  }
}

TEST(LegacyUsers, ExistingUsersAndDepartmentsAreUpdatedNotDuplicated) {
  CODatabase db;
  db.AddUser("Admin", "");
  db.AddDepartment("Sales");
  COwnedArray<COUser> users;
  // "admin" has to meet the existing "Admin" despite the case, unlike the exact lookup in
  // FindUserRole, and hand over its password.
  users.push_back(std::make_unique<COUser>(CString("admin"), CString("secret")));
  users[0]->m_roleName = "Sales";
  COwnedArray<COUser> roles;
  roles.push_back(Legacy("Sales"));
  roles[0]->m_navigationWindow = "Nav";
  ConvertLegacyUsers(db, users, roles);
  ASSERT_EQ(db.m_users.size(), 1u);
  EXPECT_TRUE(db.m_users[0]->VerifyPassword("secret"));
  EXPECT_EQ(db.m_users[0]->m_department, "Sales");
  ASSERT_EQ(db.m_departments.size(), 1u);
  EXPECT_EQ(db.m_departments[0]->m_navigationWindow, "Nav");
  // The role has no menu, so the department gets a null pointer, not an empty menu.
  EXPECT_EQ(db.m_departments[0]->m_menu, nullptr);
}

TEST(LegacyUsers, ARecordWithoutANameLeavesTheCurrentUserAlone) {
  CODatabase db;
  db.AddUser("Admin", "");
  db.m_currentUser = "Admin";
  COwnedArray<COUser> users;
  // Neither this password nor the window below may land on "Admin", although that is the current
  // user.
  users.push_back(std::make_unique<COUser>(CString(), CString("stranger")));
  users[0]->m_navigationWindow = "Other";
  ConvertLegacyUsers(db, users, {});
  ASSERT_EQ(db.m_users.size(), 1u);
  EXPECT_TRUE(db.m_users[0]->VerifyPassword(""));
  EXPECT_EQ(db.m_users[0]->m_navigationWindow, "");
}

TEST(LegacyUsers, TheDepartmentMenuIsACopy) {
  CODatabase db;
  COwnedArray<COUser> roles;
  roles.push_back(Legacy("R"));
  roles[0]->m_menu = std::make_unique<COMenuItem>(CString("root"), nullptr);
  roles[0]->m_menu->m_children.push_back(
      std::make_unique<COMenuItem>(CString("child"), roles[0]->m_menu.get()));
  ConvertLegacyUsers(db, {}, roles);
  // Destroys the source menu first, so the checks below hold only if the department owns its own
  // nodes, with parent pointers into the copy.
  roles.clear();
  const COMenuItem& menu = *db.m_departments.at(0)->m_menu;
  EXPECT_EQ(menu.GetCaption(), "root");
  ASSERT_EQ(menu.m_children.size(), 1u);
  EXPECT_EQ(menu.m_children[0]->m_parent, &menu);
}

}  // namespace
