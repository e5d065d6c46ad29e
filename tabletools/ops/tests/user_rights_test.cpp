// The table engines called directly, without a dialog, as a user whom the row-rights
// formula bars some rows and whose column rights make one column read-only and another
// hidden: no result, file or formula value holds a barred value, and nothing barred is
// written or deleted; no join or common field goes by the hidden column. With sub-table
// columns whose viewer lists refuse him (at the top and inside a sub-table he may see),
// no result holds their contents. The administrator, on the same tables, reaches
// everything.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formula/db_expression.h"
#include "model/field_condition.h"
#include "model/member_copy.h"
#include "model/related_index.h"
#include "model/related_rows.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/append_rows.h"
#include "tabletools/ops/candidate_values.h"
#include "tabletools/ops/cascade_table.h"
#include "tabletools/ops/condition_rows.h"
#include "tabletools/ops/field_list.h"
#include "tabletools/ops/find_replace.h"
#include "tabletools/ops/group_stat_table.h"
#include "tabletools/ops/item_stat_tables.h"
#include "tabletools/ops/merge_sub_tables.h"
#include "tabletools/ops/pivot_table.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/ops/table_algebra.h"
#include "tabletools/ops/table_export.h"
#include "tabletools/ops/tests/engine_fixture.h"

namespace user_rights_test {
namespace {

using engine_test::MakeTable;

// Whether `text` holds a value of a barred row ("BAR") or of the hidden column ("HID").
bool HoldsBarred(const std::string& text) {
  // These two marks are built into the test data: BAR in the keys of barred rows, HID in the
  // hidden column's name and values and in the refused sub-table contents. A result that only
  // names the hidden column therefore counts as a leak as well.
  return text.find("BAR") != std::string::npos || text.find("HID") != std::string::npos;
}

// The field names and every stored text of a table, and what its sub-tables hold.
std::string Dump(const COTableDef* table) {
  // A refused engine returns null. This text has neither mark, so a refusal passes as holding
  // nothing barred.
  if (!table) return "(none)";
  std::string out;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    out += field->GetName().str() + "|";
    // Reads the stored texts themselves, so a value that an engine left in its result shows here
    // whoever the current user is. A field k with two rows gives "k|a|c|".
    for (std::size_t r = 0; r < field->m_cellTexts.size(); ++r) out += field->m_cellTexts[r].str() + "|";
    for (std::size_t r = 0; r < field->m_subTableCells.size(); ++r) {
      // The recursion follows sub-tables down to the innermost, which is needed for "inner" inside
      // "parts"; cells without a sub-table add nothing.
      if (const COTableDef* sub = field->PeekSubTable(static_cast<int>(r))) out += "[" + Dump(sub) + "]";
    }
    out += "\n";
  }
  return out;
}

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as empty text. The member's check would pass on that, but
  // the administrator's fails, since it needs a mark in the text.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Orders O: the formula bars the rows of customer "x" (rows 1 and 3) to Li; "price" is
// read-only to him and "noteHID" hidden. Customers C are related to the orders by name;
// P is a second table of the orders' structure.
// With `contents`, O also has two sub-table columns: "lines", whose viewer list names only
// Wang, each row's holding "HIDSUB"; and "parts", his to see into, whose sub-tables have a
// column "inner" refused him the same way, holding "HIDNEST".
struct Tables {
  // Leaves Li as the current user, so a test that wants the administrator must call As("Admin")
  // after construction. Rows 0 and 2 of the orders are his; rows 1 and 3 are barred.
  explicit Tables(bool contents = false) {
    database.database.AddUser("Admin", "");
    database.database.AddUser("Li", "");
    CUser* li = database.database.FindUser("Li");
    // Rights are keyed by table and column joined with "@", so the hidden remark needs an entry
    // for each of the two tables.
    li->m_columnRights.SetAt("O@price", kRightReadOnly);
    li->m_columnRights.SetAt("O@noteHID", kRightStarHide);
    li->m_columnRights.SetAt("P@noteHID", kRightStarHide);
    orders = database.Add(MakeTable("O",
                                    {{"k", kFieldText},
                                     {"who", kFieldText},
                                     {"n", kFieldDouble},
                                     {"price", kFieldDouble},
                                     {"noteHID", kFieldText}},
                                    {{"a", "y", "1", "10", "HID1"},
                                     {"BAR1", "x", "2", "20", "HID2"},
                                     {"c", "y", "3", "30", "HID3"},
                                     {"BAR2", "x", "4", "40", "HID4"}}));
    // The formula states which rows he may see. A row with an empty "who" passes it too, which the
    // tests that write rows rely on.
    orders->m_userFilter = "[who]<>\"x\"";
    customers =
        database.Add(MakeTable("C", {{"name", kFieldText}, {"city", kFieldText}}, {{"x", "p"}, {"y", "q"}}));
    // Customer x, row 0, relates to the barred orders and customer y, row 1, to Li's own. A
    // look-up from either side can thus be aimed at a barred or a permitted row.
    database.database.AddRelation("C@name", "O@who", FALSE);
    // No row formula is set for P, so both its rows are his and only the remark is kept from him.
    other = database.Add(MakeTable("P",
                                   {{"k", kFieldText},
                                    {"who", kFieldText},
                                    {"n", kFieldDouble},
                                    {"price", kFieldDouble},
                                    {"noteHID", kFieldText}},
                                   {{"a", "y", "1", "10", "HIDP"}, {"z", "y", "9", "90", "HIDQ"}}));
    // Li is let into all three tables, so whatever is withheld from him comes from row, column or
    // viewer rights and not from a closed table.
    for (COTableDef* table : {orders, customers, other}) table->m_allowedUsers = {"Li"};
    // The contents are written as the administrator, so they also reach the barred rows. The
    // switch to Li has to come last.
    As("Admin");
    if (contents) AddContents();
    As("Li");
  }
  void AddContents() {
    // P keeps the orders' structure, for the engines that ask for it.
    for (COTableDef* table : {orders, other}) {
      table->AddField("lines", kFieldSubTable, FALSE);
      table->AddField("parts", kFieldSubTable, FALSE);
      // "parts" gets no such list. The pair thus covers a refusal at the top and one a level down.
      table->FindField("lines")->m_contentViewers1 = {"Wang"};
      for (int row = 0; row < table->GetRowCount(FALSE); ++row) {
        table->SetSubTable("lines", row, MakeTable("L", {{"item", kFieldText}}, {{"HIDSUB"}}), 0);
        auto part = MakeTable("Q", {{"part", kFieldText}, {"inner", kFieldSubTable}}, {{"p"}});
        part->FindField("inner")->m_contentViewers1 = {"Wang"};
        // The inner table has to be set before `part` is moved into the orders two lines below,
        // because the move leaves `part` empty.
        part->SetSubTable("inner", 0, MakeTable("I", {{"x", kFieldText}}, {{"HIDNEST"}}), 0);
        table->SetSubTable("parts", row, std::move(part), 0);
      }
    }
  }
  // The engines take no user argument: they find out who is asking from the database, so this
  // assignment is all that separates the two runs.
  void As(const char* user) { database.database.m_currentUser = user; }
  // Owns the tables. The three pointers below are borrowed from it and are valid as long as this
  // object.
  engine_test::Database database;
  COTableDef* orders = nullptr;
  COTableDef* customers = nullptr;
  COTableDef* other = nullptr;
};

// The names are fixed, so the administrator's run overwrites the member's file. The export engines
// therefore read their file back before they return.
std::string TempPath(const char* name) { return ::testing::TempDir() + "/user_rights_" + name; }

// What each engine gives, as text.
struct Engine {
  const char* name;
  // Gets its own Tables to work on and may change them, as the joins do, so callers build a new
  // one for every run.
  std::function<std::string(Tables&)> run;
};

// An engine added here must give a text with BAR or HID for the administrator, both with and
// without sub-table contents, because the tests demand it as proof that the engine reaches the
// data. The lambdas capture nothing, so one static list serves all tests.
const std::vector<Engine>& Engines() {
  static const std::vector<Engine> engines = {
      {"every row, hidden ones included",
       [](Tables& t) {
         return Dump(ExtractTableRows(t.orders, kScopeAllRows, TRUE, "", nullptr, nullptr).get());
       }},
      {"listed rows",
       [](Tables& t) {
         // Lists the barred rows 1 and 3 outright: being asked for by number must not get a row
         // past the formula.
         const std::vector<UINT> rows{0, 1, 2, 3};
         return Dump(ExtractTableRows(t.orders, kScopeListedRows, TRUE, "", &rows, nullptr).get());
       }},
      {"the structure",
       [](Tables& t) {
         // With no rows in the result, the only possible leak is the name of the column noteHID.
         return Dump(ExtractTableRows(t.orders, kScopeStructure, TRUE, "", nullptr, nullptr).get());
       }},
      {"condition rows",
       [](Tables& t) {
         // The condition "1" holds for every row, so what is missing from the result was left out
         // by rights alone.
         return Dump(ExtractTableRows(t.orders, kScopeConditionRows, TRUE, "1", nullptr, nullptr).get());
       }},
      {"named fields",
       [](Tables& t) {
         const CStringArray fields{"k", "noteHID"};
         return Dump(ExtractTableRows(t.orders, kScopeAllRows, TRUE, "", nullptr, &fields).get());
       }},
      {"union", [](Tables& t) { return Dump(UnionTables(t.orders, t.other).get()); }},
      {"intersection", [](Tables& t) { return Dump(IntersectTables(t.orders, t.orders).get()); }},
      {"difference", [](Tables& t) { return Dump(SubtractTables(t.orders, t.other).get()); }},
      {"projection", [](Tables& t) { return Dump(ProjectTable(t.orders, nullptr).get()); }},
      {"product", [](Tables& t) { return Dump(CartesianTables(t.customers, t.orders).get()); }},
      {"natural join",
       [](Tables& t) {
         auto target = MakeTable("J", {{"k", kFieldText}}, {{"a"}, {"c"}});
         // The join writes into its first table, so the target is dumped and not a returned table.
         NaturalJoinTables(target.get(), t.orders, "k");
         return Dump(target.get());
       }},
      {"natural join by the column hidden from him",
       [](Tables& t) {
         // Joining the orders with a table whose key is a remark of theirs would pair each
         // order with the row of its hidden remark.
         auto b = MakeTable("B", {{"noteHID", kFieldText}, {"extra", kFieldText}},
                            {{"HID1", "e1"}, {"HID3", "e3"}});
         CStringArray common;
         GetCommonFields(t.orders, b.get(), &common, nullptr);
         std::string out;
         for (const CString& name : common) out += name.str() + "|";
         // The orders are the table joined into here, and their dump would show the stored
         // remarks. Li's text is clean only if the common fields leave out noteHID and the join is
         // refused.
         if (NaturalJoinTables(t.orders, b.get(), "noteHID")) out += "joined|" + Dump(t.orders);
         return out;
       }},
      {"group statistics",
       [](Tables& t) {
         const CStringArray groups{"k"}, stats{"n"}, kinds{"SUM"};
         // The group names come from "k", so a barred row would show by its key even if its sum
         // were overlooked.
         const std::vector<UINT> modes{0};
         return Dump(BuildGroupStatTable(t.orders, &groups, &modes, &stats, &kinds, "S", "T", 1).get());
       }},
      {"pivot", [](Tables& t) { return Dump(BuildPivotTable(t.orders, "who", "k", "n").get()); }},
      {"one-dimensional statistics",
       [](Tables& t) {
         const CStringArray sums{"n"};
         return Dump(BuildOneDimStatTable(t.orders, "k", &sums, TRUE, "").get());
       }},
      {"two-dimensional statistics",
       [](Tables& t) {
         const CStringArray rows{"k"}, columns{"who"};
         return Dump(BuildTwoDimStatTable(t.orders, &rows, &columns, "SUM", "n", TRUE, "").get());
       }},
      {"cascade table",
       [](Tables& t) {
         CStringArray columns{"n"};
         return Dump(BuildCascadeTable(t.orders, t.other, &columns, "k", kCascadeAdd).get());
       }},
      {"rows appended to another table",
       [](Tables& t) {
         // The target has a noteHID column of its own, which no right hides. The name would set
         // off the mark by itself, so the text is built from cells only.
         auto target = MakeTable("T", {{"k", kFieldText}, {"noteHID", kFieldText}}, {});
         AppendTableRows(target.get(), t.orders, TRUE);
         std::string cells;  // the target's own column names aside
         for (int i = 0; i < target->GetFieldCount(); ++i) {
           for (const auto& text : target->GetField(i)->m_cellTexts) cells += text.str() + "|";
         }
         return cells;
       }},
      {"text export",
       [](Tables& t) {
         CVisibleTableRows rows(t.orders);
         const std::string path = TempPath("orders.csv");
         WriteDelimitedText(CString(path), &rows, ",", ExportEncoding::kUtf8);
         return ReadBytes(path);
       }},
      {"page export",
       [](Tables& t) {
         CVisibleTableRows rows(t.orders);
         return BuildHtmlPage("O", &rows, "GBK").str();
       }},
      {"dBASE export",
       [](Tables& t) {
         const std::string path = TempPath("orders.dbf");
         t.orders->ExportToDbf(CString(path));
         return ReadBytes(path);
       }},
      {"candidate values", [](Tables& t) { return ExtractDistinctValues(t.orders->FindField("k")).str(); }},
      {"candidate values of the hidden column",
       [](Tables& t) { return ExtractDistinctValues(t.orders->FindField("noteHID")).str(); }},
      {"query rows",
       [](Tables& t) {
         std::string out;
         // The condition returns row numbers. Turning each into its key makes a barred number
         // visible as BAR1 or BAR2.
         for (int row : RowsWhereConditionHolds(t.orders, "1"))
           out += t.orders->GetField(0)->GetCellText(row, 0).str();
         return out;
       }},
      {"a copy for the user", [](Tables& t) { return Dump(CloneForUser(t.orders).get()); }},
      {"a copy for the user of a table looking the orders up",
       [](Tables& t) {
         // The look-up's stored results are another session's: the administrator's.
         t.customers->AddField("first", kFieldText, FALSE);
         for (int row = 0; row < 2; ++row) t.customers->SetCellText("first", row, "BAR1", 0);
         // Row 1 of the orders is barred to Li, so a copy that works the formula out for him has
         // no BAR1, while one that carries over the stored results does.
         t.customers->FindField("first")->SetFormula("CELL(1,\"k\",\"O\")");
         return Dump(CloneForUser(t.customers).get());
       }},
      {"query rows by the hidden column",
       [](Tables& t) {
         std::string out;
         // Field 4 is noteHID, so each row returned puts its remark into the text. For Li the
         // condition must select no row at all: even a bare row number would tell him something
         // about the hidden value.
         for (int row : RowsWhereConditionHolds(t.orders, "[noteHID]<>\"\""))
           out += t.orders->GetField(4)->GetCellText(row, 0).str();
         return out;
       }},
      {"condition rows by the hidden column",
       [](Tables& t) {
         return Dump(
             ExtractTableRows(t.orders, kScopeConditionRows, TRUE, "[noteHID]<>\"\"", nullptr, nullptr)
                 .get());
       }},
  };
  return engines;
}

// The roads that read sub-table contents themselves.
const std::vector<Engine>& ContentEngines() {
  static const std::vector<Engine> engines = {
      {"a merge of the refused sub-tables",
       [](Tables& t) { return Dump(MergeSubTables(t.orders, "lines", nullptr, 0, -1).get()); }},
      {"a merge of sub-tables holding refused ones",
       [](Tables& t) { return Dump(MergeSubTables(t.orders, "parts", nullptr, 0, -1).get()); }},
      {"a fill by formula from the orders",
       [](Tables& t) {
         // The fill writes into the table the expression belongs to, so T is added to the database
         // and opened to Li. Its own sub-table columns have no viewer list: anything withheld must
         // be stopped on the side of the orders.
         COTableDef* target = t.database.Add(
             MakeTable("T", {{"k", kFieldText}, {"lines", kFieldSubTable}, {"parts", kFieldSubTable}}, {}));
         target->m_allowedUsers = {"Li"};
         CDBExpression expression(target, 0);
         expression.m_pDatabase = &t.database.database;
         FormulaValue value;
         // The returned value is ignored; what counts is what the fill left in T.
         expression.Evaluate("DSELECTFILL(\"O\",\"k\",\"k\",\"lines\",\"lines\",\"parts\",\"parts\",1)",
                             value);
         return Dump(target);
       }},
  };
  return engines;
}

TEST(UserRights, NoEngineGivesTheUserABarredRowOrAHiddenColumn) {
  for (const Engine& engine : Engines()) {
    // Li and the administrator each get new tables, because some engines change the orders and the
    // second run must not start from the first one's result.
    Tables li;
    const std::string mine = engine.run(li);
    EXPECT_FALSE(HoldsBarred(mine)) << engine.name << ":\n" << mine;
    Tables admin;
    admin.As("Admin");
    const std::string all = engine.run(admin);
    // Without this half an engine that did nothing would pass the check above.
    EXPECT_TRUE(HoldsBarred(all)) << engine.name << " reaches everything for the administrator:\n" << all;
  }
}

TEST(UserRights, NoEngineGivesTheUserSubTableContentsHisViewerListsRefuse) {
  // A copy of the static list, so adding the content engines leaves the shared one as it was.
  std::vector<Engine> engines = Engines();
  engines.insert(engines.end(), ContentEngines().begin(), ContentEngines().end());
  for (const Engine& engine : engines) {
    Tables li(true);
    const std::string mine = engine.run(li);
    EXPECT_FALSE(HoldsBarred(mine)) << engine.name << ":\n" << mine;
    Tables admin(true);
    admin.As("Admin");
    const std::string all = engine.run(admin);
    EXPECT_TRUE(HoldsBarred(all)) << engine.name << " reaches everything for the administrator:\n" << all;
  }
  // The contents he may see are still his: the parts, without what is inside them.
  Tables li(true);
  // The expected "part|p|p|" is the column name followed by one "p" from each of his orders, rows
  // 0 and 2. It guards against refusing more than the viewer lists ask.
  const std::string parts = Dump(MergeSubTables(li.orders, "parts", nullptr, 0, -1).get());
  EXPECT_NE(parts.find("part|p|p|"), std::string::npos) << parts;
}

// Variant B of the orders: every text and number cell holds another value (sub-tables
// aside), as the administrator would write it.
void Alter(COTableDef* orders) {
  // As long as this object lives, writes go through as the table's own, so the loop can change
  // barred rows, the read-only column and the hidden one while Li is the current user.
  const CWritesAsTable asTable;
  for (int i = 0; i < orders->GetFieldCount(); ++i) {
    COField* field = orders->GetField(i);
    for (int row = 0; row < orders->GetRowCount(FALSE); ++row) {
      // Copied before the write, since the new text is built from the old. A key "a" becomes "aQ"
      // and a number "1" becomes "71", which still reads as a number.
      const CString text = field->m_cellTexts[static_cast<std::size_t>(row)];
      if (field->GetType() == kFieldText) field->SetCellText(row, text + "Q");
      if (field->GetType() == kFieldDouble) field->SetCellText(row, "7" + text);
    }
  }
}

// The orders closed to Li: every engine given them, as his table or as the second one,
// gives him the same whatever they hold (nothing of them), and a two-table engine refuses
// them. Opened to him, the same engines read them (those that read only what he may not
// see aside).
TEST(UserRights, NoEngineGivesTheUserATableHeMayNotOpen) {
  // Each engine is run on two versions of the orders that differ in every text and number. If its
  // results are equal it took nothing from the table, not even a count or an order that depends on
  // the values, which a search for marks could miss.
  std::vector<Engine> engines = Engines();
  engines.insert(engines.end(), ContentEngines().begin(), ContentEngines().end());
  std::size_t reading = 0;
  for (const bool closed : {true, false}) {
    for (const Engine& engine : engines) {
      std::string results[2];
      for (int variant = 0; variant < 2; ++variant) {
        Tables li(true);
        if (variant == 1) Alter(li.orders);
        if (closed) li.orders->m_allowedUsers = {"Wang"};
        results[variant] = engine.run(li);
      }
      if (closed) EXPECT_EQ(results[0], results[1]) << engine.name << " reads the orders closed to Li";
      // Counts the engines whose result changes once the orders are open. It shows that the
      // variants differ enough to be noticed, so equal results above mean something.
      if (!closed && results[0] != results[1]) ++reading;
    }
  }
  // A majority is asked for and not all, because engines that work only on the hidden column give
  // the same both times. With 31 engines at least 16 must differ.
  EXPECT_GT(reading, engines.size() / 2) << "the engines read the orders once he may open them";
  const struct {
    const char* name;
    std::function<bool(Tables&)> refused;
  } twoTables[] = {
      {"union", [](Tables& t) { return UnionTables(t.other, t.orders) == nullptr; }},
      {"intersection", [](Tables& t) { return IntersectTables(t.other, t.orders) == nullptr; }},
      {"difference", [](Tables& t) { return SubtractTables(t.other, t.orders) == nullptr; }},
      {"product", [](Tables& t) { return CartesianTables(t.customers, t.orders) == nullptr; }},
      {"cascade table",
       [](Tables& t) {
         CStringArray columns{"n"};
         return BuildCascadeTable(t.other, t.orders, &columns, "k", kCascadeAdd) == nullptr;
       }},
      {"natural join",
       [](Tables& t) {
         auto target = MakeTable("J", {{"k", kFieldText}}, {{"a"}, {"c"}});
         // A refusal must also leave the target untouched: its header is still the single column
         // "k", with none of the orders' columns added.
         return !NaturalJoinTables(target.get(), t.orders, "k") && engine_test::Header(*target) == "k";
       }},
      {"rows appended to another table",
       [](Tables& t) {
         // Both halves matter: the append reports nothing written, and P still has its original
         // two rows.
         return AppendTableRows(t.other, t.orders, TRUE) == 0 && t.other->GetRowCount(FALSE) == 2;
       }},
  };
  for (const auto& engine : twoTables) {
    Tables li;
    li.orders->m_allowedUsers = {"Wang"};
    EXPECT_TRUE(engine.refused(li)) << engine.name;
    Tables open;
    // The same calls must go through when the orders are open, so a predicate that always reports
    // a refusal fails here.
    EXPECT_FALSE(engine.refused(open)) << engine.name << " joins the orders he may open";
  }
}

// A formula evaluated in the customers' table.
std::string Evaluate(Tables& t, const char* formula, int row) {
  // `row` is a row of the customers, 0 for x and 1 for y. It decides which orders a related field
  // such as [O@k] leads to.
  CDBExpression expression(t.customers, row);
  expression.m_pDatabase = &t.database.database;
  FormulaValue value;
  expression.Evaluate(formula, value);
  // Numbers are printed with six decimals, so a count of 2 is expected as "2.000000". A look-up
  // kept from Li can also end as a number, which is why some cases expect "0.000000" where the
  // administrator gets text.
  return value.m_nKind == kFormulaKindText ? value.m_strText.str() : std::to_string(value.m_dNumber);
}

// Totals run over his rows 0 and 2 only: DSUM gives 1 + 3 = 4 for Li and 1 + 2 + 3 + 4 = 10 for
// the administrator. From customer x, whose orders are all barred, [O@k] gives him empty text, and
// from customer y both get "a".
TEST(UserRights, AFormulaInAnotherTableReadsNoBarredRowAndNoHiddenColumn) {
  const struct {
    const char* formula;
    int row;
    const char* li;
    const char* admin;
  } cases[] = {
      {"CELL(1,\"k\",\"O\")", 0, "0.000000", "BAR1"},
      {"CELL(0,\"noteHID\",\"O\")", 0, "0.000000", "HID1"},
      {"CELL(0,\"k\",\"O\")", 0, "a", "a"},
      {"[O@k]", 0, "", "BAR1"},
      {"[O@k]", 1, "a", "a"},
      {"[O@noteHID]", 1, "", "HID1"},
      {"DSUM(\"n\",\"O\")", 0, "4.000000", "10.000000"},
      {"DCOUNT(\"O\")", 0, "2.000000", "4.000000"},
      {"DCOUNTIF(\"[n]>0\",\"O\")", 0, "2.000000", "4.000000"},
      {"DMAX(\"n\",\"O\")", 0, "3.000000", "4.000000"},
      {"DFINDTEXT(\"who\",\"==\",\"x\",\"k\",\"O\")", 0, "0.000000", "BAR1"},
      {"DFINDTEXT(\"who\",\"==\",\"y\",\"noteHID\",\"O\")", 0, "0.000000", "HID1"},
      {"DLISTFOR(\"k\",\"n\",\">\",0,\"O\")", 0, "|a|c|", "|a|BAR1|c|BAR2|"},
      {"ISNULL(\"noteHID\",1,\"O\")", 0, "0.000000", "0.000000"},
      {"ROWVISIBLE(1,\"O\")", 0, "0.000000", "1.000000"},
  };
  for (const auto& c : cases) {
    Tables li;
    EXPECT_EQ(Evaluate(li, c.formula, c.row), c.li) << c.formula << " as Li";
    Tables admin;
    admin.As("Admin");
    EXPECT_EQ(Evaluate(admin, c.formula, c.row), c.admin) << c.formula << " as the administrator";
  }
}

// "lines" counts as empty for Li in every row. "parts" gives 2, one for each order he may see, so
// the row formula still applies where the viewer lists let him in.
TEST(UserRights, AFormulaCountsNoSubTableContentsHisViewerListsRefuse) {
  const struct {
    const char* formula;
    const char* li;
    const char* admin;
  } cases[] = {
      {"DSUBCOUNT(\"lines\",\"O\")", "0.000000", "4.000000"},
      {"DSUBCOUNT(\"parts\",\"O\")", "2.000000", "4.000000"},
  };
  for (const auto& c : cases) {
    Tables li(true);
    EXPECT_EQ(Evaluate(li, c.formula, 0), c.li) << c.formula << " as Li";
    Tables admin(true);
    admin.As("Admin");
    EXPECT_EQ(Evaluate(admin, c.formula, 0), c.admin) << c.formula << " as the administrator";
  }
}

TEST(UserRights, NoRelationJoinsRowsForTheUserThroughAColumnHiddenFromHim) {
  // D's keys are remarks of the orders, hidden from Li: a look-up through them would tell
  // him which remark each order holds.
  const auto run = [](const char* user, const char* table, const char* formula, int row) {
    Tables t;
    COTableDef* d = t.database.Add(
        MakeTable("D", {{"key", kFieldText}, {"label", kFieldText}}, {{"HID1", "d1"}, {"HID3", "d3"}}));
    // D itself is open to Li. What stops the look-up is then the hidden column at the other end of
    // the relation.
    d->m_allowedUsers = {"Li"};
    t.database.database.AddRelation("D@key", "O@noteHID", FALSE);
    t.As(user);
    CDBExpression expression(t.database.database.FindTable(table), row);
    expression.m_pDatabase = &t.database.database;
    FormulaValue value;
    expression.Evaluate(formula, value);
    return value.m_nKind == kFormulaKindText ? value.m_strText.str() : std::to_string(value.m_dNumber);
  };
  // Order 0 has the remark HID1, which leads to label d1, and order 2 has HID3, which leads to row
  // 1 of D. Li gets empty text or -1 in both directions, just as if no row were related. The last
  // case goes through "who", which he may see, and shows that other relations still work for him.
  const struct {
    const char* table;
    const char* formula;
    int row;
    const char* li;
    const char* admin;
  } cases[] = {
      {"O", "[D@label]", 0, "", "d1"},
      {"D", "[O@k]", 1, "", "c"},
      {"O", "GETRELATIONROW(\"D\",2)", 0, "-1.000000", "1.000000"},
      {"D", "GETRELATIONROW(\"O\",0)", 0, "-1.000000", "0.000000"},
      {"C", "[O@k]", 1, "a", "a"},  // through the visible customer column
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run("Li", c.table, c.formula, c.row), c.li) << c.formula << " in " << c.table << " as Li";
    EXPECT_EQ(run("Admin", c.table, c.formula, c.row), c.admin) << c.formula << " in " << c.table;
  }
}

// The city of the customer related to row `row` of O, by a formula of O.
std::string RelatedCity(Tables& t, int row) {
  CDBExpression expression(t.orders, 0);
  expression.m_pDatabase = &t.database.database;
  FormulaValue value;
  // The inner call turns a row of O into a row of C and the outer one reads that row's city. The
  // expression stands on row 0 throughout, and `row` goes in as an argument, so a barred row can
  // be asked for by number.
  expression.Evaluate(FormatString("CELL(GETRELATIONROW(\"C\",%d),\"city\",\"C\")", row), value);
  // Takes the text part without looking at the kind; a row with no relation is expected to leave
  // it empty.
  return value.m_strText.str();
}

// Order 1 belongs to x, so the administrator is led to customer 0 and its city p. For Li each road
// has to end in nothing, while order 2, his own, still leads to q.
TEST(UserRights, NoRelationLeadsFromARowBarredToTheUser) {
  // Row 1 of O is barred to Li: the customer it relates to would tell him its "who".
  const struct {
    const char* name;
    std::function<std::string(Tables&)> run;
    const char* li;
    const char* admin;
  } cases[] = {
      {"GETRELATIONROW of the barred row", [](Tables& t) { return RelatedCity(t, 1); }, "", "p"},
      {"GETRELATIONROW of his own row", [](Tables& t) { return RelatedCity(t, 2); }, "q", "q"},
      {"the related rows' filter",
       [](Tables& t) {
         // With no related row allowed, the filter must hide both customers and give "--". Falling
         // back to showing all of them would be a different answer from having none.
         FilterTableByValue(&t.database.database, "O", 1, "C", TRUE);
         std::string shown;
         for (int row = 0; row < t.customers->GetRowCount(TRUE); ++row)
           shown += t.customers->IsRowFiltered(row) ? "-" : "s";
         return shown;
       },
       "--", "s-"},
      {"the related rows' index",
       [](Tables& t) {
         CRelatedRowsIndex index;
         std::vector<int> rows;
         // The index is a separate road to the related rows, so it has to refuse the barred
         // starting row itself and leave the list empty.
         index.FindRelatedRows(&t.database.database, "O", 1, "C", rows);
         std::string found;
         for (int row : rows) found += std::to_string(row) + ",";
         return found;
       },
       "", "0,"},
  };
  for (const auto& c : cases) {
    Tables li;
    EXPECT_EQ(c.run(li), c.li) << c.name << " as Li";
    Tables admin;
    admin.As("Admin");
    EXPECT_EQ(c.run(admin), c.admin) << c.name << " as the administrator";
  }
}

TEST(UserRights, NoEngineWritesOrDeletesForTheUserWhatHeMayNotChange) {
  const struct {
    const char* name;
    std::function<void(Tables&)> run;
    // The keys of all rows joined by "|", barred ones included, which shows both changed and
    // deleted rows.
    const char* orders;  // O as it is afterwards
  } cases[] = {
      {"a fill of every row, hidden ones included",
       [](Tables& t) { FillColumnByFormula(t.orders, "k", kScopeAllRows, "\"z\"", TRUE, "", nullptr); },
       "z|BAR1|z|BAR2|"},
      {"a fill of listed rows",
       [](Tables& t) {
         // Row 1 is barred and row 2 is his. The barred row is passed over and the other one is
         // still filled.
         const std::vector<UINT> rows{1, 2};
         FillColumnByFormula(t.orders, "k", kScopeListedRows, "\"z\"", TRUE, "", &rows);
       },
       "a|BAR1|z|BAR2|"},
      {"a fill of the read-only column",
       [](Tables& t) { FillColumnByFormula(t.orders, "price", kScopeAllRows, "1", TRUE, "", nullptr); },
       "a|BAR1|c|BAR2|"},
      {"a replacement in a barred row",
       [](Tables& t) { EXPECT_FALSE(ReplaceCellValue(t.orders, "k", 1, "z", FALSE, nullptr)); },
       "a|BAR1|c|BAR2|"},
      {"a replacement in the read-only column",
       [](Tables& t) { EXPECT_FALSE(ReplaceCellValue(t.orders, "price", 0, "5", FALSE, nullptr)); },
       "a|BAR1|c|BAR2|"},
      {"a replacement in the hidden column",
       [](Tables& t) { EXPECT_FALSE(ReplaceCellValue(t.orders, "noteHID", 0, "z", FALSE, nullptr)); },
       "a|BAR1|c|BAR2|"},
      {"a replacement by a formula",
       [](Tables& t) { EXPECT_TRUE(ReplaceCellValue(t.orders, "k", 0, "\"z\"", TRUE, nullptr)); },
       "z|BAR1|c|BAR2|"},
      {"a fill by the hidden column",
       [](Tables& t) { FillColumnByFormula(t.orders, "k", kScopeAllRows, "[noteHID]", TRUE, "", nullptr); },
       "a|BAR1|c|BAR2|"},
      {"deleting by a condition on the hidden column",
       [](Tables& t) {
         // Row 0 does hold HID1, so deleting it would tell Li its remark. A condition he may not
         // evaluate deletes nothing.
         DeleteRowsByScope(t.orders, kScopeConditionRows, TRUE, "[noteHID]==\"HID1\"", nullptr);
       },
       "a|BAR1|c|BAR2|"},
      {"deleting every row", [](Tables& t) { DeleteRowsByScope(t.orders, kScopeAllRows, TRUE, "", nullptr); },
       "BAR1|BAR2|"},
      {"deleting listed rows",
       [](Tables& t) {
         const std::vector<UINT> rows{1};
         DeleteRowsByScope(t.orders, kScopeListedRows, TRUE, "", &rows);
       },
       "a|BAR1|c|BAR2|"},
      {"deleting condition rows, hidden ones included",
       [](Tables& t) { DeleteRowsByScope(t.orders, kScopeConditionRows, TRUE, "1", nullptr); }, "BAR1|BAR2|"},
      {"a natural join into the orders",
       [](Tables& t) {
         // The key equals that of a barred row. The join must not match it or give that row the
         // "e"; it appends a new row instead, which is why BAR1 appears a second time at the end.
         auto b = MakeTable("B", {{"k", kFieldText}, {"extra", kFieldText}}, {{"BAR1", "e"}});
         NaturalJoinTables(t.orders, b.get(), "k");
       },
       "a|BAR1|c|BAR2|BAR1|"},
  };
  for (const auto& c : cases) {
    Tables t;
    c.run(t);
    // Deletions and additions shift the rows, so the marks that IsRowBarred reads are worked out
    // again before the checks.
    t.orders->UpdateBarredRows();
    std::string keys;
    for (int row = 0; row < t.orders->GetRowCount(FALSE); ++row) {
      const CString key = t.orders->GetField(0)->GetCellText(row, 0);
      keys += key.str() + "|";
      // Whatever row is left keeps its read-only and hidden cells, and a barred row all.
      std::string rest;
      for (int f = 1; f < t.orders->GetFieldCount(); ++f)
        rest += t.orders->GetField(f)->GetCellText(row, 0).str() + "|";
      if (t.orders->IsRowBarred(row)) {
        // The original cells of the two barred rows, chosen by key. They are compared from the
        // start of the text because a join may have added a column after them.
        const std::string kept = key == "BAR1" ? "x|2|20|HID2|" : "x|4|40|HID4|";
        EXPECT_EQ(rest.substr(0, kept.size()), kept) << c.name << ": " << key.str();
        // Past the original cells only separators may follow: the column a join added stays empty
        // in a barred row.
        EXPECT_EQ(rest.find_first_not_of('|', kept.size()), std::string::npos)
            << c.name << ": " << key.str() << " takes no joined value";
      } else if (rest.find("|e|") == std::string::npos) {
        EXPECT_NE(rest.find("|HID"), std::string::npos) << c.name << ": " << key.str();
        EXPECT_TRUE(rest.find("|10|") != std::string::npos || rest.find("|30|") != std::string::npos)
            << c.name << ": " << key.str() << " " << rest;
      }
    }
    EXPECT_EQ(keys, c.orders) << c.name;
  }
}

// The list is applied as the wanted state: a column left out is one to drop. Those that have to
// stay are put after the listed ones, which gives k, cost and then who, n and noteHID.
TEST(UserRights, ADesignListLeavesTheColumnsTheUserMayNotWriteAsTheyAre) {
  Tables t;
  // What the design dialog lists him: every column but the hidden one. He renames and
  // retypes the read-only price and drops every other column from the list.
  std::vector<FieldDesignItem> items;
  for (const char* name : {"k", "price"}) items.push_back(MakeFieldDesignItem(t.orders->FindField(name)));
  // The item was made from the field price, so a new name in it is a renaming and not a new
  // column. The new name is accepted for a read-only column, the new type is not.
  items[1].name = "cost";
  items[1].type = kFieldText;
  ApplyFieldList(t.orders, items);
  auto names = [](COTableDef* table) {
    std::string out;
    for (int i = 0; i < table->GetFieldCount(); ++i) out += table->GetFieldName(i).str() + "|";
    return out;
  };
  // Rows are barred to him: dropping who and n would drop the barred rows' cells too.
  EXPECT_EQ(names(t.orders), "k|cost|who|n|noteHID|") << "who and n stay, as the hidden column does";
  // Where no row is barred to him, they go; the hidden column stays.
  std::vector<FieldDesignItem> kept{MakeFieldDesignItem(t.other->FindField("k"))};
  // P has no row formula, so who, n and price can go. Its price is not read-only either, since
  // that right names the orders only.
  ApplyFieldList(t.other, kept);
  EXPECT_EQ(names(t.other), "k|noteHID|");
  EXPECT_EQ(t.orders->FindField("cost")->GetType(), kFieldDouble) << "the read-only column keeps its type";
  // Row 1 is barred to him, and its price and remark have to come through the change of list
  // unharmed.
  EXPECT_EQ(t.orders->FindField("cost")->GetCellText(1, 0), "20");
  EXPECT_EQ(t.orders->FindField("noteHID")->GetCellText(1, 0), "HID2");
  // Left out of the list, the read-only column stays too.
  std::vector<FieldDesignItem> none{MakeFieldDesignItem(t.orders->FindField("k"))};
  ApplyFieldList(t.orders, none);
  EXPECT_NE(t.orders->FindField("cost"), nullptr);
  t.As("Admin");
  std::vector<FieldDesignItem> all{MakeFieldDesignItem(t.orders->FindField("k"))};
  ApplyFieldList(t.orders, all);
  EXPECT_EQ(t.orders->GetFieldCount(), 1) << "the administrator drops what he leaves out";
}

TEST(UserRights, FindingPassesBarredRowsAndTheHiddenColumnBy) {
  Tables t;
  // A column he may search without a match gives -1, while the hidden column gives kNothingToFind,
  // so the query is turned away and not answered with "no such row". Row numbers are those of the
  // table: "c" is found at 2, although it is the second row he sees.
  EXPECT_EQ(FindMatchingRecord(t.orders, FindQuery{"k", kCompareEqual, "BAR1"}, 0), -1);
  EXPECT_EQ(FindMatchingRecord(t.orders, FindQuery{"k", kCompareEqual, "c"}, 0), 2);
  EXPECT_EQ(FindMatchingRecord(t.orders, FindQuery{"noteHID", kCompareEqual, "HID3"}, 0), kNothingToFind);
  EXPECT_FALSE(FilterMatchingRecords(t.orders, FindQuery{"noteHID", kCompareEqual, "HID3"}));
  t.As("Admin");
  // The same queries find both rows for the administrator, so the values are there and it was Li's
  // rights that kept them back.
  EXPECT_EQ(FindMatchingRecord(t.orders, FindQuery{"k", kCompareEqual, "BAR1"}, 0), 1);
  EXPECT_EQ(FindMatchingRecord(t.orders, FindQuery{"noteHID", kCompareEqual, "HID3"}, 0), 2);
}

// An engine naming what it reads reads the member's rows in place only where nothing it
// names is hidden, computed or missing; any doubt takes the copy of his rows.
TEST(UserRights, AnEngineReadsHisRowsInPlaceOnlyWhereNothingItNamesIsHiddenOrComputed) {
  struct Case {
    const char* name;
    CStringArray reads;
    bool inPlace;
  };
  // Each failing case has one unsuitable name next to the readable "k", so a single such name is
  // enough to take the copy.
  const std::vector<Case> cases = {
      {"stored columns he may read", {"k", "who", "n", "price"}, true},
      {"a hidden column", {"k", "noteHID"}, false},
      {"a computed column", {"k", "twice"}, false},
      {"a column the table lacks", {"k", "none"}, false},
  };
  for (const Case& c : cases) {
    Tables t;
    t.As("Admin");
    // Added as the administrator, before Li's view is made. It is a column he has no restriction
    // on, and what sets it apart is its formula.
    t.orders->AddField("twice", kFieldDouble, FALSE);
    t.orders->FindField("twice")->SetFormula("[n]*2");
    t.As("Li");
    const CUserTableView view(t.orders, c.reads);
    if (c.inPlace) {
      EXPECT_EQ(view.get(), t.orders) << c.name;
      // Read in place, the table still has the barred rows, so the view hands out the numbers of
      // his rows, 0 and 2, and the engine has to go by them.
      ASSERT_TRUE(view.Rows()) << c.name;
      EXPECT_EQ(*view.Rows(), (std::vector<int>{0, 2})) << c.name;
    } else {
      EXPECT_TRUE(view.IsRestricted()) << c.name;
      // The copy holds his two rows and nothing else, so there is no list of row numbers to go by.
      EXPECT_FALSE(view.Rows()) << c.name;
      EXPECT_EQ(view.get()->GetRowCount(FALSE), 2) << c.name;
    }
    t.As("Admin");
    // The administrator gets the table itself without a row list, whatever columns are named, the
    // hidden and the missing one included.
    const CUserTableView all(t.orders, c.reads);
    EXPECT_EQ(all.get(), t.orders) << c.name;
    EXPECT_FALSE(all.Rows()) << c.name;
  }
}

// Read in place or from a copy, the member's projection and pivot hold his rows in order.
TEST(UserRights, AProjectionAndAPivotOfHisRowsReadInPlaceHoldHisRowsInOrder) {
  Tables t;
  CStringArray named{"k", "who", "n"};
  EXPECT_EQ(Dump(ProjectTable(t.orders, &named).get()), "k|a|c|\nwho|y|y|\nn|1|3|\n");
  // Replaces the hiding with read-only, so no column is hidden any more and a projection of every
  // column includes the remarks. His rows are still only 0 and 2.
  t.database.database.FindUser("Li")->m_columnRights.SetAt("O@noteHID", kRightReadOnly);
  EXPECT_EQ(Dump(ProjectTable(t.orders, nullptr).get()),
            "k|a|c|\nwho|y|y|\nn|1|3|\nprice|10|30|\nnoteHID|HID1|HID3|\n");
  // A table made of nothing but his two rows. A pivot of the orders for him has to come out the
  // same as a pivot of this one, without a trace of the barred rows.
  const auto his = MakeTable("O", {{"k", kFieldText}, {"who", kFieldText}, {"n", kFieldDouble}},
                             {{"a", "y", "1"}, {"c", "y", "3"}});
  EXPECT_EQ(Dump(BuildPivotTable(t.orders, "who", "k", "n").get()),
            Dump(BuildPivotTable(his.get(), "who", "k", "n").get()));
}

// DSELECTFILL of the table S, k and who of `rows`, into the orders, his rows emptied first;
// whether the orders changed.
bool SelectFill(Tables& t, std::initializer_list<std::vector<const char*>> rows) {
  COTableDef* source = t.database.Add(MakeTable("S", {{"k", kFieldText}, {"who", kFieldText}}, rows));
  source->m_allowedUsers = {"Li"};
  // Taken from the stored cells, barred rows included. Only keys are compared, so the source rows
  // need keys that the orders do not already have.
  auto keys = [&t] {
    std::string out;
    for (const auto& text : t.orders->GetField(0)->m_cellTexts) out += text.str() + "|";
    return out;
  };
  const std::string before = keys();
  CDBExpression expression(t.orders, 0);
  expression.m_pDatabase = &t.database.database;
  FormulaValue value;
  expression.Evaluate("DSELECTFILL(\"S\",\"k\",\"k\",\"who\",\"who\",\"\")", value);
  return keys() != before;
}

// Rows written into his table for him, by an append, a fill or a join, pass his row-rights formula
// and column rights before any is written: refused whole and told, or written whole.
TEST(UserRights, RowsWrittenIntoHisTablePassHisFormulaAndColumnRightsAllOrNothing) {
  const std::string before = "a|BAR1|c|BAR2|";
  const struct {
    const char* name;
    std::function<bool(Tables&)> run;  // whether the engine says it wrote
    const char* keys;                  // O's keys afterwards
    UINT told;                         // the refusal he hears, 0 for none
  } cases[] = {
      {"rows his formula allows",
       [](Tables& t) {
         auto s = MakeTable("S", {{"k", kFieldText}, {"who", kFieldText}}, {{"s1", "y"}, {"s2", ""}});
         // Two rows are written and the result is still 1: it says that the append went through,
         // not how many rows it wrote. An empty "who" differs from "x", so s2 passes the formula.
         return AppendTableRows(t.orders, s.get(), FALSE) == 1;
       },
       "a|BAR1|c|BAR2|s1|s2|", 0},
      {"a row his formula bars",
       [](Tables& t) {
         auto s = MakeTable("S", {{"k", kFieldText}, {"who", kFieldText}}, {{"s1", "y"}, {"s2", "x"}});
         return AppendTableRows(t.orders, s.get(), FALSE) == 1;
       },
       "a|BAR1|c|BAR2|", 40802},
      {"a value for the read-only column",
       [](Tables& t) {
         // Only s2 carries a price. That one value refuses both rows, although s1 leaves the
         // column empty and could be appended.
         auto s = MakeTable("S", {{"k", kFieldText}, {"price", kFieldDouble}}, {{"s1", ""}, {"s2", "5"}});
         return AppendTableRows(t.orders, s.get(), FALSE) == 1;
       },
       "a|BAR1|c|BAR2|", 34355},
      {"the read-only column left empty",
       [](Tables& t) {
         auto s = MakeTable("S", {{"k", kFieldText}, {"price", kFieldDouble}}, {{"s1", ""}});
         return AppendTableRows(t.orders, s.get(), FALSE) == 1;
       },
       "a|BAR1|c|BAR2|s1|", 0},
      {"fields to add to a table he may not design",
       [](Tables& t) {
         // Bars Li from designing the orders but not from writing to them. The refusal therefore
         // comes from the column "extra", which the append would have to add.
         t.orders->m_barredDesignUsers = {"Li"};
         auto s = MakeTable("S", {{"k", kFieldText}, {"extra", kFieldText}}, {{"s1", "e"}});
         return AppendTableRows(t.orders, s.get(), TRUE) == 1;
       },
       "a|BAR1|c|BAR2|", 34007},
      {"a join appending a row his formula bars",
       [](Tables& t) {
         // The row for "a" matches one of his orders and would only receive "extra". It is held
         // back as well, because the row "new" is barred and the join is taken as a whole.
         auto b = MakeTable("B", {{"k", kFieldText}, {"who", kFieldText}, {"extra", kFieldText}},
                            {{"a", "y", "e1"}, {"new", "x", "e2"}});
         return NaturalJoinTables(t.orders, b.get(), "k") == TRUE;
       },
       "a|BAR1|c|BAR2|", 40802},
      {"a join appending a value for the read-only column",
       [](Tables& t) {
         auto b = MakeTable("B", {{"k", kFieldText}, {"price", kFieldDouble}, {"extra", kFieldText}},
                            {{"a", "1", "e1"}, {"new", "5", "e2"}});
         return NaturalJoinTables(t.orders, b.get(), "k") == TRUE;
       },
       "a|BAR1|c|BAR2|", 34355},
      {"a join into a table he may not design",
       [](Tables& t) {
         t.orders->m_barredDesignUsers = {"Li"};
         auto b = MakeTable("B", {{"k", kFieldText}, {"extra", kFieldText}}, {{"a", "e1"}});
         return NaturalJoinTables(t.orders, b.get(), "k") == TRUE;
       },
       "a|BAR1|c|BAR2|", 34007},
      {"a fill emptying his rows first, with a row his formula bars",
       [](Tables& t) {
         // The rows have to be checked before his old ones are emptied, or a refused fill would
         // still have cost him "a" and "c".
         return SelectFill(t, {{"s1", "y"}, {"s2", "x"}});
       },
       "a|BAR1|c|BAR2|", 40802},
      {"a fill of rows his formula allows",
       [](Tables& t) {
         // His two rows give way to the new ones. The barred rows stay and, with his gone, move to
         // the front.
         return SelectFill(t, {{"s1", "y"}, {"s2", ""}});
       },
       "BAR1|BAR2|s1|s2|", 0},
      {"a join his rights allow",
       [](Tables& t) {
         // The new row has no "who", which his formula allows, and the join brings no value for
         // the read-only column.
         auto b = MakeTable("B", {{"k", kFieldText}, {"extra", kFieldText}}, {{"a", "e1"}, {"new", "e2"}});
         return NaturalJoinTables(t.orders, b.get(), "k") == TRUE;
       },
       "a|BAR1|c|BAR2|new|", 0},
  };
  for (const auto& c : cases) {
    Tables t;
    CRecordingUiSink sink;
    // Installed after the tables are built, so only messages from the engine are recorded. The
    // sink is declared first and so outlives the scope that points to it.
    CScopedUiSink scope(&sink);
    const int fields = t.orders->GetFieldCount();
    const bool wrote = c.run(t);
    std::string keys;
    for (const auto& text : t.orders->GetField(0)->m_cellTexts) keys += text.str() + "|";
    EXPECT_EQ(keys, c.keys) << c.name;
    // What the engine reports must agree with what the user is told: success without a message, or
    // failure with one.
    EXPECT_EQ(wrote, c.told == 0) << c.name;
    if (c.told != 0) {
      // Exactly one message, however many rows or columns were at fault.
      EXPECT_EQ(sink.Messages(), std::vector<CString>{LoadResString(c.told)}) << c.name;
      // The keys alone would not show a column that was added before the refusal.
      EXPECT_EQ(t.orders->GetFieldCount(), fields) << c.name << ": no field added";
      EXPECT_EQ(keys, before) << c.name;
    } else {
      EXPECT_EQ(sink.Messages(), std::vector<CString>{}) << c.name;
    }
    // Whatever stays is a row of his.
    t.orders->UpdateBarredRows();
    // The orders start with four rows, so in a case that deletes none, row 4 is the first one
    // added.
    for (int row = 4; row < t.orders->GetRowCount(FALSE); ++row) {
      EXPECT_FALSE(t.orders->IsRowBarred(row)) << c.name << " " << row;
      EXPECT_EQ(t.orders->RowAddedBy(row), nullptr) << c.name << " " << row;
    }
  }
}

// What an append reports written is what the target holds: the rows of the source he may
// see, each found in the target as it was; the rows a transfer may then delete.
TEST(UserRights, AnAppendReportsTheTargetRowOfEachRowItWrote) {
  Tables t;
  auto target = MakeTable("T", {{"k", kFieldText}, {"n", kFieldDouble}}, {{"t1", "0"}});
  // The database takes the table over, and `into` is a pointer borrowed from it.
  COTableDef* into = t.database.Add(std::move(target));
  into->m_allowedUsers = {"Li"};
  std::vector<int> written;
  ASSERT_EQ(AppendTableRows(into, t.orders, FALSE, &written), 1);
  // There is one entry for each source row, holding its row in the target or -1 if it was not
  // written. The target already has t1 in row 0, so orders 0 and 2 land in rows 1 and 2. A
  // transfer that deletes by this list leaves the rows marked -1 alone.
  EXPECT_EQ(written, (std::vector<int>{1, -1, 2, -1})) << "the barred rows were not his to move";

  // Rows extracted for a transfer know the rows they came from.
  const std::vector<UINT> listed{2, 0, 9};
  const struct {
    int scope;
    const std::vector<UINT>* rows;
    const char* condition;
    std::vector<int> from;
  } scopes[] = {
      {kScopeAllRows, nullptr, "", {0, 2}},
      {kScopeListedRows, &listed, "", {2, 0}},
      {kScopeConditionRows, nullptr, "[n]>2", {2}},
      {kScopeStructure, nullptr, "", {}},
  };
  for (const auto& c : scopes) {
    std::vector<int> from;
    // The last argument receives the source row of each extracted row. For "[n]>2" orders 2 and 3
    // both qualify, but 3 is barred, so only 2 is reported; the structure has no rows and reports
    // none.
    const auto moved = ExtractTableRows(t.orders, c.scope, TRUE, c.condition, c.rows, nullptr, &from);
    ASSERT_NE(moved, nullptr) << c.scope;
    EXPECT_EQ(from, c.from) << c.scope;
  }
}

}  // namespace
}  // namespace user_rights_test
