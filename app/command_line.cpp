/*
 * Turns the arguments into one shell command, its file and its printer fields, in a single pass
 * from left to right. SwitchOf tells switches from parameters; the first parameter becomes the
 * file, and later ones count only after -pt.
 */
#include "app/command_line.h"

#include <QFileInfo>

#include "platform/ui/qt_text.h"

namespace {

const QStringList& SwitchNames() {
  static const QStringList names = {"p",        "pt",        "dde",        "embedding",  "automation",
                                    "register", "regserver", "unregister", "unregserver"};
  return names;
}

// The switch an argument names, lower-cased; empty when it is a parameter.
QString SwitchOf(const QString& arg) {
  // A lone "-" or "/" is too short to name a switch and counts as a parameter.
  if (arg.size() < 2) return {};
  QString rest = arg.mid(1).toLower();
  // Unknown names after "-" are returned too, so that ParseCommandLine skips them instead of
  // taking them for the file.
  if (arg[0] == '-') return rest;
  if (arg[0] == '/' && SwitchNames().contains(rest)) return rest;
  return {};
}

}  // namespace

void ParseCommandLine(const QStringList& arguments, CCommandLineInfo& info) {
  int printToParameters = 0;  // printer, driver, port still expected after -pt
  for (const QString& arg : arguments) {
    QString sw = SwitchOf(arg);
    if (!sw.isEmpty()) {
      if (sw == "pt") {
        info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
        printToParameters = 3;
      } else if (sw == "p") {
        info.m_nShellCommand = CCommandLineInfo::FilePrint;
      } else if (sw == "dde") {
        info.m_nShellCommand = CCommandLineInfo::FileDDE;
      } else if (sw == "embedding") {
        info.m_bRunEmbedded = TRUE;
        info.m_bShowSplash = FALSE;
      } else if (sw == "automation") {
        info.m_bRunAutomated = TRUE;
        info.m_bShowSplash = FALSE;
      } else if (sw == "register" || sw == "regserver") {
        info.m_nShellCommand = CCommandLineInfo::AppRegister;
      } else if (sw == "unregister" || sw == "unregserver") {
        info.m_nShellCommand = CCommandLineInfo::AppUnregister;
      }
      continue;
    }
    if (info.m_strFileName.IsEmpty()) {
      info.m_strFileName = FromQString(QFileInfo(arg).absoluteFilePath());
      // Only the default command turns into opening; after -p it stays FilePrint.
      if (info.m_nShellCommand == CCommandLineInfo::FileNew)
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
      info.m_bShowSplash = info.m_bShowSplash && !info.m_bRunEmbedded;
      continue;
    }
    if (info.m_nShellCommand == CCommandLineInfo::FilePrintTo && printToParameters > 0) {
      CString value = FromQString(arg);
      // With "-pt a.odb P D R" the file takes a.odb and the count stays 3; then P is the printer
      // at 3, D the driver at 2 and R the port at 1.
      if (printToParameters == 3)
        info.m_strPrinterName = value;
      else if (printToParameters == 2)
        info.m_strDriverName = value;
      else
        info.m_strPortName = value;
      --printToParameters;
    }
  }
}
