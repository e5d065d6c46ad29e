// The table grid window offscreen: binding (layout and statistics) and painting a full
// view at row 900,000 of a 1,000,000-row table, archive and SQLite-backed, against a
// 1,000-row table. The counters show the cell objects the grid holds (the scratch cells
// of the classes painted, never one per data cell) and its bytes per row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "bench/stored_document.h"
#include "grid/table_def_ctrl.h"
#include "model/collect_row.h"
#include "model/database.h"
#include "model/database_document.h"
#include "model/table_def.h"
#include "platform/ui/dc.h"

namespace {

QApplication& App() {
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_table_grid";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

void AddFields(COTableDef& table) {
  table.AddField("Code", kFieldText, FALSE);
  table.AddField("Name", kFieldText, FALSE);
  table.AddField("Amount", kFieldDouble, FALSE);
  table.AddField("Qty", kFieldInteger, FALSE);
  table.AddField("Day", kFieldDateTime, FALSE);
  table.AddField("Price", kFieldDouble, FALSE);
  table.FindField("Price")->SetFormula("[Amount]*2");
  auto sum = std::make_unique<CCollectRow>();
  sum->m_rowKey = -2;
  sum->m_caption = "Sum";
  sum->SetStatistic("Amount");
  table.AddSummaryRow(std::move(sum));
}

// An archive document with one table of `rows` rows.
std::unique_ptr<CODatabase> ArchiveDocument(int rows) {
  auto doc = std::make_unique<CODatabase>();
  auto table = std::make_unique<COTableDef>("T");
  AddFields(*table);
  for (int r = 0; r < rows; ++r) {
    table->AppendRow(-1);
    // Values repeat every 1,000 rows: a screen at row 900,000 shows the texts of a screen
    // at the top, so the two paints differ only by where they are.
    CString code;
    code.Format("C%07d", r % 1000);
    table->SetCellText("Code", r, code, 0);
    table->SetCellText("Name", r, "name", 0);
    table->SetCellDouble("Amount", r, (r % 1000) * 0.25, 0);
    table->SetCellDouble("Price", r, (r % 1000) * 0.5, 0);
    table->SetCellShort("Qty", r, static_cast<short>(r % 1000), 0);
    table->SetCellDouble("Day", r, 45413.0 + 10.0 / 24.0, 0);  // 2024-05-01 10:00
  }
  doc->AddTable(std::move(table));
  return doc;
}

// A SQLite file with a table of 1,000,000 rows made once, opened as the program opens a
// database-backed document (rows loaded when the grid binds the table).
struct SqliteFile {
  bench_documents::TempDatabaseFile file{"tv-tablegrid-"};
  const CString& text = file.text;
  SqliteFile() {
    CODatabase doc;
    doc.m_connectionString = text;
    auto table = std::make_unique<COTableDef>("T");
    AddFields(*table);
    doc.AddTable(std::move(table));
    doc.m_connection.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
        "INSERT INTO \"T\" (\"Code\", \"Name\", \"Amount\", \"Qty\", \"Day\", \"Price\") "
        "SELECT printf('C%07d', i % 1000), 'name', (i % 1000) * 0.25, i % 1000, '2024-05-01 10:00:00', "
        "(i % 1000) * 0.5 FROM n");
  }
};

SqliteFile& Sqlite() {
  static SqliteFile file;
  return file;
}

// A table grid of 1000 x 700 pixels bound to the document's table, scrolled to `row`.
std::unique_ptr<COTableDefCtrl> Show(CODatabase& doc, int row) {
  App();
  auto grid = std::make_unique<COTableDefCtrl>();
  grid->resize(1000, 700);
  grid->show();
  grid->SetTableDef(doc.GetTable(0));
  grid->EnsureVisible(std::min(row, grid->GetRowCount() - 1), 1);
  return grid;
}

void Paint(CGridCtrl& grid, QImage& image) {
  QPainter painter(&image);
  CDC dc(&painter);
  grid.OnDraw(&dc);
}

void PaintLoop(benchmark::State& state, COTableDefCtrl& grid) {
  QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  Paint(grid, image);
  for (auto _ : state) Paint(grid, image);
  state.counters["cell objects"] = grid.GetComposedCellObjectCount();
  state.counters["bytes/row"] =
      static_cast<double>(grid.RowMemoryBytes()) / static_cast<double>(std::max(1, grid.GetRowCount()));
}

// Archive tables: 1,000 rows painted at the top, 1,000,000 at row 900,000.
void BM_PaintArchive(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  static std::unique_ptr<CODatabase> small = ArchiveDocument(1000);
  static std::unique_ptr<CODatabase> large;
  if (rows > 1000 && !large) large = ArchiveDocument(rows);
  auto grid = Show(rows > 1000 ? *large : *small, rows > 1000 ? 900000 : 1);
  PaintLoop(state, *grid);
}
BENCHMARK(BM_PaintArchive)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_PaintSqliteAtRow900000(benchmark::State& state) {
  static std::unique_ptr<CODatabase> doc = bench_documents::OpenStoredDocument(Sqlite().text);
  auto grid = Show(*doc, 900000);
  PaintLoop(state, *grid);
}
BENCHMARK(BM_PaintSqliteAtRow900000)->Unit(benchmark::kMicrosecond);

// Binding a loaded table: the layout, the row heights and the statistics, once.
void BM_BindArchive(benchmark::State& state) {
  std::unique_ptr<CODatabase> doc = ArchiveDocument(static_cast<int>(state.range(0)));
  App();
  COTableDefCtrl grid;
  grid.resize(1000, 700);
  for (auto _ : state) {
    grid.SetTableDef(nullptr);
    grid.SetTableDef(doc->GetTable(0));
  }
}
BENCHMARK(BM_BindArchive)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
