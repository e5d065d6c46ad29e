// Runs the table of formula cases in formula_cases.txt against the fixture database.
//
// A case line: FORMULA <TAB> RESULT <TAB> VALUE [<TAB> SHOWN]
//   RESULT  number | text | object   Evaluate returned 1 with a value of that kind
//           sN:number | sN:text      Evaluate returned 0 with status N and that value
//           error                    the formula was refused; VALUE is m_strError
//           check                    CheckFormula; VALUE is its return value
//   VALUE   a number as FormatNumber(value, -1) writes it, or the text
//   SHOWN   what the user saw, in order, joined by " | ": message texts, and prompts
//           written as "?" and the prompt; line feeds and carriage returns as \n, \r
// In FORMULA, \n, \r and \\ stand for a line feed, a carriage return and a backslash;
// any other backslash is kept.
// Directives change the context of the cases that follow:
//   @table NAME (Goods, Stock, Empty or none), @row N, @column NAME, @database on|off,
//   @selfref on|off, @now Y M D h m s (the clock), @answer TEXT (queues an answer to the next prompt),
//   @cancel (queues a cancelled prompt), @include on|off (the include-filtered flag), @page FIRST LAST
//   (the rows of the printed page), @reset (back to the defaults: Goods, row 0, no column, database on,
//   selfref off, include on, page 0 0), @fixture (a fresh database, for cases after ones that changed
//   tables).
// Checks of table state, each a case of its own:
//   @hidden TABLE [ROW ...]   exactly these rows are filtered out
//   @picked TABLE [ROW ...]   exactly these rows are picked (locked)
// The clock stands at 2026-03-07 09:05:03 and the variable answers are forgotten before
// every case.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formula/db_expression.h"
#include "formula/formula_variables.h"
#include "formula/inline_builtins.h"
#include "formula/tests/formula_fixture.h"
#include "model/number_text.h"
#include "platform/base/date_time.h"
#include "platform/base/ui_sink.h"

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts(1);
  for (char c : line) {
    if (c == '\t')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 'r' || s[i + 1] == '\\')) {
      char n = s[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : '\\';
    } else {
      out += s[i];
    }
  }
  return out;
}

struct Context {
  CString table = "Goods";
  int row = 0;
  CString column;
  bool database = true;
  bool selfReference = false;
  bool includeFiltered = true;
  int pageFirst = 0;
  int pageLast = 0;
};

// The rows of `table` for which `flag` is set, as "0 2 4".
template <class Flag>
std::string RowsWhere(COTableDef* table, Flag flag) {
  std::string rows;
  for (int row = 0; row < table->GetRowCount(FALSE); ++row) {
    if (!flag(row)) continue;
    if (!rows.empty()) rows += ' ';
    rows += std::to_string(row);
  }
  return rows;
}

std::string Shown(const CRecordingUiSink& sink) {
  std::string shown;
  for (const auto& call : sink.m_calls) {
    if (call.kind != CRecordingUiSink::Kind::message && call.kind != CRecordingUiSink::Kind::prompt) continue;
    if (!shown.empty()) shown += " | ";
    if (call.kind == CRecordingUiSink::Kind::prompt) shown += "?";
    for (char c : call.text.ToUtf8()) {
      if (c == '\n')
        shown += "\\n";
      else if (c == '\r')
        shown += "\\r";
      else
        shown += c;
    }
  }
  return shown;
}

std::string Describe(const FormulaValue& v) {
  if (v.m_nKind == kFormulaKindNumber) return "number:" + FormatNumber(v.m_dNumber, -1).ToUtf8();
  if (v.m_nKind == kFormulaKindText) return "text:" + v.m_strText.ToUtf8();
  return "object";
}

}  // namespace

TEST(FormulaCases, TableOfCases) {
  std::ifstream file(FORMULA_CASES_FILE);
  ASSERT_TRUE(file) << FORMULA_CASES_FILE;
  // NOW() and TODAY() read a clock stopped at the cases' moment.
  CFixedCalendarClock clock(CTime(2026, 3, 7, 9, 5, 3).GetTime());

  auto fixture = std::make_unique<FormulaFixture>();
  Context context;
  std::vector<std::optional<CString>> answers;
  std::string line;
  int lineNumber = 0;
  int cases = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      std::string word = line.substr(1, line.find(' ') - 1);
      std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
      if (word == "table")
        context.table = CString::FromUtf8(arg);
      else if (word == "row")
        context.row = std::stoi(arg);
      else if (word == "column")
        context.column = CString::FromUtf8(arg);
      else if (word == "database")
        context.database = arg == "on";
      else if (word == "selfref")
        context.selfReference = arg == "on";
      else if (word == "answer")
        answers.emplace_back(CString::FromUtf8(arg));
      else if (word == "cancel")
        answers.emplace_back(std::nullopt);
      else if (word == "include")
        context.includeFiltered = arg == "on";
      else if (word == "page")
        std::istringstream(arg) >> context.pageFirst >> context.pageLast;
      else if (word == "reset")
        context = Context();
      else if (word == "fixture")
        fixture = std::make_unique<FormulaFixture>();
      else if (word == "hidden" || word == "picked") {
        std::string name = arg.substr(0, arg.find(' '));
        std::string rows = arg.find(' ') == std::string::npos ? "" : arg.substr(arg.find(' ') + 1);
        COTableDef* table = fixture->database->FindTable(CString::FromUtf8(name));
        ASSERT_TRUE(table) << "line " << lineNumber;
        EXPECT_EQ(word == "hidden" ? RowsWhere(table, [&](int r) { return table->IsRowFiltered(r) != 0; })
                                   : RowsWhere(table, [&](int r) { return table->IsRowPicked(r) != 0; }),
                  rows)
            << "line " << lineNumber << ": " << line;
        ++cases;
      } else if (word == "now") {
        int y, mo, d, h, mi, se;
        std::istringstream(arg) >> y >> mo >> d >> h >> mi >> se;
        const std::time_t at = CTime(y, mo, d, h, mi, se).GetTime();
        SetCalendarClock([at] { return at; });
      } else
        ADD_FAILURE() << "line " << lineNumber << ": unknown directive " << word;
      continue;
    }
    std::vector<std::string> parts = SplitTabs(line);
    ASSERT_GE(parts.size(), 3u) << "line " << lineNumber << ": " << line;
    const CString formula = CString::FromUtf8(Unescape(parts[0]));
    const std::string& result = parts[1];
    const std::string& expected = parts[2];
    const std::string expectedShown = parts.size() > 3 ? parts[3] : "";
    SCOPED_TRACE("line " + std::to_string(lineNumber) + ": " + parts[0]);
    ++cases;

    CRecordingUiSink sink;
    CScopedUiSink scope(&sink);
    for (const auto& answer : answers) sink.QueuePrompt(answer);
    answers.clear();
    FormulaVariableCache::RemoveAll();

    COTableDef* table = context.table == "none" ? nullptr : fixture->database->FindTable(context.table);
    CDBExpression expr(table, context.row);
    expr.m_strColumn = context.column;
    if (context.database) expr.m_pDatabase = fixture->database.get();
    expr.m_bCheckSelfReference = context.selfReference;
    expr.m_bIncludeFiltered = context.includeFiltered ? TRUE : FALSE;
    expr.m_nPageFirstRow = context.pageFirst;
    expr.m_nPageLastRow = context.pageLast;

    if (result == "check") {
      EXPECT_EQ(std::to_string(expr.CheckFormula(formula)), expected);
    } else {
      FormulaValue value;
      value.m_strText = "untouched";
      int evaluated = expr.Evaluate(formula, value);
      if (result == "error") {
        EXPECT_EQ(evaluated, 0);
        EXPECT_EQ(expr.m_strError.ToUtf8(), expected);
        EXPECT_EQ(value.m_strText, "untouched") << "a refused formula leaves the result alone";
      } else {
        std::string kind = result;
        int status = 0;
        if (result[0] == 's') {
          status = std::stoi(result.substr(1));
          kind = result.substr(result.find(':') + 1);
        }
        EXPECT_EQ(evaluated, status == 0 ? 1 : 0) << expr.m_strError.ToUtf8();
        EXPECT_EQ(expr.m_nStatus, status);
        EXPECT_EQ(Describe(value), kind == "object" ? "object" : kind + ":" + expected);
      }
    }
    EXPECT_EQ(Shown(sink), expectedShown);
  }
  EXPECT_GT(cases, 0);
}
