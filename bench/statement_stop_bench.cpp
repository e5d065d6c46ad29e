// A statement a user wrote that never ends, stopped from its progress window: the time
// from the press of 取消 (made at a moment of its own, as a user's, from another thread)
// to the window thread's return from the statement, free again. Argument: the engine (0
// SQLite, which hears the press in its progress handler; 1 SQLite's ODBC driver, where
// the statement runs on a thread of its own and is cancelled with SQLCancel; 2 the ODBC
// source of TV_BENCH_ODBC, e.g. PostgreSQL, skipped when unset).
//
// And what being stoppable costs a statement that ends: every row of a table of
// 1,000,000 rows (TV_BENCH_ROWS where set) read through the record set as the program's
// own statement and as one a user wrote; and the bare engine stepping the same rows with
// no progress handler and with one doing what a watched run does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/stored_document.h"
#include "platform/base/work_progress.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/statement_watch.h"
#include "platform/ui/work_progress_window.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kNeverEnds[] =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT count(*) FROM r";

QApplication& App() {
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_statement_stop";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

struct BenchDatabase {
  std::string path;
  CString text;
  int rows = bench_documents::LargeTableRows();
  BenchDatabase() {
    path =
        (std::filesystem::temp_directory_path() / ("tv-stop-" + std::to_string(getpid()) + ".mdb")).string();
    text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + CString(path) + ";";
    CADOXCatalog catalog;
    catalog.CreateDatabase(text);
    CADODataBase db;
    db.Open(text);
    db.Execute("CREATE TABLE T (Code NVARCHAR(20), Amount DOUBLE, Qty INTEGER, Note TEXT)");
    db.Execute(
        FormatString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                     "INSERT INTO T SELECT printf('C%%07d', i), i * 0.25, i %% 1000, 'note ' || (i %% 97) "
                     "FROM n",
                     rows));
  }
  ~BenchDatabase() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

BenchDatabase& Database() {
  static BenchDatabase db;
  return db;
}

// The connection text of engine `engine` (empty when it cannot run here).
CString EngineText(int engine) {
  if (engine == 0) return Database().text;
  if (engine == 1) {
    const char* driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    if (!std::filesystem::exists(driver)) return CString();
    return CString("Driver=") + driver + ";Database=" + CString(Database().path.c_str());
  }
  const char* text = std::getenv("TV_BENCH_ODBC");
  return text != nullptr ? CString(text) : CString();
}

void BM_StopToFreeWindow(benchmark::State& state) {
  App();
  const CString text = EngineText(static_cast<int>(state.range(0)));
  if (text.IsEmpty()) {
    state.SkipWithError("engine not here");
    return;
  }
  CADODataBase db;
  if (!db.Open(text)) {
    state.SkipWithError("no connection");
    return;
  }
  CWorkProgressWindow window;
  CScopedWorkProgress scope(&window);
  int round = 0;
  for (auto _ : state) {
    // The user presses 取消 a moment after the window shows, at a moment of his own: the
    // press waits for the window thread's next look at its events.
    std::atomic<QProgressDialog*> shown{nullptr};
    std::atomic<bool> done{false};
    Clock::time_point pressed{};
    const int delayMs = (round++ * 7) % 40;
    std::thread user([&] {
      while (shown.load() == nullptr && !done.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (done.load()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      pressed = Clock::now();
      QMetaObject::invokeMethod(shown.load(), "cancel", Qt::QueuedConnection);
    });
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (window.Window() != nullptr && window.Window()->isVisible()) shown = window.Window();
    });
    look.start();
    CADORecordset rs(&db);
    const BOOL opened = rs.OpenWritten(kNeverEnds);
    const Clock::time_point freed = Clock::now();
    done = true;
    user.join();
    look.stop();
    if (opened || rs.GetLastErrorCode() != kResultCancelled) state.SkipWithError("not stopped");
    state.SetIterationTime(std::chrono::duration<double>(freed - pressed).count());
    // The window thread waits in its loop again: the window goes.
    QTimer::singleShot(0, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}
BENCHMARK(BM_StopToFreeWindow)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("engine")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// A window layer that lets every statement go on at once.
class CGoOn : public IWorkProgress {
 public:
  bool GoesOn(const CString&) override { return true; }
};

// Every row of T read through the record set, two values each; argument 1 when the
// statement is a user's (watched).
void BM_ScanThroughRecordset(benchmark::State& state) {
  BenchDatabase& bench = Database();
  CGoOn goOn;
  CScopedWorkProgress scope(&goOn);
  const bool watched = state.range(0) != 0;
  CADODataBase db;
  db.Open(bench.text);
  const CString amount = "Amount", code = "Code";
  for (auto _ : state) {
    CADORecordset rs(&db);
    const CString sql = "SELECT * FROM T";
    if (!(watched ? rs.OpenWritten(sql) : rs.Open(sql, CADORecordset::openQuery)))
      state.SkipWithError("refused");
    int rows = 0;
    double sum = 0;
    CString text;
    for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
      double value = 0;
      rs.GetFieldValueDouble(amount, value);
      rs.GetFieldValueText(code, text);
      sum += value;
    }
    if (rows != bench.rows) state.SkipWithError("rows missing");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * bench.rows);
}
BENCHMARK(BM_ScanThroughRecordset)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("watched")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int Tick(void* watch) { return static_cast<tvdb::StatementWatch*>(watch)->Tick() ? 0 : 1; }

// The engine alone stepping every row of T: argument 1 with the progress handler a
// watched run has (every 1,000 steps, a reading of the clock, and the window layer asked
// every 10 ms).
void BM_StepWithProgressHandler(benchmark::State& state) {
  BenchDatabase& bench = Database();
  CGoOn goOn;
  CScopedWorkProgress scope(&goOn);
  const bool handler = state.range(0) != 0;
  tvdb::StatementWatch watch;
  sqlite3* db = nullptr;
  sqlite3_open_v2(bench.path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (handler) sqlite3_progress_handler(db, 1000, Tick, &watch);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM T", -1, &st, nullptr);
  for (auto _ : state) {
    const tvdb::StatementWatch::Run run(watch);
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_double(st, 1);
      ++rows;
    }
    sqlite3_reset(st);
    if (rows != bench.rows) state.SkipWithError("rows missing");
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * bench.rows);
}
BENCHMARK(BM_StepWithProgressHandler)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("handler")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
