// Typing into a unique field of a table bound to a grid: each commit validates the text,
// checks that no other record holds it, writes it through the table and saves the old
// value for undo. The uniqueness test goes through a per-field value index built on first
// use, so a commit costs the same at 10,000 and at 1,000,000 rows; SQLite updating a
// column with a unique index of as many rows stands beside it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <algorithm>
#include <memory>
#include <string>

#include "grid/data_cell.h"
#include "grid/database_grid_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"

namespace {

QApplication& App() {
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_bound_grid";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

constexpr int kShownRows = 100;

// A grid that shows the table's first kShownRows records in one column of data cells.
// The table grid lays out what its view shows the same way; the layout is made once, so
// the benchmark times the commit and not a refill.
class CWindowGrid : public CODatabaseGridCtrl {
 public:
  void RefreshGrid() override {
    COTableDef* table = GetTableDef();
    if (!table || m_laidOut) return;
    m_laidOut = true;
    const int shown = std::min(kShownRows, table->GetRowCount(FALSE));
    SetRowCount(shown + 1);
    SetColumnCount(2);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    SetRowRecordIndex(0, -1);
    for (int r = 0; r < shown; ++r) {
      SetRowRecordIndex(r + 1, r);
      SetCellType(r + 1, 1, RUNTIME_CLASS(CDataCell));
      CGridCellBase* cell = GetCell(r + 1, 1);
      cell->SetFieldIndex(0);
      cell->SetRecordIndex(r);
      cell->SetText(table->GetField(0)->FormatCellText(r, 0));
    }
  }

 private:
  bool m_laidOut = false;
};

// A database with table "T" of `rows` records whose unique text field "K" holds "k<r>".
std::unique_ptr<CODatabase> MakeDatabase(int rows) {
  auto database = std::make_unique<CODatabase>();
  database->m_currentUser = "Admin";
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("K", kFieldText, FALSE);
  COField* key = table->GetField(0);
  key->m_duplicatesAllowed = 0;
  table->EnsureRowCount(rows, 0);
  for (int r = 0; r < rows; ++r) key->SetCellText(r, FormatString("k%d", r));
  database->AddTable(std::move(table));
  return database;
}

// A grid bound to table "T" of `database`.
std::unique_ptr<CWindowGrid> BindGrid(CODatabase& database) {
  App();
  auto grid = std::make_unique<CWindowGrid>();
  grid->Create(CRect(0, 0, 400, 300), nullptr, 1001);
  grid->SetTableDef(database.GetTable(0));
  return grid;
}

void BM_TypeIntoUniqueField(benchmark::State& state) {
  auto database = MakeDatabase(static_cast<int>(state.range(0)));
  COTableDef* table = database->GetTable(0);
  auto grid = BindGrid(*database);
  // The first commit builds the value index; every later one keeps it.
  grid->OnEndEditCell(1, 1, "first");
  long typed = 0;
  for (auto _ : state) {
    const int row = 1 + static_cast<int>(typed % kShownRows);
    grid->OnEndEditCell(row, 1, FormatString("n%ld", typed++));
    QCoreApplication::processEvents();
  }
  CString check;
  table->GetCellText("K", 1, &check, 0);
  if (check.IsEmpty()) state.SkipWithError("nothing was written");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeIntoUniqueField)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A commit and its undo: undo writes the old value back through the grid, which keeps
// the index, so typing after an undo costs no rebuild.
void BM_TypeAndUndo(benchmark::State& state) {
  auto database = MakeDatabase(static_cast<int>(state.range(0)));
  auto grid = BindGrid(*database);
  grid->OnEndEditCell(1, 1, "first");
  long typed = 0;
  for (auto _ : state) {
    grid->OnEndEditCell(2, 1, FormatString("n%ld", typed++));
    grid->Undo();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_TypeAndUndo)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The first commit after the index was dropped (another grid wrote to the table): one
// pass over the field.
void BM_BuildUniqueIndex(benchmark::State& state) {
  auto database = MakeDatabase(static_cast<int>(state.range(0)));
  auto grid = BindGrid(*database);
  long typed = 0;
  for (auto _ : state) {
    grid->InvalidateValueIndexes();
    grid->OnEndEditCell(1, 1, FormatString("n%ld", typed++));
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_BuildUniqueIndex)->Arg(1000000)->Unit(benchmark::kMillisecond);

// SQLite: one UPDATE of a column with a unique index, the same work at the same size.
void BM_SqliteUpdateUniqueColumn(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, k TEXT UNIQUE)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t(id, k) VALUES(?, ?)", -1, &insert, nullptr);
  for (int r = 0; r < rows; ++r) {
    const std::string key = "k" + std::to_string(r);
    sqlite3_bind_int(insert, 1, r);
    sqlite3_bind_text(insert, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "UPDATE t SET k = ? WHERE id = ?", -1, &update, nullptr);
  long typed = 0;
  for (auto _ : state) {
    const std::string key = "n" + std::to_string(typed);
    sqlite3_bind_text(update, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(update, 2, static_cast<int>(typed % kShownRows));
    if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError("update failed");
    sqlite3_reset(update);
    ++typed;
  }
  sqlite3_finalize(update);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteUpdateUniqueColumn)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
