// Who may view, change, delete rows of and design a table, and who may delete tables.

#include <gtest/gtest.h>

#include <functional>

#include "model/database.h"
#include "model/table_def.h"

namespace {

// Admin (the administrator); Li and Wang in Sales; Zhao (no department) heads Sales;
// Qian (no department) is Zhao's subordinate and heads Stock.
struct Office {
  // The users and departments come first because the results of FindUser and FindDepartment are
  // dereferenced unchecked. Admin is the current user at the end, so a check with an empty user
  // name asks about the administrator until a test changes that.
  Office() {
    for (const char* name : {"Admin", "Li", "Wang", "Zhao", "Qian"}) db.AddUser(name, "");
    db.AddDepartment("Sales");
    db.AddDepartment("Stock");
    db.FindUser("Li")->m_department = "Sales";
    db.FindUser("Wang")->m_department = "Sales";
    db.FindUser("Qian")->m_superior = "Zhao";
    db.FindDepartment("Sales")->m_heads = {"Zhao"};
    db.FindDepartment("Stock")->m_heads = {"Qian"};
    auto t = std::make_unique<COTableDef>("Orders");
    t->SetDatabase(&db);
    // The plain pointer is taken before the move, which leaves t empty.
    table = t.get();
    db.m_tables.push_back(std::move(t));
    db.m_currentUser = "Admin";
  }
  CODatabase db;
  // Borrowed: the database owns the table through m_tables, so the pointer is good only as long as
  // db. The table was given the address of db, so an Office has to stay where it was built.
  COTableDef* table = nullptr;
};

using Check = BOOL (COTableDef::*)(const CString&);

}  // namespace

// Each case prepares the lists of the table, then asks one rights method about one user; the
// pointer to member lets a single loop serve different methods. Rights through a department go up
// the chain of command and not down: Zhao gets in by Stock, which his subordinate Qian heads, but
// Qian gets nothing from Sales, which Zhao heads.
TEST(TableRights, EachRule) {
  const struct {
    const char* what;
    std::function<void(COTableDef&)> setUp;
    Check check;
    const char* user;
    BOOL expected;
  } cases[] = {
      {"the administrator sees everything", [](COTableDef&) {}, &COTableDef::CanView, "admin", TRUE},
      {"another user without a grant", [](COTableDef&) {}, &COTableDef::CanView, "Li", FALSE},
      {"an allowed user", [](COTableDef& t) { t.m_allowedUsers = {"LI"}; }, &COTableDef::CanView, "Li", TRUE},
      {"barred before allowed",
       [](COTableDef& t) {
         // Li is in both lists, once in another case, so FALSE shows both that the bar outweighs
         // the grant and that the bar ignores case.
         t.m_allowedUsers = {"Li"};
         t.m_barredViewUsers = {"li"};
       },
       &COTableDef::CanView, "Li", FALSE},
      {"a member of an allowed department", [](COTableDef& t) { t.m_allowedDepartments = {"sales"}; },
       &COTableDef::CanView, "Wang", TRUE},
      {"the head of an allowed department", [](COTableDef& t) { t.m_allowedDepartments = {"Sales"}; },
       &COTableDef::CanView, "Zhao", TRUE},
      {"down the chain of command", [](COTableDef& t) { t.m_allowedDepartments = {"Sales"}; },
       &COTableDef::CanView, "Qian", FALSE},
      {"a head through a subordinate", [](COTableDef& t) { t.m_allowedDepartments = {"Stock"}; },
       &COTableDef::CanView, "Zhao", TRUE},
      {"a department that no longer exists", [](COTableDef& t) { t.m_allowedDepartments = {"Gone"}; },
       &COTableDef::CanView, "Li", FALSE},
      {"no such user", [](COTableDef& t) { t.m_allowedDepartments = {"Sales"}; }, &COTableDef::CanView,
       "Nobody", FALSE},
      {"the current user for an empty name", [](COTableDef&) {}, &COTableDef::CanView, "", TRUE},
      {"barred from modifying",
       [](COTableDef& t) {
         // Sales lets Li view the table, so the refusal can come only from the bar on modifying.
         // The next two cases keep this set-up and show that the bar reaches neither viewing nor
         // design.
         t.m_allowedDepartments = {"Sales"};
         t.m_barredModifyUsers = {"Li"};
       },
       &COTableDef::CanModify, "Li", FALSE},
      {"... may still view",
       [](COTableDef& t) {
         t.m_allowedDepartments = {"Sales"};
         t.m_barredModifyUsers = {"Li"};
       },
       &COTableDef::CanView, "Li", TRUE},
      {"... and design",
       [](COTableDef& t) {
         t.m_allowedDepartments = {"Sales"};
         t.m_barredModifyUsers = {"Li"};
       },
       &COTableDef::CanDesign, "Li", TRUE},
      {"a department barred from modifying",
       [](COTableDef& t) {
         t.m_allowedUsers = {"Wang"};
         // The department that does not exist stands first, so the check has to pass over it and
         // still find Sales.
         t.m_barredModifyDepartments = {"Gone", "Sales"};
       },
       &COTableDef::CanModify, "Wang", FALSE},
      {"modifying needs viewing", [](COTableDef&) {}, &COTableDef::CanModify, "Li", FALSE},
      {"the administrator modifies though barred", [](COTableDef& t) { t.m_barredModifyUsers = {"Admin"}; },
       &COTableDef::CanModify, "Admin", TRUE},
      {"the administrator barred from deleting rows",
       [](COTableDef& t) { t.m_barredDeleteUsers = {"ADMIN"}; }, &COTableDef::CanDeleteRows, "Admin", FALSE},
      {"a department barred from deleting rows",
       [](COTableDef& t) {
         // The grant names Li himself and the bar only his department; the bar still wins.
         t.m_allowedUsers = {"Li"};
         t.m_barredDeleteDepartments = {"Sales"};
       },
       &COTableDef::CanDeleteRows, "Li", FALSE},
      {"deleting rows needs viewing", [](COTableDef& t) { t.m_allowedUsers = {"Li"}; },
       &COTableDef::CanDeleteRows, "Li", TRUE},
      {"barred from design",
       [](COTableDef& t) {
         t.m_allowedUsers = {"Li"};
         t.m_barredDesignUsers = {"Li"};
       },
       &COTableDef::CanDesign, "Li", FALSE},
      {"the creator without a grant", [](COTableDef& t) { t.m_creator = "Li"; },
       &COTableDef::IsOwnerWithFullRights, "Li", FALSE},
      {"the creator with every right",
       [](COTableDef& t) {
         t.m_creator = "li";
         // Being the creator is not enough: the case before, without this grant, gives FALSE. The
         // creator's name is compared without case.
         t.m_allowedUsers = {"Li"};
       },
       &COTableDef::IsOwnerWithFullRights, "Li", TRUE},
      {"the creator barred from deleting rows",
       [](COTableDef& t) {
         t.m_creator = "Li";
         t.m_allowedUsers = {"Li"};
         // One right lacking is enough: Li made the table and may view it, but the bar on deleting
         // rows alone turns the answer to FALSE.
         t.m_barredDeleteUsers = {"Li"};
       },
       &COTableDef::IsOwnerWithFullRights, "Li", FALSE},
      {"not the creator",
       [](COTableDef& t) {
         // Li can view and is barred from nothing, so only the creator's name stands against him.
         t.m_creator = "Wang";
         t.m_allowedUsers = {"Li"};
       },
       &COTableDef::IsOwnerWithFullRights, "Li", FALSE},
  };
  for (const auto& c : cases) {
    // A new office for each case, so that the lists one case fills cannot decide the next.
    Office office;
    c.setUp(*office.table);
    // The inner parentheses are required, because a call binds tighter than ->*.
    EXPECT_EQ((office.table->*c.check)(c.user), c.expected) << c.what;
  }
}

TEST(TableRights, WithoutUsersOrDatabase) {
  // Without users everyone is administrator, but a name barred from deleting rows stays
  // barred.
  CODatabase db;
  // The table is not put into db.m_tables: SetDatabase alone is enough for its rights to follow
  // the database's users.
  auto t = std::make_unique<COTableDef>("T");
  t->SetDatabase(&db);
  t->m_barredViewUsers = {"Li"};
  t->m_barredDeleteUsers = {"Li"};
  EXPECT_TRUE(t->CanView("Li"));
  EXPECT_TRUE(t->CanModify("Li"));
  EXPECT_TRUE(t->CanDesign("Li"));
  EXPECT_TRUE(t->IsOwnerWithFullRights("Li"));
  EXPECT_FALSE(t->CanDeleteRows("Li"));
  EXPECT_TRUE(t->CanDeleteRows("Wang"));
  EXPECT_TRUE(db.CanDeleteTables("Li"));

  COTableDef outside("Loose");
  // The same bar that held for Li above has no effect on a table without a database.
  outside.m_barredDeleteUsers = {"Li"};
  EXPECT_TRUE(outside.CanDeleteRows("Li"));
  EXPECT_TRUE(outside.CanView("Li"));
}

TEST(TableRights, UserViewsDeletingTablesAndTheFirstTable) {
  Office office;
  office.table->m_userViews.SetAt("Li", "short");
  EXPECT_EQ(office.table->GetUserView("Li"), "short");
  EXPECT_EQ(office.table->GetUserView("li"), "short") << "user names ignore case";
  EXPECT_EQ(office.table->GetUserView("LI"), "short");
  EXPECT_EQ(office.table->GetUserView("Wang"), "");
  EXPECT_EQ(office.table->GetUserView(""), "");
  // With both spellings stored, LI gets "tall" and Li keeps "short": an exact match is preferred,
  // and case is ignored only when there is none.
  office.table->m_userViews.SetAt("LI", "tall");
  EXPECT_EQ(office.table->GetUserView("LI"), "tall") << "a name stored as written wins";
  EXPECT_EQ(office.table->GetUserView("Li"), "short");

  // An empty name stands for the current user, here still Admin.
  EXPECT_TRUE(office.db.CanDeleteTables(""));
  EXPECT_FALSE(office.db.CanDeleteTables("Li")) << "an empty list grants nothing";
  office.db.m_tableDeleteUsers = {"LI"};
  EXPECT_TRUE(office.db.CanDeleteTables("li"));
  EXPECT_FALSE(office.db.CanDeleteTables("Wang"));

  // The first table the current user may view.
  auto other = std::make_unique<COTableDef>("Public");
  other->SetDatabase(&office.db);
  // Orders comes earlier in m_tables but grants Li nothing, so the search moves on to Public. Wang
  // is granted neither table and gets an empty name.
  other->m_allowedUsers = {"Li"};
  office.db.m_tables.push_back(std::move(other));
  office.db.m_currentUser = "Li";
  EXPECT_EQ(office.db.GetFirstTableName(), "Public");
  office.db.m_currentUser = "Wang";
  EXPECT_EQ(office.db.GetFirstTableName(), "");
  // A first table set by name is returned as it stands: Wang is still the current user and has no
  // grant on Orders.
  office.db.m_firstTable = "Orders";
  EXPECT_EQ(office.db.GetFirstTableName(), "Orders");
}

TEST(TableRights, ATableTheUserMakesIsHisBeforeItsFirstField) {
  Office office;
  office.db.m_currentUser = "Li";  // a member granted nothing on any table
  // Made by the database: his, and so filled through the write gate.
  std::unique_ptr<COTableDef> made = office.db.MakeTable("Mine");
  made->AddField("A", kFieldText, TRUE);
  made->AppendRow(-1);
  made->SetCellText("A", 0, "x", 0);
  EXPECT_EQ(made->GetFieldCount(), 1);
  EXPECT_EQ(made->GetField(0)->GetCellText(0, 0), "x");
  EXPECT_EQ(made->m_creator, "Li");
  EXPECT_EQ(made->m_allowedUsers, CStringArray{"Li"});
  // Kept for the checks below, since made is empty once the database has accepted the table.
  COTableDef* mine = made.get();
  ASSERT_TRUE(office.db.AddNewTable(std::move(made)));
  // MakeTable has already put Li in the list, so AddNewTable must look for him before adding him.
  EXPECT_EQ(mine->m_allowedUsers, CStringArray{"Li"}) << "listed once";
  // The empty name asks about the current user, Li, whose rights here come from the grant made
  // with the table.
  EXPECT_TRUE(mine->CanDesign(CString()));
  EXPECT_TRUE(mine->CanModify(CString()));

  // A table an operation built from another keeps that one's rights, with him in them.
  auto copy = std::make_unique<COTableDef>("Copy");
  // The creator is replaced by the current user while the lists are kept. "LI" counts as Li, so
  // the list stays at two names instead of growing to three.
  copy->m_creator = "Admin";
  copy->m_allowedUsers = {"LI", "Wang"};
  copy->m_allowedDepartments = {"Stock"};
  COTableDef* copied = copy.get();
  ASSERT_TRUE(office.db.AddNewTable(std::move(copy)));
  EXPECT_EQ(copied->m_creator, "Li");
  EXPECT_EQ(copied->m_allowedUsers, (CStringArray{"LI", "Wang"})) << "named already, ignoring case";
  EXPECT_EQ(copied->m_allowedDepartments, CStringArray{"Stock"});

  // A refused table stays the caller's, and his.
  auto taken = std::make_unique<COTableDef>("Mine");
  // The name is already used by the table added above. For taken to be non-null afterwards,
  // AddNewTable has to accept the pointer by reference and move from it only on success; taking it
  // by value would empty it even on refusal. The creator is set in spite of the refusal.
  EXPECT_FALSE(office.db.AddNewTable(std::move(taken)));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->m_creator, "Li");
}

TEST(TableRights, ASubTableIsSeenOnlyThroughTheColumnHoldingIt) {
  Office office;
  COTableDef* orders = office.table;
  orders->AddField("Items", kFieldSubTable, FALSE);
  orders->AppendRow(-1);
  orders->AppendRow(-1);
  COField* items = orders->FindField("Items");
  // Nothing was stored in this cell, yet a table is expected: a sub-table column supplies one for
  // a row that has been appended.
  COTableDef* sub = items->GetSubTable(0, 0);
  ASSERT_NE(sub, nullptr);
  sub->AddField("Parts", kFieldSubTable, FALSE);
  sub->AppendRow(-1);
  COField* parts = sub->FindField("Parts");
  COTableDef* nested = parts->GetSubTable(0, 0);
  ASSERT_NE(nested, nullptr);
  // Gives Li the right to view Orders itself, so that the refusals below come from the columns
  // alone.
  orders->m_allowedDepartments = {"Sales"};

  const struct {
    const char* what;
    const char* user;
    std::function<void()> setUp;
    // A refusal carries inwards: whoever may not see Items sees neither its sub-table nor the one
    // nested in it, while a limit on Parts closes only the innermost.
    bool items, sub, nested;  // MayViewFieldContent(Items), MayViewContents of each
  } cases[] = {
      {"no viewer lists", "Li", [] {}, true, true, true},
      {"not among the viewers", "Li", [&] { items->m_contentViewers1 = {"Wang"}; }, false, false, false},
      {"the administrator whatever the lists", "Admin", [&] { items->m_contentViewers1 = {"Wang"}; }, true,
       true, true},
      {"in the second list, ignoring case", "Li",
       [&] {
         items->m_contentViewers1 = {"Wang"};
         // Standing in either list is enough; Wang in the first one would otherwise shut Li out.
         items->m_contentViewers2 = {"li"};
       },
       true, true, true},
      {"the column hidden from him", "Li",
       [&] { office.db.FindUser("Li")->m_columnRights.SetAt("Orders@Items", kRightStarHide); }, false, false,
       false},
      {"the column read-only to him", "Li",
       [&] { office.db.FindUser("Li")->m_columnRights.SetAt("Orders@Items", kRightReadOnly); }, true, true,
       true},
      {"the inner column's viewers", "Li", [&] { parts->m_contentViewers1 = {"Wang"}; }, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one office, unlike those in EachRule, so whatever a case sets has to be
    // undone here. A new case that changes another list or right needs its reset added.
    items->m_contentViewers1.clear();
    items->m_contentViewers2.clear();
    parts->m_contentViewers1.clear();
    office.db.FindUser("Li")->m_columnRights.RemoveAll();
    c.setUp();
    // The methods checked below take no user and answer for the current one, so it must be set
    // before they are called.
    office.db.m_currentUser = c.user;
    EXPECT_EQ(orders->MayViewFieldContent(items), c.items);
    EXPECT_TRUE(orders->MayViewContents()) << "a table of the database";
    EXPECT_EQ(sub->MayViewContents(), c.sub);
    EXPECT_EQ(nested->MayViewContents(), c.nested);
    // The sub-table of another row.
    EXPECT_EQ(items->GetSubTable(1, 0)->MayViewContents(), c.sub);
  }

  // A sub-table no cell of its parent holds, nor its template, is no one's to see.
  office.db.m_currentUser = "Li";
  COTableDef loose("Loose");
  // Naming a parent is not enough: no cell of Orders holds this table, so Li is refused although
  // he may view Orders.
  loose.m_parentTable = orders;
  EXPECT_FALSE(loose.MayViewContents());
  // A null field is answered with a refusal.
  EXPECT_FALSE(orders->MayViewFieldContent(nullptr));
}
