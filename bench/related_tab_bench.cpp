// A focus move in a table window whose record shows a related table in the sub-grid bar:
// the related tab's grid, already bound, shows the new record's rows of a 1,000,000-row
// table. It filters the rows in memory and refreshes; nothing is read again. Beside it,
// one refresh of a grid showing the whole table.
//
//   build/bench/bench_related_tab --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/orders_table.h"
#include "grid/relation_def_ctrl.h"
#include "model/database.h"
#include "model/row_info.h"
#include "platform/base/ui_sink.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kRegions = 1000;

QApplication& App() {
  // Never destroyed: Qt's globals are gone before function statics at exit.
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_related_tab";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv).release();
  }();
  return *app;
}

// A table of one field `field` of `type` whose row i holds `format` of i, 1,000 rows.
std::unique_ptr<COTableDef> Masters(const char* name, const char* field, FieldType type, const char* format) {
  auto table = std::make_unique<COTableDef>(name);
  table->AddField(field, type, FALSE);
  for (int i = 0; i < kRegions; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, format, i);
    table->m_fields[0]->AppendCell(text);
    table->AddRowInfo(std::make_unique<CORowInfo>());
  }
  return table;
}

// The regions (R000 .. R999), the amounts (0.5 .. 999.5, each that of 100 orders: a link
// of numbers) and the orders of a database, related by region and by amount.
struct RelatedOrders {
  RelatedOrders() {
    App();
    auto orders = bench_orders::MakeOrders("Orders", 0, kRows);
    this->orders = orders.get();
    db.AddTable(Masters("Regions", "Region", kFieldText, "R%03d"));
    db.AddTable(Masters("Amounts", "Amount", kFieldDouble, "%d.5"));
    db.AddTable(std::move(orders));
    db.AddRelation("Regions@Region", "Orders@Region", FALSE);
    db.AddRelation("Amounts@Amount", "Orders@Amount", FALSE);
  }
  CODatabase db;
  COTableDef* orders = nullptr;
};

RelatedOrders& Data() {
  static RelatedOrders data;
  return data;
}

// The master table is Regions (a text link, 1,000 orders a region) or Amounts (a number
// link, 100 orders an amount).
void BM_RelatedTabFollowsTheRecord(benchmark::State& state) {
  RelatedOrders& data = Data();
  const char* master = state.range(0) == 0 ? "Regions" : "Amounts";
  state.SetLabel(master);
  CORelationDefCtrl grid;
  grid.resize(800, 300);
  grid.SetMaster(master, 0);
  grid.SetTableDef(data.orders, 2, CString());
  int record = 0;
  for (auto _ : state) {
    record = (record + 7) % kRegions;
    grid.SetMaster(master, record);
    grid.SetReloadFlag(FALSE);
    grid.RefreshGrid();
    benchmark::DoNotOptimize(grid.GetRowCount());
  }
  state.counters["shown"] = grid.GetRowCount() - grid.GetFixedRowCount();
}
BENCHMARK(BM_RelatedTabFollowsTheRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RefreshOfTheWholeTable(benchmark::State& state) {
  RelatedOrders& data = Data();
  data.orders->ShowAllRows(TRUE);
  COTableDefCtrl grid;
  grid.resize(800, 300);
  grid.SetTableDef(data.orders, 0, CString());
  for (auto _ : state) {
    grid.SetReloadFlag(FALSE);
    grid.RefreshGrid();
    benchmark::DoNotOptimize(grid.GetRowCount());
  }
}
BENCHMARK(BM_RefreshOfTheWholeTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
