#pragma once
// CWorkProgressWindow: how the program shows work below the window layers that the user
// can stop (platform/base/work_progress.h; a statement a user wrote, a new table written
// into a database). Once such work has gone on for about half a second without the window
// thread getting back to its event loop, a progress window ("WorkProgress", the work's
// text, a busy bar and 取消) shows over the active window. It is application-modal: while it
// shows, the windows paint and timers and posted work run between two reports of the work,
// and what the user does goes to it alone; closes asked meanwhile wait for the work
// (CAnsweringWork). It goes once 取消 was heard, or once the window thread waits in an event
// loop again (the work is over).

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>

#include "platform/base/work_progress.h"

class QProgressDialog;

class CWorkProgressWindow : public IWorkProgress {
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
  QMetaObject::Connection m_waits;
  QMetaObject::Connection m_wakes;
};
