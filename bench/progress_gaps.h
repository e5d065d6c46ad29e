#pragma once
// A progress function that measures the longest stretch a run goes without asking it:
// from the start to the first ask, between two asks, and from the last ask to the end.
// A window showing that run answers no sooner than that, and its Cancel waits as long.

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/base/progress.h"

class CProgressGaps {
 public:
  CProgressGaps() : m_last(Clock::now()) {
    m_progress = [this](std::uint64_t, std::uint64_t) {
      Note();
      ++m_asks;
      return true;
    };
  }
  CProgressGaps(const CProgressGaps&) = delete;
  CProgressGaps& operator=(const CProgressGaps&) = delete;

  const OpsProgress& Progress() const { return m_progress; }
  // The longest stretch so far, the run taken as ended now, in milliseconds.
  double LongestMs() {
    Note();
    return std::chrono::duration<double, std::milli>(m_longest).count();
  }
  std::uint64_t Asks() const { return m_asks; }

 private:
  using Clock = std::chrono::steady_clock;
  void Note() {
    const Clock::time_point now = Clock::now();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
  }

  OpsProgress m_progress;
  Clock::time_point m_last;
  Clock::duration m_longest{};
  std::uint64_t m_asks = 0;
};
