#include "model/user.h"

#include <gtest/gtest.h>

#include "model/database.h"
#include "model/tests/test_archives.h"

namespace {

std::unique_ptr<CUser> MakeUser(const char* name, const char* superior = "", const char* department = "") {
  auto user = std::make_unique<CUser>();
  user->m_name = name;
  user->m_superior = superior;
  user->m_department = department;
  return user;
}

std::unique_ptr<CDepartmen> MakeDepartment(const char* name, CStringArray heads) {
  auto department = std::make_unique<CDepartmen>();
  department->m_name = name;
  department->m_heads = std::move(heads);
  return department;
}

TEST(Users, AdministratorIsTheFirstUser) {
  COwnedArray<CUser> users;
  EXPECT_TRUE(IsAdministrator(nullptr, "x"));
  EXPECT_TRUE(IsAdministrator(&users, ""));
  EXPECT_TRUE(IsAdministrator(&users, "anyone"));
  users.push_back(MakeUser("Admin"));
  users.push_back(MakeUser("Li"));
  EXPECT_TRUE(IsAdministrator(&users, "aDMIN"));
  EXPECT_FALSE(IsAdministrator(&users, "Li"));
  EXPECT_FALSE(IsAdministrator(&users, ""));

  EXPECT_EQ(FindUserInList(&users, "LI"), users[1].get());
  EXPECT_EQ(FindUserInList(&users, ""), nullptr);
  EXPECT_EQ(FindUserInList(nullptr, "Li"), nullptr);
}

TEST(Users, DatabaseUserAndDepartmentOperations) {
  CODatabase db;
  db.m_currentUser = "li";
  db.AddUser("Admin", "");
  db.AddUser("ADMIN", "other");  // the name exists in another case
  db.AddUser("", "x");
  db.AddUser("Li", "");
  ASSERT_EQ(db.m_users.size(), 2u);
  EXPECT_FALSE(db.m_users[0]->HasPassword());
  EXPECT_TRUE(db.HasUser("admin"));
  EXPECT_EQ(db.FindUser(""), db.m_users[1].get());  // the current user
  EXPECT_FALSE(db.IsCurrentUserAdministrator());
  db.m_currentUser = "ADMIN";
  EXPECT_TRUE(db.IsCurrentUserAdministrator());

  db.AddDepartment("Sales");
  db.AddDepartment("SALES");
  db.AddDepartment("");
  ASSERT_EQ(db.m_departments.size(), 1u);
  EXPECT_TRUE(db.HasDepartment("sales"));
  EXPECT_EQ(db.FindDepartment(""), nullptr);

  db.m_users[1]->m_department = "sales";
  EXPECT_EQ(db.GetUserDepartment("Li"), db.m_departments[0].get());
  EXPECT_EQ(db.GetUserDepartment(""), nullptr);  // Admin has none
  EXPECT_EQ(db.GetUserDepartment("Nobody"), nullptr);

  CStringArray names = {"kept"};
  db.GetUserNames(names);
  EXPECT_EQ(names, (CStringArray{"kept", "Admin", "Li"}));
}

TEST(Users, ColumnRights) {
  CUser user;
  EXPECT_EQ(user.GetColumnRight("T@F"), "Modify");
  user.SetColumnRight("T@F", "StarHide");
  EXPECT_EQ(user.GetColumnRight("T@F"), "StarHide");
  user.RemoveColumnRight("T@F");
  EXPECT_EQ(user.GetColumnRight("T@F"), "Modify");
}

TEST(Users, PasswordIsStoredAsAHash) {
  CUser user;
  user.m_name = "Li";
  user.SetPassword("secret-1");
  EXPECT_TRUE(user.HasPassword());
  EXPECT_FALSE(ContainsBytes(std::vector<BYTE>(user.m_password.str().begin(), user.m_password.str().end()),
                             "secret-1"));
  EXPECT_TRUE(user.VerifyPassword("secret-1"));
  EXPECT_FALSE(user.VerifyPassword("secret-2"));
  EXPECT_FALSE(user.VerifyPassword(""));

  auto bytes = StoreObject(&user);
  EXPECT_FALSE(ContainsBytes(bytes, "secret-1"));
  EXPECT_TRUE(ContainsBytes(bytes, "$argon2id$"));
  auto read = LoadObject<CUser>(bytes);
  EXPECT_TRUE(read->VerifyPassword("secret-1"));
  EXPECT_EQ(read->m_password, user.m_password);  // read back, not hashed again

  CUser copy(&user);
  EXPECT_TRUE(copy.VerifyPassword("secret-1"));

  // Two hashes of one password differ (salted).
  CUser other;
  other.SetPassword("secret-1");
  EXPECT_NE(other.m_password, user.m_password);
}

TEST(Users, NoPasswordMatchesOnlyTheEmptyOne) {
  CUser user;
  user.SetPassword("");
  EXPECT_FALSE(user.HasPassword());
  EXPECT_TRUE(user.VerifyPassword(""));
  EXPECT_FALSE(user.VerifyPassword("x"));
}

TEST(Users, ArchiveFormIsByteExact) {
  CUser user;
  user.m_name = "Li";
  user.m_title = "Boss";
  user.SetColumnRight("T@F", "ReadOnly");
  EXPECT_EQ(StoreObject(&user), LoadModelGolden("user_no_password.hex"));
  auto read = LoadObject<CUser>(LoadModelGolden("user_no_password.hex"));
  EXPECT_EQ(read->m_title, "Boss");
  EXPECT_EQ(read->GetColumnRight("T@F"), "ReadOnly");
}

TEST(Users, OlderPasswordFormsAreHashedOnReading) {
  struct Case {
    WORD schema;
    int flag;  // -1: no flag stored
    CString stored;
    bool rights;
  } cases[] = {
      {2003, -1, "plain-pw", false},
      {2004, -1, "plain-pw", true},
      {2005, kPasswordClear, "plain-pw", true},
      {2005, kPasswordScrambled, ScramblePassword("plain-pw"), true},
  };
  for (const Case& c : cases) {
    auto bytes = OldSchemaObject("CUser", c.schema, [&](CArchive& ar) {
      ar << CString("Wang");
      if (c.flag >= 0) ar << c.flag;
      ar << c.stored << CString("title") << CString("Li") << CString("nav") << CString("Sales");
      if (c.rights) {
        CMapStringToString rights;
        rights.SetAt("T@F", "ReadOnly");
        rights.Serialize(ar);
      }
    });
    auto user = LoadObject<CUser>(bytes);
    ASSERT_TRUE(user) << c.schema;
    EXPECT_EQ(user->m_name, "Wang");
    EXPECT_TRUE(user->VerifyPassword("plain-pw")) << c.schema << " " << c.flag;
    EXPECT_EQ(user->m_password.Find("$argon2id$"), 0);
    EXPECT_EQ(user->m_department, "Sales");
    EXPECT_EQ(user->GetColumnRight("T@F"), c.rights ? "ReadOnly" : "Modify");
  }
}

TEST(Users, UnknownPasswordFormIsAnArchiveError) {
  auto bytes = OldSchemaObject("CUser", 2005, [](CArchive& ar) {
    ar << CString("Wang") << 7 << CString("x") << CString() << CString() << CString() << CString();
    ar.WriteCount(0);
  });
  EXPECT_THROW(LoadObject<CUser>(bytes), CArchiveException);
}

TEST(Users, Scrambling) {
  const CString password = G("口令Ab9");
  CString scrambled = ScramblePassword(password);
  EXPECT_EQ(scrambled.GetLength(), password.GetLength());
  EXPECT_NE(scrambled, password);
  EXPECT_EQ(UnscramblePassword(scrambled), password);
  EXPECT_EQ(ScramblePassword(""), "");
}

TEST(Users, ChainOfCommand) {
  COwnedArray<CUser> users;
  users.push_back(MakeUser("Boss"));
  users.push_back(MakeUser("Mid", "boss"));
  users.push_back(MakeUser("Low", "Mid", "Sales"));
  users.push_back(MakeUser("Other", "Boss", "Sales"));
  COwnedArray<CDepartmen> departments;
  departments.push_back(MakeDepartment("Office", {"Mid"}));
  departments.push_back(MakeDepartment("Sales", {"Low", "Ann"}));
  departments.push_back(MakeDepartment("Works", {"Mid", "Boss"}));

  const CUser& boss = *users[0];
  const CUser& mid = *users[1];
  CStringArray subordinates;
  boss.GetSubordinateNames(&users, subordinates);
  EXPECT_EQ(subordinates, (CStringArray{"Mid", "Other"}));

  EXPECT_TRUE(mid.IsHeadOf(&departments, "office"));
  EXPECT_FALSE(boss.IsHeadOf(&departments, "Office"));
  EXPECT_FALSE(mid.IsHeadOf(&departments, "Nowhere"));
  EXPECT_FALSE(mid.IsHeadOf(nullptr, "Office"));
  EXPECT_EQ(CUser::FindDepartmentHeadedBy(&departments, "mid"), "Office");
  EXPECT_EQ(CUser::FindDepartmentHeadedBy(&departments, "Nobody"), "");

  EXPECT_TRUE(boss.LeadsDepartment(&users, &departments, "Works"));   // heads it
  EXPECT_TRUE(boss.LeadsDepartment(&users, &departments, "Office"));  // first subordinate heads it
  EXPECT_TRUE(boss.LeadsDepartment(&users, &departments, "Sales"));   // further down the chain
  EXPECT_TRUE(mid.LeadsDepartment(&users, &departments, "Sales"));
  EXPECT_FALSE(users[2]->LeadsDepartment(&users, &departments, "Office"));  // no subordinates
  EXPECT_FALSE(boss.LeadsDepartment(&users, &departments, ""));
  EXPECT_FALSE(boss.LeadsDepartment(&users, nullptr, "Sales"));

  // Superiors are plain names and may loop; the check still ends.
  users[0]->m_superior = "Low";
  EXPECT_FALSE(boss.LeadsDepartment(&users, &departments, "Nowhere"));
}

TEST(Departments, MembersHeadsAndCopies) {
  COwnedArray<CUser> users;
  users.push_back(MakeUser("Li", "", "sales"));
  users.push_back(MakeUser("Wang", "", "Works"));
  users.push_back(MakeUser("Zhao", "", "SALES"));
  auto sales = MakeDepartment("Sales", {"Zhao", "Li"});
  CStringArray members;
  sales->GetMemberNames(&users, members);
  EXPECT_EQ(members, (CStringArray{"Li", "Zhao"}));
  EXPECT_TRUE(sales->HasMember(&users, "zhao"));
  EXPECT_FALSE(sales->HasMember(&users, "Wang"));
  EXPECT_TRUE(sales->IsHead("LI"));
  EXPECT_EQ(sales->GetFirstHead(), "Zhao");
  EXPECT_EQ(CDepartmen().GetFirstHead(), "");

  sales->m_menu = std::make_unique<COMenuItem>();
  sales->m_menu->m_children.push_back(std::make_unique<COMenuItem>("Pop", sales->m_menu.get()));
  CDepartmen copy(sales.get());
  ASSERT_TRUE(copy.m_menu);
  EXPECT_NE(copy.m_menu.get(), sales->m_menu.get());
  sales.reset();  // the copy shares nothing with its source
  ASSERT_EQ(copy.m_menu->m_children.size(), 1u);
  EXPECT_EQ(copy.m_menu->m_children[0]->m_caption, "Pop");
  EXPECT_EQ(copy.m_menu->m_children[0]->m_parent, copy.m_menu.get());
  EXPECT_EQ(CDepartmen(nullptr).m_name, "");
}

TEST(Departments, ArchiveRoundTrip) {
  CDepartmen department;
  department.m_name = G("销售部");
  department.m_heads = {"Li", "Wang"};
  department.m_navigationWindow = "Nav";
  department.m_menu = std::make_unique<COMenuItem>();
  department.m_menu->m_properties.SetAt("Open", "OpenTable(T)");
  auto read = LoadObject<CDepartmen>(StoreObject(&department));
  EXPECT_EQ(read->m_name, department.m_name);
  EXPECT_EQ(read->m_heads, department.m_heads);
  EXPECT_EQ(read->m_navigationWindow, "Nav");
  ASSERT_TRUE(read->m_menu);
  EXPECT_EQ(read->m_menu->m_properties, department.m_menu->m_properties);

  department.ClearMenu();
  EXPECT_FALSE(department.m_menu);
  read = LoadObject<CDepartmen>(StoreObject(&department));
  EXPECT_FALSE(read->m_menu);  // a null menu reference leaves no menu
}

TEST(LegacyUsers, EverySchemaReads) {
  for (WORD schema : {2002, 2003, 2004, 2005}) {
    auto bytes = OldSchemaObject("COUser", schema, [schema](CArchive& ar) {
      CMapStringToString objectRights, tableRights, columnRights, views;
      objectRights.SetAt("Win", "Open");
      tableRights.SetAt("T", "ReadOnly|Update");
      objectRights.Serialize(ar);
      tableRights.Serialize(ar);
      ar << CString("general") << CString("Li") << CString("pw");
      if (schema >= 2003) {
        columnRights.SetAt("T@F", "StarHide");
        columnRights.Serialize(ar);
      }
      if (schema >= 2004) {
        COMenuItem menu;
        menu.m_caption = "root";
        ar.WriteObject(&menu);
        ar << CString("Role");
        ar.WriteCount(0);  // owned objects
        views.SetAt("T", "View1");
        views.Serialize(ar);
      }
      if (schema >= 2005) ar << CString("Nav");
    });
    auto user = LoadObject<COUser>(bytes);
    ASSERT_TRUE(user) << schema;
    EXPECT_EQ(user->m_name, "Li");
    EXPECT_TRUE(VerifyPasswordHash(user->m_password, "pw")) << schema;
    EXPECT_EQ(user->GetObjectRights("Win"), "Open");
    EXPECT_EQ(user->GetTableRights("T"), "ReadOnly|Update");
    EXPECT_EQ(user->GetTableRights("U"), "");
    EXPECT_EQ(user->m_columnRights.GetCount(), schema >= 2003 ? 1 : 0);
    EXPECT_EQ(user->m_roleName, schema >= 2004 ? "Role" : "");
    EXPECT_EQ(static_cast<bool>(user->m_menu), schema >= 2004);
    EXPECT_EQ(user->GetTableView("T"), schema >= 2004 ? CString("View1") : G("原始视图"));
    EXPECT_EQ(user->m_navigationWindow, schema >= 2005 ? "Nav" : "");
  }
}

TEST(LegacyUsers, RoundTripKeepsTheHash) {
  COUser user("Li", "pw");
  user.SetTableRights("T", "Delete");
  user.m_menu = std::make_unique<COMenuItem>();
  user.m_tableViews.SetAt("T", "V");
  auto read = LoadObject<COUser>(StoreObject(&user));
  EXPECT_EQ(read->m_password, user.m_password);
  EXPECT_TRUE(VerifyPasswordHash(read->m_password, "pw"));
  EXPECT_EQ(read->GetTableRights("T"), "Delete");
  EXPECT_EQ(read->GetTableView("T"), "V");
  EXPECT_TRUE(read->m_menu);
  read->ClearMenu();
  EXPECT_FALSE(read->m_menu);
}

}  // namespace
