/*
 * Checks the database model: its archive form across schemas, its relations, triggers, navigation
 * windows and copying, and the workspace that holds several databases. One helper fills a database
 * and another compares the stored members of two, so the round trip and copy tests share one
 * notion of equality. Old schemas are written by hand, field by field, because the current class
 * stores just its newest form. Relations are texts of the form "Table@Field|Table@Field" with a
 * parallel list of cascade flags, and many tests check that the two lists stay in step.
 */
#include "model/database.h"

#include <gtest/gtest.h>

#include "model/table_def.h"
#include "model/tests/test_archives.h"

// A navigation window as the model alone can hold one.
class CTestNavWindow : public CWndDesignDataBase {
  // The serial macros register the class by name, which lets an archive create a window from its
  // stored class name. This needs a default constructor.
  DECLARE_SERIAL(CTestNavWindow)
 public:
  // Only the name is stored, and the base class is not called. Both branches must therefore keep
  // the same members in the same order.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_name;
    } else {
      ar >> m_name;
    }
  }
  std::unique_ptr<CWndDesignDataBase> CloneDesign() const override {
    auto copy = std::make_unique<CTestNavWindow>();
    copy->m_name = m_name;
    return copy;
  }
};
IMPLEMENT_SERIAL(CTestNavWindow, CWndDesignDataBase, 1)

namespace {

std::unique_ptr<COTableDef> MakeTable(const char* name, std::initializer_list<const char*> fields) {
  auto table = std::make_unique<COTableDef>(CString(name));
  // Each field is a text field. An empty list gives a table without fields, which is enough for
  // tests that look at names alone.
  for (const char* field : fields) table->AddField(field, kFieldText, FALSE);
  return table;
}

std::unique_ptr<CTestNavWindow> MakeWindow(const char* name) {
  auto window = std::make_unique<CTestNavWindow>();
  window->SetName(name);
  return window;
}

// A database with every stored member set.
void FillEveryMember(CODatabase& db) {
  // Values differ between members, so two members swapped in the archive would show up in the
  // comparison.
  db.m_secondText = "second";
  db.m_name = G("数据库");
  for (int i = 0; i < CODatabase::kReservedTexts; ++i) db.m_reservedTexts[i] = FormatString("r%d", i);
  db.m_tables.push_back(MakeTable("Orders", {"ID", "Date"}));
  db.m_tables.push_back(MakeTable("Items", {"OrderID", "Amount"}));
  db.m_tables[0]->AppendRow(1);
  // One relation cascades and the other does not, so the flags 1 and 0 reveal a lost or reordered
  // flag list.
  db.AddRelation("Orders@ID", "Items@OrderID", TRUE);
  db.AddRelation("Orders@Date", "Items@Amount", FALSE);
  db.m_firstTable = "Items";
  db.AddNavigationWindow(MakeWindow("Main"));
  db.m_clientOnly = 1;
  auto trigger = std::make_unique<COTrigger>();
  trigger->m_name = "t";
  trigger->m_kind = kTriggerOnDelete;
  trigger->m_activeTable = "Items";
  trigger->m_alarmConditions = {"[Amount]>5"};
  trigger->m_alarmTexts = {"big"};
  db.AddTrigger(std::move(trigger));
  db.m_tableDeleteUsers = {"Li"};
  db.AddUser("Admin", "");
  db.AddUser("Li", "");
  // Users keep the order in which they were added, so index 1 is Li.
  db.m_users[1]->m_title = "Clerk";
  db.AddDepartment("Sales");
  db.m_departments[0]->m_heads = {"Li"};
  db.m_reservedList1 = {"a"};
  db.m_reservedList2 = {"b", "c"};
  // Not stored:
  db.m_password = "dbpw";
  db.m_connectionString = "conn";
  // Set after AddTrigger has run: with Li as the current user a trigger can be refused, as
  // AMemberStoresChangesAndRemovesNoTrigger shows.
  db.m_currentUser = "Li";
  db.m_currentUserNavigationWindow = "Main";
}

// Sizes are asserted before each loop because the loops index both sides. A failed ASSERT leaves
// just this helper, so the calling test carries on. Tables are compared by name, field count and
// row count, not by cell contents.
void ExpectSameStoredMembers(const CODatabase& a, const CODatabase& b) {
  EXPECT_EQ(a.m_secondText, b.m_secondText);
  EXPECT_EQ(a.m_name, b.m_name);
  for (int i = 0; i < CODatabase::kReservedTexts; ++i) EXPECT_EQ(a.m_reservedTexts[i], b.m_reservedTexts[i]);
  ASSERT_EQ(a.GetTableCount(), b.GetTableCount());
  for (int i = 0; i < a.GetTableCount(); ++i) {
    EXPECT_EQ(a.GetTableName(i), b.GetTableName(i));
    EXPECT_EQ(a.GetTable(i)->GetFieldCount(), b.GetTable(i)->GetFieldCount());
    EXPECT_EQ(a.GetTable(i)->GetRowCount(FALSE), b.GetTable(i)->GetRowCount(FALSE));
  }
  EXPECT_EQ(a.m_relations, b.m_relations);
  EXPECT_EQ(a.m_cascadeFlags, b.m_cascadeFlags);
  EXPECT_EQ(a.m_firstTable, b.m_firstTable);
  ASSERT_EQ(a.m_navigationWindows.size(), b.m_navigationWindows.size());
  for (std::size_t i = 0; i < a.m_navigationWindows.size(); ++i) {
    EXPECT_EQ(a.m_navigationWindows[i]->GetName(), b.m_navigationWindows[i]->GetName());
  }
  EXPECT_EQ(a.m_clientOnly, b.m_clientOnly);
  ASSERT_EQ(a.m_triggers.size(), b.m_triggers.size());
  for (std::size_t i = 0; i < a.m_triggers.size(); ++i) {
    EXPECT_EQ(a.m_triggers[i]->m_name, b.m_triggers[i]->m_name);
    EXPECT_EQ(a.m_triggers[i]->m_kind, b.m_triggers[i]->m_kind);
    EXPECT_EQ(a.m_triggers[i]->m_alarmConditions, b.m_triggers[i]->m_alarmConditions);
    EXPECT_EQ(a.m_triggers[i]->m_alarmTexts, b.m_triggers[i]->m_alarmTexts);
  }
  EXPECT_EQ(a.m_tableDeleteUsers, b.m_tableDeleteUsers);
  ASSERT_EQ(a.m_users.size(), b.m_users.size());
  for (std::size_t i = 0; i < a.m_users.size(); ++i) {
    EXPECT_EQ(a.m_users[i]->m_name, b.m_users[i]->m_name);
    EXPECT_EQ(a.m_users[i]->m_title, b.m_users[i]->m_title);
  }
  ASSERT_EQ(a.m_departments.size(), b.m_departments.size());
  for (std::size_t i = 0; i < a.m_departments.size(); ++i) {
    EXPECT_EQ(a.m_departments[i]->m_name, b.m_departments[i]->m_name);
    EXPECT_EQ(a.m_departments[i]->m_heads, b.m_departments[i]->m_heads);
  }
  EXPECT_EQ(a.m_reservedList1, b.m_reservedList1);
  EXPECT_EQ(a.m_reservedList2, b.m_reservedList2);
}

TEST(Database, DefaultArchiveFormIsByteExact) {
  CODatabase db;
  EXPECT_EQ(db.m_tablesInArchive, 1);
  auto golden = LoadModelGolden("database_default.hex");
  // The golden bytes are checked in both directions: a new database must produce them, and reading
  // them must give back a database equal to a new one.
  EXPECT_EQ(StoreObject(&db), golden);
  auto read = LoadObject<CODatabase>(golden);
  ASSERT_TRUE(read);
  ExpectSameStoredMembers(db, *read);
}

TEST(Database, EveryMemberRoundTrips) {
  CODatabase db;
  FillEveryMember(db);
  auto read = LoadObject<CODatabase>(StoreObject(&db));
  ASSERT_TRUE(read);
  ExpectSameStoredMembers(db, *read);
  // The link from a table to its database is a pointer into memory, so loading must set it to the
  // new owner.
  for (const auto& table : read->m_tables) EXPECT_EQ(table->GetDatabase(), read.get());
  // The document's own settings never travel in the archive.
  EXPECT_EQ(read->m_password, "");
  EXPECT_EQ(read->m_connectionString, "");
  EXPECT_EQ(read->m_currentUser, "");
  EXPECT_EQ(read->m_currentUserNavigationWindow, "");
  EXPECT_EQ(read->m_workspace, nullptr);
}

TEST(Database, StoreWithoutTablesResetsTheFlag) {
  CODatabase db;
  FillEveryMember(db);
  // The flag works for one store. With 0 the tables are left out of the bytes, and storing sets it
  // back to 1, so the copy read from these bytes has no tables while the second store below writes
  // both again.
  db.m_tablesInArchive = 0;
  auto bytes = StoreObject(&db);
  EXPECT_EQ(db.m_tablesInArchive, 1);
  EXPECT_EQ(db.GetTableCount(), 2);  // memory keeps them
  auto read = LoadObject<CODatabase>(bytes);
  EXPECT_EQ(read->GetTableCount(), 0);
  EXPECT_EQ(read->m_relations, db.m_relations);
  EXPECT_EQ(read->m_users.size(), 2u);
  EXPECT_EQ(read->m_firstTable, "Items");
  // The next store writes the tables again.
  EXPECT_EQ(LoadObject<CODatabase>(StoreObject(&db))->GetTableCount(), 2);
}

// The body of a database archive of an older schema, with two tables and three relations.
void WriteOldDatabase(CArchive& ar, WORD schema) {
  // Members are appended in archive order, each from the schema that introduced it. The order of
  // these blocks is the file format, so moving one would make the reader misread what follows.
  COwnedArray<COTableDef> tables;
  tables.push_back(MakeTable("Orders", {"ID"}));
  tables.push_back(MakeTable("Items", {"OrderID"}));
  WriteObArray(ar, tables);
  ar << CString("second") << CString("Old");
  for (int i = 0; i < CODatabase::kReservedTexts; ++i) ar << CString();
  // Schema 2 keeps relations as a map from one side to the other, and from schema 3 on they are
  // joined texts in an array. Schemas 0 and 1 have none.
  if (schema == 2) {
    CMapStringToString map;
    map.SetAt("Orders@ID", "Items@OrderID");
    map.Serialize(ar);
  } else if (schema >= 3) {
    // Only the first relation names tables that exist here. The other two must still be read, so
    // loading does not filter relations by table.
    WriteStringArray(ar, {"Orders@ID|Items@OrderID", "A@a|B@b", "C@c|D@d"});
  }
  if (schema >= 4) ar << CString("Items");
  if (schema >= 5) WriteDWordArray(ar, {1, 0, 1});
  if (schema >= 6) {
    COwnedArray<CWndDesignDataBase> windows;
    windows.push_back(MakeWindow("Nav"));
    WriteObArray(ar, windows);
  }
  if (schema >= 7) ar << 1;
  if (schema >= 8) {
    COwnedArray<COTrigger> triggers;
    triggers.push_back(std::make_unique<COTrigger>());
    WriteObArray(ar, triggers);
  }
}

TEST(Database, OlderSchemasRead) {
  // Each pass loads the same logical database at one schema. Members that the schema lacks must
  // get defaults: an empty text, 0 or an empty list.
  for (WORD schema = 0; schema <= 8; ++schema) {
    auto db = LoadObject<CODatabase>(
        OldSchemaObject("CODatabase", schema, [schema](CArchive& ar) { WriteOldDatabase(ar, schema); }));
    ASSERT_TRUE(db) << schema;
    EXPECT_EQ(db->m_name, "Old");
    EXPECT_EQ(db->m_secondText, "second");
    ASSERT_EQ(db->GetTableCount(), 2) << schema;
    EXPECT_EQ(db->GetTable(1)->GetDatabase(), db.get());

    // No relations below schema 2, one from the map in schema 2 and three from the array
    // afterwards.
    std::size_t relations = schema < 2 ? 0 : (schema == 2 ? 1 : 3);
    EXPECT_EQ(db->m_relations.size(), relations) << schema;
    if (schema >= 5) {
      EXPECT_EQ(db->m_cascadeFlags, (CDWordArray{1, 0, 1}));
    } else {
      // Before schema 5 no flags were stored, so the reader supplies one 0 per relation to keep
      // the lists the same length. Schema 3, for example, gives three zeros.
      EXPECT_EQ(db->m_cascadeFlags, CDWordArray(relations, 0)) << schema;
    }
    EXPECT_EQ(db->m_firstTable, schema >= 4 ? "Items" : "");
    EXPECT_EQ(db->m_navigationWindows.size(), schema >= 6 ? 1u : 0u);
    EXPECT_EQ(db->m_clientOnly, schema >= 7 ? 1 : 0);
    EXPECT_EQ(db->m_triggers.size(), schema >= 8 ? 1u : 0u);
    EXPECT_TRUE(db->m_users.empty());
  }
}

TEST(Database, Schema2RelationMap) {
  auto db =
      LoadObject<CODatabase>(OldSchemaObject("CODatabase", 2, [](CArchive& ar) { WriteOldDatabase(ar, 2); }));
  ASSERT_EQ(db->m_relations.size(), 1u);
  // The map's key becomes the left side and its value the right side, joined by '|'.
  EXPECT_EQ(db->m_relations[0], "Orders@ID|Items@OrderID");
  EXPECT_EQ(db->m_cascadeFlags, CDWordArray{0});
  CStringArray orders, items;
  db->GetRelationFields("Orders", "Items", orders, items);
  EXPECT_EQ(orders, CStringArray{"ID"});
  EXPECT_EQ(items, CStringArray{"OrderID"});
}

TEST(Database, DuplicateRelationsAreRemovedOnReading) {
  auto bytes = OldSchemaObject("CODatabase", 9, [](CArchive& ar) {
    ar.WriteCount(0);
    ar << CString() << CString();
    for (int i = 0; i < CODatabase::kReservedTexts; ++i) ar << CString();
    // The third entry equals the first when case is ignored, and the fourth equals it exactly.
    // Both go together with their flags, so {1, 0, 0, 0} shrinks to {1, 0}, while the last
    // relation stays without a flag.
    WriteStringArray(ar, {"A@x|B@y", "C@z|D@w", "a@X|b@Y", "A@x|B@y", "E@e|F@f"});
    ar << CString();
    WriteDWordArray(ar, {1, 0, 0, 0});  // one flag short: the last relation is not compared
    for (int i = 0; i < 2; ++i) ar.WriteCount(0);
    ar << 0;
    for (int i = 0; i < 6; ++i) ar.WriteCount(0);
  });
  auto db = LoadObject<CODatabase>(bytes);
  EXPECT_EQ(db->m_relations, (CStringArray{"A@x|B@y", "C@z|D@w", "E@e|F@f"}));
  EXPECT_EQ(db->m_cascadeFlags, (CDWordArray{1, 0}));
}

TEST(Database, GarbledArchivesAreErrors) {
  CODatabase db;
  FillEveryMember(db);
  auto bytes = StoreObject(&db);
  // The cuts drop the last byte, half of the data and nearly everything. The class header takes 16
  // bytes (tag, schema and name length at two each, plus ten for the name), so the cut at 20 ends
  // four bytes into the body.
  for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t{20}}) {
    std::vector<BYTE> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(LoadObject<CODatabase>(truncated), CArchiveException) << cut;
  }
}

TEST(Database, TablesByName) {
  CODatabase db;
  db.m_tables.push_back(MakeTable("Orders", {}));
  db.m_tables.push_back(MakeTable("Items", {}));
  // FindTable ignores case while HasTable wants the exact name, so "orders" finds the table in one
  // and fails in the other.
  EXPECT_EQ(db.FindTable("orders"), db.GetTable(0));
  EXPECT_FALSE(db.HasTable("orders"));
  EXPECT_TRUE(db.HasTable("Orders"));
  EXPECT_EQ(db.FindTable(""), nullptr);
  // There are two tables, so 2 is the first index past the end. Out-of-range indexes give null or
  // an empty name instead of failing.
  EXPECT_EQ(db.GetTable(2), nullptr);
  EXPECT_EQ(db.GetTable(-1), nullptr);
  EXPECT_EQ(db.GetTableName(5), "");
  EXPECT_TRUE(db.DeleteTable("ITEMS"));
  // The previous call removed "Items" despite the different case, so a second deletion finds
  // nothing.
  EXPECT_FALSE(db.DeleteTable("Items"));
  EXPECT_EQ(db.GetTableCount(), 1);

  db.SetName("");
  EXPECT_EQ(db.GetName(), "");
  db.SetName("Shop");
  // SetName ignores an empty text, so a name once given cannot be cleared this way.
  db.SetName("");
  EXPECT_EQ(db.GetName(), "Shop");
}

TEST(Database, FirstTableName) {
  CODatabase db;
  EXPECT_EQ(db.GetFirstTableName(), "");
  db.m_tables.push_back(MakeTable("Orders", {}));
  EXPECT_EQ(db.GetFirstTableName(), "Orders");  // without users everyone may view it
  // A stored first table takes precedence and is returned as it stands, even though this database
  // has no table called "Items".
  db.m_firstTable = "Items";
  EXPECT_EQ(db.GetFirstTableName(), "Items");
}

TEST(Database, AddRelation) {
  CODatabase db;
  db.AddRelation("Orders@ID", "Items@OrderID", TRUE);
  // A relation already present in either direction is not added again, and its flag is left alone:
  // the later FALSE does not overwrite the 1.
  db.AddRelation("Items@OrderID", "Orders@ID", FALSE);  // the reverse of an existing one
  db.AddRelation("Orders@ID", "Items@OrderID", FALSE);
  EXPECT_EQ(db.m_relations, CStringArray{"Orders@ID|Items@OrderID"});
  EXPECT_EQ(db.m_cascadeFlags, CDWordArray{1});
  // The different case makes this a new relation here, although reading an archive treats such a
  // pair as duplicates.
  db.AddRelation("orders@ID", "Items@OrderID", FALSE);  // exact comparison
  EXPECT_EQ(db.m_relations.size(), 2u);
  EXPECT_EQ(db.m_cascadeFlags, (CDWordArray{1, 0}));
}

// Four tables and four relations for the lookup tests. The left side of a relation is its master.
// "Order" is there because its name is a prefix of "Orders", and the last relation names a field
// that Orders does not have.
class RelatedTables : public ::testing::Test {
 protected:
  void SetUp() override {
    db.m_tables.push_back(MakeTable("Orders", {"ID", "Date"}));
    db.m_tables.push_back(MakeTable("Items", {"OrderID", "Day"}));
    db.m_tables.push_back(MakeTable("Notes", {"OrderID"}));
    db.m_tables.push_back(MakeTable("Order", {"ID"}));
    db.AddRelation("Orders@ID", "Items@OrderID", TRUE);
    db.AddRelation("Orders@Date", "Items@Day", FALSE);
    db.AddRelation("Notes@OrderID", "Orders@ID", TRUE);  // Notes is the master here
    db.AddRelation("Orders@Missing", "Items@Day", FALSE);
  }
  CODatabase db;
};

TEST_F(RelatedTables, AreTablesRelated) {
  CStringArray listed;
  // The order of the two names does not matter. Relations are listed as stored and fields are not
  // checked, so the one with Orders@Missing is included.
  EXPECT_TRUE(db.AreTablesRelated("Items", "Orders", &listed, FALSE));
  EXPECT_EQ(listed,
            (CStringArray{"Orders@ID|Items@OrderID", "Orders@Date|Items@Day", "Orders@Missing|Items@Day"}));
  listed.clear();
  // TRUE limits the search to cascading relations, which leaves the first of the three.
  EXPECT_TRUE(db.AreTablesRelated("Orders", "Items", &listed, TRUE));
  EXPECT_EQ(listed, CStringArray{"Orders@ID|Items@OrderID"});
  // "Order" begins "Orders@...": the prefix test relates them.
  EXPECT_TRUE(db.AreTablesRelated("Order", "Items", nullptr, FALSE));
  EXPECT_FALSE(db.AreTablesRelated("Orders", "Orders", nullptr, FALSE));
  EXPECT_FALSE(db.AreTablesRelated("", "Items", nullptr, FALSE));
  EXPECT_FALSE(db.AreTablesRelated("orders", "items", nullptr, FALSE));

  // A flag list shorter than the relations: no flag means no cascade.
  db.m_cascadeFlags.resize(1);
  // The relation between Notes and Orders is at index 2 and was added with TRUE, but after the
  // resize the flags end at index 0.
  EXPECT_FALSE(db.AreTablesRelated("Notes", "Orders", nullptr, TRUE));
}

TEST_F(RelatedTables, GetRelatedTables) {
  CStringArray all, masters;
  db.GetRelatedTables("Orders", all, FALSE);
  // Three relations lead to Items, yet it is listed once. With FALSE the result takes in both
  // directions, so Notes appears as well.
  EXPECT_EQ(all, (CStringArray{"Items", "Notes"}));
  db.GetRelatedTables("Orders", masters, TRUE);
  EXPECT_EQ(masters, CStringArray{"Items"});  // Notes is the master of its relation
  CStringArray none;
  db.GetRelatedTables("", none, FALSE);
  EXPECT_TRUE(none.empty());
}

TEST_F(RelatedTables, GetRelationFields) {
  CStringArray a, b;
  // The first list belongs to the first table named and the second to the other, whichever side of
  // the relation each is on. Equal positions form a pair, so a dropped pair must leave both lists.
  db.GetRelationFields("Items", "Orders", a, b);
  // The pair naming a field Orders does not have is dropped.
  EXPECT_EQ(a, (CStringArray{"OrderID", "Day"}));
  EXPECT_EQ(b, (CStringArray{"ID", "Date"}));
  CStringArray c, d;
  db.GetRelationFields("Items", "orders", c, d);  // tables must exist by exact name
  EXPECT_TRUE(c.empty());
}

TEST_F(RelatedTables, GetRelatedFieldIgnoresCase) {
  EXPECT_EQ(db.GetRelatedField("Orders", "ID", "Items"), "OrderID");
  // The lookup also works from the detail side back to the master: Items@OrderID leads to ID in
  // Orders.
  EXPECT_EQ(db.GetRelatedField("items", "orderid", "ORDERS"), "ID");
  EXPECT_EQ(db.GetRelatedField("Orders", "Date", "Items"), "Day");
  EXPECT_EQ(db.GetRelatedField("Orders", "ID", "Nowhere"), "");
  EXPECT_EQ(db.GetRelatedField("", "ID", "Items"), "");
}

TEST(Database, NavigationWindows) {
  CODatabase db;
  // A null window is ignored, so two windows remain after three calls.
  db.AddNavigationWindow(nullptr);
  db.AddNavigationWindow(MakeWindow("Main"));
  db.AddNavigationWindow(MakeWindow("Second"));
  ASSERT_EQ(db.m_navigationWindows.size(), 2u);
  EXPECT_EQ(db.FindNavigationWindow("MAIN"), db.m_navigationWindows[0].get());
  EXPECT_EQ(db.FindNavigationWindow(""), nullptr);

  auto table = MakeTable("Orders", {});
  // The window holds a plain pointer to the table. Moving the table into the database later does
  // not change its address.
  db.m_navigationWindows[1]->SetTable(table.get());
  EXPECT_EQ(db.GetNavigationWindow(1)->GetTable(), nullptr);  // handing it out unbinds it
  EXPECT_EQ(db.GetNavigationWindow(2), nullptr);

  table->m_inputWindows.push_back(MakeWindow("Entry"));
  db.m_tables.push_back(std::move(table));
  EXPECT_EQ(db.FindAnyInputWindow("second", FALSE), db.m_navigationWindows[1].get());
  CWndDesignDataBase* entry = db.FindAnyInputWindow("Entry", FALSE);
  ASSERT_NE(entry, nullptr);
  // A window found among a table's input windows is bound to that table before it is returned.
  EXPECT_EQ(entry->GetTable(), db.GetTable(0));
  EXPECT_EQ(db.FindAnyInputWindow("ENTRY", FALSE), entry) << "names compare ignoring case";
  // A window of a later table is found before the first table would create one.
  auto later = MakeTable("Later", {});
  later->m_inputWindows.push_back(MakeWindow("Form"));
  CWndDesignDataBase* form = later->m_inputWindows[0].get();
  db.m_tables.push_back(std::move(later));
  // TRUE allows a window to be created when none is found. The search must go through the later
  // tables first, and the count below confirms that the first table did not gain a window.
  EXPECT_EQ(db.FindAnyInputWindow("form", TRUE), form);
  EXPECT_EQ(form->GetTable(), db.GetTable(1));
  EXPECT_EQ(db.GetTable(0)->m_inputWindows.size(), 1u);

  EXPECT_FALSE(db.DeleteNavigationWindow(2));
  // Deleting by index moves the later windows down, so "Second" is now at 0.
  EXPECT_TRUE(db.DeleteNavigationWindow(0));
  EXPECT_EQ(db.m_navigationWindows[0]->GetName(), "Second");
}

TEST(Database, Triggers) {
  CODatabase db;
  auto make = [](short kind, const char* table, const char* field) {
    auto trigger = std::make_unique<COTrigger>();
    trigger->m_kind = kind;
    trigger->m_activeTable = table;
    trigger->m_activeField = field;
    return trigger;
  };
  db.AddTrigger(nullptr);
  db.AddTrigger(make(kTriggerOnDelete, "Items", "Amount"));
  db.AddTrigger(make(kTriggerOnInsert, "Items", "Qty"));
  db.AddTrigger(make(kTriggerOnDelete, "Items", "Qty"));
  db.AddTrigger(make(kTriggerOnDelete, "items", "Price"));
  ASSERT_EQ(db.m_triggers.size(), 4u);

  // The list starts with an entry to show that results are appended. The return value 3 is the
  // size of the whole list, "x" included, not the number of fields found.
  CStringArray fields = {"x"};
  EXPECT_EQ(db.GetTriggerFields(kTriggerOnDelete, "Items", fields), 3);
  // The insert trigger and the one for "items" are left out, because both the kind and the exact
  // table name must match.
  EXPECT_EQ(fields, (CStringArray{"x", "Amount", "Qty"}));
  EXPECT_EQ(db.FindTrigger(kTriggerOnDelete, "Items", "Qty"), db.GetTrigger(2));
  EXPECT_EQ(db.FindTrigger(kTriggerOnChange, "Items", "Qty"), nullptr);
  EXPECT_TRUE(db.HasTrigger("items"));
  // Only the exact spellings "Items" and "items" exist among the triggers, so "ITEMS" matches
  // neither.
  EXPECT_FALSE(db.HasTrigger("ITEMS"));
  EXPECT_EQ(db.GetTrigger(4), nullptr);
  EXPECT_FALSE(db.DeleteTrigger(-1));
  EXPECT_TRUE(db.DeleteTrigger(0));
  EXPECT_EQ(db.GetTrigger(0)->m_activeField, "Qty");
  COTrigger changed(db.GetTrigger(0));
  changed.m_passiveField = "Total";
  // After the deletion three triggers remain, at 0 to 2, so index 3 is refused and nothing is
  // replaced.
  EXPECT_FALSE(db.ReplaceTrigger(3, changed));
  EXPECT_TRUE(db.ReplaceTrigger(0, changed));
  EXPECT_EQ(db.GetTrigger(0)->m_passiveField, "Total");
}

TEST(Database, AMemberStoresChangesAndRemovesNoTrigger) {
  CODatabase db;
  db.AddUser("Admin", "");
  db.AddUser("Li", "");
  db.m_currentUser = "Admin";
  auto make = [] {
    auto trigger = std::make_unique<COTrigger>();
    trigger->m_activeTable = "Items";
    trigger->m_passiveTable = "Totals";
    trigger->m_passiveField = "Sum";
    return trigger;
  };
  ASSERT_TRUE(db.AddTrigger(make()));
  // The same call that succeeded for Admin must now fail. The refusal is reported through the
  // return value, and the list keeps its single trigger.
  db.m_currentUser = "Li";
  EXPECT_FALSE(db.AddTrigger(make()));
  // This is a separate copy, so editing it does not touch the stored trigger. Only ReplaceTrigger
  // could carry the change over, and it refuses.
  COTrigger changed(db.GetTrigger(0));
  changed.m_passiveTable = "Secret";
  EXPECT_FALSE(db.ReplaceTrigger(0, changed));
  EXPECT_FALSE(db.DeleteTrigger(0));
  ASSERT_EQ(db.m_triggers.size(), 1u);
  EXPECT_EQ(db.GetTrigger(0)->m_passiveTable, "Totals");
}

TEST(Database, FireTriggersGuards) {
  CODatabase db;
  db.m_tables.push_back(MakeTable("Items", {"Amount"}));
  db.GetTable(0)->AppendRow(1);
  EXPECT_FALSE(db.FireTriggers("items", 0));  // no table has exactly that name
  // The table has one row, at index 0, so 1 is already past the end. TRUE here means that nothing
  // failed, not that a trigger ran.
  EXPECT_TRUE(db.FireTriggers("Items", 1));   // beyond the rows: nothing runs
  EXPECT_TRUE(db.FireTriggers("Items", -1));
}

TEST(Database, DeletionTriggersReadTheTableOfExactlyThatName) {
  // "ITEMS" comes first and would be found ignoring case; its rows are not the ones that go.
  CODatabase db;
  db.m_tables.push_back(MakeTable("ITEMS", {"Key", "Qty"}));
  db.m_tables.push_back(MakeTable("Items", {"Key", "Qty"}));
  db.m_tables.push_back(MakeTable("Log", {"Key", "Qty"}));
  COTableDef* items = db.GetTable(1);
  items->AppendRow(1);
  items->SetCellText("Key", 0, "A1", 0);
  items->SetCellText("Qty", 0, "5", 0);
  // The relation tells the trigger which key to carry over: Key "A1" of the row in Items becomes
  // the Key of the row in Log.
  db.AddRelation("Items@Key", "Log@Key", FALSE);
  auto trigger = std::make_unique<COTrigger>();
  trigger->m_kind = kTriggerOnDelete;
  trigger->m_activeTable = "Items";
  trigger->m_activeField = "Qty";
  trigger->m_passiveTable = "Log";
  trigger->m_passiveField = "Qty";
  trigger->m_passiveResult = "Equal";
  // Log starts without rows, so there is none to match the key. With this set, the trigger adds
  // the row and then puts Qty "5" into it.
  trigger->m_autoAdd = 1;
  db.AddTrigger(std::move(trigger));

  // The trigger fires while the row is still in the table, because its key and quantity are read
  // from there.
  EXPECT_TRUE(db.FireTriggers("Items", 0));
  COTableDef* log = db.GetTable(2);
  ASSERT_EQ(log->GetRowCount(FALSE), 1);
  CString key, qty;
  log->GetCellText("Key", 0, &key, 0);
  log->GetCellText("Qty", 0, &qty, 0);
  EXPECT_EQ(key, "A1");
  EXPECT_EQ(qty, "5");
}

TEST(Database, CopyFrom) {
  CODatabase source;
  FillEveryMember(source);
  CODatabase copy;
  // These are set on the target beforehand to show what copying leaves alone: the password and the
  // archive flag stay, while the "Old" table is replaced by the source's tables.
  copy.m_password = "mine";
  copy.m_tablesInArchive = 0;
  copy.m_tables.push_back(MakeTable("Old", {}));
  copy.CopyFrom(&source, FALSE);
  ExpectSameStoredMembers(source, copy);
  EXPECT_EQ(copy.m_password, "mine");
  EXPECT_EQ(copy.m_connectionString, "");
  EXPECT_EQ(copy.m_currentUser, "");
  EXPECT_EQ(copy.m_tablesInArchive, 0);
  EXPECT_NE(copy.GetTable(0), source.GetTable(0));
  // The copied tables must point to the new database. A link left on the source would dangle once
  // the source is destroyed.
  EXPECT_EQ(copy.GetTable(0)->GetDatabase(), &copy);
  EXPECT_NE(copy.m_users[0].get(), source.m_users[0].get());

  CODatabase definitions;
  // TRUE copies the definitions without the tables, yet the relations that name those tables are
  // still taken over.
  definitions.CopyFrom(&source, TRUE);
  EXPECT_EQ(definitions.GetTableCount(), 0);
  EXPECT_EQ(definitions.m_relations, source.m_relations);
  // A null source is ignored and does not empty the target.
  definitions.CopyFrom(nullptr, FALSE);
  EXPECT_EQ(definitions.m_relations, source.m_relations);
}

TEST(Database, ClearKeepsNamesAndSettings) {
  CODatabase db;
  FillEveryMember(db);
  // Clear empties the lists but keeps single values. The first table therefore still names "Items"
  // although no table is left.
  db.Clear();
  EXPECT_EQ(db.GetTableCount(), 0);
  EXPECT_TRUE(db.m_relations.empty());
  EXPECT_TRUE(db.m_cascadeFlags.empty());
  EXPECT_TRUE(db.m_navigationWindows.empty());
  EXPECT_TRUE(db.m_triggers.empty());
  EXPECT_TRUE(db.m_users.empty());
  EXPECT_TRUE(db.m_departments.empty());
  EXPECT_TRUE(db.m_tableDeleteUsers.empty());
  EXPECT_TRUE(db.m_reservedList1.empty());
  EXPECT_TRUE(db.m_reservedList2.empty());
  EXPECT_EQ(db.m_name, G("数据库"));
  EXPECT_EQ(db.m_reservedTexts[8], "r8");
  EXPECT_EQ(db.m_firstTable, "Items");
  EXPECT_EQ(db.m_clientOnly, 1);
  EXPECT_EQ(db.m_currentUser, "Li");
  EXPECT_EQ(db.m_connectionString, "conn");
}

TEST(Database, Connection) {
  CODatabase db;
  // Without a connection string no connection can be made, whichever argument is passed.
  EXPECT_FALSE(db.EnsureConnection(FALSE));
  EXPECT_FALSE(db.EnsureConnection(TRUE));
  EXPECT_FALSE(db.IsAccessDatabase());
  db.m_connectionString = "Provider=X;Data Source=C:\\Data\\SHOP.MDB";
  // The file extension is recognised regardless of case, here .MDB.
  EXPECT_TRUE(db.IsAccessDatabase());
  EXPECT_EQ(db.DeleteTableRow("Nowhere", 0), 0);
}

TEST(Workspace, RoundTripAndLookups) {
  COWorkspace workspace;
  workspace.m_name = "ws";
  for (const char* name : {"First", "Second"}) {
    auto db = std::make_unique<CODatabase>();
    db->m_name = name;
    db->m_tables.push_back(MakeTable("T", {"F"}));
    workspace.m_databases.push_back(std::move(db));
  }
  auto read = LoadObject<COWorkspace>(StoreObject(&workspace));
  ASSERT_EQ(read->m_databases.size(), 2u);
  EXPECT_EQ(read->m_name, "ws");
  // As with tables, the link to the owner is not stored, so loading must set it in each database.
  for (const auto& db : read->m_databases) EXPECT_EQ(db->m_workspace, read.get());
  EXPECT_EQ(read->FindDatabase("second"), read->m_databases[1].get());
  EXPECT_EQ(read->FindDatabase(""), nullptr);
  EXPECT_EQ(read->DeleteTableRow("Nowhere", "T", 0), 0);
  CString text = "kept";
  EXPECT_FALSE(read->GetCellText("Nowhere", "T", "F", 0, text));
  // A failed lookup leaves the caller's text unchanged, so the return value has to be checked
  // before the text is used.
  EXPECT_EQ(text, "kept");
  read->Clear();
  EXPECT_TRUE(read->m_databases.empty());
}

}  // namespace
