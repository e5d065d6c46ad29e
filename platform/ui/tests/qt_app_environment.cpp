// One QApplication for the whole test program, on the offscreen platform, with its
// settings in a temporary folder of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test processes may run side by side: each gets a configuration folder of its own.
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    // Pictures drawn by the program's metafile helper: the one built beside the program.
    if (qEnvironmentVariableIsEmpty("TAVELIN_METAFILE_HELPER"))
      qputenv("TAVELIN_METAFILE_HELPER", TV_BINARY_DIR "/app/tavelin-metafile");
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    m_app.reset();
    m_config.reset();
  }

 private:
  std::unique_ptr<QTemporaryDir> m_config;
  std::unique_ptr<QApplication> m_app;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);  // gtest owns it

}  // namespace
