// formula-eval: evaluates or checks one formula on a table and row. See README.md.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formula/db_expression.h"
#include "formula/formula_variables.h"
#include "model/database.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tools/formula-eval/tsv_table.h"
#ifdef TAVELIN_HAVE_DOCUMENT
#include "document/document_file.h"
#endif

namespace {

// Turns the command line into a table, a row and a formula, then has CDBExpression check or
// evaluate the formula. The table comes from a document or from --tsv files, and both ways fill
// the same CODatabase before the lookup by name. ToolSink takes the place of a user interface
// while the engine runs, and main looks at what it collected before it goes by the engine's return
// value. Results and formula errors are one line on stdout with exit code 0; the codes below mean
// bad arguments, or input that yields no such table.
constexpr int kExitUsage = 2;
constexpr int kExitUnreadable = 1;

// Answers the engine's questions on the command line: message boxes go to stderr,
// prompts for variables without a --var answer are remembered as unanswered.
class ToolSink : public IUiSink {
 public:
  int MessageBox(const CString& text, const CString&, UINT) override {
    std::fprintf(stderr, "message: %s\n", text.ToUtf8().c_str());
    m_messages.push_back(text);
    return IDOK;
  }
  // Keeps the first prompt only, because main reports a single one. The answer argument is left
  // untouched.
  bool PromptText(const CString& prompt, const CString&, CString&) override {
    if (m_unanswered.IsEmpty()) m_unanswered = prompt;
    return false;
  }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}

  std::vector<CString> m_messages;
  CString m_unanswered;
};

// A text on one line: tabs, line feeds and carriage returns as \t, \n, \r, a backslash
// as \\.
std::string OneLine(const CString& text) {
  std::string out;
  // Going byte by byte is enough: UTF-8 never uses these ASCII values inside a multi-byte
  // character.
  for (char c : text.ToUtf8()) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Doubling the backslash keeps the output reversible: a tab prints as \t, a typed backslash
      // and t as \\t.
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

void PrintError(const CString& message) { std::printf("error\t%s\n", OneLine(message).c_str()); }

// Fallback wording for an evaluation that failed without leaving a text in m_strError.
CString StatusText(int status) {
  switch (status) {
    case kStatusDivideByZero: return "division by zero";
    case kStatusUnknownReference: return "unknown reference";
    case kStatusOutsideDomain: return "argument outside the function's domain";
    case kStatusNoOperation: return "a node without an operation";
    default: return FormatString("evaluation status %d", status);
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: formula-eval [--check] [--var NAME=VALUE]... DOCUMENT TABLE ROW FORMULA\n"
               "       formula-eval [--check] [--var NAME=VALUE]... --tsv NAME=FILE [--tsv ...] TABLE ROW "
               "FORMULA\n");
  return kExitUsage;
}

// Splits at the first equals sign, so the value may hold more of them: "x=a=b" gives x and "a=b",
// "x=" gives an empty value, and "=b" is refused.
bool SplitAssignment(const std::string& text, std::string& name, std::string& value) {
  std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  name = text.substr(0, eq);
  value = text.substr(eq + 1);
  return true;
}

bool LoadDocument(const std::string& path, CODatabase& database, std::string& error) {
#ifdef TAVELIN_HAVE_DOCUMENT
  return ReadDocumentDatabase(path, database, error);
#else
  (void)database;
  // In such a build the DOCUMENT form ends here, while --tsv still works.
  error = "cannot read " + path + ": this build has no document reader";
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::vector<std::pair<std::string, std::string>> tsvTables;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string name, value;
    if (arg == "--check") {
      check = true;
    } else if (arg == "--var" || arg == "--tsv") {
      if (i + 1 >= argc || !SplitAssignment(argv[i + 1], name, value)) return Usage();
      ++i;
      if (arg == "--var") {
        FormulaVariableCache::SetAt(CString::FromUtf8(name), CString::FromUtf8(value));
      } else {
        tsvTables.emplace_back(name, value);
      }
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      // A single dash gets past this test, so a row such as -1 stays positional. A formula that
      // starts with two dashes is taken for an unknown option.
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  // With --tsv there is no DOCUMENT argument, so three positionals remain and TABLE moves from
  // index 1 to index 0.
  if (positional.size() != (tsvTables.empty() ? 4u : 3u)) return Usage();
  const std::size_t first = tsvTables.empty() ? 1 : 0;
  const CString tableName = CString::FromUtf8(positional[first]);
  char* end = nullptr;
  const long row = std::strtol(positional[first + 1].c_str(), &end, 10);
  // The first test refuses text without digits, the second trailing characters as in "12x"; the
  // bounds keep the later cast to int exact.
  if (end == positional[first + 1].c_str() || *end != '\0' || row < -2147483647L || row > 2147483647L) {
    return Usage();
  }
  const CString formula = CString::FromUtf8(positional[first + 2]);

  auto database = std::make_unique<CODatabase>();
  std::string error;
  if (tsvTables.empty()) {
    if (!LoadDocument(positional[0], *database, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return kExitUnreadable;
    }
  } else {
    for (const auto& [name, path] : tsvTables) {
      std::unique_ptr<COTableDef> table = ReadTsvTable(path, CString::FromUtf8(name), error);
      if (!table) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitUnreadable;
      }
      // The back link is set before the move, which leaves this pointer null.
      table->SetDatabase(database.get());
      database->m_tables.push_back(std::move(table));
    }
  }
  COTableDef* table = database->FindTable(tableName);
  if (!table) {
    std::fprintf(stderr, "no table %s\n", positional[first].c_str());
    return kExitUnreadable;
  }

  ToolSink sink;
  // Declared after the sink, so it is destroyed first and never outlives the object it points to.
  CScopedUiSink scope(&sink);
  CDBExpression expr(table, static_cast<int>(row));
  expr.m_pDatabase = table->GetDatabase();

  if (check) {
    int result = expr.CheckFormula(formula);
    // A message raised during the check wins over the returned position, even when the result is
    // -1, which otherwise means that no error was found.
    if (!sink.m_messages.empty()) {
      PrintError(sink.m_messages.front());
    } else if (result == -1) {
      std::printf("ok\n");
    } else {
      PrintError(FormatString(LoadResString(IDS_FORMULA_SYNTAX_AT).GetString(), result));
    }
    return 0;
  }

  FormulaValue value;
  int evaluated = expr.Evaluate(formula, value);
  // Tested first, so a missing --var is named as the cause whatever Evaluate returned.
  if (!sink.m_unanswered.IsEmpty()) {
    PrintError("no answer for the variable: " + sink.m_unanswered);
  } else if (!evaluated) {
    PrintError(expr.m_strError.IsEmpty() ? StatusText(expr.m_nStatus) : expr.m_strError);
  } else if (value.m_nKind == kFormulaKindNumber) {
    std::printf("number\t%s\n", OneLine(FormatNumber(value.m_dNumber, -1)).c_str());
  } else if (value.m_nKind == kFormulaKindText) {
    std::printf("text\t%s\n", OneLine(value.m_strText).c_str());
  } else {
    // A sub-table: shown by its name.
    auto* subTable = dynamic_cast<COTableDef*>(value.m_pObject);
    // A null object or one of another class gives a null cast, and the line then carries an empty
    // text.
    std::printf("text\t%s\n", OneLine(subTable ? subTable->GetTableName() : CString()).c_str());
  }
  return 0;
}
