// The metafile helper seen from the window thread: one drawing from asking to arrival
// (a process started, the converter run, the SVG drawn, the pixels read back), the picture
// a window shows after scrolling past many it asked for before against the same picture
// alone, a quick helper run against a bare fork and exec of the same program, how long
// the window thread takes to answer an event posted to it while helpers draw (the
// latency figures the tests do not assert), and a print job of a page of metafiles to a
// PDF file, its pictures drawn before or asked for by the job.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/emf_render.h"
#include "controls/helper_process.h"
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

// Milliseconds from asking for `metafile` at `size` for `window` until it is drawn,
// processing the window thread's events meanwhile and asking again as a window painted
// again on each arrival would.
double MillisecondsUntilDrawn(const MetafileBytes& metafile, QSize size, QWidget* window) {
  QElapsedTimer clock;
  clock.start();
  MetafileDrawingState drawn = MetafileDrawingState::kPending;
  DrawnMetafile(metafile, size, &drawn, window);
  while (drawn == MetafileDrawingState::kPending) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(200);
    DrawnMetafile(metafile, size, &drawn, window);
  }
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The picture a window shows after it scrolled past `state.range(0)` others (each asked for
// once, as the cell passed, one every `state.range(1)` milliseconds of events: 0 is a
// scroll that jumps, where the picture on screen finds both helpers just started), against
// the same kind of picture shown alone; the ratio of the two is the counter `ratio`. The
// window then goes, and what it scrolled past with it.
void BM_PictureOnScreenAfterScrolling(benchmark::State& state) {
  if (!Ready(state)) return;
  const QSize size(400, 200);
  double alone = 0, after = 0;
  int round = 0;
  for (auto _ : state) {
    ForgetMetafileDrawings();
    auto window = std::make_unique<QWidget>();
    window->show();
    const int base = 1000 + round++ * 1000;
    alone += MillisecondsUntilDrawn(Metafile(base), size, window.get());
    for (int i = 1; i <= state.range(0); ++i) {
      DrawnMetafile(Metafile(base + i), size, nullptr, window.get());
      if (state.range(1) > 0) {
        QElapsedTimer pace;
        pace.start();
        while (pace.elapsed() < state.range(1)) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      }
    }
    after += MillisecondsUntilDrawn(Metafile(base + 999), size, window.get());
    window.reset();
    WaitForMetafileDrawings(600000);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["alone_ms"] = alone / n;
  state.counters["after_ms"] = after / n;
  state.counters["ratio"] = alone > 0 ? after / alone : 0;
}
BENCHMARK(BM_PictureOnScreenAfterScrolling)
    ->Args({200, 0})
    ->Args({200, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A quick helper run as the drawings run theirs, against a bare fork, exec and wait of the
// same program; the ratio of the two is the counter `ratio`. The helper is /bin/true
// (range(0) 0), or a shell that closes its output before it ends (1): its end comes a
// moment after the end of its output.
void BM_QuickHelperRun(benchmark::State& state) {
  const HelperProcessLimits limits;
  const std::vector<std::string> command =
      state.range(0) == 0 ? std::vector<std::string>{"/bin/true"}
                          : std::vector<std::string>{"/bin/sh", "-c", "exec >&-; exec /bin/true"};
  const std::vector<std::string> arguments(command.begin() + 1, command.end());
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  double helper = 0, bare = 0;
  constexpr int kRuns = 20;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kRuns; ++i)
      if (RunHelperProcess(command[0], arguments, {}, limits).outcome != HelperOutcome::kFinished)
        state.SkipWithError("the helper did not finish");
    helper += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    for (int i = 0; i < kRuns; ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
    }
    bare += static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  const double runs = static_cast<double>(state.iterations()) * kRuns;
  state.counters["helper_ms"] = helper / runs;
  state.counters["bare_ms"] = bare / runs;
  state.counters["ratio"] = bare > 0 ? helper / bare : 0;
}
BENCHMARK(BM_QuickHelperRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
