// Table design over big tables: applying a changed field list (rename, retype with cell
// conversion, add, delete, reorder) to a 1,000,000-row archive table and to a 100,000-row
// table of a SQLite-backed document (one transaction), and the distinct values of a
// column for its candidate list at 1,000,000 rows (beside SQLite's SELECT DISTINCT over
// the same texts); a rename that a column formula and 100,000 cell formulas name.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/orders_table.h"
#include "bench/progress_gaps.h"
#include "bench/stored_document.h"
#include "model/database.h"
#include "model/field.h"
#include "model/row_info.h"
#include "model/table_def.h"
#include "platform/data/adox_catalog.h"
#include "tabletools/ops/candidate_values.h"
#include "tabletools/ops/field_list.h"

namespace {

constexpr int kArchiveRows = 1000000;
constexpr int kDatabaseRows = 100000;

// The redesign every case applies: Amount (double) becomes text, Code is renamed Key and
// moved last, Month is deleted and a field Note is added first.
std::vector<FieldDesignItem> Redesign(COTableDef* table) {
  std::vector<FieldDesignItem> items;
  FieldDesignItem note;
  note.name = "Note";
  items.push_back(note);
  FieldDesignItem region = MakeFieldDesignItem(table->FindField("Region"));
  items.push_back(region);
  FieldDesignItem amount = MakeFieldDesignItem(table->FindField("Amount"));
  amount.type = kFieldText;
  items.push_back(amount);
  FieldDesignItem code = MakeFieldDesignItem(table->FindField("Code"));
  code.name = "Key";
  items.push_back(code);
  return items;
}

void BM_ApplyFieldListArchive(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto table = bench_orders::MakeOrders("A", 0, kArchiveRows);
    std::vector<FieldDesignItem> items = Redesign(table.get());
    state.ResumeTiming();
    CStringArray refused = ApplyFieldList(table.get(), items);
    state.PauseTiming();
    if (!refused.empty() || table->m_fields.size() != 4 || table->FindField("Key") == nullptr)
      state.SkipWithError("design not applied");
    table.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kArchiveRows);
}
BENCHMARK(BM_ApplyFieldListArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

// The table design's OK over a type change of three columns of a 1,000,000-row archive
// table (TV_BENCH_ROWS to choose): Region and Month (texts) become a number and a date
// (every text read, none of them one), Amount (double) a text. The conversions are worked out first behind
// the progress (PrepareFieldList), then taken; "longest_gap_ms" is the longest the work went without asking
// its progress, "prepare_ms" the share of the time spent before anything changed.
void BM_TypeChangeThreeColumnsArchive(benchmark::State& state) {
  const int rows = bench_documents::LargeTableRows();
  double longestGap = 0;
  double prepareMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto table = bench_orders::MakeOrders("A", 0, rows);
    std::vector<FieldDesignItem> items;
    for (const auto& field : table->m_fields) items.push_back(MakeFieldDesignItem(field.get()));
    items[1].type = kFieldDouble;    // Region: its texts are read as numbers
    items[2].type = kFieldDateTime;  // Month: its texts are read as dates
    items[3].type = kFieldText;      // Amount
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    CProgressGaps gaps;
    CFieldListPlan plan;
    if (!PrepareFieldList(table.get(), items, plan, gaps.Progress())) state.SkipWithError("stopped");
    prepareMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ApplyFieldList(table.get(), items, nullptr, CString(), true, &plan);
    longestGap = std::max(longestGap, gaps.LongestMs());
    state.PauseTiming();
    if (table->FindField("Amount")->GetType() != kFieldText) state.SkipWithError("design not applied");
    table.reset();
    state.ResumeTiming();
  }
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["prepare_ms"] = prepareMs;
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_TypeChangeThreeColumnsArchive)->Unit(benchmark::kMillisecond)->Iterations(1);

// A rename that much of the table names: Amount becomes Price while a column formula and
// a cell formula in every tenth row name it; each reference is rewritten.
void BM_RenameReferencedFieldArchive(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto table = bench_orders::MakeOrders("A", 0, kArchiveRows);
    table->AddField("Twice", kFieldDouble, FALSE);
    table->FindField("Twice")->SetFormula("[Amount]*2");
    for (int row = 0; row < kArchiveRows; row += 10)
      table->GetRowInfo(row)->SetAttribute("Region", "CELL(ROW,\"Amount\")");
    std::vector<FieldDesignItem> items;
    for (const auto& field : table->m_fields) items.push_back(MakeFieldDesignItem(field.get()));
    items[3].name = "Price";
    state.ResumeTiming();
    ApplyFieldList(table.get(), items);
    state.PauseTiming();
    if (table->GetRowInfo(kArchiveRows - 10)->GetAttribute("Region") != "CELL(ROW,\"Price\")")
      state.SkipWithError("references not renamed");
    table.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kArchiveRows);
}
BENCHMARK(BM_RenameReferencedFieldArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

// A SQLite-backed document holding the orders table with its rows, made afresh for each
// run (the design changes it).
struct SqliteDocument {
  std::string path;
  std::unique_ptr<CODatabase> doc;
  SqliteDocument() {
    path = (std::filesystem::temp_directory_path() / ("tv-design-" + std::to_string(getpid()) + ".mdb"))
               .string();
    Remove();
    CString text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + CString(path) + ";";
    {
      CADOXCatalog catalog;
      catalog.CreateDatabase(text);
    }
    doc = std::make_unique<CODatabase>();
    doc->m_connectionString = text;
    doc->m_currentUser = "Admin";
    doc->AddTable(bench_orders::MakeOrders("T", 0, 0));
    // The rows in bulk: adding them one by one is not what is measured.
    doc->m_connection.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
        "INSERT INTO \"T\" (\"Code\", \"Region\", \"Month\", \"Amount\") "
        "SELECT printf('C%07d', i), printf('R%03d', i % 1000), printf('M%02d', i % 12 + 1), (i % 10000) + "
        "0.5 "
        "FROM n");
    // Opened again as a document opens it, so the rows are read from the database.
    doc = bench_documents::OpenStoredDocument(text);
    doc->m_currentUser = "Admin";
  }
  ~SqliteDocument() {
    doc.reset();
    Remove();
  }
  void Remove() const {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
  }
};

void BM_ApplyFieldListSqlite(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<SqliteDocument>();
    COTableDef* table = store->doc->FindTable("T");
    if (table == nullptr || table->GetRowCount(TRUE) != kDatabaseRows) {
      state.SkipWithError("rows missing");
      break;
    }
    std::vector<FieldDesignItem> items = Redesign(table);
    state.ResumeTiming();
    CStringArray refused = ApplyFieldList(table, items);
    state.PauseTiming();
    if (!refused.empty() || table->FindField("Key") == nullptr) state.SkipWithError("design not applied");
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDatabaseRows);
}
BENCHMARK(BM_ApplyFieldListSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

// A row appended to the 100,000-row table of a SQLite file, its Code made by a default
// value (Arg 1: AUTOCODE, checked against the file's codes in the append's transaction)
// or by none (Arg 0): what keeping codes unique across programs costs an append.
void BM_AppendRowSqlite(benchmark::State& state) {
  auto store = std::make_unique<SqliteDocument>();
  COTableDef* table = store->doc->FindTable("T");
  if (table == nullptr || table->GetRowCount(TRUE) != kDatabaseRows) {
    state.SkipWithError("rows missing");
    return;
  }
  if (state.range(0) == 1) table->FindField("Code")->SetDefaultData("AUTOCODE(\"N%07.0f\",DCOUNT())");
  for (auto _ : state) {
    if (!table->AppendRow(-1)) {
      state.SkipWithError("not appended");
      break;
    }
  }
  CString code;
  table->GetCellText("Code", table->GetRowCount(FALSE) - 1, &code, 0);
  if (state.range(0) == 1 && code.IsEmpty()) state.SkipWithError("no code made");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendRowSqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

// Distinct values of Region (1,000 values) or Code (every row its own).
void BM_ExtractDistinctValues(benchmark::State& state) {
  static auto table = bench_orders::MakeOrders("A", 0, kArchiveRows);
  COField* field = table->FindField(state.range(0) == 0 ? "Region" : "Code");
  for (auto _ : state) {
    CString list = ExtractDistinctValues(field);
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * kArchiveRows);
}
BENCHMARK(BM_ExtractDistinctValues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// SQLite doing the same: the distinct texts of one column of 1,000,000 rows, in memory.
void BM_SqliteSelectDistinct(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db,
               "CREATE TABLE T (Code TEXT, Region TEXT);"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
               "INSERT INTO T SELECT printf('C%07d', i), printf('R%03d', i % 1000) FROM n;",
               nullptr, nullptr, nullptr);
  const char* sql = state.range(0) == 0 ? "SELECT DISTINCT Region FROM T" : "SELECT DISTINCT Code FROM T";
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kArchiveRows);
}
BENCHMARK(BM_SqliteSelectDistinct)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
