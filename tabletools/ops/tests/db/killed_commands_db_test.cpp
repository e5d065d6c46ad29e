// A program killed in the middle of a bulk command leaves its tables whole. A child process
// opens the document, runs one command as the command route runs it (inside a
// CCommandUnit) on tables of a few hundred rows, and stops at the first progress report the
// command makes once it has written into its open transaction; there it is killed. The
// database, read again by the program's own reader, then holds the tables exactly as
// before. On SQLite the hot journal left at the kill shows that rows had been written; on
// PostgreSQL the server drops the killed session's transaction.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formula/formula_value.h"
#include "model/adding_rows.h"
#include "model/editing_rows.h"
#include "model/formula_hook.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/command_unit.h"
#include "platform/base/ui_sink.h"
#include "platform/base/work_progress.h"
#include "platform/data/backend.h"
#include "platform/data/connection_text.h"
#include "tabletools/ops/append_rows.h"
#include "tabletools/ops/row_scopes.h"

namespace {

constexpr int kRows = 300;

// The progress window of the child: at the first report made while the command's
// transaction has written, the child has reached the middle of its work.
class CKillPoint : public IWorkProgress {
 public:
  CKillPoint(std::function<void()> middle, CDbConnection* connection)
      : m_middle(std::move(middle)), m_connection(connection) {}
  bool GoesOn(const CString&) override {
    if (m_connection->Engine().InTransaction()) m_middle();
    return true;
  }

 private:
  std::function<void()> m_middle;
  CDbConnection* m_connection;
};

struct Command {
  const char* name;
  // Run on PostgreSQL too: the transaction is the driver's there, whatever the command, so
  // an update, a deletion and a deletion with insertions stand for them all.
  bool postgres;
  std::function<void(CODatabase&, COTableDef&)> run;
};

// Each runs on T (Name, Qty, Price, Amount); S holds rows to append.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"刷新列", true,
       [](CODatabase&, COTableDef& t) {
         FillColumnByFormula(&t, "Amount", kScopeAllRows, "[Qty]*[Price]*2", TRUE, CString(), nullptr);
       }},
      {"条件删除行", true,
       [](CODatabase&, COTableDef& t) {
         DeleteRowsByScope(&t, kScopeConditionRows, TRUE, "[Qty]>50", nullptr);
       }},
      {"删除行", false,
       [](CODatabase&, COTableDef& t) {
         std::vector<UINT> rows;
         for (UINT row = 0; row < 200; ++row) rows.push_back(row);
         DeleteRowsByScope(&t, kScopeListedRows, TRUE, CString(), &rows);
       }},
      {"全部删除", false, [](CODatabase&, COTableDef& t) { t.DeleteAllRows(); }},
      {"删除重复行", false, [](CODatabase&, COTableDef& t) { t.DeleteDuplicateRows(); }},
      {"删除空行", false, [](CODatabase&, COTableDef& t) { t.DeleteRowsWithEmptyField("Name"); }},
      {"删除筛选行", false, [](CODatabase&, COTableDef& t) { t.DeleteFilteredRows(); }},
      {"取消筛选", false,
       [](CODatabase&, COTableDef& t) {
         t.ShowAllRows(TRUE);
         t.StoreRowInfo(-1);
       }},
      {"行高", false,
       [](CODatabase&, COTableDef& t) {
         for (int row = 0; row < t.GetRowCount(FALSE); ++row) t.GetRowInfo(row)->m_height = 40;
         t.StoreRowInfo(-1);
       }},
      {"插入行", false,
       [](CODatabase&, COTableDef& t) {
         static const char owner = 0;
         t.AddRowsFor(&owner, 0, kRows);
       }},
      {"追加", false, [](CODatabase& doc, COTableDef& t) { AppendTableRows(&t, doc.FindTable("S"), FALSE); }},
      {"DSELECTFILL", true,
       [](CODatabase&, COTableDef& t) {
         FormulaValue value;
         EvaluateFormula(&t, 0, CString(), "DSELECTFILL(\"S\",\"Name\",\"Name\",\"Qty\",\"Qty\")", value);
       }},
  };
  return commands;
}

// The tables `names` as the program's reader reads them: every cell, the filter mark and
// height of every row.
std::string Snapshot(const CString& text, std::initializer_list<const char*> names = {"T", "S"}) {
  std::unique_ptr<CODatabase> doc = OpenDocumentUnread(text);
  std::string out;
  for (const char* name : names) {
    COTableDef* table = doc->FindTable(name);
    if (table == nullptr) return std::string("no table ") + name;
    out += std::string(name) + ":";
    for (int row = 0; row < table->GetRowCount(TRUE); ++row) {
      for (int f = 0; f < table->GetFieldCount(); ++f)
        out += table->GetField(f)->m_cellTexts[row].str() + "|";
      out += FormatString("%d,%d;", table->IsRowFiltered(row), table->PeekRowInfo(row)->m_height).str();
    }
  }
  return out;
}

// Runs `work` in a child process, which calls `middle` (given to it) once it has written
// into its open transaction; the child is killed there. Returns what the child said: 'm'
// when it reached the middle (and was killed there), 'e' when it ended, 0 when it failed
// before.
// `written` is checked while the child waits to be killed.
char KilledInTheMiddle(const std::function<void(const std::function<void()>& middle)>& work,
                       const std::function<void()>& written = {}) {
  int pipe[2];
  if (::pipe(pipe) != 0) return 0;
  const pid_t child = ::fork();
  if (child < 0) return 0;
  if (child == 0) {
    ::close(pipe[0]);
    CRecordingUiSink sink;
    const CScopedUiSink quiet(&sink);
    const int out = pipe[1];
    work([out] {
      const char middle = 'm';
      if (::write(out, &middle, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    });
    const char end = 'e';
    ::_exit(::write(out, &end, 1) == 1 ? 0 : 3);
  }
  ::close(pipe[1]);
  char said = 0;
  const bool heard = ::read(pipe[0], &said, 1) == 1;
  ::close(pipe[0]);
  if (heard && said == 'm') {
    if (written) written();
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return said;
}

// Where `now` first departs from `before`, briefly; empty when they are equal.
std::string Departure(const std::string& now, const std::string& before) {
  if (now == before) return std::string();
  std::size_t at = 0;
  while (at < now.size() && at < before.size() && now[at] == before[at]) ++at;
  const std::size_t from = at > 40 ? at - 40 : 0;
  return "now ..." + now.substr(from, 80) + "... was ..." + before.substr(from, 80) + "...";
}

class KilledCommandsDb : public DbDocTest {};
INSTANTIATE_TEST_SUITE_P(Backends, KilledCommandsDb, TV_DB_BACKENDS, BackendName);

}  // namespace

TEST_P(KilledCommandsDb, AKillInTheMiddleOfABulkCommandLeavesTheTablesWhole) {
  {
    // T: every tenth row with no name, rows 150 on repeating rows 0 to 149, every other
    // row hidden by a stored filter; S: rows to append.
    auto doc = NewDocument();
    auto t = std::make_unique<COTableDef>("T");
    t->AddField("Name", kFieldText, FALSE);
    t->AddField("Qty", kFieldLong, FALSE);
    t->AddField("Price", kFieldDouble, FALSE);
    t->AddField("Amount", kFieldDouble, FALSE);
    auto s = std::make_unique<COTableDef>("S");
    s->AddField("Name", kFieldText, FALSE);
    s->AddField("Qty", kFieldLong, FALSE);
    for (int row = 0; row < kRows; ++row) {
      const int k = row % 150;
      t->SetCellText("Name", row, k % 3 == 0 ? CString() : FormatString("n%d", k), 0);
      t->SetCellLong("Qty", row, k, 0);
      t->SetCellDouble("Price", row, k * 0.5, 0);
      s->SetCellText("Name", row, FormatString("s%d", row), 0);
      s->SetCellLong("Qty", row, row, 0);
    }
    COTableDef* table = t.get();
    ASSERT_TRUE(doc->AddTable(std::move(t)));
    ASSERT_TRUE(doc->AddTable(std::move(s)));
    for (int row = 1; row < kRows; row += 2) table->SetRowsFiltered(row, row, 1);
    ASSERT_TRUE(table->StoreRowInfo(-1));
  }
  const std::string before = Snapshot(Text());
  const ConnectionTarget target = ParseConnectionText(Text());
  const bool sqlite = target.kind == ConnectionTarget::Kind::sqlite;
  const std::string journal = sqlite ? std::string(target.path.GetString()) + "-journal" : std::string();

  for (const Command& command : Commands()) {
    if (!sqlite && !command.postgres) continue;
    SCOPED_TRACE(command.name);
    const char said = KilledInTheMiddle(
        [&command, this](const std::function<void()>& middle) {
          std::unique_ptr<CODatabase> doc = OpenDocumentUnread(Text());
          COTableDef* table = doc->FindTable("T");
          if (table == nullptr || table->GetRowCount(TRUE) != kRows || !doc->EnsureConnection(FALSE))
            ::_exit(2);
          CKillPoint kill(middle, doc->m_connection.GetActiveConnection().get());
          const CScopedWorkProgress progress(&kill);
          const CCommandUnit unit;
          command.run(*doc, *table);
        },
        [&] {
          if (sqlite) {
            EXPECT_TRUE(std::filesystem::exists(journal)) << "the command had written";
          }
        });
    EXPECT_EQ(said, 'm') << "the command wrote and reported no progress before its end";
    const std::string departure = Departure(Snapshot(Text()), before);
    EXPECT_EQ(departure, "") << "the tables are as they were";
    // The commands after it would start from tables it changed.
    if (!departure.empty()) break;
  }
}

// A member's rows reach the file only once judged by his row-rights formula: a new row
// and a block edit that give a row a customer his formula bars ("x") are written into
// their transaction, and a program killed before they are judged leaves nothing of them;
// judged, they are refused and the file is as it was.
TEST_P(KilledCommandsDb, AMembersBarredRowsNeverReachTheFile) {
  {
    auto doc = NewDocument();
    auto o = std::make_unique<COTableDef>("O");
    o->AddField("k", kFieldText, FALSE);
    o->AddField("who", kFieldText, FALSE);
    for (int row = 0; row < 4; ++row) {
      o->SetCellText("k", row, FormatString("%c", 'a' + row), 0);
      o->SetCellText("who", row, row % 2 == 0 ? "x" : "y", 0);
    }
    o->m_userFilter = "[who]<>\"x\"";
    o->m_allowedUsers = {"Li"};
    ASSERT_TRUE(doc->AddTable(std::move(o)));
  }
  const std::string before = Snapshot(Text(), {"O"});
  // Each leaves its rows written and unjudged; `Keep` then judges them.
  const struct {
    const char* name;
    std::function<bool(COTableDef&, const std::function<void()>&)> run;  // Keep's answer
  } cases[] = {
      {"a new row",
       [](COTableDef& o, const std::function<void()>& middle) {
         CAddingRows adding(&o);
         const int row = o.GetRowCount(TRUE);
         if (!o.AppendRow(-1)) return true;
         o.SetCellText("k", row, "n", 1);
         o.SetCellText("who", row, "x", 1);
         if (middle) middle();
         return adding.Keep();
       }},
      {"a block edit",
       [](COTableDef& o, const std::function<void()>& middle) {
         CEditingRows editing(&o);
         for (int row = 0; row < o.GetRowCount(TRUE); ++row) {
           if (CellOf(o, "k", row) == "b") o.SetCellText("who", row, "x", 1);
         }
         if (middle) middle();
         return editing.Keep();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char said = KilledInTheMiddle([&c, this](const std::function<void()>& middle) {
      std::unique_ptr<CODatabase> li = ReopenSession(Text(), "Li");
      COTableDef* o = li->FindTable("O");
      if (o == nullptr || !li->EnsureConnection(FALSE)) ::_exit(2);
      CDbConnection* connection = li->m_connection.GetActiveConnection().get();
      c.run(*o, [&middle, connection] {
        if (connection->Engine().InTransaction()) middle();
      });
    });
    EXPECT_EQ(said, 'm') << "the rows were written into a transaction before they were judged";
    EXPECT_EQ(Departure(Snapshot(Text(), {"O"}), before), "") << "killed before judged";

    CRecordingUiSink sink;
    const CScopedUiSink quiet(&sink);
    std::unique_ptr<CODatabase> li = ReopenSession(Text(), "Li");
    ASSERT_NE(li->FindTable("O"), nullptr);
    EXPECT_FALSE(c.run(*li->FindTable("O"), {})) << "his formula bars the row";
    EXPECT_EQ(Departure(Snapshot(Text(), {"O"}), before), "") << "judged and refused";
  }
}
