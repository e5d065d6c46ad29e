// A statement over a database-backed table of 1,000,000 rows x 8 columns, run as the
// administrator (on the document's file) and as a member from whom one column is hidden
// (in his private database, which first takes in his copy of the table): the member's
// first statement of the session, which makes the copy (made again each time here, after
// a change of the document), and his second, which finds it kept. The table's rows are in the document
// already (the member has it open), as the administrator's session has them too. Argument 0: who (0 the
// administrator, 1 the member's first statement, 2 his second); argument 1: the statement (0 reads every row,
// 1 an aggregate over a condition). Set TV_BENCH_ROWS to run on fewer rows.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/stored_document.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "model/user_query.h"
#include "platform/data/ado_recordset.h"

namespace {

const char* const kStatements[] = {
    "SELECT \"Code\", \"Amount\" FROM \"T\"",
    "SELECT count(*), sum(\"Amount\") FROM \"T\" WHERE \"Qty\" < 10",
};

struct BenchDocument {
  bench_documents::TempDatabaseFile file{"tv-memberquery-"};
  BenchDocument() { bench_documents::MakeEightColumnTable(file.text, bench_documents::LargeTableRows()); }
  // The document in the session of `user`, its table's rows read; Price hidden from Li.
  std::unique_ptr<CODatabase> Session(const char* user) const {
    std::unique_ptr<CODatabase> doc = bench_documents::OpenStoredDocument(file.text);
    doc->AddUser("Admin", "");
    doc->AddUser("Li", "");
    doc->FindUser("Li")->m_columnRights.SetAt("T@Price", kRightStarHide);
    doc->FindTable("T")->m_allowedUsers = {"Li"};
    doc->m_currentUser = user;
    doc->EnsureConnection(FALSE);
    doc->FindTable("T")->GetRowCount(TRUE);
    return doc;
  }
};

BenchDocument& Document() {
  static BenchDocument document;
  return document;
}

// Runs `sql` as the session's user and reads every row it gives; false when refused.
bool RunStatement(CODatabase& doc, const char* sql) {
  CADORecordset rs(&doc.m_connection);
  if (!OpenUserQuery(doc, rs, sql)) return false;
  double sum = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    double value = 0;
    rs.GetFieldValueDouble(1, value);
    sum += value;
  }
  benchmark::DoNotOptimize(sum);
  return true;
}

void BM_UserStatement(benchmark::State& state) {
  const int who = static_cast<int>(state.range(0));
  const char* sql = kStatements[state.range(1)];
  std::unique_ptr<CODatabase> doc = Document().Session(who == 0 ? "Admin" : "Li");
  if (who == 2 && !RunStatement(*doc, sql)) state.SkipWithError("refused");
  for (auto _ : state) {
    // A change of the document: the copy the last statement made is made again, as on
    // his first statement of a session.
    if (who == 1) doc->NoteChange();
    if (!RunStatement(*doc, sql)) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_UserStatement)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"who", "statement"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
