// The core side by side with SQLite in memory, on the same generated data doing the same
// work over 1,000,000 rows. Each case times the core and SQLite once per iteration and
// reports both times and their ratio as counters (core_ms, sqlite_ms, ratio = core /
// sqlite; below 1 the core is faster); the benchmark's own time is the core's. The
// memory case reports bytes held per byte of the table's TSV text instead, measured as
// the growth of the heap while each side loads the table.
//
// A database-backed table of the same size is loaded into memory by the core as a
// document loads it on first use, against SQLite stepping the rows of the file and
// reading every value as a text.
//
// Data: "goods", 8 columns (two texts, a memo, two numbers, a whole number, a date and a
// logical), the table formula-eval --tsv reads; "orders" A and B, 4 columns, whose codes
// overlap by half, for the set operations, the join, group statistics and the pivot.
// Set TV_BENCH_ROWS to run on fewer rows.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/compare_support.h"
#include "bench/orders_table.h"
#include "bench/stored_document.h"
#include "model/table_def.h"
#include "tabletools/ops/group_stat_table.h"
#include "tabletools/ops/pivot_table.h"
#include "tabletools/ops/table_algebra.h"
#include "tools/formula-eval/tsv_table.h"

namespace {

using namespace bench_compare;

const char* const kSqlCondition = "qty > 50 AND price < 500";

// ---- data -------------------------------------------------------------------------------

// The goods table as a TSV file (bench/compare_support.h).
struct Goods {
  Goods() {
    path = (std::filesystem::temp_directory_path() / ("tv-compare-" + std::to_string(getpid()) + ".tsv"))
               .string();
    const std::string text = GoodsTsvText(Rows());
    std::ofstream(path, std::ios::binary) << text;
    bytes = static_cast<double>(text.size());
  }
  ~Goods() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  std::string path;
  double bytes = 0;
};

const Goods& TheGoods() {
  static Goods goods;
  return goods;
}

std::unique_ptr<COTableDef> LoadGoods() {
  std::string error;
  auto table = ReadTsvTable(TheGoods().path, "goods", error);
  if (!table) std::fprintf(stderr, "goods: %s\n", error.c_str());
  return table;
}

using bench_orders::MakeOrder;
using bench_orders::OrderRow;

std::unique_ptr<COTableDef> MakeOrders(const char* name, int offset) {
  return bench_orders::MakeOrders(name, offset, Rows());
}

// ---- SQLite -----------------------------------------------------------------------------

class Sqlite {
 public:
  Sqlite() { sqlite3_open(":memory:", &m_db); }
  ~Sqlite() { sqlite3_close(m_db); }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s: %s\n", sql.c_str(), error ? error : "?");
      sqlite3_free(error);
    }
  }
  // Steps every row of `sql`, handing each statement row to `row`.
  void Query(const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
  }
  sqlite3* Handle() { return m_db; }

  // The goods rows of the TSV file, typed as the core's fields are.
  void LoadGoods(const std::string& path) {
    Exec(
        "CREATE TABLE goods (name TEXT, kind TEXT, price REAL, qty INTEGER, day REAL, paid INTEGER, note "
        "TEXT, amount REAL)");
    Exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, "INSERT INTO goods VALUES (?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);  // the headings
    while (std::getline(in, line)) {
      std::size_t start = 0;
      for (int column = 1; column <= 8; ++column) {
        std::size_t end = line.find('\t', start);
        if (end == std::string::npos) end = line.size();
        const std::string cell = line.substr(start, end - start);
        if (cell.empty()) sqlite3_bind_null(st, column);
        else if (column == 1 || column == 2 || column == 7)
          sqlite3_bind_text(st, column, cell.data(), static_cast<int>(cell.size()), SQLITE_TRANSIENT);
        else if (column == 4 || column == 6) sqlite3_bind_int(st, column, std::atoi(cell.c_str()));
        else sqlite3_bind_double(st, column, std::strtod(cell.c_str(), nullptr));
        start = end + 1;
      }
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Exec("COMMIT");
  }

  void LoadOrders(const char* name, int offset, bool renamed) {
    Exec(std::string("CREATE TABLE ") + name +
         (renamed ? " (code TEXT, area TEXT, month TEXT, price REAL)"
                  : " (code TEXT, region TEXT, month TEXT, amount REAL)"));
    Exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, (std::string("INSERT INTO ") + name + " VALUES (?,?,?,?)").c_str(), -1, &st,
                       nullptr);
    for (int i = 0; i < Rows(); ++i) {
      const OrderRow row = MakeOrder(i + offset);
      sqlite3_bind_text(st, 1, row.code, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, row.region, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, row.month, -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 4, std::strtod(row.amount, nullptr));
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Exec("COMMIT");
  }

 private:
  sqlite3* m_db = nullptr;
};

// ---- reporting --------------------------------------------------------------------------

// Runs `core` and `sqlite` once per iteration, each after its own untimed `prepare`.
void Compare(benchmark::State& state, const std::function<void()>& prepareCore,
             const std::function<void()>& core, const std::function<void()>& prepareSqlite,
             const std::function<void()>& sqlite) {
  double coreTotal = 0, sqliteTotal = 0;
  for (auto _ : state) {
    prepareCore();
    const double c = Seconds(core);
    prepareSqlite();
    const double s = Seconds(sqlite);
    coreTotal += c;
    sqliteTotal += s;
    state.SetIterationTime(c);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["core_ms"] = coreTotal / n * 1000;
  state.counters["sqlite_ms"] = sqliteTotal / n * 1000;
  state.counters["ratio"] = sqliteTotal > 0 ? coreTotal / sqliteTotal : 0;
}

// ---- one table --------------------------------------------------------------------------

struct GoodsBoth {
  GoodsBoth() : table(LoadGoods()) { sqlite.LoadGoods(TheGoods().path); }
  std::unique_ptr<COTableDef> table;
  Sqlite sqlite;
};

GoodsBoth& TheGoodsBoth() {
  static GoodsBoth both;
  return both;
}

void Nothing() {}

void BM_Filter(benchmark::State& state) {
  GoodsBoth& g = TheGoodsBoth();
  std::vector<sqlite3_int64> rows;
  Compare(
      state, Nothing, [&] { benchmark::DoNotOptimize(g.table->FilterRowsByCondition(kCondition, TRUE)); },
      [&] { rows.clear(); },
      [&] {
        g.sqlite.Query(std::string("SELECT rowid FROM goods WHERE ") + kSqlCondition,
                       [&](sqlite3_stmt* st) { rows.push_back(sqlite3_column_int64(st, 0)); });
      });
  g.table->ShowAllRows(TRUE);
}

void BM_SumWhere(benchmark::State& state) {
  GoodsBoth& g = TheGoodsBoth();
  double core = 0, sqlite = 0;
  Compare(
      state, Nothing, [&] { core = g.table->SumWhere(kCondition, kPrice, 0, -1); }, Nothing,
      [&] {
        g.sqlite.Query(std::string("SELECT sum(price) FROM goods WHERE ") + kSqlCondition,
                       [&](sqlite3_stmt* st) { sqlite = sqlite3_column_double(st, 0); });
      });
  benchmark::DoNotOptimize(core + sqlite);
}

void BM_DeleteWhere(benchmark::State& state) {
  GoodsBoth& g = TheGoodsBoth();
  std::unique_ptr<COTableDef> copy;
  Compare(
      state,
      [&] {
        copy = g.table->Clone();
        // A clone shares its cells with the table until a change copies them: copied
        // here, before the timing, as SQLite copies its table.
        for (auto& field : copy->m_fields) field->m_cellTexts.resize(field->m_cellTexts.size());
      },
      [&] { copy->DeleteRowsWhere(kCondition, TRUE); },
      [&] {
        copy.reset();
        g.sqlite.Exec("DROP TABLE IF EXISTS copy");
        g.sqlite.Exec("CREATE TABLE copy AS SELECT * FROM goods");
      },
      [&] { g.sqlite.Exec(std::string("DELETE FROM copy WHERE ") + kSqlCondition); });
  g.sqlite.Exec("DROP TABLE IF EXISTS copy");
}

// The core computes the column formula in every row and stores each result; SQLite sums
// the product.
void BM_ColumnFormula(benchmark::State& state) {
  GoodsBoth& g = TheGoodsBoth();
  COField* amount = g.table->FindField(kAmount);
  const CString stored = amount->GetFormula();
  amount->SetFormula(kProduct);
  double core = 0, sqlite = 0;
  Compare(
      state, Nothing, [&] { core = g.table->SumColumn(kAmount, 0, -1, TRUE); }, Nothing,
      [&] {
        g.sqlite.Query("SELECT sum(price * qty) FROM goods",
                       [&](sqlite3_stmt* st) { sqlite = sqlite3_column_double(st, 0); });
      });
  amount->SetFormula(stored);
  benchmark::DoNotOptimize(core + sqlite);
}

// The distinct names: the core counts the distinct texts the cells show.
void BM_CountDistinct(benchmark::State& state) {
  GoodsBoth& g = TheGoodsBoth();
  int core = 0, sqlite = 0;
  Compare(
      state, Nothing, [&] { core = g.table->CountDistinctValues(kName); }, Nothing,
      [&] {
        g.sqlite.Query("SELECT count(DISTINCT name) FROM goods",
                       [&](sqlite3_stmt* st) { sqlite = sqlite3_column_int(st, 0); });
      });
  if (core != sqlite) state.SkipWithError("the counts differ");
}

// The bytes each side holds for the loaded goods table, per byte of its TSV text.
void BM_LoadedTableMemory(benchmark::State& state) {
  double core = 0, sqlite = 0;
  for (auto _ : state) {
    malloc_trim(0);
    double before = HeapBytes();
    auto table = LoadGoods();
    core = HeapBytes() - before;
    table.reset();
    malloc_trim(0);
    before = HeapBytes();
    {
      Sqlite db;
      db.LoadGoods(TheGoods().path);
      sqlite = HeapBytes() - before;
    }
  }
  state.counters["core_per_tsv_byte"] = core / TheGoods().bytes;
  state.counters["sqlite_per_tsv_byte"] = sqlite / TheGoods().bytes;
  state.counters["ratio"] = sqlite > 0 ? core / sqlite : 0;
  state.counters["tsv_mb"] = TheGoods().bytes / 1e6;
}

// Reading the TSV file into a table (formula-eval --tsv), against SQLite inserting the
// parsed rows.
void BM_LoadTsv(benchmark::State& state) {
  std::unique_ptr<COTableDef> table;
  std::unique_ptr<Sqlite> db;
  Compare(
      state, [&] { table.reset(); }, [&] { table = LoadGoods(); }, [&] { db = std::make_unique<Sqlite>(); },
      [&] { db->LoadGoods(TheGoods().path); });
}

// ---- two tables -------------------------------------------------------------------------

struct Orders {
  Orders() {
    sqlite.LoadOrders("a", 0, false);
    sqlite.LoadOrders("b", Rows() / 2, false);
    sqlite.LoadOrders("bj", Rows() / 2, true);
  }
  Sqlite sqlite;
};

Orders& TheOrders() {
  static Orders orders;
  return orders;
}

// A case over the orders: the core works on fresh tables A and B, SQLite creates table r
// (after `before`, which makes what SQLite needs to do it fast, and counts as its work).
void CompareOrders(benchmark::State& state, const std::function<void(COTableDef*, COTableDef*)>& core,
                   const std::string& sql, const std::string& before = std::string()) {
  Orders& o = TheOrders();
  std::unique_ptr<COTableDef> a, b;
  Compare(
      state,
      [&] {
        a = MakeOrders("A", 0);
        b = MakeOrders("B", Rows() / 2);
      },
      [&] { core(a.get(), b.get()); },
      [&] {
        a.reset();
        b.reset();
        o.sqlite.Exec("DROP TABLE IF EXISTS r; DROP INDEX IF EXISTS a_code; DROP INDEX IF EXISTS bj_code");
      },
      [&] { o.sqlite.Exec(before + "CREATE TABLE r AS " + sql); });
  o.sqlite.Exec("DROP TABLE IF EXISTS r; DROP INDEX IF EXISTS a_code; DROP INDEX IF EXISTS bj_code");
}

void BM_Union(benchmark::State& state) {
  CompareOrders(
      state, [](COTableDef* a, COTableDef* b) { benchmark::DoNotOptimize(UnionTables(a, b)); },
      "SELECT * FROM a UNION SELECT * FROM b");
}

void BM_Difference(benchmark::State& state) {
  CompareOrders(
      state, [](COTableDef* a, COTableDef* b) { benchmark::DoNotOptimize(SubtractTables(a, b)); },
      "SELECT * FROM a EXCEPT SELECT * FROM b");
}

void BM_Intersection(benchmark::State& state) {
  CompareOrders(
      state, [](COTableDef* a, COTableDef* b) { benchmark::DoNotOptimize(IntersectTables(a, b)); },
      "SELECT * FROM a INTERSECT SELECT * FROM b");
}

// Joined on Code: A's rows get B's Area and Price, B's rows without a partner are added.
// SQLite indexes the codes first (the core hashes them); without the indexes it joins
// row against row.
void BM_NaturalJoin(benchmark::State& state) {
  CompareOrders(
      state,
      [](COTableDef* a, COTableDef* b) {
        b->FindField("Amount")->m_name = "Price";
        b->FindField("Region")->m_name = "Area";
        benchmark::DoNotOptimize(NaturalJoinTables(a, b, "Code"));
      },
      "SELECT a.code, a.region, a.month, a.amount, bj.area, bj.price FROM a LEFT JOIN bj ON bj.code = a.code "
      "UNION ALL SELECT bj.code, NULL, bj.month, NULL, bj.area, bj.price FROM bj "
      "WHERE NOT EXISTS (SELECT 1 FROM a WHERE a.code = bj.code)",
      "CREATE INDEX a_code ON a(code); CREATE INDEX bj_code ON bj(code); ");
}

// Subtotals by region and month, by region, and the total: sum and max of the amount.
void BM_GroupStatistics(benchmark::State& state) {
  CompareOrders(
      state,
      [](COTableDef* a, COTableDef*) {
        CStringArray groups{"Region", "Month"}, fields{"Amount", "Amount"}, kinds{"SUM", "MAX"};
        std::vector<UINT> modes;
        benchmark::DoNotOptimize(BuildGroupStatTable(a, &groups, &modes, &fields, &kinds, "S", "T", 1));
      },
      "SELECT region, month, sum(amount), max(amount) FROM a GROUP BY region, month UNION ALL "
      "SELECT region, NULL, sum(amount), max(amount) FROM a GROUP BY region UNION ALL "
      "SELECT NULL, NULL, sum(amount), max(amount) FROM a");
}

// 1,000 regions by 12 months.
void BM_Pivot(benchmark::State& state) {
  CompareOrders(
      state,
      [](COTableDef* a, COTableDef*) { benchmark::DoNotOptimize(BuildPivotTable(a, "Region", "Month", "Amount")); },
      "SELECT region, month, sum(amount) FROM a GROUP BY region, month");
}

// ---- a database-backed table --------------------------------------------------------------

// A database file holding table T with its stored definition, as a document keeps it.
struct StoredTable {
  bench_documents::TempDatabaseFile file{"tv-compare-db-"};
  StoredTable() { bench_documents::MakeEightColumnTable(file.text, Rows()); }
};

void BM_LoadDatabaseTable(benchmark::State& state) {
  static StoredTable stored;
  std::unique_ptr<CODatabase> doc;
  COTableDef* table = nullptr;
  int coreRows = 0, sqliteRows = 0;
  double checksum = 0;
  Compare(
      state,
      [&] {
        doc = bench_documents::OpenStoredDocument(stored.file.text);
        table = doc->FindTable("T");
      },
      [&] { coreRows = table ? table->GetRowCount(TRUE) : 0; },
      [&] { doc.reset(); },
      [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(stored.file.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM \"T\"", -1, &st, nullptr);
        sqliteRows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
          // Every value as a text, the form the core keeps each cell in.
          for (int column = 0; column < 8; ++column) {
            checksum += sqlite3_column_text(st, column) ? sqlite3_column_bytes(st, column) : 0;
          }
          ++sqliteRows;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
      });
  benchmark::DoNotOptimize(checksum);
  if (coreRows != Rows() || sqliteRows != Rows()) state.SkipWithError("rows missing");
}

}  // namespace

BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SumWhere)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_DeleteWhere)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ColumnFormula)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CountDistinct)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Union)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Difference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Intersection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_NaturalJoin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_GroupStatistics)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Pivot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LoadedTableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadTsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LoadDatabaseTable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
