// Printing a table grid of 1,000,000 rows (TV_BENCH_ROWS where set) into a PDF file as
// long work, on an A4 PDF printer:
// - BM_LongestStretch: the longest stretch the window thread goes without letting the
//   program's events through (a zero timer's gaps: from the start of the job to the first
//   delivery, between two, and from the last to the job's end), printing the first 100
//   pages (argument 0: the layout of every row and the steady page loop) and the last 10
//   (argument 1: the layout, the pages furthest down and the file's end and placing);
// - BM_StopToFreeWindow: from a press of the progress window's 取消 (made at a moment of
//   its own, from another thread, as a user's) to the window thread's return from the job,
//   free again and nothing written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/stored_document.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/print_job.h"
#include "platform/ui/print_progress.h"

namespace {

using Clock = std::chrono::steady_clock;

QApplication& App() {
  // Never destroyed: at exit Qt's own globals are gone before function statics.
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_print_stop";
    static char* argv[] = {name, nullptr};
    auto made = std::make_unique<QApplication>(argc, argv);
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    AfxGetAppPrinter().SetPrinterPaper(DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT);
    return made.release();
  }();
  return *app;
}

// A table of five columns and `rows` rows, its texts repeating every 1,000 rows.
std::unique_ptr<CODatabase> Document(int rows) {
  auto doc = std::make_unique<CODatabase>();
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("Code", kFieldText, FALSE);
  table->AddField("Name", kFieldText, FALSE);
  table->AddField("Amount", kFieldDouble, FALSE);
  table->AddField("Qty", kFieldInteger, FALSE);
  table->AddField("Day", kFieldDateTime, FALSE);
  for (int r = 0; r < rows; ++r) {
    table->AppendRow(-1);
    CString code;
    code.Format("C%07d", r % 1000);
    table->SetCellText("Code", r, code, 0);
    table->SetCellText("Name", r, "name", 0);
    table->SetCellDouble("Amount", r, (r % 1000) * 0.25, 0);
    table->SetCellShort("Qty", r, static_cast<short>(r % 1000), 0);
    table->SetCellDouble("Day", r, 45413.0, 0);
  }
  doc->AddTable(std::move(table));
  return doc;
}

struct Printout {
  std::unique_ptr<CODatabase> doc = Document(bench_documents::LargeTableRows());
  std::unique_ptr<COTableDefCtrl> grid;
  std::string pdf =
      (std::filesystem::temp_directory_path() / ("tv-print-" + std::to_string(getpid()) + ".pdf")).string();
  Printout() {
    App();
    grid = std::make_unique<COTableDefCtrl>();
    grid->resize(1000, 700);
    grid->SetTableDef(doc->GetTable(0));
  }
  ~Printout() {
    std::error_code ec;
    std::filesystem::remove(pdf, ec);
  }
  // A printer into the file, printing pages `from` to `to` (0: all of them).
  std::unique_ptr<QPrinter> Printer(int from, int to) const {
    std::unique_ptr<QPrinter> printer = AfxGetAppPrinter().CreatePrinter();
    printer->setOutputFileName(QString::fromStdString(pdf));
    if (from > 0) {
      printer->setPrintRange(QPrinter::PageRange);
      printer->setFromTo(from, to);
    }
    return printer;
  }
  // The printout's page count.
  int Pages() const {
    std::unique_ptr<QPrinter> printer = Printer(1, 1);
    CPrintInfo info;
    PrintPages(grid.get(), printer.get(), "count", &info);
    return static_cast<int>(info.GetMaxPage());
  }
};

Printout& Shared() {
  static Printout printout;
  return printout;
}

// Notes every delivery of the window thread's events while it lives.
class CDeliveries {
 public:
  CDeliveries() : m_last(Clock::now()) {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Note(); });
    m_timer.start();
  }
  // The longest stretch so far, the run taken as ended now, in milliseconds.
  double LongestMs() {
    Note();
    return std::chrono::duration<double, std::milli>(m_longest).count();
  }
  int Count() const { return m_count; }

 private:
  void Note() {
    const Clock::time_point now = Clock::now();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
    ++m_count;
  }
  QTimer m_timer;
  Clock::time_point m_last;
  Clock::duration m_longest{};
  int m_count = 0;
};

void BM_LongestStretch(benchmark::State& state) {
  Printout& printout = Shared();
  static const int pages = printout.Pages();
  const bool last = state.range(0) == 1;
  const int from = last ? std::max(1, pages - 9) : 1;
  const int to = last ? pages : std::min(pages, 100);
  double longest = 0;
  for (auto _ : state) {
    std::unique_ptr<QPrinter> printer = printout.Printer(from, to);
    CPrintInfo info;
    CDeliveries deliveries;
    const Clock::time_point start = Clock::now();
    if (!PrintPages(printout.grid.get(), printer.get(), "bench", &info)) state.SkipWithError("not printed");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    longest = std::max(longest, deliveries.LongestMs());
    state.counters["deliveries"] = deliveries.Count();
  }
  state.counters["longest stretch ms"] = longest;
  state.counters["pages printed"] = to - from + 1;
  state.counters["pages in all"] = pages;
}
BENCHMARK(BM_LongestStretch)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("last")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_StopToFreeWindow(benchmark::State& state) {
  Printout& printout = Shared();
  const int delay = SetPrintProgressDelay(0);
  int round = 0;
  for (auto _ : state) {
    std::error_code ec;
    std::filesystem::remove(printout.pdf, ec);  // a file the other benchmark printed
    std::atomic<QProgressDialog*> shown{nullptr};
    std::atomic<bool> done{false};
    Clock::time_point pressed{};
    // A moment of the user's own, a little after the window shows.
    const int delayMs = 100 + (round++ * 37) % 200;
    std::thread user([&] {
      while (shown.load() == nullptr && !done.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (done.load()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      pressed = Clock::now();
      QMetaObject::invokeMethod(shown.load(), "cancel", Qt::QueuedConnection);
    });
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (shown.load() != nullptr) return;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QProgressDialog*>(top);
        if (window != nullptr && window->objectName() == QStringLiteral("PrintJobProgress") &&
            window->isVisible())
          shown = window;
      }
    });
    look.start();
    std::unique_ptr<QPrinter> printer = printout.Printer(0, 0);
    CPrintInfo info;
    const BOOL printed = PrintPages(printout.grid.get(), printer.get(), "bench", &info);
    const Clock::time_point freed = Clock::now();
    done = true;
    user.join();
    look.stop();
    if (printed || std::filesystem::exists(printout.pdf)) state.SkipWithError("not stopped");
    state.SetIterationTime(std::chrono::duration<double>(freed - pressed).count());
  }
  SetPrintProgressDelay(delay);
}
BENCHMARK(BM_StopToFreeWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
