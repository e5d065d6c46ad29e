#pragma once
// The progress function the engines of tabletools take. It lives in platform/base, so
// that the data model's own long writes (a dBASE export, a table added to a database)
// hear of it in the same way. Here: what engines made of several steps use to ask it.

#include <algorithm>
#include <cstdint>

#include "platform/base/progress.h"

// Asks `progress` now; TRUE (go on) when there is none.
inline bool AskProgress(const OpsProgress& progress, std::uint64_t done, std::uint64_t total) {
  return !progress || progress(done, total);
}

// The progress of one step of a run of `total` items, the step taking the run's items
// `before` .. `before + items`: whatever the step counts in, its share done is heard as
// that share of those items. Empty when `run` is; `run` must outlive the result.
inline OpsProgress ProgressStep(const OpsProgress& run, std::uint64_t before, std::uint64_t items,
                                std::uint64_t total) {
  if (!run) return {};
  return [&run, before, items, total](std::uint64_t done, std::uint64_t count) {
    const double share =
        count > 0 ? static_cast<double>(std::min(done, count)) / static_cast<double>(count) : 0.0;
    return run(before + static_cast<std::uint64_t>(share * static_cast<double>(items)), total);
  };
}

// Calls work(first, end) over the items 0 .. count - 1 in slices of kStep items, asking
// `progress` (items done of `count`) before each slice; without a progress the items
// are one slice. FALSE when the progress stopped the run (the later slices are not done).
template <class Work>
bool ForEachSlice(const OpsProgress& progress, std::uint64_t count, Work work) {
  if (!progress) {
    if (count > 0) work(std::uint64_t{0}, count);
    return true;
  }
  for (std::uint64_t first = 0; first < count; first += CProgressTicker::kStep) {
    if (!progress(first, count)) return false;
    work(first, std::min(first + CProgressTicker::kStep, count));
  }
  return true;
}
