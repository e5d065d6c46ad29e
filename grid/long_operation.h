#pragma once
// CLongOperation: a progress window for an engine run started from a table view. The
// window appears once the run has taken half a second, keeps the program painting while
// the engine works, and its Cancel button stops the run where the engine allows it. A
// close of a window asked meanwhile asks whether to stop the run (platform/ui/long_work.h).
//
// A Cancel is a stop whenever it falls: pressed while the events were let through from
// anywhere, or pressed during a last step of the run that reports no progress (its press
// waiting in the queue), it is heard by WasCancelled, which the caller asks once the run
// has ended and before it keeps anything the run made.

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/progress.h"
#include "platform/ui/long_work.h"

class QProgressDialog;
class QWidget;

class CLongOperation : public ILongWork {
 public:
  // `label` is the window's text; `parent` the window it blocks while shown.
  CLongOperation(QWidget* parent, const CString& label);
  ~CLongOperation();
  CLongOperation(const CLongOperation&) = delete;
  CLongOperation& operator=(const CLongOperation&) = delete;

  // The function to hand to the engine; valid while this object lives.
  const OpsProgress& Progress() const { return m_progress; }
  // TRUE once the user cancelled. Asked after the run, it first lets through once the
  // events that waited since the run's last report, so that a Cancel pressed meanwhile
  // counts too.
  bool WasCancelled();

  void Stop() override { m_cancelled = true; }
  bool IsStopping() const override { return m_cancelled; }
  CString Label() const override { return m_label; }

 private:
  bool OnProgress(std::uint64_t done, std::uint64_t total);

  // A child of the parent window, deleted with this object so that it goes at once;
  // QPointer, since a closing parent window may delete it first.
  QPointer<QProgressDialog> m_dialog;
  OpsProgress m_progress;
  QElapsedTimer m_sinceEvents;
  bool m_cancelled = false;
  bool m_reported = false;  // the run let the events through at least once
  bool m_heardEnd = false;  // the events waiting at the run's end were let through
  CString m_label;
  std::unique_ptr<CLongWorkScope> m_running;  // last: registered once the rest is made
};
