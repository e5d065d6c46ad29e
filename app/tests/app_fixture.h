#pragma once
// A running program for the tests: its settings, data and program folders are fresh
// temporary folders; message boxes, the desktop, the login dialog and the file dialogs
// answer from scripts.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "app/tavelin_app.h"
#include "document/document_data.h"
#include "document/login_prompt.h"
#include "model/desktop_services.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/app_profile.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/tests/modal_script.h"

class QDialog;

// A moment long before any test runs, for files a test leaves as an earlier session would
// have: older than whatever the program's clock reads, with no reading of the test's own.
inline QDateTime LongAgo() { return QDateTime(QDate(2020, 1, 1), QTime(12, 0)); }

// Test failures show texts readably.
inline void PrintTo(const CString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }
class COTableDef;

// Records what the program asks the desktop to open.
class CRecordingDesktop : public IDesktopServices {
 public:
  int OpenWithShell(const CString& path) override {
    m_opened.push_back(path);
    return 33;
  }
  BOOL GetFileIcon(const CString&, SHFILEINFO*) override { return FALSE; }
  BOOL GetExtensionIcon(const CString&, SHFILEINFO*) override { return FALSE; }
  int IsKeyDown(int) override { return 0; }
  long ReadRegistryDefault(const CString&, const CString&, CString&) override { return kRegistryNotFound; }
  std::vector<CString> m_opened;
};

// Another process (another running program) that holds a lock on the file at `path`
// (made when missing) until the holder goes. It keeps none of this process's files.
class LockHolder {
 public:
  explicit LockHolder(const CString& path);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool Locked() const { return m_locked; }

 private:
  int m_child = -1;
  int m_release = -1;
  bool m_locked = false;
};

// A table with `rows` rows of two text fields ("Name", "Note").
std::unique_ptr<COTableDef> MakeTable(const CString& name, int rows);
// The same with its generated input window "录入".
std::unique_ptr<COTableDef> MakeTableWithWindow(const CString& name, int rows);
// The tables as one list.
template <class... Table>
std::vector<std::unique_ptr<COTableDef>> Tables(Table&&... tables) {
  std::vector<std::unique_ptr<COTableDef>> out;
  (out.push_back(std::forward<Table>(tables)), ...);
  return out;
}
// Writes a document holding the tables (and one user "Admin" without password unless
// users are given) to `path`.
void WriteDocument(const CString& path, std::vector<std::unique_ptr<COTableDef>> tables,
                   const std::vector<std::pair<CString, CString>>& users = {{"Admin", ""}});
// Reads the document at `path`; the table names in order.
std::vector<CString> TableNamesIn(const CString& path);

// Lets queued events and deferred deletions run.
void ProcessEvents();
// Writes an 8x8 bitmap of one colour to `path`.
void WritePicture(const QString& path, Qt::GlobalColor colour);
class CGridCtrl;
// A left click in the middle of a cell of `grid`, made visible first, as the mouse gives
// it; then the queued events run.
void ClickCell(CGridCtrl* grid, int row, int col);
class CWndDesignData;
// Clicks the live button of the running business window `design` that runs `command`;
// then the posted events run.
void ClickWindowButton(CWndDesignData& design, const CString& command);

class AppTest : public ::testing::Test {
 protected:
  AppTest();
  ~AppTest() override;

  // The program's folder ("<tmp>/program/"), as a text ending with "/".
  CString ProgramFolder() const { return m_programFolder; }
  // A path in a scratch folder of the test; `name` is UTF-8, as the tests' texts are.
  CString Scratch(const char* name) const;
  // The settings file the program will use (written before it starts).
  CAppProfile& Profile() { return *m_profile; }
  // Marks the program as started before, without the welcome dialog.
  void SkipFirstRun(bool welcome = false);
  // Starts the program with `arguments`; the result of InitInstance.
  BOOL Start(const QStringList& arguments = {});
  // Answers the next file dialogs, in order (nullopt cancels); an answer can name the
  // file type chosen in the dialog's list.
  void QueueFileName(std::optional<FileDialogAnswer> answer) { m_fileNames.push_back(std::move(answer)); }
  // Logs the next open of `path` in as `user` (the program started). A database file is
  // given the name and password with the open, as the login-system dialog gives them: one
  // whose "Admin" has no password lets "Admin" in without the login dialog. An archive
  // asks the login dialog, which is answered so.
  void QueueLoginAs(const CString& user, const CString& password, const CString& path);

  std::unique_ptr<QTemporaryDir> m_root;
  CString m_programFolder;
  std::unique_ptr<CAppProfile> m_profile;
  CRecordingUiSink m_sink;
  CScopedUiSink m_sinkScope{&m_sink};
  CScriptedLoginPrompt m_login;
  CScopedLoginPrompt m_loginScope{&m_login};
  CRecordingDesktop m_desktop;
  std::deque<std::optional<FileDialogAnswer>> m_fileNames;
  std::vector<FileDialogRequest> m_fileRequests;  // the file dialogs shown, in order
  int m_printDialogs = 0;                         // the print dialogs (page ranges) asked
  std::unique_ptr<CTavelinApp> m_app;
};

class CDataDoc;
class CMainFrame;

// A started program (not its first run) with no document open.
class ProgramTest : public AppTest {
 protected:
  void SetUp() override;
  // Opens `path` as the program does; null when nothing was opened.
  CDataDoc* Open(const CString& path);
  // Opens a copy of the built sample, Scratch(`name`), the administrator logging in; null
  // when it could not be copied or opened.
  CDataDoc* OpenSampleCopy(const char* name);
  // Opens the archive at `archive` (the administrator logging in), exports it to the
  // database file Scratch(`database`) and opens that instead; null when a step failed.
  CDataDoc* OpenAsDatabase(const CString& archive, const char* database);
  CMainFrame* Frame();
};

class CCmdTarget;
class CDataView;

// Whether the item of `id` is enabled along `target`'s route: what its update handler
// says, disabled when nothing handles it.
bool IsCommandEnabled(CCmdTarget* target, UINT id);
// The check mark the update handler of `id` along `target`'s route gives (0, 1 or 2);
// -1 when none gives one.
int CommandCheck(CCmdTarget* target, UINT id);

// A started program (not its first run) showing, in a maximised window, the document of
// `tables` written to Scratch(`file`).
class DocumentWindowTest : public AppTest {
 protected:
  void OpenWindow(const char* file, std::vector<std::unique_ptr<COTableDef>> tables);
  // The active window's table view.
  CDataView* View() const;

  CString m_path;
  CMainFrame* m_frame = nullptr;
};
