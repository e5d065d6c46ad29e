#include "app/qt_desktop_services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/ui/icon_handles.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

namespace {
constexpr int kShellOk = 33;
constexpr int kShellNotFound = 2;
constexpr int kShellNoAssociation = 31;
// How long a start waits for the desktop's opener to say it found no program. Openers
// that hand the work to the desktop answer at once; one that runs a browser itself is
// still running then, which counts as opened.
constexpr int kOpenerAnswerMs = 1500;

}  // namespace

int RunDesktopOpener(const QString& program, const QStringList& arguments,
                     std::function<void()> failedLater) {
  auto* process = MakeQtChild<QProcess>(QCoreApplication::instance());  // deletes itself when done
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) process->deleteLater();
  });
  process->setStandardInputFile(QProcess::nullDevice());
  process->start(program, arguments);
  if (!process->waitForStarted(kOpenerAnswerMs)) return kShellNotFound;
  if (!process->waitForFinished(kOpenerAnswerMs)) {
    // Still deciding (a loaded desktop, an opener trying program after program): its
    // answer is taken when it comes, not guessed now.
    if (failedLater) {
      QObject::connect(process, &QProcess::finished, process,
                       [failedLater](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) failedLater();
                       });
    }
    return kShellOk;
  }
  if (process->exitStatus() != QProcess::NormalExit) return kShellNoAssociation;
  switch (process->exitCode()) {
    case 0: return kShellOk;
    case 2: return kShellNotFound;  // the opener's "no such file"
    default: return kShellNoAssociation;
  }
}

namespace {

// The program the settings register for web pages (the open command of the ".htm" class)
// started with `target`; 0 when the settings name none. The command is cut before its
// placeholder and run as a program with arguments, the target the last one, never
// through a shell.
int OpenWithRegisteredBrowser(const QString& target, const std::function<void()>& failed) {
  CString pageClass;
  if (ReadRegistryDefault("HKEY_CLASSES_ROOT", ".htm", pageClass) != kRegistryOk || pageClass.IsEmpty()) return 0;
  CString command;
  if (ReadRegistryDefault("HKEY_CLASSES_ROOT", pageClass + "\\shell\\open\\command", command) != kRegistryOk) return 0;
  QString line = ToQString(command);
  qsizetype cut = line.indexOf(QStringLiteral("\"%1\""));
  if (cut < 0) cut = line.indexOf(QStringLiteral("%1"));
  if (cut >= 0) line.truncate(cut);
  QStringList arguments = QProcess::splitCommand(line.trimmed());
  if (arguments.isEmpty()) return 0;
  const QString program = arguments.takeFirst();
  arguments << target;
  return RunDesktopOpener(program, arguments, failed);
}

}  // namespace

namespace {

// What the desktop's opener could not open (`openerResult`, or none when there is no
// opener) goes to the program registered for web pages, and a web address to a browser
// found on PATH, given the address as its one argument. Late answers go to `failed`.
int OpenOtherwise(const QString& text, bool address, const QUrl& url, bool opener, int openerResult,
                  const std::function<void()>& failed) {
  if (const int registered = OpenWithRegisteredBrowser(address ? text : url.toLocalFile(), failed);
      registered > 32)
    return registered;
  if (opener && (!address || url.scheme() == QLatin1String("mailto"))) return openerResult;
  for (const char* browser : {"x-www-browser", "sensible-browser", "firefox", "chromium"}) {
    QString program = QStandardPaths::findExecutable(QString::fromLatin1(browser));
    if (!program.isEmpty() && RunDesktopOpener(program, {url.toString()}, failed) > 32) return kShellOk;
  }
  return !opener && QDesktopServices::openUrl(url) ? kShellOk : kShellNoAssociation;
}

}  // namespace

int CQtDesktopServices::OpenWithShell(const CString& path) { return OpenWithShellFollowed(path, {}); }

int CQtDesktopServices::OpenWithShellFollowed(const CString& path, std::function<void()> failed) {
  QString text = ToQString(path);
  if (text.isEmpty()) return kShellNotFound;
  bool address = text.contains(QStringLiteral("://")) || text.startsWith(QStringLiteral("mailto:"));
  if (!address && !QFileInfo::exists(text)) return kShellNotFound;
  QUrl url = address ? QUrl(text) : QUrl::fromLocalFile(text);
  // The desktop's opener says when it found no program, which QDesktopServices does not.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  int result = 0;
  if (!opener.isEmpty()) {
    // An opener that answers late and found no program: the other ways are tried then.
    std::function<void()> late;
    if (failed) {
      late = [text, address, url, failed] {
        if (OpenOtherwise(text, address, url, true, kShellNoAssociation, failed) <= 32) failed();
      };
    }
    result = RunDesktopOpener(opener, {address ? text : url.toLocalFile()}, late);
    if (result > 32) return result;
  }
  return OpenOtherwise(text, address, url, !opener.isEmpty(), result, failed);
}

namespace {

// Fills the record from an icon and the file's type; FALSE for a null icon.
BOOL FillIconInfo(const QIcon& icon, const QMimeType& type, const QString& displayName, SHFILEINFO* info) {
  if (info == nullptr || icon.isNull()) return FALSE;
  info->hIcon = MakeIconHandle(icon);
  info->iIcon = 0;
  info->szDisplayName = FromQString(displayName);
  info->szTypeName = FromQString(type.comment());
  return TRUE;
}

}  // namespace

BOOL CQtDesktopServices::GetFileIcon(const CString& path, SHFILEINFO* info) {
  QFileInfo file(ToQString(path));
  if (!file.exists()) return FALSE;
  QFileIconProvider provider;
  return FillIconInfo(provider.icon(file), QMimeDatabase().mimeTypeForFile(file), file.fileName(), info);
}

BOOL CQtDesktopServices::GetExtensionIcon(const CString& extension, SHFILEINFO* info) {
  // A made-up name: the type comes from the name alone and the disk is not touched.
  const QString name = QStringLiteral("foo.") + ToQString(extension);
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  if (icon.isNull()) icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
  return FillIconInfo(icon, type, name, info);
}

int CQtDesktopServices::IsKeyDown(int virtualKey) {
  Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  switch (virtualKey) {
    case 0x10:  // VK_SHIFT
    case 0xA0:  // VK_LSHIFT
    case 0xA1:  // VK_RSHIFT
      return mods.testFlag(Qt::ShiftModifier) ? 1 : 0;
    case 0x11:  // VK_CONTROL
    case 0xA2:  // VK_LCONTROL
    case 0xA3:  // VK_RCONTROL
      return mods.testFlag(Qt::ControlModifier) ? 1 : 0;
    case 0x12:  // VK_MENU
    case 0xA4:  // VK_LMENU
    case 0xA5:  // VK_RMENU
      return mods.testFlag(Qt::AltModifier) ? 1 : 0;
    default: return 0;
  }
}

long CQtDesktopServices::ReadRegistryDefault(const CString& root, const CString& subKey, CString& out) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || subKey.IsEmpty()) return kRegistryNotFound;
  const CString section = root.IsEmpty() ? subKey : root + "\\" + subKey;
  constexpr char kMissing[] = "\x01missing";
  CString value = app->GetProfileString(section.GetString(), "Default", kMissing);
  if (value == kMissing) return kRegistryNotFound;
  out = value;
  return kRegistryOk;
}
