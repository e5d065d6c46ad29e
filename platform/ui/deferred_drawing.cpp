#include "platform/ui/deferred_drawing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/qt_text.h"

namespace {

// Windows painted with a stand-in since the last arrival.
std::vector<QPointer<QWidget>>& Noted() {
  static std::vector<QPointer<QWidget>> noted;
  return noted;
}

IDeferredDrawer* g_drawer = nullptr;
CPrintDrawingJob* g_job = nullptr;
std::uint64_t g_lastJob = 0;
// The whole job's wait: long enough for a page of ordinary pictures on a busy machine,
// short enough that a stuck one costs the user no more than this once.
int g_printWaitMs = 15000;
std::uint64_t g_printWaits = 0;

// The drawings a batch of pages holds at once (pixels, at the printer's resolution).
std::size_t g_batchBytes = std::size_t{512} << 20;
// A job's wait shows its window only once it lasts this long.
constexpr int kShowProgressAfterMs = 500;
// How long one wait for an arrival blocks between two rounds of events.
constexpr int kEventsEveryMs = 30;

}  // namespace

CDeferredDrawing* CDeferredDrawing::Instance() {
  static CDeferredDrawing* instance = new CDeferredDrawing;  // lives as long as the program
  return instance;
}

QWidget* PaintedWindow(QPainter* painter) {
  QPaintDevice* device = painter != nullptr ? painter->device() : nullptr;
  return device != nullptr && device->devType() == QInternal::Widget ? static_cast<QWidget*>(device)
                                                                     : nullptr;
}

void NoteDeferredDrawing(QPainter* painter) {
  if (CurrentDeferredDrawingPass() != DeferredDrawingPass::kWindow) return;
  CDeferredDrawing* self = CDeferredDrawing::Instance();
  ++self->m_standIns;
  if (QWidget* widget = PaintedWindow(painter)) {
    for (const QPointer<QWidget>& noted : Noted())
      if (noted == widget) return;
    Noted().emplace_back(widget);
  } else {
    self->m_everyWindow = true;
  }
}

void DeferredDrawingArrived() {
  CDeferredDrawing* self = CDeferredDrawing::Instance();
  std::vector<QPointer<QWidget>> noted;
  noted.swap(Noted());
  for (const QPointer<QWidget>& widget : noted)
    if (widget) widget->update();
  if (self->m_everyWindow) {
    self->m_everyWindow = false;
    for (QWidget* window : QApplication::topLevelWidgets()) window->update();
  }
  emit self->arrived();
}

void SetDeferredDrawer(IDeferredDrawer* drawer) { g_drawer = drawer; }

bool DeferredDrawingPossible() { return g_drawer != nullptr; }

CPrintDrawingJob::CPrintDrawingJob() : m_id(++g_lastJob), m_outer(g_job) {
  if (m_outer == nullptr) g_job = this;
}

CPrintDrawingJob::~CPrintDrawingJob() {
  if (g_job == this) g_job = m_outer;
  if (g_drawer != nullptr) g_drawer->EndJob(m_id);
}

CPrintDrawingJob* CPrintDrawingJob::Current() { return g_job; }

bool CPrintDrawingJob::Full() const {
  int asked = 0, settled = 0;
  std::size_t bytes = 0;
  if (g_drawer != nullptr) g_drawer->CountJob(m_id, &asked, &settled, &bytes);
  return bytes >= g_batchBytes;
}

int CPrintDrawingJob::WaitForDrawings(int* askedOut) {
  int asked = 0, settled = 0;
  std::size_t bytes = 0;
  if (g_drawer != nullptr) g_drawer->CountJob(m_id, &asked, &settled, &bytes);
  if (settled < asked && m_waitedMs < g_printWaitMs) {
    ++g_printWaits;
    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return g_printWaitMs - m_waitedMs - clock.elapsed(); };
    // The window is the active one's child, so that it shows over whatever printed; it
    // blocks every window's input while it lives, and only paints and posted events are
    // processed under it.
    std::unique_ptr<QProgressDialog> progress = std::make_unique<QProgressDialog>(
        ToQString(LoadResString(IDS_PRINTING)), QString(), 0, asked, QApplication::activeWindow());
    progress->setObjectName(QStringLiteral("PrintProgress"));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(std::numeric_limits<int>::max());  // shown below, not by its own estimate
    SetProgressValue(*progress, settled);
    // The program's events are answered at least once, however short the bound.
    do {
      g_drawer->WaitForNext(static_cast<int>(std::clamp<qint64>(left(), 0, kEventsEveryMs)));
      if (clock.elapsed() >= kShowProgressAfterMs && !progress->isVisible()) progress->show();
      ProcessEvents(QEventLoop::ExcludeUserInputEvents);
      g_drawer->CountJob(m_id, &asked, &settled, &bytes);
      if (progress->value() != settled) SetProgressValue(*progress, settled);
    } while (settled < asked && left() > 0);
    m_waitedMs += clock.elapsed();
  }
  m_pass = DeferredDrawingPass::kPrinting;
  if (askedOut != nullptr) *askedOut = asked;
  return settled;
}

void CPrintDrawingJob::NextBatch() {
  if (g_drawer != nullptr) g_drawer->EndJob(m_id);
  m_id = ++g_lastJob;
  m_pass = DeferredDrawingPass::kGathering;
}

DeferredDrawingPass CurrentDeferredDrawingPass() {
  return g_job != nullptr ? g_job->Pass() : DeferredDrawingPass::kWindow;
}

int SetPrintDrawingWait(int milliseconds) {
  const int before = g_printWaitMs;
  g_printWaitMs = milliseconds;
  return before;
}

std::size_t SetPrintDrawingBatch(std::size_t bytes) {
  const std::size_t before = g_batchBytes;
  g_batchBytes = bytes;
  return before;
}

std::uint64_t PrintDrawingWaits() { return g_printWaits; }
