// The metafile helper seen from the window thread: one drawing from asking to arrival
// (a process started, the converter run, the SVG drawn, the pixels read back), how long
// the window thread takes to answer an event posted to it while helpers draw (the
// latency figures the tests do not assert), and a print job of a page of metafiles to a
// PDF file, its pictures drawn before or asked for by the job.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/emf_render.h"
#include "controls/metafile_drawing.h"
#include "controls/picture_object.h"
#include "controls/tests/emf_samples.h"
#include "platform/ui/dc.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/print_job.h"

namespace {

QApplication& App() {
  // Never destroyed: at exit Qt's own globals are gone before function statics.
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TAVELIN_METAFILE_HELPER"))
      qputenv("TAVELIN_METAFILE_HELPER", TV_METAFILE_HELPER);
    static int argc = 1;
    static char name[] = "bench_metafile";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv).release();
  }();
  return *app;
}

// A 200 x 100 metafile of two rectangles, `variant` making each one's bytes its own.
MetafileBytes Metafile(int variant) {
  emf_samples::Writer w(200, 100);
  w.SolidBrush(1, RGB(0, 160, 0));
  w.Select(1);
  w.Rectangle(20, 10, 120 - variant % 50, 60);
  w.Rectangle(130, 40, 190, 90 - variant / 50 % 40);
  return MakeMetafileBytes(w.Bytes());
}

bool Ready(benchmark::State& state) {
  App();
  if (MetafileHelperPath().isEmpty() || !CanRenderEnhancedMetafile()) {
    state.SkipWithError("no metafile helper or converter");
    return false;
  }
  return true;
}

// One drawing, from asking for it on the window thread to its arrival there.
void BM_OneDrawing(benchmark::State& state) {
  if (!Ready(state)) return;
  const MetafileBytes metafile = Metafile(0);
  for (auto _ : state) {
    ForgetMetafileDrawings();
    DrawnMetafile(metafile, QSize(400, 200), nullptr);
    WaitForMetafileDrawings(600000);
    MetafileDrawingState drawn = MetafileDrawingState::kFailed;
    DrawnMetafile(metafile, QSize(400, 200), &drawn);
    if (drawn != MetafileDrawingState::kDrawn) state.SkipWithError("not drawn");
  }
}
BENCHMARK(BM_OneDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

// While `state.range(0)` drawings are under way (two at a time), the longest and the mean
// time the window thread takes to answer an event posted to it, processing its events as
// a window does.
void BM_AnswerWhileDrawing(benchmark::State& state) {
  if (!Ready(state)) return;
  struct Probe : QObject {
    bool answered = false;
    bool event(QEvent* e) override {
      if (e->type() != QEvent::User) return QObject::event(e);
      answered = true;
      return true;
    }
  } probe;
  double longest = 0, total = 0;
  long answers = 0;
  int round = 0;
  for (auto _ : state) {
    ForgetMetafileDrawings();
    for (int i = 0; i < state.range(0); ++i)
      DrawnMetafile(Metafile(round * 100 + i), QSize(800, 400), nullptr);
    ++round;
    while (MetafileDrawingsUnderWay()) {
      probe.answered = false;
      QElapsedTimer clock;
      clock.start();
      QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
      while (!probe.answered) QCoreApplication::processEvents(QEventLoop::AllEvents);
      const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      longest = std::max(longest, ms);
      total += ms;
      ++answers;
    }
  }
  state.counters["longest_answer_ms"] = longest;
  state.counters["mean_answer_ms"] = answers > 0 ? total / static_cast<double>(answers) : 0;
}
BENCHMARK(BM_AnswerWhileDrawing)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One page of `state.range(0)` metafiles, 600 x 300 printer pixels each.
class PicturePage : public IPrintSource {
 public:
  explicit PicturePage(int pictures) {
    for (int i = 0; i < pictures; ++i) {
      auto picture = std::make_unique<CPictureObject>();
      const MetafileBytes metafile = Metafile(i);
      picture->LoadFromMemory(metafile.bytes->data(), metafile.bytes->size());
      m_pictures.push_back(std::move(picture));
    }
  }
  void OnBeginPrinting(CDC*, CPrintInfo* info) override { info->SetMaxPage(1); }
  void OnPrint(CDC* dc, CPrintInfo*) override {
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
      const int left = static_cast<int>(i % 4) * 700, top = static_cast<int>(i / 4) * 400;
      m_pictures[i]->Render(dc, CRect(left, top, left + 600, top + 300));
    }
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override {}
  void OnFilePrint() override {}

 private:
  std::vector<std::unique_ptr<CPictureObject>> m_pictures;
};

// The print job of that page to a PDF file: its pictures asked for and waited for by the
// job (range(1) 0), or drawn before it (1).
void BM_PrintPageOfPictures(benchmark::State& state) {
  if (!Ready(state)) return;
  QTemporaryDir dir;
  PicturePage page(static_cast<int>(state.range(0)));
  const int wait = SetPrintDrawingWait(600000);
  auto print = [&] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    CPrintInfo info;
    PrintPages(&page, &printer, "pictures", &info);
  };
  for (auto _ : state) {
    state.PauseTiming();
    ForgetMetafileDrawings();
    if (state.range(1) == 1) print();
    state.ResumeTiming();
    print();
  }
  SetPrintDrawingWait(wait);
}
BENCHMARK(BM_PrintPageOfPictures)
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
