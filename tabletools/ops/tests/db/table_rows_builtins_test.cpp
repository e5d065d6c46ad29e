// Every built-in function of the function table that names a table, called with every
// argument shape of the language that holds a table, reads the rows of a database-backed
// table nothing read yet: on the orders O of a database document just opened, a call
// naming the products P answers what it answers in an archive of the same tables. The
// calls are generated, so a new built-in is called the same way unasked. The calls whose
// answer P's rows decide are told by an archive whose P has no rows; only they run on the
// database, each on a database of its own (a call may write).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formula/formula_value.h"
#include "formula/function_table.h"
#include "model/database.h"
#include "model/formula_hook.h"
#include "model/tests/db/db_doc_support.h"
#include "tabletools/ops/tests/db/builtin_walk.h"

namespace {

// O, the formula's table, and P, the table the calls name: a text and a number a row.
std::vector<std::unique_ptr<COTableDef>> MakeTables() {
  std::vector<std::unique_ptr<COTableDef>> tables;
  const struct {
    const char* name;
    std::vector<std::pair<const char*, double>> rows;
  } made[] = {{"O", {{"a", 1}, {"b", 2}}}, {"P", {{"p", 5}, {"q", 6}, {"r", 7}}}};
  for (const auto& table : made) {
    auto t = std::make_unique<COTableDef>(table.name);
    t->AddField("k", kFieldText, FALSE);
    t->AddField("n", kFieldDouble, FALSE);
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
      t->SetCellText("k", static_cast<int>(row), table.rows[row].first, 0);
      t->SetCellDouble("n", static_cast<int>(row), table.rows[row].second, 0);
    }
    tables.push_back(std::move(t));
  }
  return tables;
}

// What each place of a shape takes: P's columns, conditions over them, a row of P.
const std::map<char, std::string>& Atoms() {
  static const std::map<char, std::string> atoms = {
      {'C', "\"n\""}, {'X', "[P@n]"},     {'Q', "\"[n]>5\""}, {'R', "1"}, {'S', "\"n\""},
      {'c', "\"n\""}, {'q', "\"[n]>5\""}, {'T', "\"P\""},     {'N', "0"}, {'F', "\"n\",\">\",5"},
  };
  return atoms;
}

// Every function of the function table with every shape that names a table.
std::vector<std::string> Calls() {
  std::vector<std::string> calls;
  for (int i = 0; i < kFunctionCount; ++i) {
    const std::string name = FormulaFunctionTable[i];
    if (name.empty()) continue;
    for (const std::string& shape : builtin_walk::Shapes()) {
      if (shape.find('T') == std::string::npos) continue;
      std::string args;
      for (std::size_t at = 0; at < shape.size(); ++at) args += (at ? "," : "") + Atoms().at(shape[at]);
      calls.push_back(name + "(" + args + ")");
    }
  }
  return calls;
}

// What `formula` answers on row 0 of O.
std::string Answer(CODatabase& db, const std::string& formula) {
  FormulaValue value;
  if (!EvaluateFormula(db.FindTable("O"), 0, CString(), CString(formula), value)) return "failed";
  return value.m_nKind == kFormulaKindText ? value.m_strText.str() : std::to_string(value.m_dNumber);
}

// An archive document of the tables; `withProducts` false leaves P without rows.
std::unique_ptr<CODatabase> Archive(bool withProducts) {
  auto db = std::make_unique<CODatabase>();
  for (auto& table : MakeTables()) db->AddTable(std::move(table));
  if (!withProducts) db->FindTable("P")->DeleteAllRows();
  return db;
}

// A database holding the tables, or nullptr with the reason in `skip`.
std::unique_ptr<TestDatabase> Store(std::string* skip) {
  std::unique_ptr<TestDatabase> store = TestDatabase::Make(TestDatabase::sqlite, skip);
  if (!store) return nullptr;
  auto admin = std::make_unique<CODatabase>();
  admin->m_connectionString = store->Text();
  admin->m_currentUser = "Admin";
  for (auto& table : MakeTables()) EXPECT_TRUE(admin->AddTable(std::move(table)));
  return store;
}

TEST(TableRowsBuiltins, ACallNamingATableReadsItsRowsBeforeAnythingElseDid) {
  builtin_walk::QuietSink sink;
  CScopedUiSink scope(&sink);
  std::map<std::string, int> failing;  // the functions at fault, with their calls
  int checked = 0, faults = 0;
  for (const std::string& call : Calls()) {
    const std::string answer = Answer(*Archive(true), call);
    // P's rows play no part, or the answer follows the clock or chance.
    if (answer == Answer(*Archive(false), call) || answer != Answer(*Archive(true), call)) continue;
    std::string skip;
    std::unique_ptr<TestDatabase> store = Store(&skip);
    if (!store) GTEST_SKIP() << skip;
    std::unique_ptr<CODatabase> opened = OpenDocumentUnread(store->Text());
    ASSERT_EQ(opened->FindTable("P")->m_rowsLoaded, 0) << "P read at the opening";
    opened->FindTable("O")->GetRowCount(TRUE);
    const std::string first = Answer(*opened, call);
    ++checked;
    if (first == answer) continue;
    ++failing[call.substr(0, call.find('('))];
    if (++faults <= 20) ADD_FAILURE() << call << "\n  P unread: " << first << "\n  P read: " << answer;
  }
  EXPECT_GT(checked, 0) << "no call read P's rows at all";
  std::string list;
  for (const auto& [name, count] : failing) list += " " + name + " (" + std::to_string(count) + ")";
  EXPECT_TRUE(failing.empty()) << "calls that missed the rows, of " << checked << ":" << list;
}

}  // namespace
