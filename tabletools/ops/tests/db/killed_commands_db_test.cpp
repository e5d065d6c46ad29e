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
// transaction has written, it tells the parent and waits to be killed.
class CKillPoint : public IWorkProgress {
 public:
  CKillPoint(int pipe, CDbConnection* connection) : m_pipe(pipe), m_connection(connection) {}
  bool GoesOn(const CString&) override {
    if (!m_connection->Engine().InTransaction()) return true;
    const char middle = 'm';
    if (::write(m_pipe, &middle, 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }

 private:
  int m_pipe;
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

// T and S as the program's reader reads them: every cell, the filter mark and height of
// every row.
std::string Snapshot(const CString& text) {
  std::unique_ptr<CODatabase> doc = OpenDocumentUnread(text);
  std::string out;
  for (const char* name : {"T", "S"}) {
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
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      CRecordingUiSink sink;
      const CScopedUiSink quiet(&sink);
      std::unique_ptr<CODatabase> doc = OpenDocumentUnread(Text());
      COTableDef* table = doc->FindTable("T");
      if (table == nullptr || table->GetRowCount(TRUE) != kRows || !doc->EnsureConnection(FALSE)) ::_exit(2);
      CKillPoint kill(pipe[1], doc->m_connection.GetActiveConnection().get());
      const CScopedWorkProgress progress(&kill);
      {
        const CCommandUnit unit;
        command.run(*doc, *table);
      }
      const char end = 'e';
      ::_exit(::write(pipe[1], &end, 1) == 1 ? 0 : 3);
    }
    ::close(pipe[1]);
    char said = 0;
    const bool heard = ::read(pipe[0], &said, 1) == 1;
    ::close(pipe[0]);
    if (heard && said == 'm') {
      if (sqlite) EXPECT_TRUE(std::filesystem::exists(journal)) << "the command had written";
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(said, 'm') << "the command wrote and reported no progress before its end";
    const std::string departure = Departure(Snapshot(Text()), before);
    EXPECT_EQ(departure, "") << "the tables are as they were";
    // The commands after it would start from tables it changed.
    if (!departure.empty()) break;
  }
}
