// Enter in the table window of the running program (offscreen) on a table of 200,000 rows
// whose row-rights formula bars a third of them to the member, beside the administrator's
// Enter on the same table (no row barred to him), in an archive document and in a
// database-backed one: the text committed through the grid
// (validated, written, his row judged by his formula), what the program has posted after
// it (the grid's recalculation, the document marked changed, the bars and the status bar
// brought up to date) and the window painted again, as each cell typed costs. Arguments:
// who (0 the administrator, 1 the member); the document (0 an archive, 1 a database
// file). The figure to watch is the member's time over the administrator's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_ops.h"
#include "app/tavelin_app.h"
#include "bench/orders_table.h"
#include "bench/program_start.h"
#include "bench/stored_document.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr int kRows = 200000;
constexpr int kTypedRows = 40;  // the shown rows typed into, one after the other

// The program started in fresh folders, showing the orders as `user` sees them.
struct Program {
  QTemporaryDir root;
  bench_documents::TempDatabaseFile file{"tv-member-enter-"};
  CRecordingUiSink sink;
  CScopedUiSink sinkScope{&sink};
  std::unique_ptr<CTavelinApp> app;
  CDataDoc* doc = nullptr;
  COTableDef* table = nullptr;
  COTableDefCtrl* grid = nullptr;

  Program(const char* user, bool database) {
    bench_program::App("bench_member_enter");
    app = bench_program::StartIn(root.path());
    CString name = "Orders";
    if (database) {
      // Table T of the database file: Qty runs 0 .. 999.
      bench_documents::MakeEightColumnTable(file.text, kRows);
      // Logged in as the login-system dialog would (its administrator has no password).
      app->m_pendingUser = "Admin";
      app->m_pendingPassword = CString();
      doc = app->OpenDocumentFile(CString(file.path.c_str()));
      name = "T";
    } else {
      doc = app->GetDocuments().empty() ? app->OnFileNew() : app->GetDocuments().front();
      AddTableToDatabase(doc->GetDatabase(), bench_orders::MakeOrders("Orders", 0, kRows));
    }
    if (doc == nullptr) return;
    CODatabase* db = doc->GetDatabase();
    db->AddUser("Admin", "");
    db->AddUser("Li", "");
    table = db->FindTable(name);
    // A third of the rows are not his: amounts from 6,667 on, or quantities from 667.
    table->m_userFilter = database ? "[Qty]<667" : "[Amount]<6667";
    table->m_allowedUsers = {"Li"};
    db->m_currentUser = user;
    app->GetMainFrame()->resize(1200, 800);
    app->GetMainFrame()->show();
    CDataView* view = doc->GetFirstView();
    view->ShowTable(db, name);
    grid = view->GetGrid();
    QCoreApplication::processEvents();
  }
  ~Program() {
    if (doc != nullptr) doc->SetModifiedFlag(FALSE);
    sink.QueueAnswer(IDNO);  // no dated copy of a database file
    app->CloseAllDocuments();
  }
};

void BM_Enter(benchmark::State& state) {
  Program program(state.range(0) != 0 ? "Li" : "Admin", state.range(1) != 0);
  COTableDefCtrl* grid = program.grid;
  const int column =
      grid != nullptr ? grid->FindColumnByFieldName(state.range(1) != 0 ? "Name" : "Region") : -1;
  if (column <= 0) {
    state.SkipWithError("the table is not shown");
    return;
  }
  long typed = 0;
  for (auto _ : state) {
    const int row = 1 + static_cast<int>(typed % kTypedRows);
    grid->SetFocusCell(CCellID(row, column));
    grid->OnEndEditCell(row, column, FormatString("T%ld", typed++));
    QCoreApplication::processEvents();
    // The window painted again, as the screen shows it.
    benchmark::DoNotOptimize(program.app->GetMainFrame()->grab());
  }
  state.counters["his_rows"] = program.table->UserRowCount();
}
BENCHMARK(BM_Enter)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"member", "database"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
