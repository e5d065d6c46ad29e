// Exports of a 1,000,000-row table (CSV, HTML, xlsx, dBASE, and the whole document into a
// database file) and find and replace over it. The exports stream: the peak memory they
// add to the loaded table is reported as "added_MB" (the process's peak resident size
// after minus before), which stays a few megabytes whatever the row count. Each export
// hears a progress function, and "longest_gap_ms" is the longest it went without asking
// it: how long its progress window waits at most to paint and to hear 取消 (the xlsx
// export's packing of its zip container included). Set TV_BENCH_ROWS to run on fewer rows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/orders_table.h"
#include "bench/progress_gaps.h"
#include "model/database.h"
#include "model/database_export.h"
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
  double longestGap = 0;
  for (auto _ : state) {
    CProgressGaps gaps;
    const ExportStatus status = write(CString(path), table, gaps.Progress());
    longestGap = std::max(longestGap, gaps.LongestMs());
    if (status != ExportStatus::kOk) state.SkipWithError("export failed");
  }
  state.counters["added_MB"] = PeakMegabytes() - before;
  state.counters["rows"] = table->GetRowCount(FALSE);
  state.counters["longest_gap_ms"] = longestGap;
  ::unlink(path.c_str());
}

void BM_ExportCsv(benchmark::State& state) {
  RunExport(state, ".csv", [](const CString& path, COTableDef* table, const OpsProgress& progress) {
    CVisibleTableRows rows(table);
    return WriteDelimitedText(path, &rows, ",", ExportEncoding::kUtf8, nullptr, progress);
  });
}

void BM_ExportHtml(benchmark::State& state) {
  RunExport(state, ".htm", [](const CString& path, COTableDef* table, const OpsProgress& progress) {
    CVisibleTableRows rows(table);
    return WriteHtmlPage(path, "Orders", &rows, ExportEncoding::kUtf8, nullptr, progress);
  });
}

void BM_ExportXlsx(benchmark::State& state) {
  RunExport(state, ".xlsx", [](const CString& path, COTableDef* table, const OpsProgress& progress) {
    return WriteWorkbook(path, table, nullptr, 0, progress);
  });
}

void BM_ExportDbf(benchmark::State& state) {
  RunExport(state, ".dbf", [](const CString& path, COTableDef* table, const OpsProgress& progress) {
    return table->ExportToDbf(path, progress) ? ExportStatus::kOk : ExportStatus::kWriteFailed;
  });
}

// The whole document (the one table) into a new database file, as 导出数据 > Access数据库
// writes it.
void BM_ExportDatabase(benchmark::State& state) {
  RunExport(state, ".mdb", [](const CString& path, COTableDef* table, const OpsProgress& progress) {
    CODatabase database;
    database.m_tables.push_back(std::unique_ptr<COTableDef>(table));
    ::unlink(path.GetString());
    const int written = ExportDatabaseToAccess("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";",
                                               2012, 134, &database, CString(), CString(), nullptr, progress);
    // The table is the benchmark's, not the database's.
    (void)database.m_tables.back().release();
    database.m_tables.clear();
    return written == 1 ? ExportStatus::kOk : ExportStatus::kWriteFailed;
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
BENCHMARK(BM_ExportDatabase)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindLastRow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FilterContains)->Unit(benchmark::kMillisecond)->Iterations(1);
