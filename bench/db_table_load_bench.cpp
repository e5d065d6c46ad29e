// A database-backed table of 1,000,000 rows x 8 columns in a SQLite file, as a document
// keeps it: loading all its rows into a COTableDef on first use, and writing one changed
// cell back (which touches one record, not the table).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/stored_document.h"
#include "model/database.h"
#include "model/database_document.h"
#include "model/table_def.h"
#include "platform/data/adox_catalog.h"

namespace {

constexpr int kRows = 1000000;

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

}  // namespace
