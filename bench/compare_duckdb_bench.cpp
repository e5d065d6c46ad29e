// The core's side of the comparison with DuckDB (bench/duckdb/compare.mjs runs DuckDB
// and this program in one run, case by case, and prints the ratios). Each case does one
// piece of work of bench_rows or bench_engines on 1,000,000 rows and reports the median
// of its timed runs (core_ms); the memory case reports the bytes a loaded 8-column table
// holds per byte of its TSV text (core_per_tsv_byte).
//
//   bench_compare_duckdb --write-data DIR   writes the tables as TSV files for DuckDB
//   bench_compare_duckdb [benchmark flags]  runs the cases
//
// Data: "goods", a number (单价), a text (名称) and a whole number (数量) as bench_rows
// makes them, with an empty double column (金额) for the column formula; "orders" A and B
// (bench/orders_table.h), whose codes overlap by half; "goods8", the 8-column table of
// bench_compare_sqlite, for the memory figure. Set TV_BENCH_ROWS to run on fewer rows
// and TV_BENCH_RUNS for the timed runs of each case (3).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/compare_support.h"
#include "bench/orders_table.h"
#include "model/database.h"
#include "model/row_order.h"
#include "model/table_def.h"
#include "tabletools/ops/group_stat_table.h"
#include "tabletools/ops/pivot_table.h"
#include "tabletools/ops/table_algebra.h"
#include "tools/formula-eval/tsv_table.h"

namespace {

using namespace bench_compare;

int Runs() {
  const char* text = std::getenv("TV_BENCH_RUNS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 3;
}

// ---- data -------------------------------------------------------------------------------

// The cells of goods row r, as bench_rows makes them.
struct GoodsRows {
  std::vector<std::string> price, name, count;
  GoodsRows() {
    std::mt19937 random(42);
    auto below = [&random](unsigned n) { return static_cast<int>(random() % n); };
    char text[64];
    for (int r = 0; r < Rows(); ++r) {
      std::snprintf(text, sizeof text, "%d.%02d", below(1000), below(100));
      price.emplace_back(text);
      const char a = static_cast<char>('A' + below(26));
      const char b = static_cast<char>('a' + below(26));
      std::snprintf(text, sizeof text, "%c%c-item %d", a, b, below(5000));
      name.emplace_back(text);
      std::snprintf(text, sizeof text, "%d", below(97));
      count.emplace_back(text);
    }
  }
};

const GoodsRows& TheGoodsRows() {
  static GoodsRows rows;
  return rows;
}

std::unique_ptr<COTableDef> MakeGoods(CODatabase* database) {
  const GoodsRows& g = TheGoodsRows();
  auto table = std::make_unique<COTableDef>("Goods");
  table->SetDatabase(database);
  table->AddField(kPrice, kFieldDouble, FALSE);
  table->AddField(kName, kFieldText, FALSE);
  table->AddField(kCount, kFieldLong, FALSE);
  table->AddField(kAmount, kFieldDouble, FALSE);
  for (auto& field : table->m_fields) field->m_cellTexts.reserve(static_cast<std::size_t>(Rows()));
  for (int r = 0; r < Rows(); ++r) {
    table->m_fields[0]->AppendCell(g.price[static_cast<std::size_t>(r)].c_str());
    table->m_fields[1]->AppendCell(g.name[static_cast<std::size_t>(r)].c_str());
    table->m_fields[2]->AppendCell(g.count[static_cast<std::size_t>(r)].c_str());
    table->m_fields[3]->AppendCell("");
    table->AddRowInfo(std::make_unique<CORowInfo>());
  }
  return table;
}

struct Goods {
  CODatabase database;
  std::unique_ptr<COTableDef> table = MakeGoods(&database);
  std::vector<int> shuffle;
  Goods() {
    shuffle.resize(static_cast<std::size_t>(Rows()));
    std::iota(shuffle.begin(), shuffle.end(), 0);
    std::mt19937 random(7);
    std::shuffle(shuffle.begin(), shuffle.end(), random);
  }
};

Goods& TheGoods() {
  static Goods goods;
  return goods;
}

std::string Goods8Text() { return GoodsTsvText(Rows()); }

struct Goods8File {
  std::string path =
      (std::filesystem::temp_directory_path() / ("tv-duckdb-" + std::to_string(getpid()) + ".tsv")).string();
  double bytes = 0;
  Goods8File() {
    const std::string text = Goods8Text();
    std::ofstream(path, std::ios::binary) << text;
    bytes = static_cast<double>(text.size());
  }
  ~Goods8File() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

// Writes goods.tsv, orders_a.tsv, orders_b.tsv and goods8.tsv into `dir` (no headings
// but goods8's own), the texts the core's cells hold.
int WriteData(const std::string& dir) {
  std::filesystem::create_directories(dir);
  {
    const GoodsRows& g = TheGoodsRows();
    std::ofstream out(dir + "/goods.tsv", std::ios::binary);
    for (int r = 0; r < Rows(); ++r) {
      const auto i = static_cast<std::size_t>(r);
      out << g.price[i] << '\t' << g.name[i] << '\t' << g.count[i] << '\n';
    }
  }
  for (const auto& [file, offset] : {std::pair{"orders_a.tsv", 0}, std::pair{"orders_b.tsv", Rows() / 2}}) {
    std::ofstream out(dir + "/" + file, std::ios::binary);
    for (int i = 0; i < Rows(); ++i) {
      const bench_orders::OrderRow row = bench_orders::MakeOrder(i + offset);
      out << row.code << '\t' << row.region << '\t' << row.month << '\t' << row.amount << '\n';
    }
  }
  std::ofstream(dir + "/goods8.tsv", std::ios::binary) << Goods8Text();
  std::printf("rows %d\n", Rows());
  return 0;
}

// ---- timing -----------------------------------------------------------------------------

// Runs `work` Runs() times, each after its own untimed `prepare`; reports the median.
void Time(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (auto _ : state) {
    for (int run = 0; run < Runs(); ++run) {
      prepare();
      times.push_back(Seconds(work));
    }
    state.SetIterationTime(times.back());
  }
  std::sort(times.begin(), times.end());
  state.counters["core_ms"] = times[times.size() / 2] * 1000;
  state.counters["min_ms"] = times.front() * 1000;
}

void Nothing() {}

// ---- one table ----------------------------------------------------------------------------

void Sort(benchmark::State& state, const std::function<void(COTableDef*)>& sort) {
  Goods& g = TheGoods();
  Time(
      state, [&] { ReorderRows(g.table.get(), 0, g.shuffle); }, [&] { sort(g.table.get()); });
}

void BM_SortByNumber(benchmark::State& state) {
  Sort(state, [](COTableDef* t) { t->SortRows(kPrice, 0, -1, TRUE); });
}

void BM_SortByText(benchmark::State& state) {
  Sort(state, [](COTableDef* t) { t->SortRows(kName, 0, -1, TRUE); });
}

// By the number, descending, and within equal numbers by the text: the two sort commands
// a user gives, the least significant key first.
void BM_SortByNumberThenText(benchmark::State& state) {
  Sort(state, [](COTableDef* t) {
    t->SortRows(kName, 0, -1, TRUE);
    t->SortRows(kCount, 0, -1, FALSE);
  });
}

void BM_Filter(benchmark::State& state) {
  COTableDef* t = TheGoods().table.get();
  Time(state, Nothing, [&] { benchmark::DoNotOptimize(t->FilterRowsByCondition(kCondition, TRUE)); });
  state.counters["rows"] = t->CountRows(kPrice, 0, -1, FALSE);
  t->ShowAllRows(TRUE);
}

void BM_SumWhere(benchmark::State& state) {
  COTableDef* t = TheGoods().table.get();
  double sum = 0;
  Time(state, Nothing, [&] { sum = t->SumWhere(kCondition, kPrice, 0, -1); });
  state.counters["sum"] = sum;
}

void BM_CountDistinct(benchmark::State& state) {
  COTableDef* t = TheGoods().table.get();
  int count = 0;
  Time(state, Nothing, [&] { count = t->CountDistinctValues(kName); });
  state.counters["distinct"] = count;
}

// The column formula computed in every row and each result stored in its cell.
void BM_ColumnFormula(benchmark::State& state) {
  COTableDef* t = TheGoods().table.get();
  COField* amount = t->FindField(kAmount);
  amount->SetFormula(kProduct);
  double sum = 0;
  Time(state, Nothing, [&] { sum = t->SumColumn(kAmount, 0, -1, TRUE); });
  amount->SetFormula(CString());
  state.counters["sum"] = sum;
}

void BM_DeleteWhere(benchmark::State& state) {
  Goods& g = TheGoods();
  std::unique_ptr<COTableDef> copy;
  Time(
      state,
      [&] {
        copy.reset();
        copy = g.table->Clone();
        copy->SetDatabase(&g.database);
        // A clone shares its cells with the table until a change copies them: copied
        // here, before the timing, as DuckDB's copy is made before.
        for (auto& field : copy->m_fields) field->m_cellTexts.resize(field->m_cellTexts.size());
      },
      [&] { copy->DeleteRowsWhere(kCondition, TRUE); });
  state.counters["rows"] = copy->GetRowCount(FALSE);
  copy.reset();
}

// The bytes the loaded 8-column table holds per byte of its TSV text, counted as the
// growth of the heap while it loads; and where they are, in MB: the cells' words, the
// heaps of their long texts and the rows' information, with the count of columns kept
// in 64-bit words.
void BM_LoadedTableMemory(benchmark::State& state) {
  static Goods8File file;
  double bytes = 0, words = 0, heaps = 0, rows = 0, wide = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const double before = HeapBytes();
    std::string error;
    auto table = ReadTsvTable(file.path, "goods8", error);
    bytes = HeapBytes() - before;
    if (!table) {
      state.SkipWithError(error.c_str());
      break;
    }
    words = heaps = wide = 0;
    for (const auto& field : table->m_fields) {
      words += static_cast<double>(field->m_cellTexts.WordBytes());
      heaps += static_cast<double>(field->m_cellTexts.HeapCapacity());
      wide += field->m_cellTexts.IsWide() ? 1 : 0;
    }
    rows = static_cast<double>(table->m_rowInfos.capacity() * sizeof(table->m_rowInfos[0]));
  }
  state.counters["core_per_tsv_byte"] = bytes / file.bytes;
  state.counters["tsv_mb"] = file.bytes / 1e6;
  state.counters["words_mb"] = words / 1e6;
  state.counters["heaps_mb"] = heaps / 1e6;
  state.counters["rows_mb"] = rows / 1e6;
  state.counters["wide_columns"] = wide;
}

// ---- two tables -------------------------------------------------------------------------

void Orders(benchmark::State& state,
            const std::function<std::unique_ptr<COTableDef>(COTableDef*, COTableDef*)>& work) {
  std::unique_ptr<COTableDef> a, b, result;
  Time(
      state,
      [&] {
        result.reset();
        a.reset();
        b.reset();
        a = bench_orders::MakeOrders("A", 0, Rows());
        b = bench_orders::MakeOrders("B", Rows() / 2, Rows());
      },
      [&] { result = work(a.get(), b.get()); });
  state.counters["rows"] = result ? result->GetRowCount(FALSE) : a->GetRowCount(FALSE);
}

void BM_Union(benchmark::State& state) {
  Orders(state, [](COTableDef* a, COTableDef* b) { return UnionTables(a, b); });
}

void BM_Intersection(benchmark::State& state) {
  Orders(state, [](COTableDef* a, COTableDef* b) { return IntersectTables(a, b); });
}

void BM_Difference(benchmark::State& state) {
  Orders(state, [](COTableDef* a, COTableDef* b) { return SubtractTables(a, b); });
}

// Joined on Code: A's rows get B's Area and Price, B's rows without a partner are added.
void BM_NaturalJoin(benchmark::State& state) {
  Orders(state, [](COTableDef* a, COTableDef* b) {
    b->FindField("Amount")->m_name = "Price";
    b->FindField("Region")->m_name = "Area";
    NaturalJoinTables(a, b, "Code");
    return std::unique_ptr<COTableDef>();
  });
}

// Subtotals by region and month, by region, and the total: sum and max of the amount,
// the source sorted by both first.
void BM_GroupStatistics(benchmark::State& state) {
  Orders(state, [](COTableDef* a, COTableDef*) {
    CStringArray groups{"Region", "Month"}, fields{"Amount", "Amount"}, kinds{"SUM", "MAX"};
    std::vector<UINT> modes;
    return BuildGroupStatTable(a, &groups, &modes, &fields, &kinds, "S", "T", 1);
  });
}

// 1,000 regions by 12 months.
void BM_Pivot(benchmark::State& state) {
  Orders(state, [](COTableDef* a, COTableDef*) { return BuildPivotTable(a, "Region", "Month", "Amount"); });
}

}  // namespace

BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SortByNumberThenText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SumWhere)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CountDistinct)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ColumnFormula)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_DeleteWhere)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Union)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Intersection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Difference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_NaturalJoin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_GroupStatistics)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Pivot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LoadedTableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-data") == 0) return WriteData(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
