// The table grid's composition of a 1,000,000-row orders table (a formula column and a
// SUM summary row): laying out the rows, recalculating (formula column once, statistics
// once), composing the cells of one screen (40 rows) at row 900,000 against the same
// screen of a 1,000-row table, and group rows by region.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/orders_table.h"
#include "grid/core/cell_content.h"
#include "grid/core/recalculation.h"
#include "grid/core/table_layout.h"
#include "grid/core/table_statistics.h"

namespace {

constexpr int kScreenRows = 40;

// The constructor finishes the table first: the formula column, then a summary row summing both
// Amount and that column. Only then are the layout and the statistics made from it, since
// composing a cell later reads all three together.
struct Orders {
  explicit Orders(int rows) : table(bench_orders::MakeOrders("Orders", 0, rows)) {
    table->AddField("Double", kFieldDouble, FALSE);
    table->FindField("Double")->SetFormula("[Amount]*2");
    auto sum = std::make_unique<CCollectRow>();
    sum->m_rowKey = -2;
    sum->m_caption = "Sum";
    sum->SetStatistic("Amount");
    sum->SetStatistic("Double");
    table->AddSummaryRow(std::move(sum));
    layout.Build(table.get(), false);
    statistics.Recalculate(table.get());
  }
  std::unique_ptr<COTableDef> table;
  CTableLayout layout;
  CTableStatistics statistics;
};

// Built on the first call and kept until exit, so benchmarks that use it share one table, and a
// change one makes to it is seen by those run after it.
Orders& Large() {
  static Orders orders(1000000);
  return orders;
}

Orders& Small() {
  static Orders orders(1000);
  return orders;
}

void ComposeScreen(benchmark::State& state, Orders& orders, int top) {
  for (auto _ : state) {
    // The caller picks a top with 40 rows below it: 900000 reads rows 900000 to 900039, and 500
    // reads 500 to 539 of the small table.
    for (int row = top; row < top + kScreenRows; ++row) {
      for (int col = 0; col < orders.layout.ColumnCount(); ++col) {
        TableCellContent cell = ComposeCellContent(orders.table.get(), orders.layout, orders.statistics, row, col);
        benchmark::DoNotOptimize(cell);
      }
    }
  }
  // An item is one composed cell, so the reported rate is cells per second, not screens.
  state.SetItemsProcessed(state.iterations() * kScreenRows * orders.layout.ColumnCount());
}

// Large() is evaluated as an argument, before the timing loop starts, so making the million rows
// is not counted.
void BM_ComposeScreenAt900000(benchmark::State& state) { ComposeScreen(state, Large(), 900000); }
void BM_ComposeScreenOf1000Rows(benchmark::State& state) { ComposeScreen(state, Small(), 500); }

void BM_LayoutMillionRows(benchmark::State& state) {
  Orders& orders = Large();
  for (auto _ : state) {
    // A new layout in each pass makes every build start from an empty object; its destruction is
    // timed too.
    CTableLayout layout;
    layout.Build(orders.table.get(), false);
    benchmark::DoNotOptimize(layout.RowCount());
  }
}

void BM_RecalculateMillionRows(benchmark::State& state) {
  Orders& orders = Large();
  // The registered arguments 0 and 1 reach the last parameter as false and true, giving one result
  // for each setting.
  for (auto _ : state) RecalculateTable(orders.table.get(), orders.layout, orders.statistics, state.range(0) != 0);
}

void BM_GroupRowsByRegion(benchmark::State& state) {
  Orders& orders = Large();
  COTableDef* table = orders.table.get();
  // Sorting comes before the loop, so only the grouped layout and the statistics are timed.
  table->SortRows("Region", 0, -1, TRUE);
  table->m_groupFields = {"Region"};
  table->m_statFields = {"Amount"};
  table->m_statKinds = {"SUM"};
  for (auto _ : state) {
    CTableLayout layout;
    layout.Build(table, true);
    CTableStatistics statistics;
    statistics.Recalculate(table);
    benchmark::DoNotOptimize(layout.RowCount());
  }
  // The table outlives this function, so its group rows and group fields are emptied before it
  // returns.
  table->m_groupStatRows.clear();
  table->m_groupFields.clear();
}

}  // namespace

BENCHMARK(BM_ComposeScreenAt900000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeScreenOf1000Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutMillionRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateMillionRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GroupRowsByRegion)->Unit(benchmark::kMillisecond)->Iterations(2);
