/*
 * Wraps Qt's blocking and event-delivering calls in scope objects that live as long as the call.
 * Each wrapper suspends lifted rights first; those that wait for a user's choice also hold a
 * CUserWait. The three that deliver events without running a loop to its end count themselves in
 * g_deliveries instead and hold a CAnsweringWork.
 */
#include "platform/ui/event_loops.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDrag>
#include <QMenu>
#include <QProgressDialog>

#include "platform/base/command_unit.h"
#include "platform/base/lifted_rights.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/event_deliveries.h"

namespace {

// A depth, not a flag: when a delivered event calls ProcessEvents again it goes 1, 2, 1, 0, so the
// inner return does not hide the outer delivery.
int g_deliveries = 0;

// Counts a delivery of events for its span.
class CDelivering {
 public:
  CDelivering() { ++g_deliveries; }
  ~CDelivering() { --g_deliveries; }
  // A copy would lower the count on destruction without having raised it.
  CDelivering(const CDelivering&) = delete;
  CDelivering& operator=(const CDelivering&) = delete;
};

}  // namespace

int NestedEventDeliveries() { return g_deliveries; }

int RunModal(QDialog& dialog, const char* what) {
  const CUserWait user;
  const CSuspendLiftedRights wait(what);
  return dialog.exec();
}

QColor RunColourDialog(const QColor& initial, QWidget* parent) {
  const CUserWait user;
  const CSuspendLiftedRights wait("colour dialog");
  return QColorDialog::getColor(initial, parent);
}

QAction* RunMenu(QMenu& menu, const QPoint& at) {
  const CUserWait user;
  const CSuspendLiftedRights wait("menu");
  return menu.exec(at);
}

Qt::DropAction RunDrag(QDrag& drag, Qt::DropActions supported, Qt::DropAction preferred) {
  const CUserWait user;
  const CSuspendLiftedRights wait("drag");
  return drag.exec(supported, preferred);
}

// Takes no CDelivering, so a loop run here does not show in NestedEventDeliveries.
int RunEventLoop(QEventLoop& loop, QEventLoop::ProcessEventsFlags flags) {
  const CSuspendLiftedRights wait("event loop");
  return loop.exec(flags);
}

int RunApplication() {
  const CSuspendLiftedRights wait("event loop");
  return QApplication::exec();
}

void ProcessEvents(QEventLoop::ProcessEventsFlags flags, int maxMs) {
  const CSuspendLiftedRights wait("event loop");
  const CDelivering delivering;
  const CAnsweringWork answering;
  // Zero, the default, and negative limits take the overload without a time limit.
  if (maxMs > 0)
    QCoreApplication::processEvents(flags, maxMs);
  else
    QCoreApplication::processEvents(flags);
}

void DeliverPostedEvents(QObject* receiver, int type) {
  const CSuspendLiftedRights wait("event loop");
  const CDelivering delivering;
  const CAnsweringWork answering;
  QCoreApplication::sendPostedEvents(receiver, type);
}

void SetProgressValue(QProgressDialog& dialog, int value) {
  const CSuspendLiftedRights wait("progress window");
  const CDelivering delivering;
  const CAnsweringWork answering;
  dialog.setValue(value);
}
