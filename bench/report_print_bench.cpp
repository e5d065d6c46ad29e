// Printing a report over 100,000 records (about 2,700 pages): the cost of one page near
// the start and near the end of the printout must be the same, since a page's first
// record is found in closed form and its page sums come from prefix sums made once per
// job. Pages are drawn as the preview draws them, onto an image with a printer's metrics.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <memory>

#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/print_job.h"
#include "reports/model/report_rect.h"
#include "reports/model/reporter_data.h"
#include "reports/print/report_printer.h"

namespace {

constexpr int kRecords = 100000;

CReportRect* AddBox(CReportRgn* band, int x, const char* utf8, int expression = 0) {
  auto box = std::make_unique<CReportRect>(CRect(x, 5, x + 300, 55));
  box->m_penStyle = kPenNull;
  box->m_text = CString::FromUtf8(utf8);
  box->m_expression = expression;
  return static_cast<CReportRect*>(band->AddObject(std::move(box)));
}

struct Job {
  Job() {
    table = std::make_unique<COTableDef>(CString::FromUtf8("订单"));
    table->AddField(CString::FromUtf8("名称"), kFieldText, FALSE);
    table->AddField(CString::FromUtf8("金额"), kFieldDouble, FALSE);
    for (int r = 0; r < kRecords; ++r) {
      table->AppendRow(-1);
      table->GetField(0)->SetCellText(r, FormatString("N%d", r));
      table->GetField(1)->SetCellText(r, FormatString("%d.5", r % 1000));
    }
    report = std::make_unique<CReporterData>();
    report->CreateDefaultBands();
    AddBox(report->FindBand(kBandDetail), 150, "[名称]");
    AddBox(report->FindBand(kBandDetail), 500, "[金额]");
    AddBox(report->FindBand(kBandPageFooter), 150, "PAGESUM(\"金额\")", 1);
    AddBox(report->FindBand(kBandPageFooter), 900, "第%P页 共%S页");
    printer.SetTableDef(table.get());
    printer.SetReportData(report.get());
    for (int r = 0; r < kRecords; ++r) printer.GetPrintList().push_back(static_cast<DWORD>(r));
    metrics = PageMetrics{4760, 6814, 600, 600, CRect(-80, -80, 4880, 6934)};
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    CPrintDC dc(&painter, metrics);
    printer.OnBeginPrinting(&dc, &info);
  }
  std::unique_ptr<COTableDef> table;
  std::unique_ptr<CReporterData> report;
  CReportPrinter printer;
  CPrintInfo info;
  PageMetrics metrics;
};

Job& TheJob() {
  static Job job;
  return job;
}

// range(0): 0 the first page, 1 the last full page (the last one may hold fewer rows).
void BM_ReportPage(benchmark::State& state) {
  Job& job = TheJob();
  const UINT page = state.range(0) == 0 ? 1 : job.info.GetMaxPage() - 1;
  for (auto _ : state) {
    job.info.m_nCurPage = page;
    QImage image = RenderPreviewPage(&job.printer, &job.info, job.metrics, QSize(595, 842));
    benchmark::DoNotOptimize(image);
  }
  state.counters["pages"] = job.info.GetMaxPage();
}
BENCHMARK(BM_ReportPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
