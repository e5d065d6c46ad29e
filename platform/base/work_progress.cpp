/*
 * Keeps the one installed progress window and asks it at each report, letting work run on when
 * there is none.
 */
#include "platform/base/work_progress.h"

namespace {
IWorkProgress* g_progress = nullptr;
}  // namespace

void SetWorkProgress(IWorkProgress* progress) { g_progress = progress; }

bool WorkGoesOn(const CString& what) { return g_progress == nullptr || g_progress->GoesOn(what); }

OpsProgress WorkProgressFor(const CString& what, bool* stopped) {
  // Both counts are ignored. The installed window is looked up at each report, not when this
  // function is made.
  return [what, stopped](std::uint64_t, std::uint64_t) {
    if (WorkGoesOn(what)) return true;
    if (stopped != nullptr) *stopped = true;
    return false;
  };
}

CScopedWorkProgress::CScopedWorkProgress(IWorkProgress* progress) : m_previous(g_progress) {
  g_progress = progress;
}
CScopedWorkProgress::~CScopedWorkProgress() { g_progress = m_previous; }
