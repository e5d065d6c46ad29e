// Pasting from another program's clipboard. The window thread's share of a paste whose
// owner holds its answer (the key through the paste gate, the read handed to a thread of
// its own, the busy cursor): what the window spends before it answers the next event,
// whatever the owner does. And a long text, once it arrived, decoded and inserted into a
// multi-line box (100 KB and 1 MB of lines). The owner is played by a reader for tests:
// one that answers only when the read is dropped, one that answers at once.

#include <benchmark/benchmark.h>
#include <poll.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <memory>
#include <thread>

#include "platform/ui/clipboard_read.h"
#include "platform/ui/paste_gate.h"

namespace {

// The application lives to the process's end: destroyed among the exit handlers, after
// the widgets a benchmark showed, it crashes in Qt's teardown of its input devices.
QApplication& App() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_clipboard_read";
    static char* argv[] = {name, nullptr};
    auto* made = std::make_unique<QApplication>(argc, argv).release();
    InstallPasteGate();
    return made;
  }();
  return *app;
}

void PressPaste(QWidget* box) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
  QApplication::sendEvent(box, &press);
}

void BM_PasteWhileTheOwnerHoldsItsAnswer(benchmark::State& state) {
  App();
  // An owner that never answers: the read ends when it is dropped.
  SetClipboardReaderForTesting([](const std::string&, const std::vector<std::vector<std::string>>& wanted,
                                  std::chrono::milliseconds, int cancel) {
    pollfd watched{cancel, POLLIN, 0};
    while (poll(&watched, 1, 1000) == 0) {
    }
    SelectionReadResult result;
    result.pieces.resize(wanted.size());
    result.cancelled = true;
    return result;
  });
  QPlainTextEdit box;
  box.show();
  for (auto _ : state) {
    PressPaste(&box);
    state.PauseTiming();
    if (!ClipboardReadUnderWay()) state.SkipWithError("no read under way");
    DropClipboardRead();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  SetClipboardReaderForTesting({});
}
BENCHMARK(BM_PasteWhileTheOwnerHoldsItsAnswer)->Unit(benchmark::kMicrosecond);

void BM_ALongTextLandsInTheBox(benchmark::State& state) {
  App();
  std::string text;
  for (int line = 0; text.size() < static_cast<std::size_t>(state.range(0)); ++line)
    text += std::to_string(line) + "\t\xE8\xAE\xA2\xE5\x8D\x95\t12.50\n";
  SetClipboardReaderForTesting([text](const std::string&, const std::vector<std::vector<std::string>>& wanted,
                                      std::chrono::milliseconds, int) {
    SelectionReadResult result;
    result.pieces.resize(wanted.size());
    result.pieces[0] = {"UTF8_STRING", text};
    return result;
  });
  QPlainTextEdit box;
  box.show();
  for (auto _ : state) {
    state.PauseTiming();
    box.clear();
    state.ResumeTiming();
    PressPaste(&box);
    while (ClipboardReadUnderWay()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (box.toPlainText().isEmpty()) state.SkipWithError("nothing landed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  SetClipboardReaderForTesting({});
}
BENCHMARK(BM_ALongTextLandsInTheBox)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
