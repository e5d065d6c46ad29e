// The shell's windows over a table: the group tree of 100,000 rows in 1,000 groups of 10
// (the tree alone, and the group view filled), and opening a table pick list over a
// 100,000-row table (sizing, binding and the first paint of the list).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "app/group_tree.h"
#include "app/group_view.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "tableview/grid_view.h"
#include "tableview/table_pick_cell.h"

namespace {

QApplication& App() {
  // Never destroyed: at exit Qt's own globals are gone before function statics, and
  // destroying the application then crashes the process after the benchmarks ran.
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_shell_views";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv).release();
  }();
  return *app;
}

constexpr int kRows = 100000;

// Group (1,000 values) and Sub (10 values within each group), rows in no order.
std::unique_ptr<COTableDef> GroupedTable() {
  auto table = std::make_unique<COTableDef>("Sales");
  table->AddField("Group", kFieldText, FALSE);
  table->AddField("Sub", kFieldText, FALSE);
  table->AddField("Amount", kFieldDouble, FALSE);
  table->GrowRows(kRows, 0);
  for (int r = 0; r < kRows; ++r) {
    const int key = static_cast<int>((static_cast<unsigned>(r) * 2654435761u) % 10000u);
    table->SetCellText("Group", r, FormatString("Group %d", key / 10), 0);
    table->SetCellText("Sub", r, FormatString("Sub %d", key % 10), 0);
    table->SetCellDouble("Amount", r, r, 0);
  }
  table->m_groupDisplayFields = {"Group", "Sub"};
  table->m_groupDisplayOptions = {0, 0};
  return table;
}

void BM_GroupTree(benchmark::State& state) {
  auto table = GroupedTable();
  std::size_t items = 0;
  for (auto _ : state) {
    std::vector<GroupItem> tree = BuildGroupTree(table.get());
    items = tree.size();
    benchmark::DoNotOptimize(tree);
  }
  state.counters["groups"] = static_cast<double>(items);
}
BENCHMARK(BM_GroupTree)->Unit(benchmark::kMillisecond);

void BM_GroupViewRebuild(benchmark::State& state) {
  App();
  auto table = GroupedTable();
  CGridView view;
  view.BindTable(table.get());
  CGroupView groups;
  groups.SetOwner(&view);
  for (auto _ : state) groups.RebuildTree();
  state.counters["groups"] = groups.topLevelItemCount() ? groups.topLevelItem(0)->childCount() : 0;
  view.BindTable(nullptr);
}
BENCHMARK(BM_GroupViewRebuild)->Unit(benchmark::kMillisecond);

// Opening the list of a pick cell over a 100,000-row table and painting it once.
void BM_OpenPickList(benchmark::State& state) {
  App();
  CODatabase database;
  auto goods = std::make_unique<COTableDef>("Goods");
  goods->AddField("Item", kFieldText, FALSE);
  goods->AddField("Price", kFieldDouble, FALSE);
  goods->GrowRows(kRows, 0);
  for (int r = 0; r < kRows; ++r) goods->SetCellText("Item", r, FormatString("Item %d", r), 0);
  COTableDef* lookup = goods.get();
  database.AddTable(std::move(goods));
  QWidget host;
  host.resize(800, 600);
  COTableDefCtrl grid(0, 0, 0, 0, &host);
  grid.Create(CRect(0, 0, 800, 600), &host, 1000);
  host.show();  // the grid's client area sizes the list
  QCoreApplication::processEvents();
  const CRect cell(100, 40, 188, 57);
  for (auto _ : state) {
    auto dropDown = std::make_unique<TableDropDownWnd>(&grid);
    dropDown->Create(cell, 1, 1, 1, 0, 0xFFFFFF, lookup, "Item 5", FALSE, 0);
    QImage image(dropDown->size(), QImage::Format_RGB32);
    dropDown->render(&image);
    benchmark::DoNotOptimize(image.bits());
    dropDown->GetListGrid()->SetTableDef(nullptr);
  }
}
BENCHMARK(BM_OpenPickList)->Unit(benchmark::kMillisecond);

}  // namespace
