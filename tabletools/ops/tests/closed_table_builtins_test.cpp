// Every built-in function of the function table, run in the member's own table in a cell
// formula, a condition and a fill, with every argument shape of the language, each table
// place naming a table he may not open and each column place a column of it. The calls are
// generated, so a new built-in is called the same way unasked. To him that table is
// nothing: whatever it holds (variants A and B differ in every cell, a key and the rows
// of every sub-table), each call answers the same and changes nothing of it. Opened to
// him, the same calls read it.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formula/function_table.h"
#include "formula/inline_builtins.h"
#include "model/database.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/date_time.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/condition_rows.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/ops/tests/db/builtin_walk.h"

namespace closed_table_builtins_test {
namespace {

// What differs between the variants of the table he may not open: every cell, the keys
// but the one O's first row has, and how many rows it and its sub-tables hold.
struct Secrets {
  int rows;          // of Z, and of each of its sub-tables
  const char* key;   // the key of Z's rows after the first (which has "a", O's key)
  const char* text;  // v of each row: text + row
  double number;     // m of row 0 (each next row has one more)
  double sub;        // q of each row's sub-table
};
constexpr Secrets kA{2, "ZA", "VA", 2, 11};
constexpr Secrets kB{3, "ZB", "VB", 7, 13};

enum class Z { closed, open };

// O, Li's orders, related to Z by their key; Z, the table he may not open (Wang may) unless
// `z` opens it to him.
std::unique_ptr<CODatabase> MakeDocument(const Secrets& s, Z z) {
  auto db = std::make_unique<CODatabase>();
  db->AddUser("Admin", "");
  db->AddUser("Li", "");
  db->AddUser("Wang", "");
  db->m_currentUser = "Admin";  // who builds it
  auto o = std::make_unique<COTableDef>("O");
  o->AddField("k", kFieldText, FALSE);
  o->AddField("n", kFieldDouble, FALSE);
  o->AddField("out", kFieldText, FALSE);
  o->SetCellText("k", 0, "a", 0);
  o->SetCellText("k", 1, "b", 0);
  o->SetCellDouble("n", 0, 1, 0);
  o->SetCellDouble("n", 1, 2, 0);
  o->m_allowedUsers = {"Li"};
  db->AddTable(std::move(o));
  {
    auto t = std::make_unique<COTableDef>("Z");
    for (const auto& [name, type] : std::vector<std::pair<const char*, FieldType>>{
             {"k", kFieldText}, {"v", kFieldText}, {"m", kFieldDouble}, {"items", kFieldSubTable}})
      t->AddField(name, type, FALSE);
    for (int row = 0; row < s.rows; ++row) {
      t->SetCellText("k", row, row == 0 ? CString("a") : s.key + FormatString("%d", row), 0);
      t->SetCellText("v", row, s.text + FormatString("%d", row), 0);
      t->SetCellDouble("m", row, s.number + row, 0);
      auto sub = std::make_unique<COTableDef>("I");
      sub->AddField("q", kFieldDouble, FALSE);
      sub->AddField("t", kFieldText, FALSE);
      for (int item = 0; item < s.rows - 1; ++item) {
        sub->SetCellDouble("q", item, s.sub + row + item, 0);
        sub->SetCellText("t", item, s.text + FormatString("%d", row + item), 0);
      }
      t->SetSubTable("items", row, std::move(sub), 0);
    }
    t->m_allowedUsers = {z == Z::open ? "Li" : "Wang"};
    db->AddTable(std::move(t));
    db->AddRelation("O@k", "Z@k", FALSE);
  }
  db->m_currentUser = "Li";
  return db;
}

// A formula text literal of `text`.
std::string Literal(const std::string& text) { return "\"" + text + "\""; }

// The atoms of each argument place: Z and its columns, conditions and sub-tables.
const std::map<char, std::vector<std::string>>& Atoms() {
  static const std::map<char, std::vector<std::string>> atoms = {
      {'C', {Literal("v"), Literal("m")}},
      {'X', {"[Z@v]", "[Z@m]"}},
      {'Q', {Literal("[m]>1")}},
      {'R', {"0", "1"}},
      {'S', {Literal("items")}},
      {'c', {Literal("q"), Literal("t")}},
      {'q', {Literal("[q]>0")}},
      {'T', {Literal("Z")}},
      {'N', {"0"}},
      {'F', {Literal("m") + ",\">\",1", Literal("k") + ",\"==\"," + Literal("ZA1")}},
  };
  return atoms;
}

void Expand(const std::string& shape, std::size_t at, const std::string& args,
            std::vector<std::string>& out) {
  if (at == shape.size()) {
    out.push_back(args);
    return;
  }
  for (const std::string& atom : Atoms().at(shape[at]))
    Expand(shape, at + 1, args + (at ? "," : "") + atom, out);
}

// Every call of every function of the function table, and the look-ups themselves.
std::vector<std::string> Calls() {
  std::vector<std::string> calls = Atoms().at('X');
  for (int i = 0; i < kFunctionCount; ++i) {
    const std::string name = FormulaFunctionTable[i];
    if (name.empty()) continue;
    for (const std::string& shape : builtin_walk::Shapes()) {
      std::vector<std::string> lists;
      Expand(shape, 0, std::string(), lists);
      for (const std::string& args : lists) calls.push_back(name + "(" + args + ")");
    }
  }
  return calls;
}

// The roads a formula of his table takes.
struct Road {
  const char* name;
  std::function<std::string(COTableDef* o, const std::string& formula)> run;
};

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"cell formula",
       [](COTableDef* o, const std::string& formula) {
         COField* out = o->FindField("out");
         if (!out) return std::string("(no column out)");
         out->SetCellFormula(0, CString(formula));
         const std::string text = out->GetCellText(0, 0).str() + "|" + out->GetCellText(1, 0).str();
         out->SetCellFormula(0, CString());
         return text;
       }},
      {"condition",
       [](COTableDef* o, const std::string& formula) {
         std::string rows;
         for (int row : RowsWhereConditionHolds(o, CString(formula))) rows += std::to_string(row) + ",";
         return rows;
       }},
      {"fill",
       [](COTableDef* o, const std::string& formula) {
         FillColumnByFormula(o, "out", kScopeAllRows, CString(formula), TRUE, CString(), nullptr);
         // A call may take his own column away.
         COField* out = o->FindField("out");
         std::string texts = out ? std::string() : std::string("(no column out)");
         for (int row = 0; out && row < o->GetRowCount(TRUE); ++row)
           texts += out->GetCellText(row, 0).str() + "|";
         return texts;
       }},
  };
  return roads;
}

// Every stored text of Z and of its sub-tables.
std::string Stored(CODatabase& db) {
  COTableDef* z = db.FindTable("Z");
  std::string out;
  for (int f = 0; z && f < z->GetFieldCount(); ++f) {
    const COField* field = z->GetField(f);
    out += field->GetName().str() + ":";
    for (std::size_t r = 0; r < field->m_cellTexts.size(); ++r) out += field->m_cellTexts[r].str() + ",";
    for (std::size_t r = 0; r < field->m_subTableCells.size(); ++r) {
      if (const COTableDef* sub = field->PeekSubTable(static_cast<int>(r)))
        for (int sf = 0; sf < sub->GetFieldCount(); ++sf)
          for (std::size_t sr = 0; sr < sub->GetField(sf)->m_cellTexts.size(); ++sr)
            out += sub->GetField(sf)->m_cellTexts[sr].str() + ";";
    }
  }
  return out;
}

// What `road` gives for `call` in a fresh document, RAND drawing the same numbers each time.
std::string RunCall(const Road& road, const std::string& call, const Secrets& s, Z z,
                    bool* changed = nullptr) {
  std::unique_ptr<CODatabase> db = MakeDocument(s, z);
  const std::string before = Stored(*db);
  formula_internal::SeedFormulaRandom(1);
  const std::string result = road.run(db->FindTable("O"), call);
  if (changed) *changed = Stored(*db) != before;
  return result;
}

TEST(ClosedTableBuiltins, NoCallReadsATableHeMayNotOpen) {
  // Only what he may not read could set two runs apart: the clock stands still.
  const CFixedCalendarClock clock{CTime(2024, 3, 5, 10, 0, 0).GetTime()};
  builtin_walk::QuietSink sink;
  CScopedUiSink scope(&sink);
  const std::vector<std::string> calls = Calls();
  std::map<std::string, int> leaking, reading;
  int faults = 0;
  const auto function = [](const std::string& call) { return call.substr(0, call.find('(')); };
  // Built-ins naming a table, and a look-up, which read it once he may open it.
  const std::set<std::string> readers = {"CELL",     "DSUM",       "DCOUNT",    "DFINDTEXT",
                                         "DLISTFOR", "GROUPCOUNT", "DSUBCOUNT", "[Z@v]"};
  for (const std::string& call : calls) {
    for (const Road& road : Roads()) {
      bool changedA = false, changedB = false;
      const std::string a = RunCall(road, call, kA, Z::closed, &changedA);
      const std::string b = RunCall(road, call, kB, Z::closed, &changedB);
      if (a != b || changedA || changedB) {
        ++leaking[function(call)];
        if (++faults <= 40)
          ADD_FAILURE() << road.name << ": " << call << "\n  A: " << a << "\n  B: " << b
                        << (changedA || changedB ? "\n  and Z changed" : "");
      }
      // Once a reader is seen reading the opened table, its other calls need not show it
      // again: this half of the walk would otherwise cost as much as the other.
      const std::string name = function(call);
      if (readers.count(name) != 0 && reading[name] == 0 &&
          RunCall(road, call, kA, Z::open) != RunCall(road, call, kB, Z::open))
        ++reading[name];
    }
  }
  std::string list;
  for (const auto& [name, count] : leaking) list += " " + name + " (" + std::to_string(count) + ")";
  EXPECT_TRUE(leaking.empty()) << "of " << calls.size()
                               << " calls, these read a table Li may not open:" << list;
  // The walk reaches the table: opened to him, the built-ins naming a table and the
  // look-ups read it.
  for (const std::string& name : readers)
    EXPECT_GT(reading[name], 0) << name << " reads nothing of Z even when Li may open it";
}

}  // namespace
}  // namespace closed_table_builtins_test
