#pragma once
// Work the window thread does below the window layers, away from its event loop, that the
// user must be able to stop: a statement a user wrote running on a database, the rows of a
// new table written into one. The layer doing it reports it every few milliseconds while
// it goes on; the program installs the window that answers
// (platform/ui/work_progress_window.h), which shows a progress window with 取消 once the
// window thread has been away from its event loop for about half a second and keeps the
// windows answering while it shows. Without one installed the work runs to its end.

#include "platform/base/cstring.h"
#include "platform/base/progress.h"

class IWorkProgress {
 public:
  virtual ~IWorkProgress() = default;
  // The work `what` (the progress window's text) goes on. FALSE once the user stopped it:
  // the caller then ends the work, leaving nothing of it. Called on the thread that waits
  // for the work; only the window thread shows a window.
  virtual bool GoesOn(const CString& what) = 0;
};

// Installs `progress` (not owned); nullptr removes it.
void SetWorkProgress(IWorkProgress* progress);
// Asks the installed window. TRUE (go on) when none is installed.
bool WorkGoesOn(const CString& what);

// An engine's progress function that asks the installed window, for the work `what`, at
// each report; it answers FALSE once the user stopped the work, and then sets `*stopped`
// when given (which must outlive the function).
OpsProgress WorkProgressFor(const CString& what, bool* stopped = nullptr);

// Installs a window for the life of the scope (tests), putting back the one before.
class CScopedWorkProgress {
 public:
  explicit CScopedWorkProgress(IWorkProgress* progress);
  ~CScopedWorkProgress();
  CScopedWorkProgress(const CScopedWorkProgress&) = delete;
  CScopedWorkProgress& operator=(const CScopedWorkProgress&) = delete;

 private:
  IWorkProgress* m_previous;
};
