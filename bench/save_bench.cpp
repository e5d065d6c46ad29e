// Saving a document of 1,000,000 rows of 8 columns in the running program (offscreen):
//
// - BM_SaveCommand: the save command's save (the copy, the write on its own thread, the
//   event loop running meanwhile). Its time is the wall time of the save; longest_stall_ms
//   is the longest the event loop went without running a 1 ms timer during it.
// - BM_AutoSaveStall: one autosave tick of the changed document, from the tick until the
//   file is written, while the user types: a cell of one of the two text columns is
//   changed every 20 ms. Its time is the wall time until the file is whole; longest_stall_ms is the
//   longest the event loop (what typing waits for) went without running, tick_ms the
//   longest the tick itself took (the copy of the document), edit_ms the longest one
//   typed change took (the first change of a column the write still reads copies it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "app/data_doc.h"
#include "app/main_frame.h"
#include "app/table_ops.h"
#include "app/tavelin_app.h"
#include "bench/program_start.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr int kRows = 1000000;

// The program started in fresh folders, its document holding the large table.
struct Program {
  QTemporaryDir root;
  CRecordingUiSink sink;
  CScopedUiSink sinkScope{&sink};
  std::unique_ptr<CTavelinApp> app;
  CDataDoc* doc = nullptr;
  CString path;

  Program() {
    bench_program::App("bench_save");
    app = bench_program::StartIn(root.path());
    doc = app->GetDocuments().empty() ? app->OnFileNew() : app->GetDocuments().front();
    AddTableToDatabase(doc->GetDatabase(), LargeTable());
    path = FromQString(root.path() + "/large.odb");
    doc->SetPathName(path, FALSE);
    doc->SetModifiedFlag(TRUE);
  }
  ~Program() {
    doc->SetModifiedFlag(FALSE);
    app->CloseAllDocuments();
  }

  static std::unique_ptr<COTableDef> LargeTable() {
    auto table = std::make_unique<COTableDef>("Orders");
    for (int copy = 0; copy < 2; ++copy) {
      table->AddField(FormatString("Name%d", copy), kFieldText, FALSE);
      table->AddField(FormatString("Amount%d", copy), kFieldDouble, FALSE);
      table->AddField(FormatString("Date%d", copy), kFieldDateTime, FALSE);
      table->AddField(FormatString("Count%d", copy), kFieldInteger, FALSE);
    }
    for (auto& field : table->m_fields) field->m_cellTexts.reserve(kRows);
    table->m_rowInfos.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      for (int copy = 0; copy < 2; ++copy) {
        table->m_fields[4 * copy]->AppendCell(FormatString("\xB2\xFA\xC6\xB7%d", i + copy));  // 产品%d
        table->m_fields[4 * copy + 1]->AppendCell(FormatString("%d.25", i % 100000));
        table->m_fields[4 * copy + 2]->AppendCell(FormatString("%d", 38000 + i % 3000));
        table->m_fields[4 * copy + 3]->AppendCell(FormatString("%d", i % 977));
      }
      table->AddRowInfo(std::make_unique<CORowInfo>());
    }
    return table;
  }
};

Program& TheProgram() {
  static Program* program = new Program;  // NOLINT: lives to the end, as bench_program::App() does
  return *program;
}

// Runs `work` from the event loop and keeps the loop running until `done` says so, with a
// timer every millisecond; answers the longest gap between two of its runs in ms.
double g_workMs = 0;  // how long the last work() call itself took

template <class Work, class Done, class Beat = void (*)(double)>
double LongestStall(
    Work work, Done done, Beat onBeat = [](double) {}) {
  QEventLoop loop;
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(1);
  QObject::connect(&beat, &QTimer::timeout, &loop, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
    if (done()) {
      loop.quit();
      return;
    }
    onBeat(static_cast<double>(now) / 1e6);  // its time counts in the next gap
  });
  QTimer::singleShot(0, &loop, [&] {
    clock.start();
    beat.start();
    const qint64 start = clock.nsecsElapsed();
    work();
    const qint64 now = clock.nsecsElapsed();
    g_workMs = static_cast<double>(now - start) / 1e6;
    longest = std::max(longest, now - last);
    last = now;
  });
  loop.exec();
  return static_cast<double>(longest) / 1e6;
}

void BM_SaveCommand(benchmark::State& state) {
  Program& program = TheProgram();
  double stall = 0;
  for (auto _ : state) {
    program.doc->SetModifiedFlag(TRUE);
    bool saved = false;
    stall = std::max(stall, LongestStall([&] { saved = program.doc->DoSave(program.path) != FALSE; },
                                         [&] { return saved; }));
    if (!saved) state.SkipWithError("the save failed");
  }
  state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(BM_SaveCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AutoSaveStall(benchmark::State& state) {
  Program& program = TheProgram();
  COTableDef* table = program.doc->GetDatabase()->FindTable("Orders");
  double stall = 0;
  double tick = 0;
  double edit = 0;
  double idleEdit = 0;
  int typed = 0;
  for (auto _ : state) {
    program.doc->SetModifiedFlag(TRUE);
    program.doc->m_lastAutoSaveTick = GetTickCount() - 10 * 60000;
    double nextEdit = 0;
    auto type = [&](double nowMs) {
      if (nowMs < nextEdit) return;
      nextEdit = nowMs + 20;
      // The text columns (0 and 4): the others take numbers through other setters.
      const COField* field = table->m_fields[static_cast<std::size_t>(typed % 2 * 4)].get();
      QElapsedTimer clock;
      clock.start();
      table->SetCellText(field->GetName(), (typed * 7919) % kRows, FormatString("%d", typed), FALSE);
      edit = std::max(edit, static_cast<double>(clock.nsecsElapsed()) / 1e6);
      ++typed;
    };
    // The same typing with no write under way, for comparison.
    for (const std::size_t column : {0, 4}) {
      QElapsedTimer clock;
      clock.start();
      table->SetCellText(table->m_fields[column]->GetName(), 1, "idle", FALSE);
      idleEdit = std::max(idleEdit, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    stall = std::max(stall, LongestStall([&] { program.app->GetMainFrame()->OnTimer(); },
                                         [&] { return !program.doc->IsAutoSaveWriting(); }, type));
    tick = std::max(tick, g_workMs);
  }
  state.counters["longest_stall_ms"] = stall;
  state.counters["tick_ms"] = tick;
  state.counters["edit_ms"] = edit;
  state.counters["idle_edit_ms"] = idleEdit;
  state.counters["edits"] = typed;
}
BENCHMARK(BM_AutoSaveStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
