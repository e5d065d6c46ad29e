#include "grid/long_operation.h"

#include <QProgressDialog>

#include "platform/ui/event_loops.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {
constexpr int kShowAfterMs = 500;
constexpr int kEventsEveryMs = 30;
constexpr int kSteps = 1000;
}  // namespace

CLongOperation::CLongOperation(QWidget* parent, const CString& label) : m_label(label) {
  m_dialog = MakeQtChild<QProgressDialog>(ToQString(label), QStringLiteral("取消"), 0, kSteps, parent);
  m_dialog->setObjectName(QStringLiteral("LongOperation"));
  m_dialog->setWindowModality(Qt::WindowModal);
  m_dialog->setMinimumDuration(kShowAfterMs);
  m_dialog->setAutoClose(false);
  m_dialog->setAutoReset(false);
  // A press of Cancel however it reaches the window: the events are let through from
  // other places too (another progress window's, a question's loop).
  QObject::connect(m_dialog.data(), &QProgressDialog::canceled, [this] { m_cancelled = true; });
  m_progress = [this](std::uint64_t done, std::uint64_t total) { return OnProgress(done, total); };
  m_running = std::make_unique<CLongWorkScope>(this);
}

CLongOperation::~CLongOperation() {
  m_running.reset();
  delete m_dialog.data();
}

bool CLongOperation::WasCancelled() {
  if (!m_cancelled && m_reported && !m_heardEnd && m_dialog != nullptr) {
    m_heardEnd = true;
    ProcessEvents();
  }
  if (m_dialog != nullptr && m_dialog->wasCanceled()) m_cancelled = true;
  return m_cancelled;
}

bool CLongOperation::OnProgress(std::uint64_t done, std::uint64_t total) {
  if (m_dialog == nullptr) return !m_cancelled;
  if (total == 0) {
    // How much is left is not known (rows fetched from a data source): a busy bar.
    if (m_dialog->maximum() != 0) m_dialog->setRange(0, 0);
    SetProgressValue(*m_dialog, 0);
  } else {
    if (m_dialog->maximum() != kSteps) m_dialog->setRange(0, kSteps);
    SetProgressValue(*m_dialog, static_cast<int>(done * kSteps / total));
  }
  // Painting and the Cancel button go on between steps of the engine.
  if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventsEveryMs) {
    ProcessEvents();
    m_sinceEvents.restart();
    m_reported = true;
  }
  if (m_dialog != nullptr && m_dialog->wasCanceled()) m_cancelled = true;
  return !m_cancelled;
}
