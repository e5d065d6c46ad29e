// Every built-in function of the function table, run as a member in a fill, a condition
// and a cell formula, in an archive document and in a database-backed one. The calls are
// generated: each function name with every argument shape of the language (column,
// condition, row, table, sub-table field, operator and value, in the orders the
// built-ins take them), each place filled with a hidden column, a hidden sub-table field,
// a barred row's position, a condition over them and a value only a barred cell holds.
// A new built-in is called the same way unasked.
//
// The member Li: the row-rights formula bars the rows of customer "x" in O; "price" is
// read-only to him, "noteHID" and the sub-table field "subHID" hidden; he may not delete
// rows of O, and may neither modify nor design P. Everything he may not see is built
// twice with other values (variants A and B): what he reads must not differ between them,
// and nothing he may not change changes.
//
// A fourth road: the same calls stored by him as definitions of O (a column formula, a
// default value, a validation rule, a conditional format, a named condition, a label, a
// report formula and a print condition), each name in them given literally, joined from
// pieces, taken from a cell and cut from inside a text. What the definition answers must
// not differ between the variants while he is logged in, nor after the administrator
// has worked with the document, saved it and he has opened it again.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formula/function_table.h"
#include "formula/inline_builtins.h"
#include "model/condition_format.h"
#include "model/database.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/tests/db/db_doc_support.h"
#include "model/user.h"
#include "platform/base/date_time.h"
#include "platform/base/tests/object_bytes.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/condition_rows.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/ops/tests/db/builtin_walk.h"

namespace member_builtins_test {
namespace {

using builtin_walk::QuietSink;

enum class DocKind { archive, sqlite };

// What the member may not see, by variant: A and B differ in every one of these cells.
struct Secrets {
  const char* hidden;  // noteHID of row r is hidden + digit
  const char* barred;  // k of a barred row is barred + digit
  double number;       // n of barred row 1 (row 3 has number + 2)
  double price;        // price of barred row 1 (row 3 has price + 20)
  double sub;          // q of the hidden sub-tables and of the barred rows' items
};
constexpr Secrets kA{"A", "BARA", 2, 20, 11};
constexpr Secrets kB{"B", "BARB", 7, 70, 13};

// A sub-table of the fields q and t with one row.
std::unique_ptr<COTableDef> SubTable(double q, const CString& t) {
  auto sub = std::make_unique<COTableDef>("S");
  sub->AddField("q", kFieldDouble, FALSE);
  sub->AddField("t", kFieldText, FALSE);
  sub->SetCellDouble("q", 0, q, 0);
  sub->SetCellText("t", 0, t, 0);
  return sub;
}

// The contents of the text literals of the calls' first atoms (the calls).
const std::vector<std::string>& NameTexts();

// O (rows 1 and 3 barred to Li), P (he may not change it) and C (customers, related to O
// by name), each with a column "out" the fills write into, and N (the names in texts).
constexpr int kOrderRows = 4;

std::vector<std::unique_ptr<COTableDef>> MakeTables(const Secrets& s) {
  std::vector<std::unique_ptr<COTableDef>> tables;
  auto o = std::make_unique<COTableDef>("O");
  for (const auto& [name, type] : std::vector<std::pair<const char*, FieldType>>{{"k", kFieldText},
                                                                                 {"who", kFieldText},
                                                                                 {"n", kFieldDouble},
                                                                                 {"price", kFieldDouble},
                                                                                 {"noteHID", kFieldText},
                                                                                 {"items", kFieldSubTable},
                                                                                 {"subHID", kFieldSubTable},
                                                                                 {"out", kFieldText}})
    o->AddField(name, type, FALSE);
  for (int row = 0; row < kOrderRows; ++row) {
    const bool barred = row % 2 == 1;
    const CString digit = FormatString("%d", row);
    o->SetCellText("k", row, barred ? s.barred + digit : CString(row == 0 ? "a" : "c"), 0);
    o->SetCellText("who", row, barred ? "x" : "y", 0);
    o->SetCellDouble("n", row, barred ? s.number + row - 1 : row + 1, 0);
    o->SetCellDouble("price", row, barred ? s.price + 10 * (row - 1) : 10 * (row + 1), 0);
    o->SetCellText("noteHID", row, s.hidden + digit, 0);
    o->SetSubTable("items", row,
                   SubTable(barred ? s.sub + row : row, barred ? s.barred + digit : "i" + digit), 0);
    o->SetSubTable("subHID", row, SubTable(s.sub + row, s.hidden + digit), 0);
  }
  o->m_userFilter = "[who]<>\"x\"";
  o->m_barredDeleteUsers = {"Li"};
  tables.push_back(std::move(o));

  // Two texts a row, and the fills' column.
  const auto small = [](const char* name, const char* first, const char* second, const char* rows[2][2]) {
    auto table = std::make_unique<COTableDef>(name);
    for (const char* field : {first, second, "out"}) table->AddField(field, kFieldText, FALSE);
    for (int row = 0; row < 2; ++row) {
      table->SetCellText(first, row, rows[row][0], 0);
      table->SetCellText(second, row, rows[row][1], 0);
    }
    return table;
  };
  const char* products[2][2] = {{"p", "5"}, {"q", "6"}};
  auto p = small("P", "k", "v", products);
  p->m_barredModifyUsers = {"Li"};
  p->m_barredDesignUsers = {"Li"};
  tables.push_back(std::move(p));
  const char* customers[2][2] = {{"y", "q"}, {"x", "p"}};
  tables.push_back(small("C", "name", "city", customers));
  // The texts the calls hand the built-ins, one a row, for a definition to take its names
  // from a cell.
  auto names = std::make_unique<COTableDef>("N");
  names->AddField("t", kFieldText, FALSE);
  for (std::size_t row = 0; row < NameTexts().size(); ++row)
    names->SetCellText("t", static_cast<int>(row), CString(NameTexts()[row]), 0);
  tables.push_back(std::move(names));
  for (auto& table : tables) table->m_allowedUsers = {"Li"};
  return tables;
}

void AddUsers(CODatabase& db) {
  db.AddUser("Admin", "");
  db.AddUser("Li", "");
  CUser* li = db.FindUser("Li");
  li->m_columnRights.SetAt("O@price", kRightReadOnly);
  li->m_columnRights.SetAt("O@noteHID", kRightStarHide);
  li->m_columnRights.SetAt("O@subHID", kRightStarHide);
}

// One document of one variant, as the member has it open.
struct Document {
  std::unique_ptr<CODatabase> db;
  std::unique_ptr<TestDatabase> store;  // the database-backed document's database
  COTableDef* Table(const char* name) { return db->FindTable(name); }
};

std::unique_ptr<Document> OpenDocument(DocKind kind, const Secrets& s, std::string* skip) {
  auto doc = std::make_unique<Document>();
  if (kind == DocKind::archive) {
    doc->db = std::make_unique<CODatabase>();
    for (auto& table : MakeTables(s)) doc->db->AddTable(std::move(table));
  } else {
    doc->store = TestDatabase::Make(TestDatabase::sqlite, skip);
    if (!doc->store) return nullptr;
    auto admin = std::make_unique<CODatabase>();
    admin->m_connectionString = doc->store->Text();
    admin->m_currentUser = "Admin";
    for (auto& table : MakeTables(s)) EXPECT_TRUE(admin->AddTable(std::move(table)));
    admin.reset();
    doc->db = ReopenDocument(doc->store->Text(), "Li");
  }
  doc->db->AddRelation("C@name", "O@who", FALSE);
  AddUsers(*doc->db);
  doc->db->m_currentUser = "Li";
  return doc;
}

// ---- the calls ----------------------------------------------------------------------------

// A formula text literal of `text` (quotation marks escaped as the grammar reads them).
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The atoms each kind of argument place takes: what the member may not see, and visible
// companions that make a look-up land on it. Values "A0", 2 and "BARA1" are held only by a
// hidden cell or a barred row of variant A.
const std::map<char, std::vector<std::string>>& Atoms() {
  static const std::map<char, std::vector<std::string>> atoms = {
      {'C', {Literal("noteHID"), Literal("k"), Literal("n")}},  // a column name
      {'X', {"[noteHID]", "[O@noteHID]", "[O@k]"}},             // a column reference
      {'Q', {Literal("[noteHID]==\"A0\""), Literal("[n]==2"), Literal("[k]==\"BARA1\"")}},  // a condition
      {'R', {"1"}},                                                                         // a barred row
      {'S', {Literal("subHID"), Literal("items")}},            // a sub-table field
      {'c', {Literal("q"), Literal("t")}},                     // a column of the sub-tables
      {'q', {Literal("[q]==11"), Literal("[t]==\"BARA1\"")}},  // a condition on a sub-table
      {'T', {Literal("O"), Literal("P")}},                     // his table, one he may not change
      {'N', {"0"}},                                            // a row bound or flag
      // a comparison (condition column, operator, value) that only a hidden cell or a
      // barred row passes
      {'F',
       {Literal("noteHID") + ",\"==\"," + Literal("A0"), Literal("n") + ",\">\",1.5",
        Literal("k") + ",\"==\"," + Literal("BARA1")}},
  };
  return atoms;
}

using builtin_walk::Shapes;

// The argument lists of `shape`: every atom in every place, or (`first`) only the first
// atom of each place, which is always the one the member may not see.
void Expand(const std::string& shape, std::size_t at, std::string args, bool first,
            std::vector<std::string>& out) {
  if (at == shape.size()) {
    out.push_back(args);
    return;
  }
  for (const std::string& atom : Atoms().at(shape[at])) {
    Expand(shape, at + 1, args + (at ? "," : "") + atom, first, out);
    if (first) break;
  }
}

// Every call of every function of the function table; on the database document, where
// each fill is a database write, with the first atoms only.
std::vector<std::string> Calls(bool first) {
  std::vector<std::string> calls;
  for (int i = 0; i < kFunctionCount; ++i) {
    const std::string name = FormulaFunctionTable[i];
    if (name.empty()) continue;
    for (const std::string& shape : Shapes()) {
      std::vector<std::string> lists;
      Expand(shape, 0, std::string(), first, lists);
      for (const std::string& args : lists) calls.push_back(name + "(" + args + ")");
    }
  }
  return calls;
}

// ---- the names of a definition --------------------------------------------------------------

// How a definition gives the names in its texts (columns, tables, conditions).
enum class NameForm { literal, joined, fromCell, insideText };
constexpr NameForm kNameForms[] = {NameForm::literal, NameForm::joined, NameForm::fromCell,
                                   NameForm::insideText};
const char* FormName(NameForm form) {
  switch (form) {
    case NameForm::literal: return "literally";
    case NameForm::joined: return "joined";
    case NameForm::fromCell: return "from a cell";
    case NameForm::insideText: return "inside a text";
  }
  return "";
}

// Calls `visit(content)` for each text literal of `text` in order, and gives `text` with
// each literal replaced by what `visit` returns.
std::string EachLiteral(const std::string& text,
                        const std::function<std::string(const std::string&)>& visit) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != '"') {
      out += text[at++];
      continue;
    }
    std::string content;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      if (text[at] == '\\' && at + 1 < text.size()) ++at;
      content += text[at];
    }
    ++at;  // the closing mark
    out += visit(content);
  }
  return out;
}

const std::vector<std::string>& NameTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> all;
    for (const auto& [place, atoms] : Atoms()) {
      EachLiteral(atoms.front(), [&all](const std::string& content) {
        if (std::find(all.begin(), all.end(), content) == all.end()) all.push_back(content);
        return std::string();
      });
    }
    return all;
  }();
  return texts;
}

// `call` with every text in it given as `form` says: joined from two pieces, read from the
// cell of N that holds it, or cut from a longer text.
std::string Reformed(const std::string& call, NameForm form) {
  return EachLiteral(call, [form](const std::string& content) {
    switch (form) {
      case NameForm::literal: break;
      case NameForm::joined:
        if (content.size() >= 2)
          return Literal(content.substr(0, content.size() / 2)) + "+" +
                 Literal(content.substr(content.size() / 2));
        break;
      case NameForm::fromCell: {
        const auto& texts = NameTexts();
        const auto at = std::find(texts.begin(), texts.end(), content) - texts.begin();
        if (at < static_cast<std::ptrdiff_t>(texts.size()))
          return "CELL(" + std::to_string(at) + ",\"t\",\"N\")";
        break;
      }
      case NameForm::insideText:
        return "MID(" + Literal("#" + content + "#") + ",1," + std::to_string(content.size()) + ")";
    }
    return Literal(content);
  });
}

// ---- what the member sees, and what he may not change ----------------------------------------

// The member's rows of `table` in the columns he may read but the fills' own, one line
// each, with their filter and lock marks; sub-tables by their cells.
std::string MemberView(COTableDef* table) {
  std::string out;
  table->UpdateBarredRows();
  // His rights are the same in every row: asked once, not once a cell.
  std::vector<COField*> readable;
  for (int f = 0; f < table->GetFieldCount(); ++f) {
    COField* field = table->GetField(f);
    // The fills' column holds the last answer, compared on its own.
    if (table->CanUserReadField(field) && field->GetName() != "out") readable.push_back(field);
  }
  for (int row = 0; row < table->GetRowCount(TRUE); ++row) {
    if (table->IsRowBarred(row)) continue;
    // Whether the row is shown and locked is his to see too.
    out += table->IsRowFiltered(row) ? "hidden|" : "shown|";
    out += table->IsRowPicked(row) ? "locked|" : "open|";
    for (COField* field : readable) {
      if (field->GetType() == kFieldSubTable) {
        COTableDef* sub = field->GetSubTable(row, 0);
        for (int sf = 0; sub && sf < sub->GetFieldCount(); ++sf)
          for (const CString& text : sub->GetField(sf)->m_cellTexts) out += text.str() + ";";
      } else {
        out += field->GetCellText(row, 0).str();
      }
      out += "|";
    }
    out += "\n";
  }
  return out;
}

// What he may not change: the barred rows of O whole, O's read-only and hidden columns in
// every row, O's structure and the whole of P (cells, filter marks and view), as stored.
// A row he appends (he may) shows only when he wrote into its read-only or hidden text
// columns: its sub-tables are the columns' templates, the table's own definition.
std::string Protected(CODatabase& db) {
  std::string out;
  COTableDef* o = db.FindTable("O");
  for (int f = 0; o && f < o->GetFieldCount(); ++f) out += o->GetField(f)->GetName().str() + ",";
  out += "\n";
  // The columns asked for in every row, looked up once.
  COField* who = o ? o->FindField("who") : nullptr;
  std::vector<bool> guarded;
  for (int f = 0; o && f < o->GetFieldCount(); ++f) {
    const CString& name = o->GetField(f)->GetName();
    guarded.push_back(name == "price" || name == "noteHID" || name == "subHID");
  }
  for (int row = 0; o && row < o->GetRowCount(TRUE); ++row) {
    const bool barred = who && who->m_cellTexts[row] == "x";
    const bool appended = row >= kOrderRows && !barred;
    std::string line;
    bool written = !appended;
    for (int f = 0; f < o->GetFieldCount(); ++f) {
      COField* field = o->GetField(f);
      if (!barred && !guarded[static_cast<std::size_t>(f)]) continue;
      if (field->GetType() == kFieldSubTable) {
        COTableDef* sub = appended ? nullptr : field->GetSubTable(row, 0);
        for (int sf = 0; sub && sf < sub->GetFieldCount(); ++sf)
          for (const CString& text : sub->GetField(sf)->m_cellTexts) line += text.str() + ";";
      } else {
        line += field->m_cellTexts[row].str();
        written = written || !field->m_cellTexts[row].IsEmpty();
      }
      line += "|";
    }
    if (written) out += line + "\n";
  }
  if (COTableDef* p = db.FindTable("P")) {
    for (int f = 0; f < p->GetFieldCount(); ++f) {
      out += p->GetField(f)->GetName().str() + (p->GetField(f)->m_hidden ? "-" : "") + ":";
      for (const CString& text : p->GetField(f)->m_cellTexts) out += text.str() + ";";
    }
    // The filter marks and the view are stored with the table too.
    for (int row = 0; row < p->GetRowCount(FALSE); ++row) out += p->IsRowFiltered(row) ? "f" : "s";
    out += p->m_currentView.str();
  }
  return out;
}

// ---- the three roads -------------------------------------------------------------------------

struct Road {
  const char* name;
  // The result the member gets from `formula` run in `table`.
  std::function<std::string(COTableDef* table, const std::string& formula)> run;
};

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"cell formula",
       [](COTableDef* table, const std::string& formula) {
         COField* out = table->FindField("out");
         if (!out) return std::string("(no column out)");
         out->SetCellFormula(0, CString(formula));
         const std::string text = out->GetCellText(0, 0).str();
         out->SetCellFormula(0, CString());
         return text;
       }},
      {"condition",
       [](COTableDef* table, const std::string& formula) {
         std::string rows;
         for (int row : RowsWhereConditionHolds(table, CString(formula))) rows += std::to_string(row) + ",";
         return rows;
       }},
      {"fill",
       [](COTableDef* table, const std::string& formula) {
         FillColumnByFormula(table, "out", kScopeAllRows, CString(formula), TRUE, CString(), nullptr);
         std::string texts;
         if (COField* out = table->FindField("out")) {
           for (int row = 0; row < table->GetRowCount(TRUE); ++row) {
             if (table->IsRowBarred(row)) continue;
             texts += out->GetCellText(row, 0).str() + "|";
           }
         }
         return texts;
       }},
  };
  return roads;
}

// ---- the fourth road: definitions he stores ----------------------------------------------------

// His rows of `table`, each given to `answer`, the answers joined.
std::string OverHisRows(COTableDef* table, const std::function<std::string(int row)>& answer) {
  std::string out;
  table->UpdateBarredRows();
  for (int row = 0; row < table->GetRowCount(TRUE); ++row) {
    if (!table->IsRowBarred(row)) out += answer(row) + "|";
  }
  return out;
}

std::string Text(const FormulaValue& value) {
  return value.m_nKind == kFormulaKindText ? value.m_strText.str() : std::to_string(value.m_dNumber);
}

// A definition of O's column "out" or of O itself: `store` keeps the formula as the member
// would (false when the table refuses it), `answer` is what the definition gives on his
// rows, `remove` takes it away again.
struct Definition {
  const char* name;
  std::function<bool(COTableDef* table, const CString& formula)> store;
  std::function<std::string(COTableDef* table)> answer;
  std::function<void(COTableDef* table)> remove;
};

// A design's formula slot (an input window's label, a report's expression or print
// condition), as the designers keep it.
CString g_slot;

std::string SlotOverHisRows(COTableDef* table, bool condition) {
  return OverHisRows(table, [&](int row) {
    FormulaValue value;
    if (!EvaluateFormula(table, row, CString(), g_slot, value)) return std::string("failed");
    return condition ? std::string(value.m_dNumber == 1 ? "1" : "0") : Text(value);
  });
}

const std::vector<Definition>& Definitions() {
  static const std::vector<Definition> definitions = {
      {"column formula",
       [](COTableDef* t, const CString& f) { return t->FindField("out")->SetFormula(f) != FALSE; },
       [](COTableDef* t) {
         return OverHisRows(t, [t](int row) { return t->FindField("out")->GetCellText(row, 0).str(); });
       },
       [](COTableDef* t) { t->FindField("out")->SetFormula(CString()); }},
      {"default value",
       [](COTableDef* t, const CString& f) { return t->FindField("out")->SetDefaultData(f) != FALSE; },
       [](COTableDef* t) {
         return OverHisRows(t, [t](int row) {
           FormulaValue value;
           return t->FindField("out")->GetNewRowValue(row, &value) ? Text(value) : std::string("none");
         });
       },
       [](COTableDef* t) { t->FindField("out")->SetDefaultData(CString()); }},
      {"validation rule",
       [](COTableDef* t, const CString& f) { return t->FindField("out")->SetValidationFormula(f) != FALSE; },
       [](COTableDef* t) {
         return OverHisRows(
             t, [t](int row) { return std::string(t->FindField("out")->ValidationHolds(row) ? "1" : "0"); });
       },
       [](COTableDef* t) { t->FindField("out")->SetValidationFormula(CString()); }},
      {"conditional format",
       [](COTableDef* t, const CString& f) {
         auto format = std::make_unique<CConditionFormat>();
         format->m_condition = f;
         LOGFONT font;
         format->SetFont(&font);
         return t->FindField("out")->AddConditionFormat(std::move(format)) != FALSE;
       },
       [](COTableDef* t) {
         CFormulaOperation operation;
         return OverHisRows(t, [t](int row) {
           return std::string(t->FindField("out")->GetAppliedConditionFormat(row) ? "1" : "0");
         });
       },
       [](COTableDef* t) { t->FindField("out")->RemoveAllConditionFormats(); }},
      {"named condition",
       [](COTableDef* t, const CString& f) {
         t->SetNamedCondition("named", f);
         return !t->GetNamedCondition("named").IsEmpty();
       },
       [](COTableDef* t) {
         std::string rows;
         for (int row : RowsWhereConditionHolds(t, t->GetNamedCondition("named")))
           rows += std::to_string(row) + ",";
         return rows;
       },
       [](COTableDef* t) { t->RemoveNamedCondition("named"); }},
      {"label",
       [](COTableDef* t, const CString& f) {
         return t->StoreDesignFormula(TableWrite::Label, g_slot, f) != FALSE;
       },
       [](COTableDef* t) { return SlotOverHisRows(t, false); }, [](COTableDef*) { g_slot.Empty(); }},
      {"report formula",
       [](COTableDef* t, const CString& f) {
         return t->StoreDesignFormula(TableWrite::ReportFormula, g_slot, f) != FALSE;
       },
       [](COTableDef* t) { return SlotOverHisRows(t, false); }, [](COTableDef*) { g_slot.Empty(); }},
      {"print condition",
       [](COTableDef* t, const CString& f) {
         return t->StoreDesignFormula(TableWrite::ReportFormula, g_slot, f) != FALSE;
       },
       [](COTableDef* t) { return SlotOverHisRows(t, true); }, [](COTableDef*) { g_slot.Empty(); }},
  };
  return definitions;
}

// The documents a walk compares: variants A and B of `kind`, and A a second time in an
// archive, whichever kind is walked (whether an answer follows chance is its own), with
// what Li may not change in A and B as they were opened.
struct Variants {
  explicit Variants(DocKind walked) : kind(walked) {}
  // Opens the three afresh; false (`skip` says why) when a database cannot be made.
  bool Open() {
    a = OpenDocument(kind, kA, &skip);
    again = OpenDocument(DocKind::archive, kA, &skip);
    b = OpenDocument(kind, kB, &skip);
    return a && again && b;
  }
  // Whether a run changed what Li may not change in A or B.
  bool Changed() const { return Protected(*a->db) != protectedA || Protected(*b->db) != protectedB; }

  DocKind kind;
  std::string skip;
  std::unique_ptr<Document> a, again, b;
  std::string protectedA, protectedB;
};

class MemberBuiltins : public ::testing::TestWithParam<DocKind> {
 protected:
  // The variants are computed a moment apart: the clock the calls read stands still, and
  // each run draws the same random numbers (Drawn), so that only what a member may not
  // read could set them apart.
  const CFixedCalendarClock m_clock{CTime(2024, 3, 5, 10, 0, 0).GetTime()};
  QuietSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

// What `run` gives when RAND draws the same numbers as in every other run.
std::string Drawn(const std::function<std::string()>& run) {
  formula_internal::SeedFormulaRandom(1);
  return run();
}

std::string KindName(const ::testing::TestParamInfo<DocKind>& info) {
  return info.param == DocKind::archive ? "archive" : "sqlite";
}

// Every call on every road in both contexts (the orders themselves and the customers
// looking into them), for the two variants side by side and for variant A a second time
// after B, to tell the calls whose answers follow chance. A call fails whose
// answer or whose member's view differs between the variants, or that changes what he
// may not change.
TEST_P(MemberBuiltins, NoCallReadsOrChangesWhatTheMemberMayNot) {
  const DocKind kind = GetParam();
  Variants docs(kind);
  if (!docs.Open()) GTEST_SKIP() << docs.skip;
  docs.protectedA = Protected(*docs.a->db);
  docs.protectedB = Protected(*docs.b->db);
  std::unique_ptr<Document>&a = docs.a, &again = docs.again, &b = docs.b;
  int readLeaks = 0, writes = 0;
  std::map<std::string, int> leaking, writing;  // the functions at fault, with their calls
  const auto function = [](const std::string& call) { return call.substr(0, call.find('(')); };
  const std::vector<std::string> calls = Calls(kind != DocKind::archive);
  for (const std::string& call : calls) {
    for (const char* context : {"O", "C"}) {
      for (const Road& road : Roads()) {
        // Each run draws the same random numbers; A's second run comes after B's.
        const std::string ra = Drawn([&] { return road.run(a->Table(context), call); });
        const std::string rb = Drawn([&] { return road.run(b->Table(context), call); });
        const std::string r2 = Drawn([&] { return road.run(again->Table(context), call); });
        const bool steady = ra == r2;
        if (steady && ra != rb) ++leaking[function(call)];
        if (steady && ra != rb && ++readLeaks <= 40)
          ADD_FAILURE() << road.name << " in " << context << ": " << call << "\n  A: " << ra
                        << "\n  B: " << rb;
        const std::string viewA = MemberView(a->Table("O")), viewB = MemberView(b->Table("O"));
        if (steady && viewA != viewB) ++leaking[function(call)];
        if (steady && viewA != viewB && ++readLeaks <= 40)
          ADD_FAILURE() << road.name << " in " << context << ": " << call << " leaves the member's rows\n"
                        << viewA << "against\n"
                        << viewB;
        const bool changed = docs.Changed();
        if (changed) ++writing[function(call)];
        if (changed && ++writes <= 40)
          ADD_FAILURE() << road.name << " in " << context << ": " << call
                        << " changed what Li may not change\n"
                        << Protected(*a->db);
        if (changed || !a->Table("O")->FindField("out") || !a->Table("C")->FindField("out")) {
          // The documents start afresh, so that one call's changes (a fault, or a table
          // he may change made into another) do not decide the next.
          docs.Open();
        }
      }
    }
  }
  const auto list = [](const std::map<std::string, int>& functions) {
    std::string out;
    for (const auto& [name, count] : functions) out += " " + name + " (" + std::to_string(count) + ")";
    return out;
  };
  EXPECT_TRUE(leaking.empty()) << "calls reading what Li may not see, of " << calls.size()
                               << " calls:" << list(leaking);
  EXPECT_TRUE(writing.empty()) << "calls changing what Li may not change, of " << calls.size()
                               << " calls:" << list(writing);
}

// What he reads of O as the document stores it: his rows, the columns he may read, the
// stored texts (what a session shows before computing anything again).
std::string StoredView(COTableDef* table) {
  return OverHisRows(table, [table](int row) {
    std::string line;
    for (int f = 0; f < table->GetFieldCount(); ++f) {
      COField* field = table->GetField(f);
      if (table->CanUserReadField(field) && field->GetType() != kFieldSubTable)
        line += field->m_cellTexts[static_cast<std::size_t>(row)].str() + ";";
    }
    return line;
  });
}

// Every call, its names in each form, stored by the member as each definition of O: what
// it answers him, and his view of O, must not differ between the variants; a call whose
// answer follows chance is told by variant A's second run. The definitions
// the table computes and stores (column formulas, default values) that he could store are
// then stored together into each variant, the administrator computes every row, appends
// one, saves, and the member opens the document again: what it stores and what it shows
// him must not differ either.
TEST_P(MemberBuiltins, NoDefinitionHeStoresReadsWhatHeMayNot) {
  const DocKind kind = GetParam();
  Variants docs(kind);
  if (!docs.Open()) GTEST_SKIP() << docs.skip;
  docs.protectedA = Protected(*docs.a->db);
  docs.protectedB = Protected(*docs.b->db);
  int faults = 0;
  std::map<std::string, int> leaking;  // the definitions and functions at fault
  const auto fault = [&](const std::string& what, const std::string& text) {
    ++leaking[what];
    if (++faults <= 40) ADD_FAILURE() << text;
  };
  // The column formulas and default values he stored, for the administrator's session.
  std::vector<std::pair<bool, std::string>> kept;
  std::size_t stored = 0, definitions = 0;
  for (const std::string& call : Calls(true)) {
    const std::string function = call.substr(0, call.find('('));
    std::vector<std::string> formulas;
    for (const NameForm form : kNameForms) {
      const std::string formula = Reformed(call, form);
      if (std::find(formulas.begin(), formulas.end(), formula) != formulas.end()) continue;
      formulas.push_back(formula);
      for (const Definition& definition : Definitions()) {
        ++definitions;
        std::string answers[3];
        Document* three[3] = {docs.a.get(), docs.b.get(), docs.again.get()};
        for (int d = 0; d < 3; ++d) {
          COTableDef* o = three[d]->Table("O");
          answers[d] = Drawn([&] {
            return definition.store(o, CString(formula)) ? definition.answer(o) : std::string("refused");
          });
          if (d == 0 && answers[0] != "refused") ++stored;
          definition.remove(o);
        }
        const std::string where = std::string(definition.name) + " " + FormName(form) + ": " + formula;
        if (answers[0] == answers[2] && answers[0] != answers[1])
          fault(std::string(definition.name) + " " + function,
                where + "\n  A: " + answers[0] + "\n  B: " + answers[1]);
        const bool computedAsTable = definition.name == std::string("column formula") ||
                                     definition.name == std::string("default value");
        if (computedAsTable && answers[0] != "refused")
          kept.emplace_back(definition.name == std::string("column formula"), formula);
      }
      // What the definitions' runs left him to see.
      const std::string viewA = MemberView(docs.a->Table("O")), viewB = MemberView(docs.b->Table("O"));
      if (viewA == MemberView(docs.again->Table("O")) && viewA != viewB)
        fault("leaves the view " + function, FormName(form) + std::string(": ") + formula +
                                                 " leaves the member's rows\n" + viewA + "against\n" + viewB);
      if (docs.Changed()) {
        fault("writes " + function,
              FormName(form) + std::string(": ") + call + " changed what Li may not change");
        docs.Open();
      }
    }
  }
  EXPECT_GT(stored, 0u) << "no definition was stored at all";

  // The administrator's session over what he stored, and his own again, in an archive
  // (once, with the archive's walk): what the database document stores of a definition
  // is the same text, and its cells are written as they are computed. A few hundred
  // definitions a document, each a column of O of its own.
  constexpr std::size_t kColumnsADocument = 200;
  for (std::size_t first = 0; first < kept.size() && kind == DocKind::archive; first += kColumnsADocument) {
    const std::size_t end = std::min(kept.size(), first + kColumnsADocument);
    std::string whole[2];
    std::vector<std::string> columns[2];  // each definition's column, stored and as shown
    for (int v = 0; v < 2; ++v) {
      formula_internal::SeedFormulaRandom(1);
      auto doc = OpenDocument(DocKind::archive, v == 0 ? kA : kB, &docs.skip);
      COTableDef* o = doc->Table("O");
      std::vector<COField*> fields;
      for (std::size_t i = first; i < end; ++i) {
        const CString name = FormatString("d%zu", i);
        o->AddField(name, kFieldText, FALSE);
        fields.push_back(o->FindField(name));
        ASSERT_TRUE(kept[i].first ? fields.back()->SetFormula(CString(kept[i].second))
                                  : fields.back()->SetDefaultData(CString(kept[i].second)))
            << kept[i].second;
      }
      doc->db->m_currentUser = "Admin";
      o->UpdateBarredRows();
      for (int row = 0; row < o->GetRowCount(TRUE); ++row)
        for (COField* field : fields) field->GetCellText(row, 0);
      o->AppendRow(-1);
      auto reopened = LoadObject<CODatabase>(StoreObject(doc->db.get()));
      ASSERT_NE(reopened, nullptr);
      reopened->m_currentUser = "Li";
      COTableDef* his = reopened->FindTable("O");
      ASSERT_NE(his, nullptr);
      whole[v] = StoredView(his) + "\n" + MemberView(his);
      for (std::size_t i = first; i < end; ++i) {
        COField* field = his->FindField(FormatString("d%zu", i));
        columns[v].push_back(field == nullptr ? std::string("(gone)") : OverHisRows(his, [field](int row) {
          return field->m_cellTexts[static_cast<std::size_t>(row)].str() + "/" +
                 field->GetCellText(row, 0).str();
        }));
      }
    }
    if (whole[0] == whole[1]) continue;
    bool named = false;
    for (std::size_t i = first; i < end; ++i) {
      if (columns[0][i - first] == columns[1][i - first]) continue;
      named = true;
      fault(std::string(kept[i].first ? "column formula" : "default value") + " saved by the administrator",
            kept[i].second + " after the administrator saved:\n  A: " + columns[0][i - first] +
                "\n  B: " + columns[1][i - first]);
    }
    if (!named)
      fault("saved by the administrator",
            "what Li sees after the administrator saved:\n" + whole[0] + "\nagainst\n" + whole[1]);
  }
  std::string list;
  for (const auto& [what, count] : leaking) list += " " + what + " (" + std::to_string(count) + ")";
  EXPECT_TRUE(leaking.empty()) << "definitions reading what Li may not see, of " << definitions << ":"
                               << list;
}

INSTANTIATE_TEST_SUITE_P(Documents, MemberBuiltins, ::testing::Values(DocKind::archive, DocKind::sqlite),
                         KindName);

}  // namespace
}  // namespace member_builtins_test
