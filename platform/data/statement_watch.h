#pragma once
// The stop of a statement a user wrote, and the rule of its connection while it runs.
// Internal to platform/data.
//
// A statement a user wrote can run without end (a recursive query that never stops, a
// product of two large tables). While one runs, the layer reports it to the window layer
// (platform/base/work_progress.h) every few milliseconds; once the window thread has been
// away from its event loop for about half a second, that shows a progress window whose
// 取消 stops the run. SQLite runs the statement on the caller's thread and hears of it
// through its progress handler, where the windows answer; ODBC runs it on a thread of its
// own while the caller waits and reports, and stops it with SQLCancel, which is meant to
// be called from another thread. Either way the windows answer while the statement is
// under way, and nothing they do meanwhile may use its connection: SQLite forbids it
// inside its progress handler, and an ODBC driver would wait for the statement or break.
// So every entry of an engine asks CheckFree first, which refuses while the connection
// waits on a watched statement.

#include <chrono>

namespace tvdb {

class StatementWatch {
 public:
  StatementWatch() = default;
  StatementWatch(const StatementWatch&) = delete;
  StatementWatch& operator=(const StatementWatch&) = delete;

  // Throws kResultFail (IDS_DATA_BUSY) while the connection waits on a watched statement:
  // the windows answering on its behalf, or its run on another thread.
  void CheckFree() const {
    if (m_busy > 0) ThrowBusy();
  }
  bool IsFree() const { return m_busy == 0; }
  // Whether a watched statement is under way: running on this thread, or waited on.
  bool IsRunning() const { return m_runs > 0 || m_busy > 0; }
  // Stops the watched run under way, as the user's stop does; nothing when none runs.
  void StopRun() {
    if (m_runs > 0) m_stopped = true;
  }

  // A watched statement's run on this thread, for the life of the object: the engine's
  // ticks ask the window layer while one is open.
  class Run {
   public:
    explicit Run(StatementWatch& watch) : m_watch(watch) {
      if (m_watch.m_runs++ == 0) m_watch.m_stopped = false;
    }
    ~Run() { --m_watch.m_runs; }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // Whether the user stopped it.
    bool Stopped() const { return m_watch.m_stopped; }

   private:
    StatementWatch& m_watch;
  };

  // The connection counts as busy for the life of the object (a run on another thread).
  class Busy {
   public:
    explicit Busy(StatementWatch& watch) : m_watch(watch) { ++m_watch.m_busy; }
    ~Busy() { --m_watch.m_busy; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    StatementWatch& m_watch;
  };

  // Called often by the engine while it works (SQLite's progress handler); costs a test
  // when no watched run is open, else a reading of the clock, and asks the window layer
  // at most every few milliseconds. FALSE once the user stopped the run, until it ends.
  bool Tick() {
    if (m_runs == 0) return true;
    if (m_stopped) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextAsk) return true;
    m_nextAsk = now + kAskEvery;
    return Ask();
  }

  // Asks the window layer now whether the watched statement goes on, the connection busy
  // meanwhile. FALSE when the user stopped it.
  bool Ask();

 private:
  static constexpr std::chrono::milliseconds kAskEvery{10};

  [[noreturn]] void ThrowBusy() const;

  int m_busy = 0;
  int m_runs = 0;
  bool m_stopped = false;
  std::chrono::steady_clock::time_point m_nextAsk{};
};

// Throws the end of a run the user stopped: kResultCancelled with IDS_DATA_STOPPED. Like
// the refusal of CheckFree, it is the layer's own (LayerSource).
[[noreturn]] void ThrowStopped();

}  // namespace tvdb
