/*
 * Polls for a modal dialog with a timer and runs a test's action on it once. Each watcher is a
 * child of the application and is also listed in Watchers, which a gtest listener empties after
 * each test.
 */
#include "platform/ui/tests/modal_script.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <vector>

#include "platform/ui/qt_owned.h"

namespace {

std::vector<QPointer<QTimer>>& Watchers() {
  static std::vector<QPointer<QTimer>> watchers;
  return watchers;
}

class DropWatchers : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (QPointer<QTimer>& timer : Watchers()) {
      // A timer that has already fired deletes itself, which leaves its QPointer null.
      if (timer) timer->deleteLater();
      if (timer) timer->stop();
    }
    Watchers().clear();
  }
};

const bool kDropWatchers = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new DropWatchers);  // gtest owns it
  return true;
}();

}  // namespace

void WhenDialogShows(UINT id, std::function<void(QDialog*)> action) {
  WhenDialogShows(id, [](QDialog*) { return true; }, std::move(action));
}

void WhenDialogShows(UINT id, std::function<bool(QDialog*)> ready, std::function<void(QDialog*)> action) {
  auto* timer = MakeQtChild<QTimer>(qApp);
  Watchers().push_back(timer);
  QString name = QString::number(id);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, ready, action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->objectName() != name || !dialog->isVisible() || !ready(dialog)) return;
    // Stopped before the action runs, since an action that opens a nested dialog spins an event
    // loop in which the timer would fire again.
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start(5);
}
