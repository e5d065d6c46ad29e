// Exports of a 1,000,000-row table (CSV, HTML, xlsx, dBASE) and find and replace over it. The
// exports stream: the peak memory they add to the loaded table is reported as
// "added_MB" (the process's peak resident size after minus before), which stays a few
// megabytes whatever the row count. Set TV_BENCH_ROWS to run on fewer rows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/orders_table.h"
#include "model/table_def.h"
#include "tabletools/ops/find_replace.h"
#include "tabletools/ops/table_export.h"

namespace {

int Rows() {
  const char* text = std::getenv("TV_BENCH_ROWS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 1000000;
}

double PeakMegabytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

COTableDef* Orders() {
  static std::unique_ptr<COTableDef> table = bench_orders::MakeOrders("Orders", 0, Rows());
  return table.get();
}

std::string Target(const char* extension) {
  return "/tmp/tv_export_bench_" + std::to_string(::getpid()) + extension;
}

template <class Write>
void RunExport(benchmark::State& state, const char* extension, Write write) {
  COTableDef* table = Orders();
  const std::string path = Target(extension);
  const double before = PeakMegabytes();
  for (auto _ : state) {
    const ExportStatus status = write(CString(path), table);
    if (status != ExportStatus::kOk) state.SkipWithError("export failed");
  }
  state.counters["added_MB"] = PeakMegabytes() - before;
  state.counters["rows"] = table->GetRowCount(FALSE);
  ::unlink(path.c_str());
}

void BM_ExportCsv(benchmark::State& state) {
  RunExport(state, ".csv", [](const CString& path, COTableDef* table) {
    CVisibleTableRows rows(table);
    return WriteDelimitedText(path, &rows, ",", ExportEncoding::kUtf8);
  });
}

void BM_ExportHtml(benchmark::State& state) {
  RunExport(state, ".htm", [](const CString& path, COTableDef* table) {
    CVisibleTableRows rows(table);
    return WriteHtmlPage(path, "Orders", &rows, ExportEncoding::kUtf8);
  });
}

void BM_ExportXlsx(benchmark::State& state) {
  RunExport(state, ".xlsx", [](const CString& path, COTableDef* table) { return WriteWorkbook(path, table); });
}

void BM_ExportDbf(benchmark::State& state) {
  RunExport(state, ".dbf", [](const CString& path, COTableDef* table) {
    return table->ExportToDbf(path) ? ExportStatus::kOk : ExportStatus::kWriteFailed;
  });
}

// A search that matches only the last row walks the whole table once.
void BM_FindLastRow(benchmark::State& state) {
  COTableDef* table = Orders();
  char last[16];
  std::snprintf(last, sizeof last, "C%07d", Rows() - 1);
  for (auto _ : state) {
    const int found = FindMatchingRecord(table, {"Code", 1, last}, 1);
    benchmark::DoNotOptimize(found);
  }
}

void BM_FilterContains(benchmark::State& state) {
  COTableDef* table = Orders();
  for (auto _ : state) {
    FilterMatchingRecords(table, {"Region", 7, "R00"});
    state.PauseTiming();
    table->ShowAllRows(TRUE);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportHtml)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportDbf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindLastRow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FilterContains)->Unit(benchmark::kMillisecond)->Iterations(1);
