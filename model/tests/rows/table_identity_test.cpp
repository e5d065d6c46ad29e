// Which table an operation acts on: tables whose names differ only in letter case, and
// sub-tables that bear the name of a table of the database without being it.

#include <gtest/gtest.h>

#include "model/related_rows.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/trigger.h"

using namespace rows_test;

namespace {

std::unique_ptr<COTrigger> MakeTrigger(short kind, const char* active, const char* activeField,
                                       const char* passive, const char* passiveField, const char* keyword) {
  auto trigger = std::make_unique<COTrigger>();
  trigger->m_kind = kind;
  trigger->m_activeTable = active;
  trigger->m_passiveTable = passive;
  trigger->m_activeField = activeField;
  trigger->m_passiveField = passiveField;
  trigger->m_passiveResult = keyword;
  return trigger;
}

// "ITEMS" is listed before "Items" and holds the orders the other way round; every
// lookup below names "Items".
struct CaseTwins {
  explicit CaseTwins(BOOL cascade) {
    upper = AddTable(db, "ITEMS", {{"order", kFieldText}, {"name", kFieldText}, {"qty", kFieldDouble}},
                     {{"o2", "upper-b", "2"}, {"o1", "upper-a", "1"}});
    lower = AddTable(db, "Items", {{"order", kFieldText}, {"name", kFieldText}, {"qty", kFieldDouble}},
                     {{"o1", "lower-a", "10"}, {"o2", "lower-b", "20"}});
    orders = AddTable(db, "Orders", {{"id", kFieldText}, {"n", kFieldDouble}}, {{"o1", "5"}, {"o2", "6"}});
    db.AddRelation("Orders@id", "Items@order", cascade);
  }
  CODatabase db;
  COTableDef *upper, *lower, *orders;
};

}  // namespace

TEST(TableIdentity, TablesWhoseNamesDifferOnlyInCase) {
  {
    CaseTwins t(TRUE);
    EXPECT_EQ(t.db.FindTable("Items"), t.lower);
    EXPECT_EQ(t.db.FindTable("items"), t.upper) << "no exact name: the first ignoring case";
    EXPECT_TRUE(t.orders->DeleteRow(0, 1));
    EXPECT_EQ(Column(*t.upper, "name"), (Lines{"upper-b", "upper-a"})) << "the cascade reaches Items only";
    EXPECT_EQ(Column(*t.lower, "name"), (Lines{"lower-b"}));
  }
  {
    CaseTwins t(FALSE);
    EXPECT_EQ(t.orders->FindRelatedRow("Items", 0, 1), 0);
    FilterTableByValue(&t.db, "Orders", 1, "Items", TRUE);
    EXPECT_EQ(t.lower->IsRowFiltered(0) * 10 + t.lower->IsRowFiltered(1), 10);
    EXPECT_EQ(t.upper->IsRowFiltered(0) + t.upper->IsRowFiltered(1), 0);
    t.db.AddTrigger(MakeTrigger(kTriggerOnDelete, "Orders", "n", "Items", "qty", "Add"));
    EXPECT_TRUE(t.orders->DeleteRow(1, 1));
    EXPECT_EQ(Column(*t.lower, "qty"), (Lines{"10", "26"})) << "the trigger's passive table";
    EXPECT_EQ(Column(*t.upper, "qty"), (Lines{"2", "1"}));
  }
  {
    CaseTwins t(FALSE);
    COField* pick = t.orders->FindField("id");
    pick->m_candidateKind = 2;
    pick->m_candidateSource = "Items@name";
    CStringArray candidates;
    pick->GetCandidateList(candidates, 0);
    EXPECT_EQ(candidates, (CStringArray{"lower-a", "lower-b"}));
    pick->m_candidateSource = "Items";
    EXPECT_EQ(pick->GetLookupTable(0), t.lower);
    EXPECT_TRUE(t.db.DeleteTable("Items"));
    EXPECT_EQ(t.db.GetTableName(0), "ITEMS");
    EXPECT_EQ(t.db.GetTableCount(), 2);
  }
}

TEST(TableIdentity, ASubTableIsNoTableOfTheDatabase) {
  // Lines is a table of the database with a deletion trigger and a cascade to Parts; the
  // orders' sub-tables are named Lines too.
  CODatabase db;
  COTableDef* lines = AddTable(db, "Lines", {{"id", kFieldText}, {"qty", kFieldDouble}}, {{"l1", "3"}});
  COTableDef* parts = AddTable(db, "Parts", {{"line", kFieldText}}, {{"l1"}, {"l2"}});
  COTableDef* totals = AddTable(db, "Totals", {{"id", kFieldText}, {"sum", kFieldDouble}}, {{"l1", "100"}});
  COTableDef* orders = AddTable(db, "Orders", {{"lines", kFieldSubTable}}, {{""}});
  db.AddRelation("Lines@id", "Parts@line", TRUE);
  db.AddRelation("Lines@id", "Totals@id", FALSE);
  db.AddTrigger(MakeTrigger(kTriggerOnDelete, "Lines", "qty", "Totals", "sum", "Reduce"));
  orders->SetSubTable("lines", 0,
                      MakeTable("Lines", {{"id", kFieldText}, {"qty", kFieldDouble}}, {{"l1", "3"}, {"l2", "4"}}), 0);
  COTableDef* sub = orders->GetSubTable("lines", 0, 0);
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->DeleteRow(0, 1));
  EXPECT_TRUE(sub->DeleteRow(0, 1));
  EXPECT_EQ(sub->GetRowCount(FALSE), 0);
  EXPECT_EQ(Column(*parts, "line"), (Lines{"l1", "l2"}));
  EXPECT_EQ(Column(*totals, "sum"), (Lines{"100"}));
  // The table of the database still fires and cascades.
  EXPECT_TRUE(lines->DeleteRow(0, 1));
  EXPECT_EQ(Column(*parts, "line"), (Lines{"l2"}));
  EXPECT_EQ(Column(*totals, "sum"), (Lines{"97"}));
}

TEST(TableIdentity, ATriggerCopiesTheSubTableItWrites) {
  // An appended passive row takes a copy of the active cell's sub-table; sharing it would
  // free it twice when the tables go.
  auto db = std::make_unique<CODatabase>();
  COTableDef* sales = AddTable(*db, "Sales", {{"good", kFieldText}, {"lines", kFieldSubTable}}, {{"g1", ""}});
  COTableDef* stock = AddTable(*db, "Stock", {{"good", kFieldText}, {"lines", kFieldSubTable}}, {});
  db->AddRelation("Sales@good", "Stock@good", FALSE);
  sales->SetSubTable("lines", 0, MakeTable("L", {{"what", kFieldText}}, {{"x"}}), 0);
  auto trigger = MakeTrigger(kTriggerOnInsert, "Sales", "lines", "Stock", "lines", "Equal");
  trigger->m_autoAdd = 1;
  FieldValue value;
  sales->GetCellValue("lines", 0, &value, 0);
  ASSERT_TRUE(trigger->FireOnInsert(db.get(), 0, -1, value));
  ASSERT_EQ(stock->GetRowCount(FALSE), 1);
  EXPECT_EQ(Column(*stock, "good"), (Lines{"g1"}));
  COTableDef* copied = stock->GetSubTable("lines", 0, 0);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, sales->GetSubTable("lines", 0, 0));
  CString text;
  copied->GetCellText("what", 0, &text, 0);
  EXPECT_EQ(text, "x");
  db.reset();  // both cells free their own table
}
