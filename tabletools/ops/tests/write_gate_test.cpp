// The write gate walked over its own list (model/table_writes.h): every write a formula
// or a dialog can reach is run as a member who lacks what it needs, on tables that
// each lack one thing (the table right, his right on the columns, a row the row-rights
// formula bars, a sub-table held by a barred row or whose columns he may only read).
// Each is refused: the document stores the same bytes, its change generation stays, and
// he is told once. The administrator, on the same tables, is never refused. A write
// added to the list without a way to run it here fails the walk.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/field.h"
#include "model/table_writes.h"
#include "model/user.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/field_list.h"
#include "tabletools/ops/tests/engine_fixture.h"

namespace write_gate_test {
namespace {

using engine_test::MakeTable;

// Every table has a column of each kind the writes take: a text, a number, a binary and
// a sub-table column.
std::unique_ptr<COTableDef> Table(const char* name) {
  return MakeTable(name, {{"k", kFieldText}, {"n", kFieldDouble}, {"bin", kFieldBinary}, {"lines", kFieldSubTable}},
                   {{"a", "1", "", ""}, {"b", "20", "", ""}, {"c", "3", "", ""}, {"d", "40", "", ""}});
}

// O: the formula bars rows 1 and 3 to Li, who may not delete its rows; rows 0 and 2
// hold sub-tables "L", whose columns he may only read, rows 1 and 3 sub-tables "M".
// R: every column read-only to him; H: every column hidden; P: he may neither modify
// nor design it.
struct Tables {
  Tables() {
    orders = database.Add(Table("O"));
    for (int row = 0; row < 4; ++row) {
      std::unique_ptr<COTableDef> sub = Table(row % 2 == 0 ? "L" : "M");
      orders->FindField("lines")->SetSubTable(row, std::move(sub));
    }
    readOnly = database.Add(Table("R"));
    hidden = database.Add(Table("H"));
    products = database.Add(Table("P"));
    CODatabase& db = database.database;
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    CUser* li = db.FindUser("Li");
    for (const char* column : {"k", "n", "bin", "lines"}) {
      li->m_columnRights.SetAt(CString("R@") + column, kRightReadOnly);
      li->m_columnRights.SetAt(CString("L@") + column, kRightReadOnly);
      li->m_columnRights.SetAt(CString("H@") + column, kRightStarHide);
    }
    for (COTableDef* table : {orders, readOnly, hidden, products}) table->m_allowedUsers = {"Li"};
    orders->m_userFilter = "[n]<10";
    orders->m_barredDeleteUsers = {"Li"};
    products->m_barredModifyUsers = {"Li"};
    products->m_barredDesignUsers = {"Li"};
  }
  COTableDef* SubTable(int row) { return orders->FindField("lines")->GetSubTable(row, FALSE); }
  // What the document stores of every table, cells and sub-tables included.
  std::vector<BYTE> Stored() {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      for (const auto& table : database.database.m_tables) table->Serialize(ar);
    }
    return file.Data();
  }
  engine_test::Database database;
  COTableDef* orders = nullptr;
  COTableDef* readOnly = nullptr;
  COTableDef* hidden = nullptr;
  COTableDef* products = nullptr;
};

// The field of `table` of that type.
COField* Field(COTableDef* table, FieldType type) {
  for (const auto& field : table->m_fields) {
    if (field && field->GetType() == type) return field.get();
  }
  return nullptr;
}

CString Name(COTableDef* table, FieldType type) {
  COField* field = Field(table, type);
  return field ? field->GetName() : CString();
}

// One table that lacks one thing, and the row the write names.
struct Case {
  const char* lacking;
  std::function<COTableDef*(Tables&)> table;
  int row;
};

// The cases a write of that right and reach is refused in.
std::vector<Case> CasesOf(const TableWriteInfo& info) {
  const Case products{"a table he may not modify nor design", [](Tables& t) { return t.products; }, 0};
  const Case readOnly{"columns he may only read", [](Tables& t) { return t.readOnly; }, 0};
  const Case hidden{"hidden columns", [](Tables& t) { return t.hidden; }, 0};
  const Case barred{"a barred row", [](Tables& t) { return t.orders; }, 1};
  const Case readOnlySub{"a sub-table whose columns he may only read", [](Tables& t) { return t.SubTable(0); }, 0};
  const Case barredSub{"the sub-table of a barred row", [](Tables& t) { return t.SubTable(1); }, 0};
  const Case noDelete{"a table he may not delete rows of", [](Tables& t) { return t.orders; }, 0};
  if (info.right == TableRight::deleteRows) return {noDelete};
  switch (info.reach) {
    case WriteReach::cell: return {products, readOnly, hidden, barred, readOnlySub, barredSub};
    case WriteReach::row: return {products, barred, barredSub};
    case WriteReach::column: return {products, readOnly, hidden, readOnlySub, barredSub};
    case WriteReach::table: return {products, barredSub};
    case WriteReach::whole:
      return {products, readOnly, {"barred rows", [](Tables& t) { return t.orders; }, 0}, barredSub};
    case WriteReach::structure:
      return {products,    readOnly, hidden, {"barred rows", [](Tables& t) { return t.orders; }, 0},
              readOnlySub, barredSub};
  }
  return {};
}

FieldValue ValueFor(COField* field) {
  FieldValue value;
  value.m_type = field->GetType();
  value.m_text = "new";
  value.m_double = 7;
  if (field->GetType() == kFieldSubTable) value.m_subTable = Table("N").release();  // the cell takes it
  return value;
}

// A design formula stored as the table's designs store theirs, kept where the table's
// stored form shows it.
void StoreInDescription(COTableDef* table, TableWrite write) {
  CString slot = table->m_description;
  if (table->StoreDesignFormula(write, slot, "[n]*2")) table->m_description = slot;
}

using Step = std::function<void(COTableDef* table, int row)>;
// How a write is run: `prepare` (as the table, before what is stored is noted) gives it
// something to change, `run` makes it as the user.
struct Run {
  template <class Make>
  Run(Make make) : run(std::move(make)) {}  // NOLINT(google-explicit-constructor): a step alone
  template <class Make, class Before>
  Run(Make make, Before before) : run(std::move(make)), prepare(std::move(before)) {}
  Step run;
  Step prepare;
};

// How each write of the list is run; a write the list gains without a line here fails.
const std::map<std::string, Run>& Runs() {
  static const std::map<std::string, Run> runs = {
      {"SetCellValue",
       [](COTableDef* t, int row) {
         FieldValue value = ValueFor(Field(t, kFieldText));
         t->SetCellValue(Name(t, kFieldText), row, &value, 1);
       }},
      {"SetCellBinary",
       [](COTableDef* t, int row) { t->SetCellBinary(Name(t, kFieldBinary), row, nullptr, 1); }},
      {"SetCellNumber", [](COTableDef* t, int row) { t->SetCellDouble(Name(t, kFieldDouble), row, 7, 1); }},
      {"SetCellText", [](COTableDef* t, int row) { t->SetCellText(Name(t, kFieldText), row, "new", 1); }},
      {"ClearCell", [](COTableDef* t, int row) { t->ClearCell(Name(t, kFieldText), row, 1); }},
      {"SetCellEmpty", [](COTableDef* t, int row) { t->SetCellEmpty(Name(t, kFieldText), row, 1); }},
      {"SetSubTable",
       [](COTableDef* t, int row) { t->SetSubTable(Name(t, kFieldSubTable), row, Table("N"), 1); }},
      {"InsertRow", [](COTableDef* t, int row) { t->InsertRow(row, 1); }},
      {"AppendRow", [](COTableDef* t, int) { t->AppendRow(-1); }},
      {"AppendRowWithValues",
       [](COTableDef* t, int) {
         const CStringArray fields{Name(t, kFieldText)};
         const std::vector<FieldValue> values{ValueFor(Field(t, kFieldText))};
         t->AppendRowWithValues(&fields, &values, TRUE);
       }},
      {"DeleteRow", [](COTableDef* t, int row) { t->DeleteRow(row, 1); }},
      {"DeleteRows",
       [](COTableDef* t, int row) {
         const CDWordArray rows{static_cast<DWORD>(row)};
         t->DeleteRows(&rows);
       }},
      {"DeleteRowRange", [](COTableDef* t, int) { t->DeleteAllRows(); }},
      {"DeleteRowsWhere", [](COTableDef* t, int) { t->DeleteRowsWhere("1", TRUE); }},
      {"DeleteRowsWithEmptyField",
       [](COTableDef* t, int) { t->DeleteRowsWithEmptyField(Name(t, kFieldBinary)); }},
      {"DeleteFilteredRows",
       {[](COTableDef* t, int) { t->DeleteFilteredRows(); },
        [](COTableDef* t, int) { t->SetRowsFiltered(0, 0, 1); }}},
      {"DeleteDuplicateRows",
       {[](COTableDef* t, int) { t->DeleteDuplicateRows(); },
        [](COTableDef* t, int) {
          // Rows 0 and 2 alike.
          t->FindField("k")->SetCellText(2, "a");
          t->FindField("n")->SetCellText(2, "1");
        }}},
      {"AddField", [](COTableDef* t, int) { t->AddField("added", kFieldText, TRUE); }},
      {"InsertField", [](COTableDef* t, int) { t->InsertField(0, "added", kFieldText, 0); }},
      {"RemoveField", [](COTableDef* t, int) { t->RemoveField(Name(t, kFieldText)); }},
      {"ChangeFieldType", [](COTableDef* t, int) { Field(t, kFieldText)->ChangeType(kFieldDouble); }},
      {"CopyFieldsAndRowsFrom", [](COTableDef* t, int) { t->CopyFieldsAndRowsFrom(Table("N").get()); }},
      {"CopyFrom", [](COTableDef* t, int) { t->CopyFrom(Table("N").get()); }},
      {"CopyDefinitionFrom", [](COTableDef* t, int) { t->CopyDefinitionFrom(Table("N").get()); }},
      {"ClearAllFormulas",
       {[](COTableDef* t, int) { t->ClearAllFormulas(); },
        [](COTableDef* t, int) {
          for (const auto& field : t->m_fields) field->SetFormula("1");
        }}},
      {"ColumnFormula", [](COTableDef* t, int) { Field(t, kFieldDouble)->SetFormula("1+1"); }},
      {"CellFormula", [](COTableDef* t, int row) { Field(t, kFieldDouble)->SetCellFormula(row, "1+1"); }},
      {"DefaultData", [](COTableDef* t, int) { Field(t, kFieldText)->SetDefaultData("\"x\""); }},
      {"ConditionFormat",
       [](COTableDef* t, int) {
         auto format = std::make_unique<CConditionFormat>();
         format->m_condition = "[n]>1";
         Field(t, kFieldDouble)->AddConditionFormat(std::move(format));
       }},
      {"Validation", [](COTableDef* t, int) { Field(t, kFieldText)->SetValidationFormula("[n]>1"); }},
      {"CandidateList",
       [](COTableDef* t, int) {
         Field(t, kFieldText)->StoreCandidateList([](COField& field) {
           field.m_candidateKind = 3;
           field.m_candidateFormula = "\"|a|b|\"";
         });
       }},
      {"NamedCondition", [](COTableDef* t, int) { t->SetNamedCondition("big", "[n]>1"); }},
      {"FillFormula", [](COTableDef* t, int) { t->SetFillFormula("DSELECTFILL(\"P\",\"k\",\"k\",\"\")"); }},
      {"QueryText", [](COTableDef* t, int) { t->SetQueryText("SELECT 1"); }},
      {"SummaryRows",
       {[](COTableDef* t, int) { t->DeleteRow(CCollectRow::kFirstKey, 1); },
        [](COTableDef* t, int) { t->AddSummaryRow(std::make_unique<CCollectRow>(nullptr)); }}},
      {"Label", [](COTableDef* t, int) { StoreInDescription(t, TableWrite::Label); }},
      {"ReportFormula", [](COTableDef* t, int) { StoreInDescription(t, TableWrite::ReportFormula); }},
      {"FieldList",
       [](COTableDef* t, int) {
         std::vector<FieldDesignItem> items;
         for (const auto& field : t->m_fields) items.push_back(MakeFieldDesignItem(field.get()));
         FieldDesignItem added;
         added.name = "added";
         items.push_back(added);
         ApplyFieldList(t, items);
       }},
      {"SubTablesFollowing",
       [](COTableDef* t, int) {
         for (const auto& following : t->SubTablesFollowing(Field(t, kFieldSubTable), nullptr, "k")) {
           COField* k = following.table->FindField("k");
           if (k != nullptr && k->GetValueCount() > 0) k->SetCellText(0, "followed");
         }
       }},
      {"ViewAndFilter", [](COTableDef* t, int) { t->ShowViewFiltered(CString(), "[k]==\"a\""); }},
  };
  return runs;
}

// The texts the gate refuses with.
bool IsRefusal(const CString& text) {
  for (UINT id : {34355u, 33867u, 34007u}) {
    if (text == LoadResString(id)) return true;
  }
  return text.Find(LoadResString(59394)) == 0;
}

int Refusals(const CRecordingUiSink& sink) {
  int n = 0;
  for (const CString& text : sink.Messages()) n += IsRefusal(text) ? 1 : 0;
  return n;
}

std::string RunName(const TableWriteInfo& info) {
  return info.write == TableWrite::SubTableSiblings ? "SubTablesFollowing" : info.name;
}

TEST(WriteGate, EveryWriteOfTheListIsRefusedToAMemberWhoLacksItsRightAndToldOnce) {
  for (const TableWriteInfo& info : kTableWrites) {
    const auto run = Runs().find(RunName(info));
    ASSERT_NE(run, Runs().end()) << info.name << " has no way to run it in this walk";
    for (const Case& c : CasesOf(info)) {
      const std::string where = std::string(info.name) + " on " + c.lacking;
      Tables tables;
      CRecordingUiSink sink;
      CScopedUiSink scope(&sink);
      CODatabase& db = tables.database.database;
      db.m_currentUser = "Li";
      COTableDef* table = c.table(tables);
      ASSERT_NE(table, nullptr) << where;
      if (run->second.prepare) {
        const CWritesAsTable asTable;
        run->second.prepare(table, c.row);
      }
      const std::vector<BYTE> before = tables.Stored();
      const std::uint64_t generation = db.GetChangeGeneration();
      run->second.run(table, c.row);
      EXPECT_TRUE(tables.Stored() == before) << where << ": something changed";
      EXPECT_EQ(db.GetChangeGeneration(), generation) << where;
      EXPECT_EQ(Refusals(sink), 1) << where << ": told once";
    }
  }
}

TEST(WriteGate, TheAdministratorIsRefusedNothingOnTheSameTables) {
  for (const TableWriteInfo& info : kTableWrites) {
    const auto run = Runs().find(RunName(info));
    ASSERT_NE(run, Runs().end()) << info.name;
    for (const Case& c : CasesOf(info)) {
      Tables tables;
      CRecordingUiSink sink;
      CScopedUiSink scope(&sink);
      tables.database.database.m_currentUser = "Admin";
      COTableDef* table = c.table(tables);
      if (run->second.prepare) run->second.prepare(table, c.row);
      run->second.run(table, c.row);
      EXPECT_EQ(Refusals(sink), 0) << info.name << " on " << c.lacking;
    }
  }
}

TEST(WriteGate, RefusedWritesOfOneOperationAreToldOnce) {
  Tables tables;
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  tables.database.database.m_currentUser = "Li";
  {
    const CWriteRefusals once;
    for (int row = 0; row < 4; ++row) tables.products->SetCellText("k", row, "x", 1);
    tables.products->AppendRow(-1);
  }
  tables.products->SetCellText("k", 0, "x", 1);
  EXPECT_EQ(Refusals(sink), 2) << "once inside the scope, once more after it";
}

TEST(WriteGate, AFormulaReadingAHiddenColumnIsNotStoredAsADefinition) {
  Tables tables;
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  tables.database.database.m_currentUser = "Li";
  // A column formula writes every row: the orders take his while no row is barred to him.
  tables.orders->m_userFilter.Empty();
  COField* number = tables.orders->FindField("n");
  const struct {
    const char* formula;
    bool stored;
  } cases[] = {
      {"[n]*2", true},
      {"\"new\"", true},                         // a text naming no hidden column
      {"[H@k]", false},                          // another table's hidden column
      {"CELL(0,\"k\",\"H\")", false},            // its name handed to a built-in
      {"DCOUNTIF(\"H\",\"[k]>2\")", false},        // inside a condition
  };
  for (const auto& c : cases) {
    sink.Clear();
    number->SetFormula(CString());
    EXPECT_EQ(number->SetFormula(c.formula) != FALSE, c.stored) << c.formula;
    EXPECT_EQ(number->GetFormula() == c.formula, c.stored) << c.formula;
    EXPECT_EQ(Refusals(sink), c.stored ? 0 : 1) << c.formula;
  }
}

}  // namespace
}  // namespace write_gate_test
