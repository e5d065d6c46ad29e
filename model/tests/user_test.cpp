/*
 * Checks the user and department records of the model: lookup by name, the administrator rule,
 * passwords, column rights, the chain of superiors and the archive forms. Objects are either built
 * in memory with the two helpers or read by LoadObject from bytes that OldSchemaObject lays out as
 * an older schema wrote them; StoreObject writes them back in the present form. Users and
 * departments refer to one another by plain names compared without regard to case, so many cases
 * deliberately mix upper and lower case. PasswordHashesComputed is a running counter, so the tests
 * compare it with a value taken beforehand, not with a fixed number.
 */
#include "model/user.h"

#include <gtest/gtest.h>

#include <thread>

#include "model/database.h"
#include "model/tests/test_archives.h"
#include "platform/data/password_hash.h"

namespace {

// The superior is a name, not a pointer, so a user may name one that is added later or never. No
// password is set.
std::unique_ptr<CUser> MakeUser(const char* name, const char* superior = "", const char* department = "") {
  auto user = std::make_unique<CUser>();
  user->m_name = name;
  user->m_superior = superior;
  user->m_department = department;
  return user;
}

// The order of the heads matters to the callers, since GetFirstHead returns the first one given
// here.
std::unique_ptr<CDepartmen> MakeDepartment(const char* name, CStringArray heads) {
  auto department = std::make_unique<CDepartmen>();
  department->m_name = name;
  department->m_heads = std::move(heads);
  return department;
}

// With no list or an empty one everybody counts as administrator, whatever the name. Once there is
// a user, the right belongs to the one at index 0, so the order of the list must be kept.
TEST(Users, AdministratorIsTheFirstUser) {
  COwnedArray<CUser> users;
  EXPECT_TRUE(IsAdministrator(nullptr, "x"));
  EXPECT_TRUE(IsAdministrator(&users, ""));
  EXPECT_TRUE(IsAdministrator(&users, "anyone"));
  users.push_back(MakeUser("Admin"));
  users.push_back(MakeUser("Li"));
  EXPECT_TRUE(IsAdministrator(&users, "aDMIN"));
  EXPECT_FALSE(IsAdministrator(&users, "Li"));
  // The empty name passed while the list was empty; now it is compared like any other name and
  // fails.
  EXPECT_FALSE(IsAdministrator(&users, ""));

  EXPECT_EQ(FindUserInList(&users, "LI"), users[1].get());
  EXPECT_EQ(FindUserInList(&users, ""), nullptr);
  EXPECT_EQ(FindUserInList(nullptr, "Li"), nullptr);
}

// AddUser skips an empty name and a name already there in another case without reporting it, so
// four calls leave two users.
TEST(Users, DatabaseUserAndDepartmentOperations) {
  CODatabase db;
  db.m_currentUser = "li";
  db.AddUser("Admin", "");
  db.AddUser("ADMIN", "other");  // the name exists in another case
  db.AddUser("", "x");
  db.AddUser("Li", "");
  ASSERT_EQ(db.m_users.size(), 2u);
  // Admin was added without a password, and the skipped "ADMIN" call must not have given it
  // "other".
  EXPECT_FALSE(db.m_users[0]->HasPassword());
  EXPECT_TRUE(db.HasUser("admin"));
  // m_currentUser is "li" while the stored name is "Li", so the fallback for an empty name ignores
  // case as well.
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

  // The link is resolved by name when asked for: "sales" finds the department stored as "Sales".
  db.m_users[1]->m_department = "sales";
  EXPECT_EQ(db.GetUserDepartment("Li"), db.m_departments[0].get());
  // The current user was changed to "ADMIN" above, so the empty name now means Admin, not Li.
  EXPECT_EQ(db.GetUserDepartment(""), nullptr);  // Admin has none
  EXPECT_EQ(db.GetUserDepartment("Nobody"), nullptr);

  // The names are appended in list order and what the array already held stays, so a caller who
  // wants only the users must pass an empty array.
  CStringArray names = {"kept"};
  db.GetUserNames(names);
  EXPECT_EQ(names, (CStringArray{"kept", "Admin", "Li"}));
}

// A column without an entry of its own gives "Modify". Removing an entry brings that default back
// instead of leaving an empty right.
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
  const std::string hash = user.m_password.Hash().str();
  EXPECT_FALSE(ContainsBytes(std::vector<BYTE>(hash.begin(), hash.end()), "secret-1"));
  EXPECT_TRUE(user.VerifyPassword("secret-1"));
  EXPECT_FALSE(user.VerifyPassword("secret-2"));
  EXPECT_FALSE(user.VerifyPassword(""));

  auto bytes = StoreObject(&user);
  EXPECT_FALSE(ContainsBytes(bytes, "secret-1"));
  EXPECT_TRUE(ContainsBytes(bytes, "$argon2id$"));
  auto read = LoadObject<CUser>(bytes);
  EXPECT_TRUE(read->VerifyPassword("secret-1"));
  // Hashing is salted, so equal hashes after reading prove that the stored text was kept; a new
  // hash of the same password would differ.
  EXPECT_EQ(read->m_password.Hash(), user.m_password.Hash());  // read back, not hashed again

  CUser copy(&user);
  EXPECT_TRUE(copy.VerifyPassword("secret-1"));

  // Two hashes of one password differ (salted).
  CUser other;
  other.SetPassword("secret-1");
  EXPECT_NE(other.m_password.Hash(), user.m_password.Hash());
}

// Setting an empty password stores no hash at all. The empty text then verifies, whereas it fails
// for a user who has a password.
TEST(Users, NoPasswordMatchesOnlyTheEmptyOne) {
  CUser user;
  user.SetPassword("");
  EXPECT_FALSE(user.HasPassword());
  EXPECT_TRUE(user.VerifyPassword(""));
  EXPECT_FALSE(user.VerifyPassword("x"));
}

// The bytes are compared with a stored file in both directions, so a changed order or type of a
// field shows up here. The user has no password because a fresh salt would make the bytes differ
// on every run.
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

// Schema 2003 ends after the strings, 2004 adds the map of column rights, and 2005 also puts a
// flag before the password that tells how it is stored. All of them must give the same user.
TEST(Users, OlderPasswordFormsReadBackAndAreWrittenAsHashes) {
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
      // The flag goes out as an int between name and password; writing it for an older schema
      // would shift each field after it.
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
    // Position 0 means the text starts with the marker: Hash() gives an Argon2id hash even where
    // the document held a clear or scrambled password.
    EXPECT_EQ(user->m_password.Hash().Find("$argon2id$"), 0);
    EXPECT_EQ(user->m_department, "Sales");
    // Schema 2003 carries no rights, so the column falls back to the default.
    EXPECT_EQ(user->GetColumnRight("T@F"), c.rights ? "ReadOnly" : "Modify");
  }
}

// A stored hash names its own cost; one above what this program writes would hold the
// check for seconds or hours, so it matches no password and is refused without hashing.
TEST(Users, AHashCostlierThanTheProgramWritesMatchesNothingAndCostsNothing) {
  // The salt and digest fields shared by all cases, so that only the variant and the cost fields
  // before them differ.
  const std::string salt = "$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
  const struct {
    const char* label;
    std::string hash;
  } cases[] = {
      {"two million passes", "$argon2id$v=19$m=19456,t=2000000,p=1" + salt},
      {"the most passes the string holds", "$argon2id$v=19$m=19456,t=4294967295,p=1" + salt},
      {"more passes than a number of ten digits", "$argon2id$v=19$m=19456,t=99999999999,p=1" + salt},
      {"more memory", "$argon2id$v=19$m=4194304,t=2,p=1" + salt},
      {"two lanes", "$argon2id$v=19$m=19456,t=2,p=2" + salt},
      {"the older Argon2i", "$argon2i$v=19$m=19456,t=3,p=1" + salt},
      {"no cost at all", "$argon2id$v=19$" + salt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CUser user;
    // Assigning a text takes it as a ready hash; SetPassword would hash it as if it had been
    // typed.
    user.m_password = CString(c.hash);
    const std::uint64_t before = PasswordHashesComputed();
    // A false result alone would prove little, since a computed digest could simply fail to match.
    // The unchanged counter below shows that the cost was refused before any work was done.
    EXPECT_FALSE(user.VerifyPassword("pw"));
    EXPECT_FALSE(IsAcceptablePasswordHash(c.hash));
    EXPECT_EQ(PasswordHashesComputed(), before) << "refused before hashing";
  }

  // A genuine hash of the right password, one pass costlier than the program's own.
  CUser user;
  // Password and digest do belong together here, so the extra pass is the one reason left for the
  // refusal.
  user.m_password = CString(MakePasswordHashText("pw", kUserHashPasses + 1, kUserHashMemory));
  EXPECT_FALSE(user.VerifyPassword("pw"));
  // What the program writes itself stays accepted, the database's costlier hash too.
  user.SetPassword("pw");
  EXPECT_TRUE(IsAcceptablePasswordHash(user.m_password.Hash().view()));
  EXPECT_TRUE(user.VerifyPassword("pw"));
  EXPECT_TRUE(IsAcceptablePasswordHash(MakePasswordHashText("pw", kDatabaseHashPasses, kDatabaseHashMemory)));
}

// Reading many users of an older document hashes nothing: a typed password is hashed the
// first time the user is written, once for the user and its copies, and never written as
// typed.
TEST(Users, PasswordsOfOlderDocumentsAreHashedOnceWhenFirstWrittenNotWhenRead) {
  constexpr int kUsers = 300;
  std::vector<std::unique_ptr<CUser>> users;
  std::vector<std::unique_ptr<COUser>> legacy;
  const std::uint64_t beforeReading = PasswordHashesComputed();
  // Odd users are stored scrambled and even ones clear, so users 7 and 3 used below cover the
  // scrambled form and user 0 the clear one. The COUser records hold their passwords as typed.
  for (int i = 0; i < kUsers; ++i) {
    const CString password = FormatString("pw-%d", i);
    const bool scrambled = i % 2 == 1;
    users.push_back(LoadObject<CUser>(OldSchemaObject("CUser", 2005, [&](CArchive& ar) {
      ar << FormatString("user%d", i) << (scrambled ? kPasswordScrambled : kPasswordClear)
         << (scrambled ? ScramblePassword(password) : password) << CString() << CString() << CString()
         << CString();
      // A count of zero stands for an empty map of column rights, which ends the record of schema
      // 2005.
      ar.WriteCount(0);
    })));
    // In a COUser record two maps of rights come first, then a general text, the name and the
    // password.
    legacy.push_back(LoadObject<COUser>(OldSchemaObject("COUser", 2002, [&](CArchive& ar) {
      CMapStringToString none;
      none.Serialize(ar);
      none.Serialize(ar);
      ar << CString() << FormatString("old%d", i) << password;
    })));
  }
  EXPECT_EQ(PasswordHashesComputed(), beforeReading) << "reading hashes nothing";
  // Stored scrambled, and compared with the typed text without being hashed first.
  EXPECT_TRUE(users[7]->VerifyPassword("pw-7"));
  EXPECT_FALSE(users[7]->VerifyPassword("pw-8"));
  // A mere beginning of the password must fail: the whole text has to match.
  EXPECT_FALSE(users[7]->VerifyPassword("pw-"));
  EXPECT_TRUE(legacy[8]->m_password.Verify("pw-8"));
  EXPECT_EQ(PasswordHashesComputed(), beforeReading) << "a login hashes nothing either";

  // Written: the hash, not the password, and the same bytes from the user, its copy
  // (a save's copy, written on its own thread) and a second write.
  CUser& user = *users[3];
  // The copy is made before anything is hashed, so it has to share the later result with its user
  // and not just take over the present state.
  CUser copy(&user);
  std::vector<BYTE> fromCopy;
  // Both threads may ask for the missing hash at the same moment. They must end up with one
  // result, because two hashings would use two salts and the two records would differ.
  std::thread writer([&] { fromCopy = StoreObject(&copy); });
  const std::vector<BYTE> fromUser = StoreObject(&user);
  // The writer fills fromCopy, so it must have ended before the vector is read below.
  writer.join();
  EXPECT_EQ(PasswordHashesComputed(), beforeReading + 1) << "hashed once for the user and its copy";
  EXPECT_EQ(fromUser, fromCopy);
  // Equal bytes on a second write show that the hash is kept, not made anew with another salt.
  EXPECT_EQ(StoreObject(&user), fromUser);
  EXPECT_FALSE(ContainsBytes(fromUser, "pw-3"));
  // The scrambled form can be turned back into the password, so it must not reach the file either.
  EXPECT_FALSE(ContainsBytes(fromUser, ScramblePassword("pw-3").str()));
  EXPECT_TRUE(ContainsBytes(fromUser, "$argon2id$"));
  auto read = LoadObject<CUser>(fromUser);
  EXPECT_TRUE(read->VerifyPassword("pw-3"));
  EXPECT_FALSE(read->VerifyPassword("pw-4"));

  const std::vector<BYTE> oldRecord = StoreObject(legacy[5].get());
  EXPECT_FALSE(ContainsBytes(oldRecord, "pw-5"));
  EXPECT_TRUE(LoadObject<COUser>(oldRecord)->m_password.Verify("pw-5"));

  // An empty password read as typed is no password.
  CStoredPassword none = CStoredPassword::FromTyped("");
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_TRUE(none.Verify(""));
  EXPECT_TRUE(none.Hash().IsEmpty());
  // User 0 was never written, so it still holds the typed "pw-0". Empty() must drop that text as
  // well as a finished hash.
  EXPECT_FALSE(users[0]->m_password.IsEmpty());
  users[0]->m_password.Empty();
  EXPECT_FALSE(users[0]->HasPassword());
  EXPECT_TRUE(users[0]->VerifyPassword(""));
}

TEST(Users, UnknownPasswordFormIsAnArchiveError) {
  auto bytes = OldSchemaObject("CUser", 2005, [](CArchive& ar) {
    // The record is complete apart from the flag 7, which is no known form of password. Reading
    // has to stop there, since the text after it could not be interpreted.
    ar << CString("Wang") << 7 << CString("x") << CString() << CString() << CString() << CString();
    ar.WriteCount(0);
  });
  EXPECT_THROW(LoadObject<CUser>(bytes), CArchiveException);
}

// Scrambling keeps the length and can be reversed, which is what lets passwords of older documents
// be recovered and hashed. The sample mixes Chinese characters with ASCII to cover high bytes too.
TEST(Users, Scrambling) {
  const CString password = G("口令Ab9");
  CString scrambled = ScramblePassword(password);
  EXPECT_EQ(scrambled.GetLength(), password.GetLength());
  EXPECT_NE(scrambled, password);
  EXPECT_EQ(UnscramblePassword(scrambled), password);
  EXPECT_EQ(ScramblePassword(""), "");
}

// Boss has Mid and Other below him, and Mid has Low. Low heads Sales, so Boss reaches that
// department over two steps.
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
  // Only direct subordinates are listed: Low answers to Mid and is left out.
  EXPECT_EQ(subordinates, (CStringArray{"Mid", "Other"}));

  EXPECT_TRUE(mid.IsHeadOf(&departments, "office"));
  // IsHeadOf looks at the department's own heads and ignores the chain, so Boss does not head
  // Office although LeadsDepartment accepts him through Mid.
  EXPECT_FALSE(boss.IsHeadOf(&departments, "Office"));
  EXPECT_FALSE(mid.IsHeadOf(&departments, "Nowhere"));
  EXPECT_FALSE(mid.IsHeadOf(nullptr, "Office"));
  // Mid heads both Office and Works; the first in the order of the list is returned.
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
  // The chain now runs Boss, Mid, Low and back to Boss. An unknown department is asked for because
  // a match would end the search before the loop closes.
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
  // Members come in the order of the users, not of the heads, where Zhao stands first.
  EXPECT_EQ(members, (CStringArray{"Li", "Zhao"}));
  EXPECT_TRUE(sales->HasMember(&users, "zhao"));
  EXPECT_FALSE(sales->HasMember(&users, "Wang"));
  EXPECT_TRUE(sales->IsHead("LI"));
  EXPECT_EQ(sales->GetFirstHead(), "Zhao");
  EXPECT_EQ(CDepartmen().GetFirstHead(), "");

  sales->m_menu = std::make_unique<COMenuItem>();
  // The parent owns its children, while the child holds a plain pointer back to the parent.
  sales->m_menu->m_children.push_back(std::make_unique<COMenuItem>("Pop", sales->m_menu.get()));
  CDepartmen copy(sales.get());
  ASSERT_TRUE(copy.m_menu);
  EXPECT_NE(copy.m_menu.get(), sales->m_menu.get());
  sales.reset();  // the copy shares nothing with its source
  ASSERT_EQ(copy.m_menu->m_children.size(), 1u);
  EXPECT_EQ(copy.m_menu->m_children[0]->m_caption, "Pop");
  // The copied child must point to the copied menu; a pointer taken over from the source would
  // dangle after the reset above.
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

// Each newer schema adds its fields at the end, so the older part is laid out once and the rest
// depends on the schema. Fields a record lacks must come back with their defaults.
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
        // From schema 2004 on the menu is stored as an object, followed by the role name, a count
        // of owned objects and the map of views, in this order.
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
    EXPECT_TRUE(user->m_password.Verify("pw")) << schema;
    EXPECT_EQ(user->GetObjectRights("Win"), "Open");
    EXPECT_EQ(user->GetTableRights("T"), "ReadOnly|Update");
    EXPECT_EQ(user->GetTableRights("U"), "");
    EXPECT_EQ(user->m_columnRights.GetCount(), schema >= 2003 ? 1 : 0);
    EXPECT_EQ(user->m_roleName, schema >= 2004 ? "Role" : "");
    EXPECT_EQ(static_cast<bool>(user->m_menu), schema >= 2004);
    // A table without an entry gives a fixed view name, not an empty text.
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
  EXPECT_EQ(read->m_password.Hash(), user.m_password.Hash());
  // The stored text is checked directly as a hash, which shows that it is complete without the
  // object around it.
  EXPECT_TRUE(VerifyPasswordHash(read->m_password.Hash(), "pw"));
  EXPECT_EQ(read->GetTableRights("T"), "Delete");
  EXPECT_EQ(read->GetTableView("T"), "V");
  EXPECT_TRUE(read->m_menu);
  read->ClearMenu();
  EXPECT_FALSE(read->m_menu);
}

}  // namespace
