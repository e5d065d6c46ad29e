/*
 * Works out folders and file paths afresh on each call by asking the file system, and keeps no
 * result here. The path functions end in ProgramFolder or UserDataFolder, with WritableFolder
 * choosing between them and WritableProgramFile adding the first copy of a shipped file. Failure
 * shows as an empty folder text rather than an exception, so callers test for it.
 */
#include "app/app_paths.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "model/app_settings.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_text.h"

CString ProgramFolder() { return GetAppFolder(); }

CString ProgramFolderFor(const CString& executableFolder) {
  const QString folder = ToQString(executableFolder);
  // "/usr/bin/" gives "/usr/share/tavelin/": cleanPath resolves the ".." and drops a trailing
  // slash, so one is added back. A build folder that happens to end in "/bin/" has no such
  // neighbour and stays as it is.
  if (!folder.endsWith(QStringLiteral("/bin/"))) return executableFolder;
  const QString installed = QDir::cleanPath(folder + QStringLiteral("../share/tavelin"));
  return QDir(installed).exists() ? FromQString(installed + '/') : executableFolder;
}

BOOL IsFolderWritable(const CString& folder) {
  if (folder.IsEmpty()) return FALSE;
  // Creating a file in a folder takes search permission (X_OK) as well as write permission.
  return ::access(ToFsName(folder).c_str(), W_OK | X_OK) == 0 ? TRUE : FALSE;
}

CString UserDataFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return CString();
  QString folder = base + QStringLiteral("/Kestrune/Tavelin");
  // mkpath makes missing parents too and also succeeds when the folder is already there.
  if (!QDir().mkpath(folder)) return CString();
  return FromQString(folder + '/');
}

CString WritableFolder() {
  CString program = ProgramFolder();
  if (IsFolderWritable(program)) return program;
  CString user = UserDataFolder();
  return user.IsEmpty() ? program : user;
}

CString AutoSaveFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (folder.isEmpty()) return CString();
  if (!QDir(folder).exists()) {
    if (!QDir().mkpath(folder)) return CString();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  return FromQString(folder + '/');
}

CString WritableProgramFile(const char* name) {
  CString folder = WritableFolder();
  CString path = folder + name;
  CString shipped = ProgramFolder() + name;
  // When both folders are the same, source and target would be one file, so there is nothing to
  // copy.
  if (folder != ProgramFolder()) {
    QString target = ToQString(path);
    QString source = ToQString(shipped);
    // An existing copy is left alone, or the user's changed settings would be replaced by the
    // shipped ones.
    if (!QFile::exists(target) && QFile::exists(source)) {
      // The user's own copy, readable by him alone from its first moment.
      try {
        WriteFileAtomically(path, ReadWholeFile(shipped), 0600, AtomicPlacing::kNewName);
      } catch (const CFileException&) {
        // Not copied: the file is made there when the program first writes it.
      }
    }
  }
  return path;
}

CString SystemIniPath() { return WritableProgramFile("tvsystem.ini"); }
CString LinkListPath() { return WritableProgramFile("DBLink.dbl"); }
CString InfoIniPath() { return ProgramFolder() + "TVinfo.ini"; }

CString InfoValue(const char* key, UINT defaultId) {
  CString value = GetPrivateProfileString("Info", key, "", InfoIniPath());
  return value.IsEmpty() && defaultId != 0 ? LoadResString(defaultId) : value;
}
