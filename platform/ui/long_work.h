#pragma once
// Long work running behind a progress window (an export, a type change): what a close of
// a window asked meanwhile does. The frames ask MayCloseDuringLongWork before they close;
// the user decides whether the work stops, and a close he lets go on waits for the
// work's command to return (IsInsideRunningCommand), so nothing the work uses is freed
// under it.
//
// The progress window is modal over the main window, and Qt drops the window manager's
// close of a window a modal one blocks before any of the program's code sees it: while
// long work runs, such a close (an X11 WM_DELETE_WINDOW) is taken here and turned into
// the window's own close, which reaches its closeEvent.

class CString;

// A run the user can stop.
class ILongWork {
 public:
  // Stops the run as its Cancel button would: it ends at its next step, leaving nothing.
  virtual void Stop() = 0;
  // Whether the run was stopped (by Stop or its Cancel) and is ending.
  virtual bool IsStopping() const = 0;
  // What the run does, as its progress window says it.
  virtual CString Label() const = 0;

 protected:
  ~ILongWork() = default;
};

// Registers `work` as running for the life of the scope (nested scopes: each one).
class CLongWorkScope {
 public:
  explicit CLongWorkScope(ILongWork* work);
  ~CLongWorkScope();
  CLongWorkScope(const CLongWorkScope&) = delete;
  CLongWorkScope& operator=(const CLongWorkScope&) = delete;

 private:
  ILongWork* m_work;
};

// Whether long work runs now.
bool IsLongWorkRunning();

// For a window about to close: TRUE when it may go on closing: no long work runs, or the
// work is already stopping, or the user agreed (Yes/No through the UI sink) to stop it,
// which it then does. FALSE when the user keeps the work running, or while the question
// is on screen already (it answers this close too).
bool MayCloseDuringLongWork();
