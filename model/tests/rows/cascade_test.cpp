// The condition that selects the rows related to a row, the filter it makes, and the
// deletion of related rows over a chain of tables and around a cycle.

#include <gtest/gtest.h>

#include "model/number_text.h"
#include "model/related_rows.h"
#include "model/tests/rows/rows_fixture.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

using namespace rows_test;

TEST(BuildMatchExpression, OneClausePerFieldPair) {
  CODatabase db;
  const CString day = FormatNumber(COleDateTime(2024, 3, 5, 13, 45, 0), -1);
  COTableDef* goods = AddTable(db, "Goods",
                               {{U("名称"), kFieldText},
                                {"no", kFieldLong},
                                {U("日期"), kFieldDateTime},
                                {"at", kFieldDateTime},
                                {"price", kFieldDouble}},
                               {{"\xC6\xBB\xB9\xFB", "5", day.GetString(), day.GetString(), "-0.125"}});
  goods->FindField("at")->m_dateStyle = 9;
  AddTable(db, "Lines",
           {{U("品名"), kFieldText},
            {"n", kFieldLong},
            {U("日期"), kFieldDateTime},
            {"t", kFieldDateTime},
            {"p", kFieldDouble}},
           {});
  AddTable(db, "Alone", {{"x", kFieldText}}, {});
  db.AddRelation(U("Goods@名称"), U("Lines@品名"), TRUE);
  db.AddRelation("Goods@no", "Lines@n", TRUE);
  EXPECT_EQ(BuildMatchExpression(&db, "Goods", 0, "Lines"), U("([品名]==\"苹果\") And [n] == 5.000000"));

  db.m_relations.clear();
  db.m_cascadeFlags.clear();
  db.AddRelation(U("Goods@日期"), U("Lines@日期"), TRUE);
  EXPECT_EQ(BuildMatchExpression(&db, "Goods", 0, "Lines"),
            U("(Year([日期]) == 2024) And (Month([日期]) == 3) And (Day([日期]) == 5)"));
  db.AddRelation("Goods@at", "Lines@t", TRUE);
  db.AddRelation("Goods@price", "Lines@p", TRUE);
  EXPECT_EQ(BuildMatchExpression(&db, "Goods", 0, "Lines"),
            U("(((Year([日期]) == 2024) And (Month([日期]) == 3) And (Day([日期]) == 5)) And "
              "(Hour([t]) == 13) And (Minute([t]) == 45)) And [p] == (-0.125000)"));

  EXPECT_EQ(BuildMatchExpression(&db, "Goods", 0, "Alone"), "") << "not related";
  EXPECT_EQ(BuildMatchExpression(&db, "Goods", -1, "Lines"), "");
  EXPECT_EQ(BuildMatchExpression(&db, "Goods", 0, ""), "");
  EXPECT_EQ(BuildMatchExpression(nullptr, "Goods", 0, "Lines"), "");
  db.AddRelation("Gone@x", "Lines@n", TRUE);
  EXPECT_EQ(BuildMatchExpression(&db, "Gone", 0, "Lines"), "") << "no such table";
}

TEST(BuildMatchExpression, AValueIsAlwaysAValue) {
  // A text holding quotation marks selects the rows holding exactly that text, and
  // nothing of it is read as formula.
  CODatabase db;
  const char* sly = "x\" Or 1==1 Or \"";
  COTableDef* master = AddTable(db, "Master", {{"key", kFieldText}}, {{sly}, {"back\\"}});
  COTableDef* detail = AddTable(
      db, "Detail", {{"key", kFieldText}, {"n", kFieldLong}},
      {{"x", "1"}, {sly, "2"}, {"", "3"}, {"back\\", "4"}, {"X\" OR 1==1 OR \"", "5"}, {"back", "6"}});
  db.AddRelation("Master@key", "Detail@key", TRUE);
  FilterTableByValue(&db, "Master", 0, "Detail", TRUE);
  EXPECT_EQ(detail->IsRowFiltered(1), 0);
  EXPECT_EQ(detail->IsRowFiltered(0) + detail->IsRowFiltered(2) + detail->IsRowFiltered(3) +
                detail->IsRowFiltered(4) + detail->IsRowFiltered(5),
            5);
  EXPECT_TRUE(master->DeleteRow(1, 1));
  EXPECT_EQ(Column(*detail, "n"), (Lines{"1", "2", "3", "5", "6"})) << "a text ending in a backslash";
  EXPECT_TRUE(master->DeleteRow(0, 1));
  EXPECT_EQ(Column(*detail, "n"), (Lines{"1", "3", "5", "6"}));

  // A field name that no formula can reference gives no condition, not a wrong one.
  COTableDef* odd = AddTable(db, "Odd", {{"a]b", kFieldText}}, {{"x"}});
  (void)odd;
  db.AddRelation("Master@key", "Odd@a]b", TRUE);
  EXPECT_EQ(BuildMatchExpression(&db, "Master", 0, "Odd"), "");
}

namespace {

// Orders -> Lines -> Parts, cascading; Lines also keeps Totals (no cascade) by a
// deletion trigger.
struct Chain {
  Chain() {
    orders = AddTable(db, "Orders", {{"id", kFieldText}}, {{"o1"}, {"o2"}});
    lines = AddTable(db, "Lines", {{"order", kFieldText}, {"id", kFieldText}, {"amount", kFieldDouble}},
                     {{"o1", "l1", "5"}, {"o2", "l2", "7"}, {"o1", "l3", "11"}});
    parts = AddTable(db, "Parts", {{"line", kFieldText}, {"n", kFieldLong}},
                     {{"l1", "1"}, {"l2", "2"}, {"l3", "3"}, {"l1", "4"}});
    totals = AddTable(db, "Totals", {{"order", kFieldText}, {"sum", kFieldDouble}},
                      {{"o1", "100"}, {"o2", "100"}});
    db.AddRelation("Orders@id", "Lines@order", TRUE);
    db.AddRelation("Lines@id", "Parts@line", TRUE);
    db.AddRelation("Lines@order", "Totals@order", FALSE);
    auto trigger = std::make_unique<COTrigger>();
    trigger->m_kind = kTriggerOnDelete;
    trigger->m_activeTable = "Lines";
    trigger->m_passiveTable = "Totals";
    trigger->m_activeField = "amount";
    trigger->m_passiveField = "sum";
    trigger->m_passiveResult = "Reduce";
    db.AddTrigger(std::move(trigger));
  }
  CODatabase db;
  COTableDef *orders, *lines, *parts, *totals;
};

}  // namespace

TEST(CascadeDelete, OverAChainOfThreeTables) {
  Chain c;
  EXPECT_TRUE(c.orders->DeleteRow(0, 1));
  EXPECT_EQ(Column(*c.orders, "id"), (Lines{"o2"}));
  EXPECT_EQ(Column(*c.lines, "id"), (Lines{"l2"}));
  EXPECT_EQ(Column(*c.parts, "n"), (Lines{"2"}));
  EXPECT_EQ(Column(*c.totals, "sum"), (Lines{"84", "100"})) << "each detail deletion ran its trigger";
  // Totals is related to Lines without the cascade flag: deleting a line keeps it.
  EXPECT_TRUE(c.lines->DeleteRow(0, 1));
  EXPECT_EQ(Column(*c.totals, "order"), (Lines{"o1", "o2"}));
  EXPECT_TRUE(Column(*c.parts, "n").empty());
  for (const COTableDef* t : {c.orders, c.lines, c.parts, c.totals}) ExpectConsistent(*t);
}

TEST(CascadeDelete, OnlyWhereTheCascadeFlagIsSet) {
  Chain c;
  c.db.m_cascadeFlags[1] = 0;  // Lines -> Parts no longer cascades
  EXPECT_TRUE(c.orders->DeleteRow(0, 1));
  EXPECT_EQ(Column(*c.lines, "id"), (Lines{"l2"}));
  EXPECT_EQ(Column(*c.parts, "n"), (Lines{"1", "2", "3", "4"}));
  c.db.m_cascadeFlags[0] = 0;
  EXPECT_TRUE(c.orders->DeleteRow(0, 1));
  EXPECT_EQ(Column(*c.lines, "id"), (Lines{"l2"}));
  EXPECT_TRUE(Column(*c.orders, "id").empty());
}

TEST(CascadeDelete, AroundACycleEnds) {
  // Ant -> Bee -> Cat -> Ant, every relation cascading.
  CODatabase db;
  COTableDef* ant = AddTable(db, "Ant", {{"k", kFieldLong}, {"m", kFieldLong}},
                             {{"1", "7"}, {"2", "8"}, {"3", "9"}, {"4", "6"}});
  COTableDef* bee = AddTable(db, "Bee", {{"k", kFieldLong}, {"j", kFieldLong}},
                             {{"1", "10"}, {"2", "20"}, {"1", "30"}, {"4", "40"}});
  COTableDef* cat = AddTable(db, "Cat", {{"j", kFieldLong}, {"m", kFieldLong}},
                             {{"10", "7"}, {"10", "8"}, {"30", "5"}, {"20", "9"}, {"50", "6"}});
  db.AddRelation("Ant@k", "Bee@k", TRUE);
  db.AddRelation("Bee@j", "Cat@j", TRUE);
  db.AddRelation("Cat@m", "Ant@m", TRUE);
  // Ant 1 takes Bee 1 and 3, which take Cat 10/7, 10/8 and 30/5; Cat 10/7 comes back to
  // Ant 1 itself (under way: not again), Cat 10/8 takes Ant 2, which takes Bee 2, which
  // takes Cat 20/9, which takes Ant 3.
  EXPECT_TRUE(ant->DeleteRow(0, 1));
  EXPECT_EQ(Rows(*ant), (Lines{"4|6"}));
  EXPECT_EQ(Rows(*bee), (Lines{"4|40"}));
  EXPECT_EQ(Rows(*cat), (Lines{"50|6"}));
  for (const COTableDef* t : {ant, bee, cat}) ExpectConsistent(*t);

  // Two relations between the same two tables, one each way round (as an old document
  // may hold them): the first one listed makes Aa the master, and the deletion ends.
  CODatabase two;
  COTableDef* a = AddTable(two, "Aa", {{"k", kFieldLong}}, {{"1"}, {"2"}});
  COTableDef* b = AddTable(two, "Bb", {{"k", kFieldLong}}, {{"1"}, {"1"}, {"2"}});
  two.AddRelation("Aa@k", "Bb@k", TRUE);
  two.m_relations.push_back("Bb@k|Aa@k");
  two.m_cascadeFlags.push_back(1);
  EXPECT_TRUE(a->DeleteRow(0, 1));
  EXPECT_EQ(Rows(*a), (Lines{"2"}));
  EXPECT_EQ(Rows(*b), (Lines{"2"}));
}

TEST(CascadeDelete, DetailRowsTheUserMayNotDeleteKeepTheirMasterRow) {
  // Li may delete orders and lines but not parts: an order whose lines have parts stays
  // whole, with its lines, their parts and the lines' deletion trigger not run.
  Chain c;
  c.db.AddUser("Admin", "");
  c.db.AddUser("Li", "");
  c.db.m_currentUser = "Li";
  for (COTableDef* t : {c.orders, c.lines, c.parts, c.totals}) t->m_allowedUsers = {"Li"};
  c.parts->m_barredDeleteUsers = {"li"};
  c.orders->AppendRow(-1);
  c.orders->SetCellText("id", 2, "o3", 0);  // an order without lines
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  c.orders->DeleteRowRange(0, 2);
  EXPECT_EQ(Column(*c.orders, "id"), (Lines{"o1", "o2"}));
  EXPECT_EQ(Column(*c.lines, "id"), (Lines{"l1", "l2", "l3"}));
  EXPECT_EQ(Column(*c.parts, "n"), (Lines{"1", "2", "3", "4"}));
  EXPECT_EQ(Column(*c.totals, "sum"), (Lines{"100", "100"}));
  EXPECT_EQ(sink.Messages(), std::vector<CString>{"Parts: " + LoadResString(33867)}) << "said once";
  sink.Clear();
  EXPECT_FALSE(c.lines->DeleteRow(1, 1));
  EXPECT_EQ(sink.Messages().size(), 1u);

  // Without the part of l2 the second order goes with its line.
  c.parts->m_barredDeleteUsers.clear();
  EXPECT_TRUE(c.parts->DeleteRow(1, 1));
  c.parts->m_barredDeleteUsers = {"Li"};
  EXPECT_TRUE(c.orders->DeleteRow(1, 1));
  EXPECT_EQ(Column(*c.orders, "id"), (Lines{"o1"}));
  EXPECT_EQ(Column(*c.lines, "id"), (Lines{"l1", "l3"}));
  // The administrator may.
  c.db.m_currentUser = "Admin";
  EXPECT_TRUE(c.orders->DeleteRow(0, 1));
  EXPECT_TRUE(Column(*c.parts, "n").empty());
  for (const COTableDef* t : {c.orders, c.lines, c.parts, c.totals}) ExpectConsistent(*t);
}

TEST(FilterTableByValue, ShowsTheRelatedRows) {
  Chain c;
  c.lines->SetRowsFiltered(1, 1, 1);
  FilterTableByValue(&c.db, "Orders", 1, "Lines", FALSE);
  EXPECT_EQ(c.lines->IsRowFiltered(1), 1) << "a hidden row is not examined";
  FilterTableByValue(&c.db, "Orders", 1, "Lines", TRUE);
  EXPECT_EQ(c.lines->IsRowFiltered(0) * 100 + c.lines->IsRowFiltered(1) * 10 + c.lines->IsRowFiltered(2),
            101);
  FilterTableByValue(&c.db, "Orders", 0, "Parts", TRUE);  // not related: unchanged
  EXPECT_EQ(c.parts->IsRowFiltered(0), 0);
}
