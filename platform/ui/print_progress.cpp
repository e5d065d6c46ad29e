#include "platform/ui/print_progress.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr UINT IDS_PRINTING_PAGE = 42633;   // 正在打印第 %u 页（%u/%u）
constexpr UINT IDS_PREPARING_PAGE = 42634;  // 正在准备第 %u 页（%u/%u）
// The events go through this often: 取消 is heard, and the windows paint, well within the
// half second the user may wait.
int g_eventsEveryMs = 30;

int g_showAfterMs = 500;

}  // namespace

CPrintProgress::CPrintProgress(const CString& docName) : m_docName(docName) {
  m_started.start();
  // The first delivery comes a turn after the start, as every later one: a short job's
  // pages are gathered and their pictures asked for before the events go through (the
  // drawing wait then answers them).
  m_sinceEvents.start();
  m_running = std::make_unique<CLongWorkScope>(this);
}

CPrintProgress::~CPrintProgress() {
  m_running.reset();
  delete m_window.data();
}

CString CPrintProgress::Label() const {
  return m_docName.IsEmpty() ? LoadResString(IDS_PRINTING) : LoadResString(IDS_PRINTING) + " " + m_docName;
}

QProgressDialog* CPrintProgress::Window() const { return m_window.data(); }

void CPrintProgress::SetPages(UINT first, UINT last) {
  m_first = first;
  m_last = last;
}

bool CPrintProgress::Step(UINT page, bool printing) {
  m_page = page;
  m_printing = printing;
  return GoesOn();
}

bool CPrintProgress::GoesOn() {
  if (m_stopped) return false;
  if (QCoreApplication::instance() == nullptr) return true;
  const bool answer = m_sinceEvents.elapsed() >= g_eventsEveryMs;
  if (m_window == nullptr && m_started.elapsed() >= g_showAfterMs) Show();
  ShowPage(answer);
  if (answer) {
    ProcessEvents();
    m_sinceEvents.restart();
  }
  // A press seen between two deliveries (the bar's own delivers) counts at once.
  if (m_window != nullptr && m_window->wasCanceled()) m_stopped = true;
  return !m_stopped;
}

void CPrintProgress::ShowPage(bool bar) {
  if (m_window == nullptr || m_page == 0 || m_last < m_first) return;
  const UINT count = m_last - m_first + 1;
  const UINT place = std::clamp(m_page, m_first, m_last) - m_first + 1;
  if (m_page != m_shownPage || m_printing != m_shownPrinting) {
    m_shownPage = m_page;
    m_shownPrinting = m_printing;
    m_window->setLabelText(
        ToQString(FormatString(LoadResString(m_printing ? IDS_PRINTING_PAGE : IDS_PREPARING_PAGE).GetString(),
                               m_page, place, count)));
  }
  // The bar counts the pages printed; gathering a batch leaves it where printing left it.
  // Moving it delivers the waiting events: only as often as they go through anyway.
  if (!bar) return;
  if (m_window->maximum() != static_cast<int>(count)) m_window->setRange(0, static_cast<int>(count));
  if (m_printing && m_window->value() != static_cast<int>(place - 1))
    SetProgressValue(*m_window, static_cast<int>(place - 1));
}

void CPrintProgress::Show() {
  m_window = MakeQtChild<QProgressDialog>(ToQString(LoadResString(IDS_PRINTING)),
                                          ToQString(LoadResString(IDS_BUTTON_CANCEL)), 0, 0,
                                          QApplication::activeWindow());
  m_window->setObjectName(QStringLiteral("PrintJobProgress"));
  m_window->setWindowTitle(ToQString(LoadResString(IDS_PRINTING)));
  m_window->setWindowModality(Qt::ApplicationModal);
  m_window->setAutoClose(false);
  m_window->setAutoReset(false);
  m_window->setMinimumDuration(0);
  m_window->show();
}

int SetPrintProgressDelay(int milliseconds) {
  const int before = g_showAfterMs;
  g_showAfterMs = milliseconds;
  return before;
}

int SetPrintEventsInterval(int milliseconds) {
  const int before = g_eventsEveryMs;
  g_eventsEveryMs = milliseconds;
  return before;
}
