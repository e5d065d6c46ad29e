#include "platform/base/lifted_rights.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/base/ui_sink.h"

namespace {

thread_local int t_lifted = 0;
thread_local std::vector<std::function<void()>> t_after;

void DefaultAlarm(const char* what) {
#ifndef NDEBUG
  std::fprintf(stderr, "a %s opened while a scope lifting the rights is open\n", what);
  std::abort();
#else
  (void)what;
#endif
}

LiftedRightsAlarm g_alarm = &DefaultAlarm;

}  // namespace

CLiftedRights::CLiftedRights() { ++t_lifted; }

CLiftedRights::~CLiftedRights() {
  if (--t_lifted != 0) return;
  // The work may open scopes and queue more: each round takes what was queued so far.
  while (!t_after.empty() && t_lifted == 0) {
    std::vector<std::function<void()>> work = std::exchange(t_after, {});
    for (std::function<void()>& w : work) w();
  }
}

bool LiftedRightsOpen() { return t_lifted > 0; }

void AfterLiftedRights(std::function<void()> work) {
  if (t_lifted == 0) {
    work();
    return;
  }
  t_after.push_back(std::move(work));
}

int TellAfterLiftedRights(const CString& text, UINT style) {
  if (t_lifted == 0) return UiSink().MessageBox(text, CString(), style);
  t_after.push_back([text, style] { UiSink().MessageBox(text, CString(), style); });
  return IDOK;
}

void CheckNoLiftedRights(const char* what) {
  if (t_lifted > 0) g_alarm(what);
}

LiftedRightsAlarm SetLiftedRightsAlarm(LiftedRightsAlarm alarm) {
  return std::exchange(g_alarm, alarm ? alarm : &DefaultAlarm);
}
