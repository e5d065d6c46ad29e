#pragma once
// The compact tool's main dialog (102): the database chosen with "浏览...", its password,
// and "整理", which compacts the database into a temporary file in its folder, moves the
// uncompacted file to a dated backup name and gives the compacted file the database's
// name. The whole job holds an exclusive lock on the database file (the main program holds
// a shared one while the file is open) and on its folder (the temporary file's name is the
// same for every database there).

#include <QIcon>
#include <functional>

#include "platform/base/date_time.h"
#include "platform/ui/dialog.h"

class CSorventDlg : public CDialog {
  Q_OBJECT

 public:
  explicit CSorventDlg(QWidget* parent = nullptr);

  // "浏览...": an open dialog for a .mdb file; on OK the path and title become the chosen
  // file's and the controls show them.
  void OnBrowse();
  // "整理": compacts the chosen database, telling the user each step's outcome.
  void OnCompact();
  // The about box (100), modal.
  void OnAbout();

  CString m_title;     // the chosen file's name without its extension
  CString m_path;      // control 1324
  CString m_password;  // control 1316
  // The local time a compaction ends at, which names the backup; tests set their own.
  std::function<CTime()> m_clock = [] { return CTime::GetCurrentTime(); };

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Enter presses the default button, "整理"; the dialog closes only through "取消".
  void OnOK() override { OnCompact(); }
  // The about command stands in the window's context menu.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Compacts into `temp`, trying the fixed database password once when the typed one is
  // refused. False after telling the user why it failed.
  bool CompactInto(const CString& temp);

  QIcon m_icon;
};

// The folder of `path`: its text up to and including the last "/" (empty when it has none).
CString FolderOfPath(const CString& path);
// A file name without its extension: the text before its last "."; the whole name when it
// has none.
CString TitleOfFileName(const CString& name);
// The name of the uncompacted database's backup: "<title>_<year>_<month>_<day>
// <hour>_<minute>备份.mdb", numbers without leading zeros.
CString BackupFileName(const CString& title, const CTime& when);
