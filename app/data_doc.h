#pragma once
// CDataDoc: the program's document. One document holds one whole database (the
// document unit's CDocumentData: the database, the favourite folders, the login hint and
// the current and last user) and is stored either in an .odb archive or, as a
// database-backed document, in a database.
//
// This class carries the framework's document behaviour (path, title, modified flag,
// new, open, save, save as, close with the question whether to save) and the shell's
// own: the write lock an open archive holds (another program sees the document in use
// and opens a copy), the status texts around loading and saving, autosave into .adb
// archives, the dated backup, mailing, and the export and import of tables between
// documents.
//
// Files: data_doc.cpp (fields, views, framework behaviour, commands), data_doc_open.cpp
// (opening, path, closing), data_doc_save.cpp (saving, backup, mail, export, import),
// data_doc_autosave.cpp (autosave), data_doc_rights.cpp (users, departments, rights and
// the business menu), data_doc_views.cpp (the table shown, back and forward),
// data_doc_tables.cpp (summary texts, first table, new tables).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/document_data.h"
#include "document/document_file.h"
#include "platform/base/file.h"
#include "platform/ui/frame_route.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/resource_data.h"

class CBackgroundSave;
class CDataView;
class CChildFrame;
class QTimer;
class CFolder;
class CODatabase;
class COTableDef;
class COTableDefCtrl;

class CDataDoc : public CDocument {
 public:
  CDataDoc();
  ~CDataDoc() override;

  // ---- the framework's document ------------------------------------------------------
  const CString& GetPathName() const { return m_strPathName; }
  const CString& GetTitle() const { return m_strTitle; }
  // Renames the document's windows too.
  void SetTitle(const CString& title);
  // The path (empty for a document opened as a copy) and the title; with `addToMRU` a
  // path joins the recent-file list.
  void SetPathName(const CString& path, BOOL addToMRU = TRUE);
  // TRUE while an archive document holds changes not yet saved: the flag SetModifiedFlag
  // sets, or any change its database counted since it was opened or saved. Never for a
  // database-backed document, which stores every change at once.
  BOOL IsModified() const;
  // Sets the modified and autosave flags; FALSE also takes the database's present count
  // of changes as the saved state. A database-backed document is never modified.
  void SetModifiedFlag(BOOL modified = TRUE);
  // After a command: a database-backed document writes the table definitions and the
  // database information that changed since the last call into its database (an archive
  // keeps them for its next save), and the windows' titles show whether there is
  // something to save. With `retryRefused` the writes the database refused before are
  // tried again too; idle time leaves them, so that a database that keeps refusing (or
  // keeps the program waiting) is not asked again and again. The first refusal is said.
  void StorePendingChanges(bool retryRefused = true);
  // A database-backed document reads again what another program stored since it read it:
  // with `ask`, the file is asked which definitions moved on (CODatabase::
  // FindStaleDefinitions); without, only those a refused write found stale are read.
  // Each such table takes its stored definition and its rows (COTableDef::
  // ReloadDefinition), and the windows showing it build again; moved information
  // (users, rights, folders) is read again too. Only where nothing holds the definitions:
  // between commands, no dialog open.
  void ReadWhatOthersChanged(bool ask);

  // A new document with one user, the administrator "Admin". FALSE when it fails.
  BOOL OnNewDocument();
  // Opens `path` as an archive or database-backed document. FALSE (with its message
  // shown) when nothing was opened.
  BOOL OnOpenDocument(const CString& path);
  // Writes the document to `path` (through a temporary file renamed over it); FALSE
  // with the failure reported.
  BOOL OnSaveDocument(const CString& path);
  // Saves under `path`, or asks for a name when it is empty; releases and retakes the
  // write lock around the save. FALSE when cancelled or failed.
  BOOL DoSave(const CString& path, BOOL replace = TRUE);
  // Saves under the current path (asking for one when there is none).
  BOOL DoFileSave();
  // Before closing: asks whether to save a modified document. FALSE when the user
  // cancelled or the save failed, and while a save of the document is being written.
  BOOL SaveModified();
  // Closes the document: its autosave entry goes, its windows close and the document
  // is destroyed. The caller must not touch it afterwards. Does nothing while a save of
  // the document is being written. Asked from inside a dialog of a running command
  // (IsInsideRunningCommand), it closes once that command has returned.
  void OnCloseDocument();
  // Writes a copy of a database-backed document's database file to `target` (a new file,
  // the same database password). FALSE when there is no database file or the copy failed,
  // with the engine's or the file system's reason in `failure` when one came.
  BOOL CopyDatabaseTo(const CString& target, CString* failure = nullptr);
  // Deletes the database and the folders.
  void DeleteContents();

  // ---- views ----------------------------------------------------------------------------
  const std::vector<CDataView*>& GetViews() const { return m_views; }
  CDataView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
  void AddView(CDataView* view);
  void RemoveView(CDataView* view);

  // ---- the document's data --------------------------------------------------------------
  // The database, created empty on first use (with the current user's name).
  CODatabase* GetDatabase();
  CString GetAdminName() { return m_data.GetAdminName(); }
  COwnedArray<CFolder>& GetFolders() { return m_data.m_folders; }
  const CString& GetCurrentUser() const { return m_data.m_currentUser; }
  // The file this document is, or came from (a copy, recovered work): the source of the
  // permissions of a new file made from it. Empty for a document without a file.
  CString SourceFile() const;
  // The side folder of the document's files: "/data/sales.files" for
  // "/data/sales.odb". A document without a path of its own (a copy, recovered work)
  // finds them beside the file it came from; empty without either.
  CString GetFilesFolder() const;
  // Work recovered from an autosave copy: it keeps no path, so its first save asks where
  // it goes (proposing the document's own folder and name); it is titled after
  // `document` (the path of the document the copy was taken from, or the title of one
  // that had none; empty when unknown) and finds its files beside that document, and it
  // counts as modified. `copyFile` is the autosave file, which titles it when `document`
  // is unknown.
  void MarkRecovered(const CString& document, const CString& copyFile);
  // Writes this document, or what `written` holds of it, into the new file `target` with
  // `write`, which must put the file in place only once it is whole. First the files
  // `written` names are carried from this document's files folder into the files folder
  // of `target`, so that a file `target` that exists, whenever the program stops, finds
  // every file it names; then `write` runs. After a write that failed the copies made
  // for it are removed; after one that succeeded the files that could not be carried are
  // said. A link RefuseLinks refuses is said, and nothing is written.
  // Temporary files that killed writes left in the folder of `target` and in its files
  // folder are removed first. Every road that writes the document into a file (save,
  // save as, the first save of a copy or of recovered work, backup, the exports, the dated
  // copy of a database file) passes here. What `write` returned.
  BOOL WriteToNewFile(const CString& target, CODatabase* written, const std::function<BOOL()>& write);
  // TRUE while the database is reached through a connection (a database-backed
  // document).
  BOOL IsConnected() const;
  // The database file of a document kept in one (empty for archive documents and
  // databases reached through a server).
  CString GetDatabaseFilePath() const;
  // Ends the reads record sets of a database-backed document left open (their rows are
  // kept), so the database file is free for others between two operations.
  void EndDatabaseReads();
  // Writes the metadata of a database-backed document; FALSE (nothing done) for an
  // archive document.
  BOOL SaveDatabaseInfoToADO();
  // Shows table `name` in the active child frame's table view (this document's first
  // window when the active one shows another document); a frame showing another kind of
  // view shows its table view again. With `history` the view left goes onto the back list
  // and the forward list empties. TRUE when the table is shown (also when it was shown
  // already, which records nothing); FALSE (with its message) when the table is missing
  // or may not be viewed, FALSE without a window.
  BOOL OpenTable(const CString& name, BOOL history);
  // Shows the business window `window` in the active child frame: the window of that
  // name of table `table` when the database has that table, else a navigation window of
  // that name, else any table's. An input view shown already changes its window in
  // place; any other view gives its place to a new input view (`mode` 1: shown as from
  // a menu, 0: as from back or forward). With `history` the view left goes onto the
  // back list and the forward list empties. FALSE (with its message) when the window is
  // found nowhere or its table may not be viewed, FALSE without a window.
  BOOL OpenInputWindow(const CString& window, const CString& table, BOOL history, int mode);
  // The history entry of the view `frame` shows: "Table:" and the table's name for a
  // table view showing one; "Input:", the window's name and, for a window bound to a
  // table, "|" and the table's name for an input view; else empty.
  static CString ViewHistoryEntry(const CChildFrame* frame);
  // Back (33422) and forward (33423): the newest entry of one list is shown, and the
  // view left goes onto the other list. Nothing while the list is empty.
  void OnNavigateBack();
  void OnNavigateForward();
  // Pushes `entry` onto the back list and empties the forward list.
  void AddHistory(const CString& entry);
  // 33424: the first navigation window for the administrator, the current user's own
  // for anyone else (34210 when there is none at all, 34220 when the user's is missing).
  void OnShowNavigationWindow();
  // The summary texts in the "数据库属性" sheet (33457) and the table shown first (33227);
  // OK writes the metadata.
  void OnDatabaseProperties();
  void OnSetFirstTable();
  // The relations between the tables (32901), through the active window's table view:
  // the administrator only (34145); OK writes the metadata and marks the document
  // modified. Nothing while the active window shows no table view of this document.
  void OnSetRelations();
  // A new data table (33439) in the table view (shown again first when the window shows
  // another view), added to the tree's current folder; the reminder's OK opens the
  // design. A new query table (33244) asks for its SQL; an archive document says 34190.
  void OnNewDataTable();
  void OnNewQueryTable();
  // TRUE when a favourite folder holds the name (ignoring case).
  BOOL IsTableInFolders(const CString& name) const;
  // The document's menu bar, built once: the document menu of the template with the
  // business menu of the current user's department before its last pop-up, while the
  // document has a database; null otherwise (the main frame then keeps its own).
  MenuData* GetDefaultMenu();
  // The images of the business menu's entries in the menu bar GetDefaultMenu built, by
  // command id (the table, input-window and report pictures).
  const CommandIcons& GetBusinessMenuIcons() const { return m_menuIcons; }
  // Drops the built menu bar and lets the main frame show it built again.
  void RebuildMenu();

  // ---- autosave ------------------------------------------------------------------------
  // The autosave values AutoSave0 to AutoSave99 a document may take.
  static constexpr int kAutoSaveNumbers = 100;
  // TRUE when the document changed since its last autosave and the interval has passed
  // since then (the time is taken then). Never for database-backed documents and
  // documents opened from an .adb file.
  BOOL IsAutoSaveDue();
  // Writes the autosave archive when due, or at once with `force`: a copy of the document
  // is taken here and written on a thread of its own, so typing goes on meanwhile (a
  // change made then is in the next autosave). While a write is under way a due autosave
  // waits for the next tick and a forced one follows when the write ends.
  void DoAutoSave(BOOL force);
  // Whether an autosave copy is being written.
  BOOL IsAutoSaveWriting() const { return m_autoSaveWrite != nullptr; }
  // Waits until no autosave write is under way (one asked for meanwhile included) and
  // takes their results.
  void WaitForAutoSave();
  // Forgets the document's autosave entry (the file stays) and lets go of its number.
  void RemoveAutoSaveEntry();
  // The profile value beside the autosave value `valueName` ("AutoSave3") that records
  // which document the copy holds: its path, or the title of one without a path.
  static CString AutoSaveDocumentValue(const CString& valueName) { return valueName + "Document"; }
  // Takes the lock that marks the autosave file `path` as this program's into `lock`
  // (left null when the lock file cannot be made at all). FALSE when another running
  // program holds it: its document is open there, not left behind by a crash.
  static BOOL LockAutoSaveFile(const CString& path, std::unique_ptr<CFile>& lock);

  // ---- write lock ------------------------------------------------------------------------
  // Releases `current` and opens `path` for reading and writing with the write lock;
  // null when the file cannot be opened so.
  static std::unique_ptr<CFile> OpenDocumentLock(std::unique_ptr<CFile> current, const CString& path);
  BOOL HasLock() const { return m_lockFile != nullptr; }
  void ReleaseLock() { m_lockFile.reset(); }

  // "QUORVANE", "MS SQL", "ORACLE", "Access", or empty for an archive path.
  static CString GetDatabaseKind(const CString& path);

  // ---- commands ------------------------------------------------------------------------
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileClose();
  void OnFileSendMail();
  void OnBackup();
  void OnExportToDocument();
  void OnImportFromDocument();
  void OnExportToAccess();
  void OnChangePassword();
  // Users, departments and rights (data_doc_rights.cpp).
  void OnEditUsers();
  void OnEditDepartments();
  void OnTableRights();
  void OnGeneralRights();
  // Writes the database object of a database-backed document and marks the document
  // modified (command 33552).
  void OnSaveDatabaseInfo();
  // Runs the entry `id` (33255 ...) of the business menu.
  void OnBusinessMenuCommand(UINT id);

  // Writes the whole document into the new database file `path` (asked for when empty;
  // `proposal` names it, else the title) with `password` (asked for when empty: a typed
  // one or the fixed database password). FALSE when cancelled or failed (said). A user
  // other than the administrator writes what an export into a new document would give
  // him of every table he may view (CopyTablesForUser): his rows and columns, no users.
  BOOL ExportToAccessFile(const CString& path, const CString& password, const CString& proposal);
  // Fills `out` as a new document holding, of each table of `names` whose entry of
  // `checked` is non-zero, what the current user may read (CloneForUser), without its
  // summary rows, views, input windows and reports when `withoutDesigns`; its favourite
  // folders list them. It takes this document's character set, login hint, last user,
  // relations and reserved texts, and none of its users.
  void CopyTablesForUser(const CStringArray& names, const std::vector<int>& checked, bool withoutDesigns,
                         CDocumentData& out);

  // The backup path of `path` on `date` (year, month, day): "<folder>/备份/<title>Y_M_D备份.odb";
  // empty when the path has no title.
  static CString BackupPathFor(const CString& path, int year, int month, int day);

  // Fields of the document besides its data.
  CDocumentData m_data;
  int m_databaseBacked = 0;  // 1 after a database-backed open
  CStringArray m_backList;
  CStringArray m_forwardList;
  std::unique_ptr<CFile> m_lockFile;
  int m_copy = 0;  // opened as a copy without a path
  // The file a document without a path of its own came from: the file a copy was opened
  // from, the document recovered work was autosaved from; empty otherwise.
  CString m_originPath;
  bool m_recovered = false;  // recovered work not saved since
  BOOL m_autoSaveDirty = FALSE;
  DWORD m_lastAutoSaveTick;
  CString m_autoSavePath;
  CString m_autoSaveValueName;
  std::unique_ptr<CFile> m_autoSaveLock;  // held while the document owns its number
  BOOL m_bAutoDelete = TRUE;              // destroyed with its last view

  // The number of the next copy's title ("sales1", "sales2", ...), for the whole program.
  static int s_copyCounter;

  // The report `report` of table `table` in the report designer over the table view's
  // rows (the business menu's OpenReport and the table tree's report items).
  void OpenReport(const CString& table, const CString& report);
  // The report designer on the report `report` of `table`, with the rows `grid` shows
  // (when `withRows`: their record indexes and its focus record). When the designer was
  // closed keeping its changes by a user who may design the table, the changed copy
  // replaces the report and the table definition is saved; for any other user the
  // report stays as it was.
  void DesignReport(COTableDefCtrl* grid, COTableDef* table, const CString& report, bool withRows);

 private:
  void MapNavigationCommands();
  void MapTableCommands();
  // The table view of the table window; shown again, with no table, in place of another
  // view (whose entry goes onto the back list, the forward list emptied); null without one.
  CDataView* EnsureTableView();
  // A new table made by `view` and shown in it (a query table of `queryText` when not
  // empty); null when none was made.
  COTableDef* NewTableInView(CDataView* view, const CString& queryText = CString());
  // Files folder, tree, modified flag, the design reminder and the metadata of a new
  // table. FALSE when the reminder was answered with anything but OK.
  BOOL FinishNewTable(CDataView* view, COTableDef* table);
  // Shows the newest entry of `from`, putting the view left onto `to`.
  void Navigate(CStringArray& from, CStringArray& to);
  // The window a table of this document shows in: the active one when it shows this
  // document, else this document's first.
  CChildFrame* TableWindow() const;
  BOOL OpenArchive(const CString& path);
  BOOL OpenDatabaseDocument(const CString& path, const CString& kind);
  // Connects with `connection` and fills the document from the database: the head of the
  // system table (logging in as `login` says), the stored table definitions, and a
  // definition made from the columns of every other table. FALSE on failure; `error`
  // holds the connection's code ("80040e4d": the password was refused).
  BOOL LoadDatabaseDocument(const CString& connection, const DocumentLoadOptions& login, CString& error);
  // The silent login of a document opened from the login-system dialog, which asked for
  // user and password already; none otherwise.
  static DocumentLoadOptions PendingLoginOptions();
  void ReportLoadError(const CString& detail);
  // The reason shown under "打开文档失败。" or "保存文档失败。" for a failure on `path`:
  // the file error's cause, or, when `reading`, a damaged document.
  static CString DescribeFileError(const CException& error, const CString& path, bool reading);
  // "保存文档失败。" and the reason.
  static CString SaveFailureText(const CException& error, const CString& path);
  // The name the save-as dialog proposes: the document's own file, else its title as an
  // .odb file beside its database (numbered until no open file has that name).
  CString ProposeSaveName() const;
  // FALSE, after saying so, when `path` is in use and must not be replaced by this
  // document's save or export (`export`: the document's own file counts as in use), or
  // when it is a link RefuseLinks refuses.
  BOOL CheckWritable(const CString& path, bool exporting) const;
  // TRUE, after saying so, when writing this document to `target` would write through a
  // link: one at `target` (but for the document's own file, which it keeps linked), or at
  // the files folder of `target` when that is not the document's own. The gate of every
  // road that writes the document into a file the user chose (CheckWritable and
  // WriteToNewFile pass it).
  BOOL RefuseLinks(const CString& target) const;
  // Whether writing to `path` writes this document's own file (through a link there).
  bool IsOwnFile(const CString& path) const;

  // The database's count of changes (0 without a database).
  std::uint64_t ChangeGeneration() const;
  // The definition writes the database refused, as the messages name them ("" for none).
  CString RefusedWritesText() const;
  // After a save of the document as it was at change count `generation` with
  // `modifiedMarks` SetModifiedFlag(TRUE) calls made: not modified unless it changed since.
  void SetSavedState(std::uint64_t generation, unsigned modifiedMarks);
  // Writes a copy of the document to `path` on a thread of its own while the windows go on
  // painting (user input waits), with a progress bar in the status bar once the save takes
  // longer than half a second. Throws CException as SaveDocumentFile does, which it
  // hands `mode`, `placing` and `folder`. The change count and marks of the copy go to
  // `generation` and `modifiedMarks`.
  void SaveCopyWithProgress(const CString& path, int mode, AtomicPlacing placing, std::uint64_t& generation,
                            unsigned& modifiedMarks, AtomicFolder folder = AtomicFolder::kAsNamed);
  // Takes the result of the ended autosave write and starts the one asked for meanwhile.
  void FinishAutoSave();

  CString m_strPathName;
  CString m_strTitle;
  BOOL m_bModified = FALSE;
  std::uint64_t m_storedGeneration = 0;              // the count when opened or last saved
  std::uint64_t m_autoSavedGeneration = 0;           // the count at the last autosave
  unsigned m_modifiedMarks = 0;                      // SetModifiedFlag(TRUE) calls so far
  std::unique_ptr<CBackgroundSave> m_autoSaveWrite;  // the autosave write under way
  std::unique_ptr<QTimer> m_autoSavePoll;            // looks for its end
  std::uint64_t m_autoSaveWriteGeneration = 0;       // the count of its copy
  unsigned m_autoSaveWriteMarks = 0;                 // the marks of its copy
  bool m_autoSaveAgain = false;                      // forced while it was written
  bool m_titleModified = false;                      // what the titles show
  bool m_refusalSaid = false;                        // the refused definition writes were said
  std::vector<CDataView*> m_views;
  bool m_closing = false;
  bool m_closeWaiting = false;  // a close asked for under a running command waits for it
  // SaveCopyWithProgress is waiting for its write: the document may not close meanwhile
  // (a close posted before the save ran in its event loop would free it under the save).
  bool m_saveRunning = false;
  std::unique_ptr<MenuData> m_menu;  // built by GetDefaultMenu
  CommandIcons m_menuIcons;          // of m_menu's business entries
};

// The system's tick count in milliseconds (it wraps, as the platform's does).
DWORD GetTickCount();
