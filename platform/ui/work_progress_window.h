#pragma once
// CWorkProgressWindow: how the program shows work below the window layers that the user
// can stop (platform/base/work_progress.h; a statement a user wrote, a new table written
// into a database). Once such work has gone on for about half a second without the window
// thread getting back to its event loop, a progress window ("WorkProgress", the work's
// text, a busy bar and 取消) shows over the active window. It is application-modal: while it
// shows, the windows paint and timers and posted work run between two reports of the work,
// and what the user does goes to it alone; closes asked meanwhile wait for the work
// (CAnsweringWork). It goes once 取消 was heard, or once the window thread waits in an event
// loop again (the work is over). While it shows, it is long work of the program's
// (platform/ui/long_work.h): a close of a window asked meanwhile asks whether to stop it,
// and a stop it agrees to ends the work at its next report, as 取消 would.

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/work_progress.h"
#include "platform/ui/long_work.h"

class QProgressDialog;

class CWorkProgressWindow : public IWorkProgress, public ILongWork {
 public:
  // Needs the QApplication; watches its event loop from now on.
  CWorkProgressWindow();
  ~CWorkProgressWindow() override;
  CWorkProgressWindow(const CWorkProgressWindow&) = delete;
  CWorkProgressWindow& operator=(const CWorkProgressWindow&) = delete;

  // TRUE (go on) off the window thread, for the first half second and while the window
  // shows; FALSE once its 取消 was pressed, and the window goes.
  bool GoesOn(const CString& what) override;

  // The window while it shows; null otherwise. Owned by this object.
  QProgressDialog* Window() const;

  // ILongWork, while the window shows: a stop ends the work at its next report.
  void Stop() override { m_stopAsked = true; }
  bool IsStopping() const override { return m_stopAsked; }
  CString Label() const override { return m_what; }

 private:
  void Show(const CString& what);
  void Close();

  // Since the work first reported after the window thread last waited or woke in its
  // loop; invalid until then.
  QElapsedTimer m_working;
  QElapsedTimer m_sinceEvents;  // since the window last let the events through
  // A child of the window active when it showed, for its place, deleted here; QPointer,
  // since that window may go first.
  QPointer<QProgressDialog> m_window;
  bool m_answering = false;  // the events are being let through from here
  bool m_arrowCursor = false;
  bool m_stopAsked = false;                   // by a close the user let stop the work
  CString m_what;                             // the work's text while the window shows
  std::unique_ptr<CLongWorkScope> m_running;  // while the window shows
  QMetaObject::Connection m_waits;
  QMetaObject::Connection m_wakes;
};
