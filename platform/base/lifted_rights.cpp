/*
 * Keeps, per thread, linked lists of the open lifting and narrowing scopes, a count of the lifting
 * ones, and a queue of work put off until that count falls to zero. The scope objects are
 * themselves the list nodes, so they must close on their own thread, in the reverse order of
 * opening. A suspension moves this state into itself, leaving the thread as if no scope were open,
 * and moves it back when it ends.
 */
#include "platform/base/lifted_rights.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/base/ui_sink.h"

namespace {

thread_local int t_lifted = 0;
thread_local CLiftedRights* t_innermost = nullptr;
thread_local CNarrowedRights* t_narrowed = nullptr;
thread_local std::vector<std::function<void()>> t_after;

void DefaultAlarm(const char* what) {
#ifndef NDEBUG
  std::fprintf(stderr, "a %s opened while a scope lifting the rights is open\n", what);
  std::abort();
#else
  (void)what;
#endif
}

// One alarm for all threads, unlike the state above; SetLiftedRightsAlarm swaps null for the
// default, so it can be called unchecked.
LiftedRightsAlarm g_alarm = &DefaultAlarm;

}  // namespace

CLiftedRights::CLiftedRights(const LiftedRule& rule) : m_rule(&rule), m_outer(t_innermost) {
  t_innermost = this;
  ++t_lifted;
}

CLiftedRights::~CLiftedRights() {
  t_innermost = m_outer;
  if (--t_lifted != 0) return;
  // The work may open scopes and queue more: each round takes what was queued so far.
  while (!t_after.empty() && t_lifted == 0) {
    // Emptied into a local first, since running work may push to t_after. Work that opens a scope
    // of its own has what it queued there run as that scope closes, before the rest of this batch.
    std::vector<std::function<void()>> work = std::exchange(t_after, {});
    for (std::function<void()>& w : work) w();
  }
}

CNarrowedRights::CNarrowedRights(const LiftedRule& rule) : m_rule(&rule), m_outer(t_narrowed) {
  t_narrowed = this;
}

CNarrowedRights::~CNarrowedRights() { t_narrowed = m_outer; }

CSuspendLiftedRights::CSuspendLiftedRights(const char* what) {
  // Sounds before anything is set aside; narrowing scopes alone do not raise it.
  if (t_lifted > 0) g_alarm(what);
  m_narrowed = std::exchange(t_narrowed, nullptr);
  m_innermost = std::exchange(t_innermost, nullptr);
  m_lifted = std::exchange(t_lifted, 0);
  m_after = std::exchange(t_after, {});
  // Innermost first; a rule lifted by several scopes is set aside once.
  for (const CLiftedRights* scope = m_innermost; scope != nullptr; scope = scope->m_outer) {
    const LiftedRule* rule = scope->m_rule;
    const auto same = [rule](const auto& entry) { return entry.first == rule; };
    if (std::none_of(m_putBack.begin(), m_putBack.end(), same))
      m_putBack.emplace_back(rule, rule->setAside());
  }
  for (const CNarrowedRights* scope = m_narrowed; scope != nullptr; scope = scope->m_outer) {
    const LiftedRule* rule = scope->m_rule;
    const auto same = [rule](const auto& entry) { return entry.first == rule; };
    if (std::none_of(m_putBack.begin(), m_putBack.end(), same))
      m_putBack.emplace_back(rule, rule->setAside());
  }
}

CSuspendLiftedRights::~CSuspendLiftedRights() {
  // The scopes opened meanwhile have closed, and what they queued was told as they did.
  for (auto it = m_putBack.rbegin(); it != m_putBack.rend(); ++it) it->second();
  t_innermost = m_innermost;
  t_narrowed = m_narrowed;
  t_lifted = m_lifted;
  for (std::function<void()>& work : t_after) m_after.push_back(std::move(work));
  t_after = std::move(m_after);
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
  // Captures copies, as the caller has moved on by the time this runs.
  t_after.push_back([text, style] { UiSink().MessageBox(text, CString(), style); });
  return IDOK;
}

LiftedRightsAlarm SetLiftedRightsAlarm(LiftedRightsAlarm alarm) {
  return std::exchange(g_alarm, alarm ? alarm : &DefaultAlarm);
}
