#pragma once
// CTavelinApp: the application object. InitInstance starts the program in the order the
// program has always started in (settings key, recent files, printer, program folder,
// default font, the document template, the main frame, then the first document: the
// sample on the first run, the welcome dialog's choice, autosaved documents, the
// auto-open file or the command line). It also keeps the program-wide values (program
// folder, Enter direction, the pending login of the login-system command) and the
// commands that need no document: new, open, the sample, help, FAQ, support mail, home
// page, about, the welcome and menu-look switches, the auto-open file and login system.

#include <QStringList>
#include <memory>

#include "app/command_line.h"
#include "app/recent_file_list.h"
#include "platform/ui/win_app.h"

class QTranslator;
class CDataDoc;
class CDocTemplate;
class CMainFrame;
class CDocumentServer;
class CQtUiSink;
class CWorkProgressWindow;
class IDesktopServices;
class ILoginPrompt;

class CTavelinApp : public CWinApp {
 public:
  // With `installDesktop` clear the program's message boxes, desktop services and login
  // dialog are not installed: whoever runs the application installs their own (tests).
  explicit CTavelinApp(bool installDesktop = true);
  ~CTavelinApp() override;

  // Starts the program with the given arguments (without the program's name). FALSE
  // ends it. `programFolder` (ending with "/") is where the executable and its files
  // are; empty means the executable's folder.
  BOOL InitInstance(const QStringList& arguments, const CString& programFolder = CString());

  // The framework's open: an open document of that path is activated, else a new one is
  // made. Null when it could not be opened.
  CDataDoc* OpenDocumentFile(const CString& path);
  // The open document kept in the file at `path` (compared as absolute paths); null
  // when none is.
  CDataDoc* FindOpenDocument(const CString& path) const;
  // TRUE when writing a file at `path` would replace a file in use: the archive of an
  // open document other than `writer`, the database file of any open database-backed
  // document (`writer`'s own too), or a file another program holds open with a lock.
  // Names of one file (links, other spellings) count as that file.
  BOOL IsFileInUse(const CString& path, const CDataDoc* writer) const;
  // A new document.
  CDataDoc* OnFileNew();
  // The command line's request; FALSE when it failed, and always after a print request,
  // which ends the program.
  BOOL ProcessShellCommand(const CCommandLineInfo& info);
  // The print requests of the command line (-p, -pt): opens the document, prints the table
  // its window shows (else its first table) and closes it. -p prints on the application's
  // printer without a dialog; -pt on the named printer (a message when it is not
  // installed), or after the print dialog when none is named. TRUE when the print command
  // was carried out.
  BOOL PrintFromCommandLine(const CCommandLineInfo& info);

  CString GetAppFolder() const;
  // The folder of the active window's document (its database file's for a database-backed
  // one); empty without a document or when it has no file yet.
  CString ActiveDocumentFolder() const;
  CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
  CDocTemplate* GetDocTemplate() const { return m_template.get(); }
  std::vector<CDataDoc*> GetDocuments() const;
  CRecentFileList& RecentFiles() { return m_recentFiles; }

  // Opens the documents later starts of the program hand over on the local socket
  // `serverName` (document_forwarding.h), bringing the main window to the front; while
  // the main window does not show (CMainFrame::IsWindowShown) or closes
  // (CMainFrame::IsClosing) it takes none. FALSE
  // when the name is empty, another program answers on it, or the socket cannot be
  // made: this program then takes no hand-overs.
  BOOL ListenForDocuments(const QString& serverName);

  // Autosave of every open document (not forced), as each timer tick runs it.
  void AutoSaveAllDocuments();
  // The offer at start-up: the autosaved documents of a session that did not end (not
  // those of a program still running) are offered one by one, the newest first, each
  // question naming its document. A copy opened is recovered work (CDataDoc::
  // MarkRecovered); a copy refused is deleted with its record, which ends the offer (the
  // later ones are offered at the next start). TRUE when one was opened and none refused.
  BOOL RecoverAutoSavedDocuments();
  // Opens the file named by AutoOpen in tvsystem.ini; FALSE when there is none.
  BOOL OpenAutoOpenFile();
  // Asks every modified document whether to save it; FALSE when one was cancelled.
  BOOL SaveAllModified();
  // Closes every document without asking.
  void CloseAllDocuments();
  // Adds "Sen&d..." (57612) with a separator before the last item of the first menu the
  // main window shows, unless that menu already holds an item of exactly that text.
  void InsertMailItem();
  // Opens the help file ("Help.html" in the program folder), or says it is missing.
  void WinHelp();

  // The application's printer. The device name, after taking the system's default
  // printer when none is chosen yet; "Failed" when there is none.
  CString GetPrinterDeviceName();
  // Makes the printer at `index` of the printer list (read at start-up) the
  // application's printer; FALSE for an index outside the list.
  BOOL SelectPrinter(int index);
  // The paper of the next printouts: a paper code, or DMPAPER_USER with the width and
  // length in 0.1 mm; orientation 1 portrait, 2 landscape.
  void SetPrinterPaper(int paperSize, int width, int length, int orientation);

  // Program-wide values.
  CString m_pendingConnection;
  CString m_pendingUser;
  CString m_pendingPassword;
  CCommandLineInfo m_cmdInfo;  // the record processed at start-up

 private:
  void MapCommands();
  BOOL StartupFirstRun();
  BOOL StartupChoice(int choice, const CString& path, BOOL recovered);
  void OnFileOpen();
  void OnOpenSample();
  void OnOpenFaq();
  void OnSupport();
  void OnHomePage();
  void OnAbout();
  void OnXpMenuStyle();
  void OnShowWelcome();
  void OnSetAutoOpen();
  void OnLoginSystem();
  void OnOpenRecentFile(UINT id);

  bool m_installDesktop;
  std::unique_ptr<QTranslator> m_qtTranslator;  // Qt's own texts in Chinese
  std::unique_ptr<CQtUiSink> m_uiSink;
  std::unique_ptr<CWorkProgressWindow> m_workProgress;  // installed for the program's life
  std::unique_ptr<IDesktopServices> m_desktop;
  std::unique_ptr<ILoginPrompt> m_loginPrompt;
  std::unique_ptr<CDocTemplate> m_template;
  std::unique_ptr<CMainFrame> m_mainFrame;
  std::unique_ptr<CDocumentServer> m_documentServer;
  CRecentFileList m_recentFiles{5};
};

// The application object; null when none runs.
CTavelinApp* GetTavelinApp();
// TRUE when an open file holds `path` with a lock: a document open in another program,
// or in another window of this one.
bool IsFileLockedByOther(const CString& path);
