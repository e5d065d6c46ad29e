#pragma once
// Scopes that lift a rule of the session's rights (reading as a table, writing as a
// table) cover one operation and close before any dialog or event loop runs: whatever
// such a loop ran meanwhile (a paint, a timer, a hand-over) would read and write past the
// gate. Every lifting scope holds a CLiftedRights naming the rule it lifts; every road
// that waits for the user or runs an event loop holds a CSuspendLiftedRights for the
// wait, which sets this thread's lifted rules aside, so what runs meanwhile reads and
// writes as the user, and puts them back after. What an operation has to tell while its
// scope is open is told after it closes (AfterLiftedRights).
//
// A wait opened under a lifted scope is still a programmer's error: the alarm (by
// default, in a build with assertions, a report on stderr and an abort; the test programs
// fail the running test) makes the next one found. The program the user runs, whose
// alarm does nothing, is safe without it: the wait runs with the rules set aside.

#include <functional>
#include <utility>
#include <vector>

#include "platform/base/cstring.h"

// A rule of the rights a scope lifts, kept on the thread by the code that lifts it.
// `setAside` leaves this thread's state of the rule as if no scope lifting it were open
// and returns what puts the state back.
struct LiftedRule {
  std::function<void()> (*setAside)();
};

// While it lives, `rule` (static, not owned) is lifted on this thread. Nests.
class CLiftedRights {
 public:
  explicit CLiftedRights(const LiftedRule& rule);
  ~CLiftedRights();
  CLiftedRights(const CLiftedRights&) = delete;
  CLiftedRights& operator=(const CLiftedRights&) = delete;

 private:
  friend class CSuspendLiftedRights;
  const LiftedRule* m_rule;
  CLiftedRights* m_outer;  // the scope open when this one opened
};

// While it lives, `rule` (static, not owned) narrows the rights on this thread: what runs
// works for someone besides the session's user (a stored definition runs with no more
// than its author may). A wait sets it aside like a lifted rule, so what the wait runs
// works for the user alone, but opening a wait under it is no error: the narrowing only
// ever refuses. Nests.
class CNarrowedRights {
 public:
  explicit CNarrowedRights(const LiftedRule& rule);
  ~CNarrowedRights();
  CNarrowedRights(const CNarrowedRights&) = delete;
  CNarrowedRights& operator=(const CNarrowedRights&) = delete;

 private:
  friend class CSuspendLiftedRights;
  const LiftedRule* m_rule;
  CNarrowedRights* m_outer;
};

// Held by every road that waits for the user or runs an event loop, for the wait: raises
// the alarm with `what` (the kind of wait, static text) when a lifting scope is open on
// this thread, then sets every lifted rule and every narrowing aside until it goes. Inside, scopes open and
// close as usual and what they queue is told as they close; what the suspended scopes
// queued stays queued for their own close. Nests.
class CSuspendLiftedRights {
 public:
  explicit CSuspendLiftedRights(const char* what);
  ~CSuspendLiftedRights();
  CSuspendLiftedRights(const CSuspendLiftedRights&) = delete;
  CSuspendLiftedRights& operator=(const CSuspendLiftedRights&) = delete;

 private:
  CLiftedRights* m_innermost;
  CNarrowedRights* m_narrowed;
  int m_lifted;
  std::vector<std::function<void()>> m_after;
  std::vector<std::pair<const LiftedRule*, std::function<void()>>> m_putBack;
};

// Whether a scope lifting a rule is open on this thread (and not suspended by a wait).
bool LiftedRightsOpen();

// Runs `work` now when no lifting scope is open on this thread, else as the outermost
// one closes, after the work queued before it.
void AfterLiftedRights(std::function<void()> work);

// A message box with only an OK button, shown now, or after the lifting scopes close when
// one is open (the caller cannot wait for it then). Returns IDOK.
int TellAfterLiftedRights(const CString& text, UINT style);

// Installs the alarm CSuspendLiftedRights raises (null restores the default) and returns
// the one it replaces. The test programs install one that fails the running test.
using LiftedRightsAlarm = void (*)(const char* what);
LiftedRightsAlarm SetLiftedRightsAlarm(LiftedRightsAlarm alarm);
