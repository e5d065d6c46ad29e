#include "platform/ui/work_progress_window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QProgressDialog>
#include <QThread>

#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {
constexpr int kShowAfterMs = 500;
// The events go through this often while the window shows: 取消 is heard, and the
// windows paint, well within the half second the user may wait.
constexpr int kEventsEveryMs = 30;
}  // namespace

CWorkProgressWindow::CWorkProgressWindow() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
  if (dispatcher == nullptr) return;
  // Waiting in a loop means the work is over; the loop waking, or delivering events
  // without waiting, means the thread answers, and work reported later is new work. The
  // events let through from here are neither.
  m_waits = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
    if (m_answering) return;
    Close();
    m_working.invalidate();
  });
  m_wakes = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] {
    if (!m_answering && m_window == nullptr) m_working.invalidate();
  });
}

CWorkProgressWindow::~CWorkProgressWindow() {
  QObject::disconnect(m_waits);
  QObject::disconnect(m_wakes);
  Close();
}

bool CWorkProgressWindow::GoesOn(const CString& what) {
  if (QCoreApplication::instance() == nullptr || QThread::currentThread() != qApp->thread()) return true;
  // Work begun by an event let through from here goes on under this window.
  if (m_answering) return true;
  if (m_window == nullptr) {
    if (!m_working.isValid()) m_working.start();
    if (m_working.elapsed() < kShowAfterMs) return true;
    Show(what);
  }
  if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventsEveryMs) {
    m_answering = true;
    ProcessEvents();
    m_answering = false;
    m_sinceEvents.restart();
  }
  if (!m_stopAsked && (m_window == nullptr || !m_window->wasCanceled())) return true;
  Close();
  m_working.invalidate();
  return false;
}

QProgressDialog* CWorkProgressWindow::Window() const { return m_window.data(); }

void CWorkProgressWindow::Show(const CString& what) {
  m_window = MakeQtChild<QProgressDialog>(ToQString(what), ToQString(LoadResString(IDS_BUTTON_CANCEL)), 0, 0,
                                          QApplication::activeWindow());
  m_window->setObjectName(QStringLiteral("WorkProgress"));
  m_window->setWindowModality(Qt::ApplicationModal);
  m_window->setAutoClose(false);
  m_window->setAutoReset(false);
  m_window->setMinimumDuration(0);
  m_window->show();
  m_what = what;
  if (!m_running) m_running = std::make_unique<CLongWorkScope>(this);
  // The wait cursor the work set would hide that the window answers.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  m_arrowCursor = true;
  m_sinceEvents.invalidate();
}

void CWorkProgressWindow::Close() {
  m_running.reset();
  m_stopAsked = false;
  if (m_arrowCursor) {
    QApplication::restoreOverrideCursor();
    m_arrowCursor = false;
  }
  delete m_window.data();
}
