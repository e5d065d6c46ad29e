// Commands of the table view on a 1,000,000-row table, each beside what it is made of:
// its engine alone and one refresh of the grid. A command should cost the sum of those,
// not a multiple of it.
//
//   build/bench/bench_table_view --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

#include "bench/orders_table.h"
#include "grid/relation_def_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field_value.h"
#include "model/related_rows.h"
#include "model/row_info.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/group_stat_dlg.h"
#include "tabletools/ops/group_stat_table.h"
#include "tabletools/ops/related_cell.h"
#include "tableview/aux_views.h"
#include "tableview/grid_view.h"
#include "tableview/table_view_ids.h"

namespace {

constexpr int kRows = 1000000;

// Message boxes answer No (no rights dialog for a new table); nothing is recorded.
class QuietSink : public IUiSink {
 public:
  int MessageBox(const CString&, const CString&, UINT) override { return IDNO; }
  bool PromptText(const CString&, const CString&, CString&) override { return false; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
};

// The next modal dialog that `answer` accepts (it returns true) is answered by it.
std::function<bool(QWidget*)>& PendingAnswer() {
  static std::function<bool(QWidget*)> answer;
  return answer;
}

QApplication& App() {
  // Never destroyed: at exit Qt's own globals are gone before function statics, and
  // destroying the application then crashes the process after the benchmarks ran.
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_table_view";
    static char* argv[] = {name, nullptr};
    auto made = std::make_unique<QApplication>(argc, argv);
    static QuietSink sink;
    SetUiSink(&sink);
    // Polls for the modal dialog a command opens; lives as long as the application.
    auto* poll = MakeQtChild<QTimer>(made.get());
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      if (PendingAnswer() && modal != nullptr && PendingAnswer()(modal)) PendingAnswer() = nullptr;
    });
    poll->start();
    return made.release();
  }();
  return *app;
}

// A view of its own database holding the orders table, shown in its grid.
struct ViewedOrders {
  ViewedOrders() {
    App();
    view = std::make_unique<CGridView>();
    view->resize(1000, 700);
    CODatabase* db = view->GetDatabase();
    // The view's database holds its administrator; the session is his (a document with
    // users and nobody logged in opens no table).
    db->m_currentUser = db->m_users.front()->m_name;
    auto made = bench_orders::MakeOrders("Orders", 0, kRows);
    table = made.get();
    table->SetDatabase(db);
    db->AddTable(std::move(made));
    view->BindTable(table);
  }
  ~ViewedOrders() { view->BindTable(nullptr); }
  COTableDefCtrl* Grid() const { return view->GetGrid(); }

  std::unique_ptr<CGridView> view;
  COTableDef* table = nullptr;
};

ViewedOrders& Orders() {
  static ViewedOrders* orders = std::make_unique<ViewedOrders>().release();  // as App()
  return *orders;
}

void BM_RefreshGrid(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  for (auto _ : state) orders.Grid()->RefreshGrid();
  state.counters["rows"] = orders.Grid()->GetRowCount();
}
BENCHMARK(BM_RefreshGrid)->Unit(benchmark::kMillisecond);

const CStringArray kGroups = {"Region"};
const std::vector<UINT> kUnits = {kGroupByDay};
const CStringArray kStats = {"Amount"};
const CStringArray kKinds = {"SUM"};

void BM_GroupStatisticsEngine(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  for (auto _ : state) {
    auto result = BuildGroupStatTable(orders.table, &kGroups, &kUnits, &kStats, &kKinds, "", "", 1);
    benchmark::DoNotOptimize(result.get());
  }
  orders.Grid()->RefreshGrid();
}
BENCHMARK(BM_GroupStatisticsEngine)->Unit(benchmark::kMillisecond);

// 33631 through the view: the dialog answered, the table built, added and shown.
void BM_GroupStatisticsCommand(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  CODatabase* db = orders.view->GetDatabase();
  for (auto _ : state) {
    PendingAnswer() = [](QWidget* modal) {
      auto* dlg = qobject_cast<CGroupStatDlg*>(modal);
      if (dlg == nullptr) return false;
      dlg->m_groupFields = kGroups;
      dlg->m_dateUnits = kUnits;
      dlg->m_statFields = kStats;
      dlg->m_statKeywords = kKinds;
      dlg->m_nSortMode = 1;
      dlg->EndDialog(IDOK);
      return true;
    };
    orders.view->SendCommand(ID_GROUP_STATISTICS);
    state.PauseTiming();
    COTableDef* shown = orders.Grid()->GetTableDef();
    if (shown == orders.table) {
      state.SkipWithError("no table was built");
      break;
    }
    state.counters["result rows"] = shown->GetRowCount(FALSE);
    const CString name = shown->GetName();
    orders.view->BindTable(orders.table);
    db->DeleteTable(name);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GroupStatisticsCommand)->Unit(benchmark::kMillisecond);

void BM_SortRowsEngine(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  BOOL ascending = FALSE;
  for (auto _ : state) {
    ascending = !ascending;
    orders.table->SortRows("Code", 0, kRows - 1, ascending);
  }
  orders.Grid()->RefreshGrid();
}
BENCHMARK(BM_SortRowsEngine)->Unit(benchmark::kMillisecond);

// 33444 / 33445 through the view's routing to its grid, on the focus column.
void BM_SortCommand(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  orders.Grid()->SetFocusCell(CCellID(1, 1));
  bool ascending = false;
  for (auto _ : state) {
    ascending = !ascending;
    orders.view->SendCommand(ascending ? ID_SORT_ASCENDING : ID_SORT_DESCENDING);
  }
}
BENCHMARK(BM_SortCommand)->Unit(benchmark::kMillisecond);

// 33537: every row's filter flag inverted, then one refresh.
void BM_ReverseFilterCommand(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  for (auto _ : state) orders.view->SendCommand(ID_REVERSE_FILTER);
  state.counters["shown rows"] = orders.Grid()->GetRowCount() - 1;
}
BENCHMARK(BM_ReverseFilterCommand)->Unit(benchmark::kMillisecond);

// The Lines table: 1,000,000 rows related to the orders by Code, one line per order.
COTableDef* Lines() {
  static COTableDef* lines = [] {
    CODatabase* db = Orders().view->GetDatabase();
    auto made = bench_orders::MakeOrders("Lines", 0, kRows);
    COTableDef* table = made.get();
    table->SetDatabase(db);
    db->AddTable(std::move(made));
    db->AddRelation("Orders@Code", "Lines@Code", FALSE);
    return table;
  }();
  return lines;
}

// A click on an order with a related-table tab: the focus moves in the orders grid and
// the tab's grid shows the lines of the clicked order (what the table view's click does
// for each related-table tab). Neither table is refreshed or filtered as a whole.
void BM_ClickWithRelatedTab(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  COTableDef* lines = Lines();
  CSubGridView tab;
  tab.resize(600, 200);
  auto* grid = qobject_cast<CORelationDefCtrl*>(tab.GetGrid());
  int record = 0;
  for (auto _ : state) {
    record = (record + 7919) % kRows;
    orders.Grid()->SetFocusCellAt(orders.Grid()->FindRowOfRecord(record, 1), 1);
    grid->SetMaster("Orders", record);
    grid->SetTableDef(lines, 2, CString());
  }
  state.counters["lines shown"] = grid->GetRowCount() - grid->GetFixedRowCount();
  state.counters["index builds"] = grid->GetIndex().BuildCount();
  grid->SetTableDef(nullptr);
}
BENCHMARK(BM_ClickWithRelatedTab)->Unit(benchmark::kMillisecond);

// What the tab cost before its index: the relation condition over every line.
void BM_RelatedRowsByCondition(benchmark::State& state) {
  CODatabase* db = Orders().view->GetDatabase();
  Lines();
  int record = 0;
  for (auto _ : state) {
    record = (record + 7919) % kRows;
    FilterTableByValue(db, "Orders", record, "Lines", TRUE);
  }
  Lines()->ShowAllRows(TRUE);
}
BENCHMARK(BM_RelatedRowsByCondition)->Unit(benchmark::kMillisecond);

// A relation jump from an order to its line (33096): the partner row found, the lines
// shown (one refresh of their 1,000,000 rows) with the focus on it. Showing the orders
// again between two jumps is not timed.
void BM_RelationJump(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  COTableDef* lines = Lines();
  int record = 0;
  for (auto _ : state) {
    state.PauseTiming();
    orders.view->BindTable(orders.table);
    record = (record + 7919) % kRows;
    orders.Grid()->SetFocusCellAt(orders.Grid()->FindRowOfRecord(record, 1), 1);
    state.ResumeTiming();
    orders.view->JumpToRelated(0);
    state.PauseTiming();
    if (orders.Grid()->GetTableDef() != lines ||
        orders.Grid()->GetRecordIndex(orders.Grid()->GetFocusCell().row) != record) {
      state.SkipWithError("the jump missed its partner");
      break;
    }
    state.ResumeTiming();
  }
  orders.view->BindTable(orders.table);
}
BENCHMARK(BM_RelationJump)->Unit(benchmark::kMillisecond);

// The partner row alone, as the jump finds it: the line of an order by its code.
void BM_RelationJumpPartner(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  COTableDef* lines = Lines();
  int record = 0;
  for (auto _ : state) {
    record = (record + 7919) % kRows;
    FieldValue value;
    benchmark::DoNotOptimize(GetRelatedCell(CString(), record, orders.table, lines, "Code", &value));
  }
}
BENCHMARK(BM_RelationJumpPartner)->Unit(benchmark::kMicrosecond);

// The same after an edit of a line's code: the index of the codes is made again.
void BM_RelationJumpPartnerAfterEdit(benchmark::State& state) {
  ViewedOrders& orders = Orders();
  COTableDef* lines = Lines();
  COField* code = lines->FindField("Code");
  int record = 0;
  for (auto _ : state) {
    record = (record + 7919) % kRows;
    code->SetCellText(record, code->m_cellTexts[static_cast<std::size_t>(record)]);
    FieldValue value;
    benchmark::DoNotOptimize(GetRelatedCell(CString(), record, orders.table, lines, "Code", &value));
  }
}
BENCHMARK(BM_RelationJumpPartnerAfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace
