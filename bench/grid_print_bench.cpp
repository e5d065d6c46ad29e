// Grid printouts of a 1,000,000-row virtual grid on an A4 PDF printer: laying the
// printout out (the page plan), drawing page 2 against page 20,000 (the same cost: a
// page's rows are looked up, never counted from the top), and opening the preview of a
// 1,000-page printout (time, and the pages it draws).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <memory>

#include "grid/grid_ctrl.h"
#include "grid/grid_preview.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/print_job.h"

namespace {

QApplication& App() {
  // Never destroyed: at exit Qt's own globals are gone before function statics, and
  // destroying the application then crashes the process after the benchmarks ran.
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_grid_print";
    static char* argv[] = {name, nullptr};
    auto made = std::make_unique<QApplication>(argc, argv);
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    AfxGetAppPrinter().SetPrinterPaper(DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT);
    return made.release();
  }();
  return *app;
}

std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols) {
  App();
  auto grid = std::make_unique<CGridCtrl>();
  grid->resize(1000, 700);
  grid->SetVirtualMode(TRUE);
  grid->SetRowCount(rows);
  grid->SetColumnCount(cols);
  grid->SetFixedRowCount(1);
  grid->SetFixedColumnCount(1);
  for (int c = 0; c < cols; ++c) grid->SetColumnWidth(c, 90);
  grid->SetCallbackFunc(
      [](GridDispInfo* info, LPARAM) {
        info->item.strText.Format("%d-%d", info->item.row, info->item.col);
        return TRUE;
      },
      0);
  return grid;
}

PageMetrics A4() {
  std::unique_ptr<QPrinter> printer = AfxGetAppPrinter().CreatePrinter();
  return MetricsOf(printer.get());
}

void BM_PlanMillionRows(benchmark::State& state) {
  auto grid = MakeGrid(1000000, 8);
  const PageMetrics metrics = A4();
  for (auto _ : state) {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    WithLayoutDC(metrics, [&](CDC& dc) { grid->OnBeginPrinting(&dc, &info); });
    state.counters["pages"] = info.GetMaxPage();
  }
}
BENCHMARK(BM_PlanMillionRows)->Unit(benchmark::kMillisecond);

// Draws page `state.range(0)` of the million-row printout at preview size.
void BM_DrawPage(benchmark::State& state) {
  auto grid = MakeGrid(1000000, 8);
  const PageMetrics metrics = A4();
  CPrintInfo info;
  info.m_bPreview = TRUE;
  WithLayoutDC(metrics, [&](CDC& dc) { grid->OnBeginPrinting(&dc, &info); });
  for (auto _ : state) {
    info.m_nCurPage = static_cast<UINT>(state.range(0));
    QImage image = RenderPreviewPage(grid.get(), &info, metrics, QSize(595, 842));
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_DrawPage)->Arg(2)->Arg(20000)->Unit(benchmark::kMillisecond);

// Prints about 200 pages to a PDF file: the whole job, the pass that paints the pages
// where nothing shows (to ask for the pictures they hold before they print) included.
void BM_Print200Pages(benchmark::State& state) {
  auto grid = MakeGrid(6600, 8);
  const QString pdf = QDir::temp().filePath(QStringLiteral("bench_grid_print.pdf"));
  for (auto _ : state) {
    std::unique_ptr<QPrinter> printer = AfxGetAppPrinter().CreatePrinter();
    printer->setOutputFileName(pdf);
    CPrintInfo info;
    PrintPages(grid.get(), printer.get(), "bench", &info);
    state.counters["pages"] = info.GetMaxPage();
  }
  QFile::remove(pdf);
}
BENCHMARK(BM_Print200Pages)->Unit(benchmark::kMillisecond);

// That pass alone: the same pages painted where nothing shows.
void BM_Gather200Pages(benchmark::State& state) {
  auto grid = MakeGrid(6600, 8);
  const PageMetrics metrics = A4();
  CPrintInfo info;
  WithLayoutDC(metrics, [&](CDC& dc) { grid->OnBeginPrinting(&dc, &info); });
  for (auto _ : state) {
    WithLayoutDC(metrics, [&](CDC& dc) {
      for (UINT page = 1; page <= info.GetMaxPage(); ++page) {
        info.m_nCurPage = page;
        const int saved = dc.SaveDC();
        grid->OnPrint(&dc, &info);
        dc.RestoreDC(saved);
      }
    });
  }
}
BENCHMARK(BM_Gather200Pages)->Unit(benchmark::kMillisecond);

// Opens (and closes) the preview of a printout of about 1,000 pages.
void BM_OpenPreview1000Pages(benchmark::State& state) {
  auto grid = MakeGrid(33000, 8);
  for (auto _ : state) {
    grid->StartPreview();
    QApplication::processEvents();
    CGridPreviewView* preview = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* p = qobject_cast<CGridPreviewView*>(widget); p && p->isVisible()) preview = p;
    }
    if (!preview) {
      state.SkipWithError("no preview");
      break;
    }
    state.counters["pages"] = preview->GetPageCount();
    state.counters["drawn"] = static_cast<double>(preview->GetRenderCount());
    preview->ClosePreview();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_OpenPreview1000Pages)->Unit(benchmark::kMillisecond);

}  // namespace
