// A database-backed table of 1,000,000 rows x 8 columns in a SQLite file, as a document
// keeps it: loading all its rows into a COTableDef on first use (also as the table window
// first shows it, its progress window hearing of the reading), and writing one changed
// cell back (which touches one record, not the table). And a table whose every record
// holds a sub-table, its rows read again with and without a window holding one of the
// sub-tables (which keeps it through the reload). And a table of rows added to such a
// document. Set TV_BENCH_ROWS to run on fewer rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/progress_gaps.h"
#include "bench/stored_document.h"
#include "model/database.h"
#include "model/database_document.h"
#include "model/table_def.h"
#include "model/table_holders.h"
#include "platform/data/adox_catalog.h"

namespace {

const int kRows = bench_documents::LargeTableRows();

struct BenchDocument {
  bench_documents::TempDatabaseFile file{"tv-dbload-"};
  const CString& text = file.text;
  BenchDocument() { bench_documents::MakeEightColumnTable(text, kRows); }
  // A document opened on the file with its table's stored definition, rows not loaded.
  std::unique_ptr<CODatabase> Open() const { return bench_documents::OpenStoredDocument(text); }
};

BenchDocument& Document() {
  static BenchDocument document;
  return document;
}

void BM_LoadDatabaseTableOnFirstUse(benchmark::State& state) {
  BenchDocument& bench = Document();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CODatabase> doc = bench.Open();
    COTableDef* table = doc->FindTable("T");
    state.ResumeTiming();
    if (!table || table->GetRowCount(TRUE) != kRows) state.SkipWithError("rows missing");
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadDatabaseTableOnFirstUse)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same reading as the table window shows the table first: its progress window hears
// it every few thousand rows, and the program answers the user no later than the longest
// stretch between two reports (longest_gap_ms; the window itself shows after 500 ms).
void BM_ShowDatabaseTableFirstWithProgress(benchmark::State& state) {
  BenchDocument& bench = Document();
  double longestGap = 0;
  std::uint64_t asks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CODatabase> doc = bench.Open();
    COTableDef* table = doc->FindTable("T");
    state.ResumeTiming();
    CProgressGaps gaps;
    if (!table || !table->LoadRowsFirst(gaps.Progress()) || table->GetRowCount(FALSE) != kRows)
      state.SkipWithError("rows missing");
    longestGap = std::max(longestGap, gaps.LongestMs());
    asks = gaps.Asks();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["reports"] = static_cast<double>(asks);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ShowDatabaseTableFirstWithProgress)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteOneCellOfALoadedTable(benchmark::State& state) {
  static std::unique_ptr<CODatabase> doc = Document().Open();
  COTableDef* table = doc->FindTable("T");
  if (!table || table->GetRowCount(TRUE) != kRows) state.SkipWithError("rows missing");
  int row = 0;
  for (auto _ : state) {
    table->SetCellDouble("Price", row, row * 0.5, 1);
    row = (row + 7919) % kRows;
  }
}
BENCHMARK(BM_WriteOneCellOfALoadedTable)->Unit(benchmark::kMicrosecond);

// A table of rows in memory added to a database-backed document, as an import or a set
// operation adds its result: its database table is made and every row written.
void BM_AddTableOfRowsToTheDatabase(benchmark::State& state) {
  const int rows = bench_documents::LargeTableRows();
  int round = 0;
  // The document and its file of the round before go with timing paused.
  std::unique_ptr<bench_documents::TempDatabaseFile> file;
  std::unique_ptr<CODatabase> doc;
  for (auto _ : state) {
    state.PauseTiming();
    doc.reset();
    file = std::make_unique<bench_documents::TempDatabaseFile>(
        ("tv-dbadd-" + std::to_string(round++) + "-").c_str());
    doc = std::make_unique<CODatabase>();
    doc->m_connectionString = file->text;
    auto table = std::make_unique<COTableDef>("A");
    table->AddField("Code", kFieldText, FALSE);
    table->AddField("Amount", kFieldDouble, FALSE);
    for (int r = 0; r < rows; ++r) {
      table->AppendRow(-1);
      table->SetCellText("Code", r, FormatString("C%d", r), 0);
      table->SetCellDouble("Amount", r, r * 0.5, 0);
    }
    state.ResumeTiming();
    if (!doc->AddTable(std::move(table))) state.SkipWithError("not added");
  }
  doc.reset();  // past the timed loop
  file.reset();
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_AddTableOfRowsToTheDatabase)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kSubTableRows = 20000;

// Table S: a code and a sub-table column, every record holding a sub-table of two rows.
struct SubTableDocument {
  bench_documents::TempDatabaseFile file{"tv-dbsub-"};
  SubTableDocument() {
    CODatabase doc;
    doc.m_connectionString = file.text;
    auto table = std::make_unique<COTableDef>("S");
    table->AddField("Code", kFieldText, FALSE);
    table->AddField("Lines", kFieldSubTable, FALSE);
    for (int r = 0; r < kSubTableRows; ++r) {
      table->AppendRow(-1);
      table->SetCellText("Code", r, FormatString("C%d", r), 0);
      auto lines = std::make_unique<COTableDef>("L");
      lines->AddField("Item", kFieldText, FALSE);
      for (int i = 0; i < 2; ++i) {
        lines->AppendRow(-1);
        lines->SetCellText("Item", i, FormatString("item %d", i), 0);
      }
      table->FindField("Lines")->SetSubTable(r, std::move(lines));
    }
    doc.AddTable(std::move(table));
  }
};

// A window showing one table.
struct Window : CTableHolder {
  void TableGoing(COTableDef* table) override {
    if (table == shown) shown = nullptr;
  }
  void TableRefilled(COTableDef*) override {}
  CHeldTable shown;
};

// Argument 1: a window holds the sub-table of row 0 through every reload.
void BM_ReloadRowsHoldingSubTables(benchmark::State& state) {
  static SubTableDocument bench;
  std::unique_ptr<CODatabase> doc = bench_documents::OpenStoredDocument(bench.file.text);
  COTableDef* table = doc->FindTable("S");
  if (!table || table->GetRowCount(TRUE) != kSubTableRows) state.SkipWithError("rows missing");
  Window window;
  if (state.range(0) == 1) window.shown = table->GetSubTable("Lines", 0, 0);
  COTableDef* held = window.shown;
  for (auto _ : state) table->LoadRows();
  if (held != nullptr && table->GetSubTable("Lines", 0, 0) != held) state.SkipWithError("not kept");
  state.SetItemsProcessed(state.iterations() * kSubTableRows);
}
BENCHMARK(BM_ReloadRowsHoldingSubTables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
