// The windows that show a table follow a change another window made at the next idle
// moment. With nothing changed an idle moment costs each grid one look at its table's
// stamp (one per field); after a value changed elsewhere a grid computes its totals again,
// after a row came it lays its rows out again. Ten grids over one 1,000,000-row table.
//
//   build/bench/bench_table_follow --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "bench/orders_table.h"
#include "grid/table_def_ctrl.h"
#include "model/collect_row.h"
#include "platform/ui/idle_update.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kGrids = 10;

QApplication& App() {
  // Never destroyed: Qt's globals are gone before function statics at exit.
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_table_follow";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv).release();
  }();
  return *app;
}

// The orders with a total row summing Amount, shown in `grids` grids.
struct ShownOrders {
  explicit ShownOrders(int grids) {
    App();
    orders = bench_orders::MakeOrders("Orders", 0, kRows);
    auto total = std::make_unique<CCollectRow>(nullptr);
    total->SetStatistic("Amount");
    orders->AddSummaryRow(std::move(total));
    for (int i = 0; i < grids; ++i) {
      auto grid = std::make_unique<COTableDefCtrl>();
      grid->resize(800, 300);
      grid->SetTableDef(orders.get(), 0, CString());
      shown.push_back(std::move(grid));
    }
    RunIdleUpdates();
  }
  std::unique_ptr<COTableDef> orders;
  std::vector<std::unique_ptr<COTableDefCtrl>> shown;
};

void BM_AnIdleMomentWithNothingChanged(benchmark::State& state) {
  ShownOrders data(kGrids);
  for (auto _ : state) RunIdleUpdates();
  state.counters["grids"] = kGrids;
}
BENCHMARK(BM_AnIdleMomentWithNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_AValueChangedElsewhereReachesTheTotals(benchmark::State& state) {
  ShownOrders data(1);
  int row = 0;
  for (auto _ : state) {
    row = (row + 7919) % kRows;
    data.orders->SetCellDouble("Amount", row, 1.5 + row, 0);
    RunIdleUpdates();
  }
}
BENCHMARK(BM_AValueChangedElsewhereReachesTheTotals)->Unit(benchmark::kMillisecond);

void BM_ARowAddedElsewhereIsLaidOut(benchmark::State& state) {
  ShownOrders data(1);
  for (auto _ : state) {
    data.orders->AppendRow(-1);
    RunIdleUpdates();
  }
}
BENCHMARK(BM_ARowAddedElsewhereIsLaidOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
