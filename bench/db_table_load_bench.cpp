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
  BenchDocument() {
    // The table and its stored definition made by the document, then the rows filled in
    // bulk (adding a million rows one by one is not what is measured here).
    CODatabase doc;
    doc.m_connectionString = text;
    auto table = std::make_unique<COTableDef>("T");
    table->AddField("Code", kFieldText, FALSE);
    table->AddField("Name", kFieldText, FALSE);
    table->AddField("Amount", kFieldDouble, FALSE);
    table->AddField("Qty", kFieldInteger, FALSE);
    table->AddField("Day", kFieldDateTime, FALSE);
    table->AddField("Flag", kFieldLogical, FALSE);
    table->AddField("Note", kFieldMemo, FALSE);
    table->AddField("Price", kFieldDouble, FALSE);
    doc.AddTable(std::move(table));
    // 产品 (product, code page 936) in the names, so the text goes through the code page
    // conversion.
    doc.m_connection.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO \"T\" (\"Code\", \"Name\", \"Amount\", \"Qty\", \"Day\", \"Flag\", \"Note\", \"Price\") "
        "SELECT printf('C%07d', i), '\xB2\xFA\xC6\xB7' || i, i * 0.25, i % 1000, "
        "printf('2024-%02d-%02d 10:00:00', i % 12 + 1, i % 28 + 1), i % 2, 'note ' || (i % 97), i / 3.0 FROM "
        "n");
  }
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
