#include "app/qt_desktop_services.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/ui/qt_text.h"

namespace {
constexpr int kShellOk = 33;
constexpr int kShellNotFound = 2;
}  // namespace

int CQtDesktopServices::OpenWithShell(const CString& path) {
  QString text = ToQString(path);
  if (text.isEmpty()) return kShellNotFound;
  bool address = text.contains(QStringLiteral("://")) || text.startsWith(QStringLiteral("mailto:"));
  QUrl url = address ? QUrl(text) : QUrl::fromLocalFile(text);
  if (QDesktopServices::openUrl(url)) return kShellOk;
  // The program registered for web pages, given the address as its one argument.
  for (const char* browser : {"x-www-browser", "sensible-browser", "firefox", "chromium"}) {
    QString program = QStandardPaths::findExecutable(QString::fromLatin1(browser));
    if (!program.isEmpty() && QProcess::startDetached(program, {url.toString()})) return kShellOk;
  }
  return kShellNotFound;
}

BOOL CQtDesktopServices::GetFileIcon(const CString&, SHFILEINFO*) { return FALSE; }

BOOL CQtDesktopServices::GetExtensionIcon(const CString&, SHFILEINFO*) { return FALSE; }

int CQtDesktopServices::IsKeyDown(int virtualKey) {
  Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  switch (virtualKey) {
    case 0x10:  // VK_SHIFT
      return mods.testFlag(Qt::ShiftModifier) ? 1 : 0;
    case 0x11:  // VK_CONTROL
      return mods.testFlag(Qt::ControlModifier) ? 1 : 0;
    case 0x12:  // VK_MENU
      return mods.testFlag(Qt::AltModifier) ? 1 : 0;
    default: return 0;
  }
}

long CQtDesktopServices::ReadRegistryDefault(const CString&, const CString&, CString&) {
  return kRegistryNotFound;
}
