// Loading a database table of 1,000,000 rows x 8 columns into memory through the record
// set, against stepping the same rows with SQLite's own interface (the floor any reader
// of the file stands on).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"

namespace {

constexpr int kRows = 1000000;

struct BenchDatabase {
  std::string path;
  CString text;
  BenchDatabase() {
    path =
        (std::filesystem::temp_directory_path() / ("tv-bench-" + std::to_string(getpid()) + ".mdb")).string();
    text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + CString(path) + ";";
    CADOXCatalog catalog;
    catalog.CreateDatabase(text);
    CADODataBase db;
    db.Open(text);
    db.Execute(
        "CREATE TABLE T (Code NVARCHAR(20), Name NVARCHAR(50), Amount DOUBLE, Qty INTEGER, Day DATETIME, "
        "Flag BOOLEAN, Note TEXT, Price DOUBLE)");
    // 产品 (product, code page 936) in the names, so the text goes through the code page
    // conversion both ways.
    db.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO T SELECT printf('C%07d', i), '\xB2\xFA\xC6\xB7' || i, i * 0.25, i % 1000, "
        "printf('2024-%02d-%02d 10:00:00', i % 12 + 1, i % 28 + 1), i % 2, 'note ' || (i % 97), i / 3.0 FROM "
        "n");
  }
  ~BenchDatabase() {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
  }
};

// All rows of T through SQLite's own interface.
struct RawQuery {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  explicit RawQuery(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM T", -1, &st, nullptr);
  }
  ~RawQuery() {
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
};

BenchDatabase& Database() {
  static BenchDatabase db;
  return db;
}

void BM_LoadTableThroughRecordset(benchmark::State& state) {
  BenchDatabase& bench = Database();
  for (auto _ : state) {
    CADODataBase db;
    db.Open(bench.text);
    CADORecordset rs(&db);
    rs.Open("T", CADORecordset::openTable);
    // What loading a table keeps: texts and numbers per cell.
    std::vector<CString> texts;
    std::vector<double> numbers;
    texts.reserve(3 * kRows);
    numbers.reserve(5 * kRows);
    // The field names as a table keeps them.
    const CString code = "Code", name = "Name", amount = "Amount", qty = "Qty", dayName = "Day",
                  flagName = "Flag", note = "Note", price = "Price";
    CString text;
    double number = 0;
    COleDateTime day;
    bool flag = false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      rs.GetFieldValueText(code, text);
      texts.push_back(std::move(text));
      rs.GetFieldValueText(name, text);
      texts.push_back(std::move(text));
      rs.GetFieldValueDouble(amount, number);
      numbers.push_back(number);
      rs.GetFieldValueDouble(qty, number);
      numbers.push_back(number);
      rs.GetFieldValueDate(dayName, day);
      numbers.push_back(day.m_dt);
      rs.GetFieldValueBool(flagName, flag);
      numbers.push_back(flag ? 1 : 0);
      rs.GetFieldValueText(note, text);
      texts.push_back(std::move(text));
      rs.GetFieldValueDouble(price, number);
      numbers.push_back(number);
    }
    if (numbers.size() != 5u * kRows) state.SkipWithError("rows missing");
    benchmark::DoNotOptimize(texts.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadTableThroughRecordset)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same cells kept the same way, read with SQLite's interface directly: what loading
// costs without the record set (the sqlite3 shell, which only prints the rows, takes
// about as long on the same table).
void BM_LoadTableWithSqliteDirectly(benchmark::State& state) {
  BenchDatabase& bench = Database();
  for (auto _ : state) {
    RawQuery query(bench.path);
    sqlite3_stmt* st = query.st;
    std::vector<CString> texts;
    std::vector<double> numbers;
    texts.reserve(3 * kRows);
    numbers.reserve(5 * kRows);
    auto text = [&](int c) {
      return CString::FromUtf8(std::string_view(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                                static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
      texts.push_back(text(0));
      texts.push_back(text(1));
      numbers.push_back(sqlite3_column_double(st, 2));
      numbers.push_back(sqlite3_column_double(st, 3));
      COleDateTime day;
      day.ParseDateTime(text(4));
      numbers.push_back(day.m_dt);
      numbers.push_back(sqlite3_column_int(st, 5));
      texts.push_back(text(6));
      numbers.push_back(sqlite3_column_double(st, 7));
    }
    if (numbers.size() != 5u * kRows) state.SkipWithError("rows missing");
    benchmark::DoNotOptimize(texts.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadTableWithSqliteDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writing one column of every record in order, as a column is stored after its type
// changed: each record is edited and updated where the record set stands, then it moves
// on. The cost must grow with the rows, not with their square.
void BM_WriteEveryRecordInOrder(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool batched = state.range(1) != 0;  // one transaction for the loop
  std::string path =
      (std::filesystem::temp_directory_path() / ("tv-bench-w-" + std::to_string(getpid()) + ".mdb")).string();
  CString text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + CString(path) + ";";
  {
    CADOXCatalog catalog;
    catalog.CreateDatabase(text);
    CADODataBase db;
    db.Open(text);
    db.Execute("CREATE TABLE W (Name NVARCHAR(20), Amount DOUBLE)");
    db.Execute(
        FormatString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                     "INSERT INTO W SELECT 'n' || i, i FROM n",
                     rows));
  }
  CADODataBase db;
  db.Open(text);
  const CString amount = "Amount";
  for (auto _ : state) {
    CADORecordset rs(&db);
    rs.Open("W", CADORecordset::openTable);
    CDbWriteBatch batch(batched ? db.GetActiveConnection().get() : nullptr);
    double value = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
      rs.Edit();
      rs.SetFieldValueDouble(amount, ++value);
      if (!rs.Update()) state.SkipWithError("update refused");
    }
    if (!batch.End()) state.SkipWithError("the batch was not kept");
  }
  state.SetItemsProcessed(state.iterations() * rows);
  db.Close();
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}
// Rows, then 1 when the loop is one batch of writes (a rollback journal syncs once).
BENCHMARK(BM_WriteEveryRecordInOrder)
    ->Args({20000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Only stepping through the rows: the floor under every reader.
void BM_StepTableWithSqlite(benchmark::State& state) {
  BenchDatabase& bench = Database();
  for (auto _ : state) {
    RawQuery query(bench.path);
    sqlite3_stmt* st = query.st;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    if (rows != kRows) state.SkipWithError("rows missing");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StepTableWithSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
