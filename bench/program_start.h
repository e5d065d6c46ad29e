// The whole program started offscreen for a benchmark, in folders of its own: no first-run
// welcome, no settings or data of the machine's user read or written.
#pragma once

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QString>
#include <memory>

#include "app/tavelin_app.h"
#include "platform/ui/app_profile.h"
#include "platform/ui/qt_text.h"

namespace bench_program {

// The process's QApplication, made on first use as `name`. Never destroyed: at exit Qt's
// own globals are gone before function statics.
inline QApplication& App(const char* name) {
  static QApplication* app = [name] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QByteArray stored(name);
    static char* argv[] = {stored.data(), nullptr};
    return std::make_unique<QApplication>(argc, argv).release();
  }();
  return *app;
}

// The program initialised with its settings, data and program folder under `root` (an
// existing folder the caller removes).
inline std::unique_ptr<CTavelinApp> StartIn(const QString& root) {
  qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + "/config");
  QDir().mkpath(root + "/program");
  CAppProfile profile(QStringLiteral("Kestrune"), QStringLiteral("Tavelin"));
  profile.WriteProfileInt("Settings", "IsFirstRun", 0);
  profile.WriteProfileInt("Settings", "ShowWelcomeDlg", 0);
  auto app = std::make_unique<CTavelinApp>(false);
  app->InitInstance({}, FromQString(root + "/program/"));
  return app;
}

}  // namespace bench_program
