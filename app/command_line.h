#pragma once
// The command line in the framework's form: a document to open, or the print, DDE and
// registration switches. Switches start with "-", or with "/" when the rest is exactly a
// switch's name (a path such as "/home/li/a.odb" is a file name).
//
//   tavelin [file]            open the file (no file: a new document)
//   tavelin -p file           print the file
//   tavelin -pt file printer driver port
//   tavelin -dde              wait for the shell (nothing is opened)
//   tavelin -Embedding | -Automation   no splash window
//   tavelin -Register | -Unregister

#include <QStringList>

#include "platform/base/cstring.h"

struct CCommandLineInfo {
  enum ShellCommand {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing
  };

  ShellCommand m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
};

// Fills `info` from the arguments after the program name.
void ParseCommandLine(const QStringList& arguments, CCommandLineInfo& info);
