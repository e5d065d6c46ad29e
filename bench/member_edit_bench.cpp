// Enter in the table window on a table of 200,000 rows whose row-rights formula bars a
// third of them to the member, beside the administrator's Enter on the same table (no row
// barred to him): the text committed through the grid (validated, written, his row judged
// by his formula) and the work the window has posted after it (the recalculation of the
// grid), as each cell typed costs. Argument: who (0 the administrator, 1 the member).
// The figure to watch is the member's time over the administrator's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/orders_table.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "tableview/grid_view.h"

namespace {

constexpr int kRows = 200000;
constexpr int kTypedRows = 40;  // the shown rows typed into, one after the other

class QuietSink : public IUiSink {
 public:
  int MessageBox(const CString&, const CString&, UINT) override { return IDNO; }
  bool PromptText(const CString&, const CString&, CString&) override { return false; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
};

QApplication& App() {
  // Never destroyed, as in the other window benchmarks: Qt's globals go first at exit.
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_member_edit";
    static char* argv[] = {name, nullptr};
    auto made = std::make_unique<QApplication>(argc, argv);
    static QuietSink sink;
    SetUiSink(&sink);
    return made.release();
  }();
  return *app;
}

void BM_Enter(benchmark::State& state) {
  App();
  const bool member = state.range(0) != 0;
  auto view = std::make_unique<CGridView>();
  view->resize(1000, 700);
  CODatabase* db = view->GetDatabase();
  db->AddUser("Admin", "");
  db->AddUser("Li", "");
  auto made = bench_orders::MakeOrders("Orders", 0, kRows);
  COTableDef* table = made.get();
  // Amounts run 0.5 .. 9999.5: those from 6,667 on, a third of the rows, are not his.
  table->m_userFilter = "[Amount]<6667";
  table->m_allowedUsers = {"Li"};
  table->SetDatabase(db);
  db->AddTable(std::move(made));
  db->m_currentUser = member ? "Li" : "Admin";
  table->UpdateBarredRows();
  view->BindTable(table);
  COTableDefCtrl* grid = view->GetGrid();
  const int column = grid->FindColumnByFieldName("Region");
  if (column <= 0) {
    state.SkipWithError("no column");
    return;
  }
  long typed = 0;
  for (auto _ : state) {
    const int row = 1 + static_cast<int>(typed % kTypedRows);
    grid->SetFocusCell(CCellID(row, column));
    grid->OnEndEditCell(row, column, FormatString("T%ld", typed++));
    QCoreApplication::processEvents();
  }
  state.counters["his_rows"] = table->UserRowCount();
  view->BindTable(nullptr);
}
BENCHMARK(BM_Enter)->Arg(0)->Arg(1)->ArgName("member")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
