// A window destroyed while it shows: the signals its base destructors cause (a dock hidden,
// the focus moving) must not reach the lambdas of a window whose own part has gone.

#include "platform/ui/own_connections.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/qt_owned.h"

namespace {

// Logs each signal it hears as "whole" while its own destructor has not begun, "late" after.
class CDockedWindow : public QMainWindow {
 public:
  CDockedWindow(std::vector<std::string>* log, bool cut) : m_log(log), m_cut(cut) {
    auto* dock = MakeQtChild<QDockWidget>(QStringLiteral("dock"), this);
    auto* edit = MakeQtChild<QLineEdit>(dock);
    dock->setWidget(edit);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool) { Heard("visibility"); });
    connect(qApp, &QApplication::focusChanged, this, [this] { Heard("focus"); });
    connect(this, &QObject::objectNameChanged, this, [this] { Heard("name"); });
    m_edit = edit;
  }
  ~CDockedWindow() override {
    if (m_cut) CutOwnConnections(this);
    m_going = true;
  }
  QLineEdit* m_edit = nullptr;

 private:
  void Heard(const char* what) { m_log->push_back(std::string(m_going ? "late " : "whole ") + what); }
  std::vector<std::string>* m_log;
  bool m_cut;
  bool m_going = false;
};

TEST(OwnConnections, AWindowClosedWhileItShowsHearsNothingOnceItsDestructorBegan) {
  std::vector<std::string> log;
  auto window = std::make_unique<CDockedWindow>(&log, true);
  window->show();
  window->activateWindow();
  window->m_edit->setFocus();
  QApplication::processEvents();
  window->setObjectName(QStringLiteral("named"));
  ASSERT_FALSE(log.empty());
  for (const std::string& entry : log) EXPECT_EQ(entry.rfind("whole ", 0), 0u) << entry;
  const size_t before = log.size();
  window.reset();
  EXPECT_EQ(log.size(), before);
}

TEST(OwnConnections, SendersOutsideTheWindowKeepTheirConnections) {
  std::vector<std::string> log;
  QObject outside;
  auto window = std::make_unique<CDockedWindow>(&log, false);
  QObject::connect(&outside, &QObject::objectNameChanged, window.get(), [&log] { log.push_back("outside"); });
  CutOwnConnections(window.get());
  outside.setObjectName(QStringLiteral("x"));
  window->setObjectName(QStringLiteral("y"));
  EXPECT_EQ(log, std::vector<std::string>{"outside"});
  CutOwnConnections(nullptr);
}

}  // namespace
