// The grid control at 1,000 and 1,000,000 rows, offscreen: painting a full view, a jump
// of the thumb, Ctrl+End, select-all with selection tests, copying to clipboard text, and
// the memory a virtual grid keeps per row.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <memory>

#include "grid/grid_ctrl.h"
#include "platform/ui/dc.h"

namespace {

QApplication& App() {
  // Qt allows one application object per process, so it is made once, on first use. The platform
  // variable must be set before the constructor reads it, and argc and argv are static because
  // QApplication goes on referring to them for its whole life.
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_grid";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

// Texts of a table: a few hundred distinct values, as real columns have.
const CString& CellText(int row, int col) {
  static const std::vector<CString> texts = [] {
    std::vector<CString> out;
    for (int i = 0; i < 512; ++i) {
      CString text;
      text.Format("%05d-%s", i * 37, i % 3 ? "bench" : "text");
      out.push_back(text);
    }
    return out;
  }();
  // The mask works as a modulo because 512 is a power of two. Row 100, column 3 gives 703 & 511 =
  // 191, whose text is "07067-bench". The reference stays valid because the vector is static.
  return texts[static_cast<std::size_t>((row * 7 + col) & 511)];
}

// A virtual grid of `rows` x `cols` (one fixed row and column) in a 1000 x 700 window.
std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols) {
  // A widget cannot be constructed before the application object exists.
  App();
  auto grid = std::make_unique<CGridCtrl>();
  grid->resize(1000, 700);
  // Virtual mode comes before the row count, so a million rows are set on a grid that already
  // takes its texts from the callback.
  grid->SetVirtualMode(TRUE);
  grid->SetRowCount(rows);
  grid->SetColumnCount(cols);
  grid->SetFixedRowCount(1);
  grid->SetFixedColumnCount(1);
  // Ten columns of 110 make 1100, more than the window's 1000, so not all of them fit in the view.
  for (int c = 0; c < cols; ++c) grid->SetColumnWidth(c, 110);
  grid->SetCallbackFunc(
      [](GridDispInfo* info, LPARAM) {
        info->item.strText = CellText(info->item.row, info->item.col);
        return TRUE;
      },
      0);
  grid->show();
  grid->ResetScrollBars();
  return grid;
}

// Draws into the image instead of the screen. The CDC wraps the painter and, declared after it, is
// destroyed first.
void Paint(CGridCtrl& grid, QImage& image) {
  QPainter painter(&image);
  CDC dc(&painter);
  grid.OnDraw(&dc);
}

void BM_PaintFullView(benchmark::State& state) {
  auto grid = MakeGrid(static_cast<int>(state.range(0)), 10);
  QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  // Taken after the grid was shown, so fetches made while setting it up are not counted in the
  // average per paint.
  const long long fetches = grid->GetFetchCount();
  for (auto _ : state) Paint(*grid, image);
  state.counters["fetches/paint"] =
      static_cast<double>(grid->GetFetchCount() - fetches) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintFullView)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ThumbJumpAndPaint(benchmark::State& state) {
  auto grid = MakeGrid(static_cast<int>(state.range(0)), 10);
  QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  const std::int64_t middle = grid->GetScrollLimit(SB_VERT) / 2;
  bool flip = false;
  for (auto _ : state) {
    // Two positions take turns, middle + 12345 first, so that successive iterations do not ask for
    // the place the thumb is already at.
    grid->OnVScroll(SB_THUMBTRACK, flip ? middle : middle + 12345);
    flip = !flip;
    Paint(*grid, image);
  }
}
BENCHMARK(BM_ThumbJumpAndPaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CtrlEnd(benchmark::State& state) {
  auto grid = MakeGrid(static_cast<int>(state.range(0)), 10);
  // Set once for the whole loop: it is what turns each VK_END below into Ctrl+End.
  grid->SetKeyState(false, true);
  for (auto _ : state) {
    // Scroll position and focus go back to the start each time, so every key press has the full
    // way to go. This reset is part of the measured time.
    grid->SetScrollPos32(SB_VERT, 0, FALSE);
    grid->SetFocusCell(CCellID(1, 1));
    grid->OnKeyDown(VK_END);
    benchmark::DoNotOptimize(grid->GetTopLeftCell());
  }
}
BENCHMARK(BM_CtrlEnd)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_SelectAllThenIsSelected(benchmark::State& state) {
  auto grid = MakeGrid(1000000, 10);
  std::uint32_t seed = 1;
  long long hits = 0;
  for (auto _ : state) {
    grid->SelectAllCells();
    for (int i = 0; i < 1000; ++i) {
      // The unsigned arithmetic wraps at 32 bits by definition, and the fixed seed gives the same
      // cells in every run. The first seed is 1015568748, which tests row 568748, column 8. Row 0
      // and column 0, the fixed ones, can come up too.
      seed = seed * 1664525u + 1013904223u;
      hits += grid->IsCellSelected(static_cast<int>(seed % 1000000), static_cast<int>(seed % 10));
    }
  }
  benchmark::DoNotOptimize(hits);
  // Items are the selection tests, 1,000 per iteration; the time of the one SelectAllCells call is
  // spread over them.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SelectAllThenIsSelected)->Unit(benchmark::kMicrosecond);

void BM_CopyToClipboardText(benchmark::State& state) {
  auto grid = MakeGrid(100001, 9);  // 100,000 data rows x 8 data columns
  grid->SetSelectedRange(1, 1, 100000, 8);
  // Bytes of the table's text as the program keeps it (code page 936).
  const std::int64_t textBytes = grid->GetSelectionText().GetLength();
  for (auto _ : state) benchmark::DoNotOptimize(grid->CopySelectionText());
  state.SetBytesProcessed(textBytes * static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CopyToClipboardText)->Unit(benchmark::kMillisecond);

void BM_VirtualGridMemoryPerRow(benchmark::State& state) {
  for (auto _ : state) {
    auto grid = MakeGrid(1000000, 10);
    state.counters["bytes/row"] = static_cast<double>(grid->RowMemoryBytes()) / 1000000.0;
  }
}
// The result is the bytes/row counter, not the time, which is mostly that of building the grid;
// one iteration is enough.
BENCHMARK(BM_VirtualGridMemoryPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
