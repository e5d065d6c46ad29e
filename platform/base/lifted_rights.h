#pragma once
// Scopes that lift a rule of the session's rights (reading as a table, writing as a
// table) cover one operation and close before any dialog or event loop runs: whatever
// such a loop ran meanwhile (a paint, a timer, a hand-over) would read and write past the
// gate. Every lifting scope holds a CLiftedRights; every road that opens a message box or
// a modal dialog calls CheckNoLiftedRights first. What an operation has to tell while its
// scope is open is told after it closes (AfterLiftedRights).
//
// A dialog opened under a lifted scope is a programmer's error: the alarm (by default, in
// a build with assertions, a report on stderr and an abort; the test programs fail the
// running test) makes the next one found.

#include <functional>

#include "platform/base/cstring.h"

// While it lives, a rule of the rights is lifted on this thread. Nests.
class CLiftedRights {
 public:
  CLiftedRights();
  ~CLiftedRights();
  CLiftedRights(const CLiftedRights&) = delete;
  CLiftedRights& operator=(const CLiftedRights&) = delete;
};

// Whether a scope lifting a rule is open on this thread.
bool LiftedRightsOpen();

// Runs `work` now when no lifting scope is open on this thread, else as the outermost
// one closes, after the work queued before it.
void AfterLiftedRights(std::function<void()> work);

// A message box with only an OK button, shown now, or after the lifting scopes close when
// one is open (the caller cannot wait for it then). Returns IDOK.
int TellAfterLiftedRights(const CString& text, UINT style);

// Called before a message box, a prompt or a modal dialog opens: raises the alarm with
// `what` (the kind of window) when a lifting scope is open on this thread.
void CheckNoLiftedRights(const char* what);

// Installs the alarm CheckNoLiftedRights raises (null restores the default) and returns
// the one it replaces. The test programs install one that fails the running test.
using LiftedRightsAlarm = void (*)(const char* what);
LiftedRightsAlarm SetLiftedRightsAlarm(LiftedRightsAlarm alarm);
