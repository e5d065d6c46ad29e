// Block edits in the table grid: clearing a selected block (Delete, Cut) and pasting a
// block of text lines, at 10,000 and 100,000 rows of four text fields. Each cell is
// validated, written through the table and saved once for the one undo action; the cost
// of a block grows with its cells, so the larger block takes about ten times the smaller.
// Pasted lines of differing field counts (three and four in turn) cost the same per cell.
// An auto column width measures the header and the first 1,000 rows, whatever the size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMimeData>
#include <memory>
#include <string>

#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"

namespace {

// The application lives to the process's end: destroyed among the exit handlers, after
// the widgets a benchmark showed, it crashes in Qt's teardown of its input devices.
QApplication& App() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_grid_block_edit";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv).release();
  }();
  return *app;
}

constexpr int kFields = 4;
const char* const kNames[kFields] = {"A", "B", "C", "D"};

// An archive document with one table of `rows` rows of four text fields, every cell
// holding text.
std::unique_ptr<CODatabase> MakeDocument(int rows) {
  auto doc = std::make_unique<CODatabase>();
  auto table = std::make_unique<COTableDef>("T");
  for (const char* name : kNames) table->AddField(name, kFieldText, FALSE);
  table->EnsureRowCount(rows, 0);
  doc->AddTable(std::move(table));
  return doc;
}

void FillTexts(COTableDef& table) {
  const int rows = table.GetRowCount(FALSE);
  for (int f = 0; f < kFields; ++f) {
    COField* field = table.GetField(f);
    for (int r = 0; r < rows; ++r) field->SetCellText(r, "x");
  }
}

struct Bench {
  std::unique_ptr<CODatabase> doc;
  std::unique_ptr<COTableDefCtrl> grid;
  explicit Bench(int rows) : doc(MakeDocument(rows)) {
    App();
    grid = std::make_unique<COTableDefCtrl>();
    grid->resize(800, 600);
    grid->show();
    grid->SetTableDef(doc->GetTable(0));
  }
  COTableDef& Table() { return *doc->GetTable(0); }
  // Selects every data cell of the four fields.
  void SelectAll() {
    grid->SetSelectedRange(grid->GetFixedRowCount(), 1, grid->GetRowCount() - 1, kFields);
  }
  // Runs what the edit posted (the recalculation, the modified flag) and drops the
  // undo action, so that memory stays flat over the iterations.
  void Settle() {
    QCoreApplication::processEvents();
    grid->GetUndoManager().ClearUndo();
    grid->GetUndoManager().ClearRedo();
  }
};

// Lines of four fields, or three and four in turn.
std::unique_ptr<QMimeData> PasteText(int rows, bool ragged) {
  std::string text;
  text.reserve(static_cast<std::size_t>(rows) * 12);
  for (int r = 0; r < rows; ++r) {
    text += ragged && r % 2 ? "p\tq\tr" : "p\tq\tr\ts";
    if (r + 1 < rows) text += '\n';
  }
  auto data = std::make_unique<QMimeData>();
  data->setText(QString::fromLatin1(text.c_str()));
  return data;
}

void BM_ClearBlock(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    FillTexts(bench.Table());
    bench.grid->RefreshGrid();
    bench.SelectAll();
    state.ResumeTiming();
    bench.grid->ClearSelection();
    bench.Settle();
  }
  if (!bench.Table().GetField(3)->GetCellText(bench.Table().GetRowCount(FALSE) - 1, 0).IsEmpty())
    state.SkipWithError("the block was not cleared");
  state.SetItemsProcessed(state.iterations() * state.range(0) * kFields);
}
BENCHMARK(BM_ClearBlock)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PasteBlock(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool ragged = state.range(1) != 0;
  Bench bench(rows);
  const std::unique_ptr<QMimeData> text = PasteText(rows, ragged);
  for (auto _ : state) {
    state.PauseTiming();
    // Every pass writes each cell: a paste over the same texts would change nothing.
    FillTexts(bench.Table());
    bench.grid->RefreshGrid();
    bench.grid->SetSelectedRange(bench.grid->GetFixedRowCount(), 1, bench.grid->GetFixedRowCount(), 1);
    state.ResumeTiming();
    bench.grid->PasteTextToGrid(CCellID(bench.grid->GetFixedRowCount(), 1), text.get());
    bench.Settle();
  }
  if (bench.Table().GetField(0)->GetCellText(rows - 1, 0) != "p") state.SkipWithError("the block was not pasted");
  state.SetItemsProcessed(state.iterations() * rows * kFields);
}
BENCHMARK(BM_PasteBlock)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"rows", "ragged"})
    ->Unit(benchmark::kMillisecond);

void BM_AutoColumnWidth(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  FillTexts(bench.Table());
  bench.grid->RefreshGrid();
  for (auto _ : state) benchmark::DoNotOptimize(bench.grid->AutoSizeTableColumn(1));
}
BENCHMARK(BM_AutoColumnWidth)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
