#pragma once
// The progress of a long run (an engine, an export, an import): the caller's function
// hears how far the run is and may stop it. A run asks it every kStep items, so a run
// without one costs a test per item and a run with one a call per kStep items.

#include <cstdint>
#include <functional>

// Called with the items done and the items in all (0 when not known beforehand);
// answering false stops the run, which then leaves nothing made (an engine returns null,
// a writer leaves no file).
using OpsProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class CProgressTicker {
 public:
  static constexpr std::uint64_t kStep = 16384;

  // `progress` may be empty (never asked); it must outlive the ticker.
  CProgressTicker(const OpsProgress& progress, std::uint64_t total) : m_progress(progress), m_total(total) {}
  CProgressTicker(OpsProgress&&, std::uint64_t) = delete;  // it would not outlive the ticker

  // FALSE when the run is to stop: `progress` answered false now (it is asked at item 0
  // and every kStep items) or earlier.
  bool Tick(std::uint64_t done) {
    if (!m_go) return false;
    if (m_progress && done % kStep == 0) m_go = m_progress(done, m_total);
    return m_go;
  }

 private:
  const OpsProgress& m_progress;
  std::uint64_t m_total;
  bool m_go = true;
};
