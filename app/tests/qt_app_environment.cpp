// One QApplication for the whole test program, on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>
#include <memory>

namespace {

// Gtest runs SetUp before the first test and TearDown after the last, so the tests share one
// temporary home.
class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", (m_home->path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (m_home->path() + "/data").toUtf8());
    // QApplication keeps references to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
    // On Unix the QApplication constructor adopts the environment's locale; setting this
    // afterwards keeps the decimal point a dot.
    std::setlocale(LC_NUMERIC, "C");
  }
  void TearDown() override {
    // The application goes first, while its folders still exist.
    m_app.reset();
    m_home.reset();
  }

 private:
  std::unique_ptr<QTemporaryDir> m_home;
  std::unique_ptr<QApplication> m_app;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);  // gtest owns it

}  // namespace
