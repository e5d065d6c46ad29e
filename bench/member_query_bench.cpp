// A statement over a database-backed table of 1,000,000 rows x 8 columns, run as the
// administrator (on the document's file) and as a member from whom one column is hidden
// (in his private database, whose table reads his rows of the document's table in place):
// his first statement of a session, his second, and his next after he edited one cell of
// another table or of the same table. The table's rows are in the document already (he has
// it open), as the administrator's session has them too; opening a session and the edits
// are outside the timed part. Argument 0: who (0 the administrator, 1 the member's first
// statement, 2 his second, 3 his next after an edit of another table, 4 after an edit of
// the same table); argument 1: the statement (0 reads every row, 1 an aggregate over a
// condition, 2 a join with a small table); argument 2: whether one row of the table holds
// a cell formula (the rest of its cells are still read in place, the formula's worked out
// for him). Set TV_BENCH_ROWS to run on fewer rows.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/stored_document.h"
#include "model/database.h"
#include "model/row_info.h"
#include "model/table_def.h"
#include "model/user.h"
#include "model/user_query.h"
#include "platform/data/ado_recordset.h"

namespace {

const char* const kStatements[] = {
    "SELECT \"Code\", \"Amount\" FROM \"T\"",
    "SELECT count(*), sum(\"Amount\") FROM \"T\" WHERE \"Qty\" < 10",
    "SELECT \"T\".\"Code\", \"T\".\"Amount\" FROM \"U\" JOIN \"T\" ON \"T\".\"Code\" = \"U\".\"Code\"",
};

enum Who { kAdministrator, kFirst, kSecond, kAfterOtherEdit, kAfterSameEdit };

struct BenchDocument {
  bench_documents::TempDatabaseFile file{"tv-memberquery-"};
  BenchDocument() {
    bench_documents::MakeEightColumnTable(file.text, bench_documents::LargeTableRows());
    // A small table of codes to join and to edit.
    CODatabase doc;
    doc.m_connectionString = file.text;
    auto codes = std::make_unique<COTableDef>("U");
    codes->AddField("Code", kFieldText, FALSE);
    doc.AddTable(std::move(codes));
    doc.m_connection.Execute("INSERT INTO \"U\" (\"Code\") VALUES ('C0000007'), ('C0000500'), ('none')");
  }
  // The document in the session of `user`, its tables' rows read; Price hidden from Li;
  // with `cellFormula`, a cell formula in the quantity of one row.
  std::unique_ptr<CODatabase> Session(const char* user, bool cellFormula) const {
    std::unique_ptr<CODatabase> doc = bench_documents::OpenStoredDocument(file.text);
    doc->AddUser("Admin", "");
    doc->AddUser("Li", "");
    doc->FindUser("Li")->m_columnRights.SetAt("T@Price", kRightStarHide);
    doc->FindTable("T")->m_allowedUsers = {"Li"};
    doc->FindTable("U")->m_allowedUsers = {"Li"};
    doc->m_currentUser = user;
    doc->EnsureConnection(FALSE);
    doc->FindTable("T")->GetRowCount(TRUE);
    doc->FindTable("U")->GetRowCount(TRUE);
    if (cellFormula) doc->FindTable("T")->GetRowInfo(5)->SetAttribute("Qty", "2+3");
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
  const auto who = static_cast<Who>(state.range(0));
  const char* sql = kStatements[state.range(1)];
  const bool cellFormula = state.range(2) != 0;
  std::unique_ptr<CODatabase> doc = Document().Session(who == kAdministrator ? "Admin" : "Li", cellFormula);
  if (who != kFirst && !RunStatement(*doc, sql)) state.SkipWithError("refused");
  int edits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (who == kFirst) {
      doc.reset();
      doc = Document().Session("Li", cellFormula);
    } else if (who == kAfterOtherEdit || who == kAfterSameEdit) {
      // One cell, as he types it into the grid: written through to the file.
      COTableDef* table = doc->FindTable(who == kAfterOtherEdit ? "U" : "T");
      table->SetCellText(who == kAfterOtherEdit ? "Code" : "Name", 2, FormatString("edit %d", ++edits), 1);
    }
    state.ResumeTiming();
    if (!RunStatement(*doc, sql)) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_UserStatement)
    ->ArgsProduct({{kAdministrator, kFirst, kSecond, kAfterOtherEdit, kAfterSameEdit}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"who", "statement", "cellFormula"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
