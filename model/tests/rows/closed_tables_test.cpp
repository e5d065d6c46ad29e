// A table the session's user may not open is nothing to him: every road of the model that
// reads rows or columns finds none of it, whichever pointer or name brought it there, while
// the administrator and those who may open it read it whole. The table's own definitions
// (a trigger keeping it in step, reading as the table) still find its rows.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/formula_hook.h"
#include "model/member_copy.h"
#include "model/read_scope.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/trigger.h"
#include "model/user.h"
#include "platform/base/tests/object_bytes.h"
#include "platform/base/ui_sink.h"

namespace closed_tables_test {
namespace {

using namespace rows_test;

// O, Li's orders; S, stock whose rights list names Wang only, related to O by good, with a
// sub-table column. Every text of S holds "SEC", so a road that reads S shows it.
struct Session {
  Session() {
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    db.AddUser("Wang", "");
    db.m_currentUser = "Admin";  // who builds the document
    orders = AddTable(db, "O", {{"good", kFieldText}, {"qty", kFieldLong}}, {{"SEC1", "3"}, {"g9", "5"}});
    stock = AddTable(db, "S", {{"good", kFieldText}, {"level", kFieldDouble}, {"note", kFieldText}},
                     {{"SEC1", "100", "SECnote1"}, {"SEC2", "7", "SECnote2"}});
    stock->AddField("parts", kFieldSubTable, FALSE);
    stock->SetSubTable("parts", 0, MakeTable("P", {{"part", kFieldText}}, {{"SECpart"}}), 0);
    db.AddRelation("O@good", "S@good", FALSE);
    orders->m_allowedUsers = {"Li", "Wang"};
    stock->m_allowedUsers = {"Wang"};
    db.m_currentUser = "Li";
  }
  CODatabase db;
  COTableDef* orders = nullptr;
  COTableDef* stock = nullptr;
};

bool HoldsSecret(const std::string& text) { return text.find("SEC") != std::string::npos; }

// A road of the model reading the stock, and what it gives, as text.
struct Road {
  const char* name;
  std::function<std::string(Session&)> read;
};

// What `table`'s rows show the current user through the row walk every grid and engine
// takes: each row in scope, its columns he may read.
std::string RowsInScope(COTableDef* table) {
  std::string out;
  table->UpdateBarredRows();
  table->ForEachRowInScope(0, table->GetRowCount(TRUE) - 1, TRUE, [&](int row) {
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      if (MayReadColumn(table, table->GetField(i)))
        out += table->GetField(i)->GetCellText(row, 0).str() + "|";
    }
    out += "\n";
  });
  return out;
}

// Every field name of `table` and every text of it, sub-tables included.
std::string Dump(const COTableDef* table) {
  if (table == nullptr) return "(none)";
  std::string out;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    out += field->GetName().str() + ":";
    for (std::size_t r = 0; r < field->m_cellTexts.size(); ++r) out += field->m_cellTexts[r].str() + ",";
    for (std::size_t r = 0; r < field->m_subTableCells.size(); ++r) {
      if (const COTableDef* sub = field->PeekSubTable(static_cast<int>(r))) out += "[" + Dump(sub) + "]";
    }
    out += "\n";
  }
  return out;
}

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"rows in scope", [](Session& s) { return RowsInScope(s.stock); }},
      {"row marks",
       [](Session& s) {
         s.stock->UpdateBarredRows();
         std::string out;
         for (int row = 0; row < s.stock->GetRowCount(TRUE); ++row) {
           if (!s.stock->IsRowBarred(row)) out += s.stock->GetField(0)->m_cellTexts[row].str();
         }
         return out;
       }},
      {"the user's row numbers",
       [](Session& s) {
         std::string out;
         for (int number = 0; number < 2; ++number) {
           const int row = s.stock->RowOfUserRecordNumber(number);
           if (row >= 0) out += s.stock->GetField(0)->m_cellTexts[row].str();
         }
         return out + std::to_string(s.stock->UserRowCount());
       }},
      {"visible rows",
       [](Session& s) {
         const int row = s.stock->GetFirstVisibleRow();
         return row >= 0 ? s.stock->GetField(0)->m_cellTexts[row].str() : std::string();
       }},
      {"a row found by its values",
       [](Session& s) {
         std::vector<FieldValue> values(1);
         values[0].m_type = kFieldText;
         values[0].m_text = "SEC2";
         CStringArray fields{"good"};
         return s.stock->FindRowWithValues(&values, &fields, 0) >= 0 ? "SEC2" : "";
       }},
      {"the related row of an order",
       [](Session& s) { return s.orders->FindRelatedRow("S", 0, 1) >= 0 ? "SEC1" : ""; }},
      {"columns he may read",
       [](Session& s) {
         std::string out;
         for (int i = 0; i < s.stock->GetFieldCount(); ++i) {
           if (s.stock->CanUserReadField(s.stock->GetField(i))) out += s.stock->GetFieldName(i).str() + "SEC";
         }
         return out;
       }},
      {"display texts", [](Session& s) { return s.stock->FindField("note")->FormatCellText(0, 0).str(); }},
      {"distinct values",
       [](Session& s) { return std::string(s.stock->CountDistinctValues("good") > 0 ? "SEC" : ""); }},
      {"the engines' view",
       [](Session& s) {
         const CUserTableView view(s.stock);
         return Dump(view.get());
       }},
      {"a copy for another document", [](Session& s) { return Dump(CloneForUser(s.stock).get()); }},
      {"the rows of a sub-table reached by its pointer",
       [](Session& s) { return RowsInScope(s.stock->FindField("parts")->PeekSubTable(0)); }},
      {"a name a reader resolves",
       [](Session& s) {
         const COTableDef* table = s.db.FindTableToRead("S");
         return table != nullptr ? Dump(table) : std::string();
       }},
      {"the tables a dialog offers",
       [](Session& s) {
         std::string out;
         for (const CString& name : s.db.TableNamesToRead()) out += name.str() == "S" ? "SEC" : "";
         return out;
       }},
  };
  return roads;
}

TEST(ClosedTable, NoRoadOfTheModelGivesTheUserATableHeMayNotOpen) {
  for (const Road& road : Roads()) {
    Session li;
    const std::string closed = road.read(li);
    EXPECT_FALSE(HoldsSecret(closed)) << road.name << ":\n" << closed;
    for (const char* user : {"Admin", "Wang"}) {
      Session other;
      other.db.m_currentUser = user;
      const std::string open = road.read(other);
      EXPECT_TRUE(HoldsSecret(open)) << road.name << " reads the stock for " << user << ":\n" << open;
    }
  }
}

TEST(ClosedTable, OpensAndClosesWithHisRightsInTheSameSession) {
  Session s;
  EXPECT_TRUE(s.stock->IsClosedToUser());
  EXPECT_EQ(RowsInScope(s.stock), "");
  // Granted without anything else changing: the next read finds the rows.
  s.stock->m_allowedUsers.push_back("Li");
  EXPECT_FALSE(s.stock->IsClosedToUser());
  EXPECT_EQ(RowsInScope(s.stock), "SEC1|100|SECnote1|P|\nSEC2|7|SECnote2||\n");
  s.stock->m_barredViewUsers = {"Li"};
  EXPECT_EQ(RowsInScope(s.stock), "");
  // The table itself keeps every row and cell: a save writes them all.
  EXPECT_EQ(Rows(*s.stock), (Lines{"SEC1|100|SECnote1|P", "SEC2|7|SECnote2|"}));
}

TEST(ClosedTable, ASaveInHisSessionKeepsEveryRowAndCellOfIt) {
  Session s;
  s.stock->UpdateBarredRows();
  ASSERT_EQ(RowsInScope(s.stock), "");
  auto reopened = LoadObject<CODatabase>(StoreObject(&s.db));
  ASSERT_NE(reopened, nullptr);
  COTableDef* stock = reopened->FindTable("S");
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(Rows(*stock), (Lines{"SEC1|100|SECnote1|P", "SEC2|7|SECnote2|"}));
  EXPECT_EQ(Rows(*stock->FindField("parts")->PeekSubTable(0)), (Lines{"SECpart"}));
}

TEST(ClosedTable, OnlyTheDocumentsOwnTablesAreOpenedOrNot) {
  Session s;
  // A copy bound to the database without being one of its tables (an engine's result
  // being made) is the maker's, with the rows it was given.
  std::unique_ptr<COTableDef> copy = s.stock->Clone();
  ASSERT_NE(copy, nullptr);
  copy->SetDatabase(&s.db);
  EXPECT_FALSE(copy->IsClosedToUser());
  EXPECT_EQ(copy->GetRowCount(TRUE), 2);
  EXPECT_FALSE(copy->IsRowBarred(0));
  // A sub-table of the closed table is closed with it.
  EXPECT_TRUE(s.stock->FindField("parts")->PeekSubTable(0)->IsClosedToUser());
  EXPECT_FALSE(MakeTable("T", {{"a", kFieldText}}, {{"x"}})->IsClosedToUser());
}

TEST(ClosedTable, ItsOwnDefinitionsReadItAsTheTable) {
  Session s;
  s.stock->UpdateBarredRows();
  ASSERT_TRUE(s.stock->IsRowBarred(0));
  {
    CReadAsTable scope(s.stock, TableRead::kColumnFormula);
    EXPECT_FALSE(s.stock->IsRowBarred(0));
    EXPECT_TRUE(MayReadColumn(s.stock, "note"));
    EXPECT_EQ(s.db.FindTableToRead("S"), s.stock);
    // His own table reads as him meanwhile.
    EXPECT_EQ(RowsInScope(s.orders), "SEC1|3|\ng9|5|\n");
  }
  {
    const CWritesAsTable asTable;
    EXPECT_FALSE(s.stock->IsRowBarred(0));
  }
  EXPECT_TRUE(s.stock->IsRowBarred(0));
}

TEST(ClosedTable, ATriggerKeepsATableHeMayNotOpenInStep) {
  // His sale reduces the stock he may not open: the stock's row is found and changed, not
  // appended again, and the alarm on it is told.
  for (const bool autoAdd : {false, true}) {
    Session s;
    CRecordingUiSink sink;
    CScopedUiSink scoped(&sink);
    auto trigger = std::make_unique<COTrigger>();
    trigger->m_kind = kTriggerOnInsert;
    trigger->m_activeTable = "O";
    trigger->m_passiveTable = "S";
    trigger->m_activeField = "qty";
    trigger->m_passiveField = "level";
    trigger->m_passiveResult = "Reduce";
    trigger->m_autoAdd = autoAdd ? 1 : 0;
    trigger->m_alarmConditions = {"[level]<98"};
    trigger->m_alarmTexts = {"low"};
    COTrigger* t = trigger.get();
    // The administrator stores it; Li's session runs it.
    s.db.m_currentUser = "Admin";
    s.db.AddTrigger(std::move(trigger));
    s.db.m_currentUser = "Li";
    s.stock->UpdateBarredRows();
    const int passive = t->FindPassiveRow(s.orders, 0);
    EXPECT_EQ(passive, 0);
    FieldValue qty;
    s.orders->GetCellValue("qty", 0, &qty, 0);
    EXPECT_TRUE(t->FireOnInsert(&s.db, 0, passive, qty));
    EXPECT_EQ(Rows(*s.stock), (Lines{"SEC1|97|SECnote1|P", "SEC2|7|SECnote2|"})) << autoAdd;
    EXPECT_EQ(sink.Messages(), (std::vector<CString>{"low"}));
    EXPECT_EQ(RowsInScope(s.stock), "") << "and stays closed to him";
  }
}

}  // namespace
}  // namespace closed_tables_test
