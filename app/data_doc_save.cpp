// Saving a document, its dated backup, mailing it, and moving tables to and from other
// documents. Every file is written through a temporary file renamed over the target, so
// a failure never leaves a half-written document behind.

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <utility>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/doc_template.h"
#include "app/document_dialogs.h"
#include "app/main_frame.h"
#include "app/qt_desktop_services.h"
#include "app/table_ops.h"
#include "app/table_rights.h"
#include "app/table_tree_view.h"
#include "app/tavelin_app.h"
#include "document/background_save.h"
#include "document/document_file.h"
#include "document/side_files.h"
#include "model/adding_rows.h"
#include "model/database.h"
#include "model/member_copy.h"
#include "model/model_strings.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/base/work_progress.h"
#include "platform/data/sqlite_backend.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/status_bar.h"
#include "tabletools/new_table_name_dlg.h"

CString CDataDoc::SaveFailureText(const CException& error, const CString& path) {
  return LoadResString(AFX_IDP_FAILED_TO_SAVE_DOC) + "\n" + DescribeFileError(error, path, false);
}

namespace {

// A save this long shows its progress; a shorter one just ends.
constexpr int kProgressAfterMs = 500;
constexpr int kPollMs = 20;
// The copy of `source`, a table of another open document, that this one takes in: what
// the user logged into that document may read of it (CloneForUser), or, for its
// administrator, the table whole. Like Clone, without the query text. Owned by the
// caller; nullptr when memory runs out.
std::unique_ptr<COTableDef> CopyAsLoggedIn(COTableDef* source) {
  const CODatabase* from = source->GetDatabase();
  if (from == nullptr || from->IsCurrentUserAdministrator()) return source->Clone();
  std::unique_ptr<COTableDef> copy = CloneForUser(source);
  if (copy != nullptr) copy->m_queryText.Empty();
  return copy;
}

// Whether both ends of the relation text "T@F|T@F" name a table of `database` and a field
// that table holds (an exported copy may lack the columns hidden from its exporter).
bool HoldsRelationEnds(const CODatabase& database, const CString& relation) {
  if (!database.HasRelationTables(relation)) return false;
  const int bar = relation.Find('|');
  for (const CString& end : {relation.Left(bar), relation.Mid(bar + 1)}) {
    const int at = end.ReverseFind('@');
    const COTableDef* table = database.FindTableExact(end.Left(at));
    if (table == nullptr || table->FindField(end.Mid(at + 1)) == nullptr) return false;
  }
  return true;
}

}  // namespace

void CDataDoc::SaveCopyWithProgress(const CString& path, int mode, AtomicPlacing placing,
                                    std::uint64_t& generation, unsigned& modifiedMarks, AtomicFolder folder) {
  struct Running {
    bool& flag;
    bool was = std::exchange(flag, true);
    ~Running() { flag = was; }
  } running{m_saveRunning};
  CBackgroundSave save(path, CopyDocumentForSave(m_data, path), mode, placing, folder);
  generation = ChangeGeneration();
  modifiedMarks = m_modifiedMarks;
  if (QCoreApplication::instance() != nullptr) {
    CMainFrame* frame = GetMainFrame();
    CStatusBar* bar = frame != nullptr ? frame->m_wndStatusBar : nullptr;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (save.IsDone()) {
        loop.quit();
      } else if (bar != nullptr && clock.elapsed() >= kProgressAfterMs) {
        bar->SetProgress(save.Percent());
      }
    });
    poll.start();
    // The windows paint and timers run; what the user types waits for the save's end, as
    // the save command promised to save what was there when it was given.
    if (!save.IsDone()) RunEventLoop(loop, QEventLoop::ExcludeUserInputEvents);
    if (bar != nullptr) bar->SetProgress(-1);
  }
  save.Finish();
}

BOOL CDataDoc::OnSaveDocument(const CString& path) {
  // Commands posted before the save (an edit's "modified" message) are delivered first:
  // the copy holds their edits, so arriving later they would mark the saved document
  // modified again. A close among them waits for the save's end, as during the save.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    const bool running = std::exchange(m_saveRunning, true);
    DeliverPostedEvents(app, QEvent::MetaCall);
    m_saveRunning = running;
  }
  if (m_data.m_database != nullptr) m_data.m_database->LoadAllRows();
  if (IsFileLockedByOther(path)) {
    AfxMessageBox(SaveFailureText(CFileException(CFileException::sharingViolation, 0, path), path),
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  std::uint64_t generation = 0;
  unsigned marks = 0;
  try {
    CWaitCursor wait;
    // Its own file keeps what it is (its permissions, a link to it); another file is made
    // as private as this one, where the user chose, never through a link.
    if (IsOwnFile(path))
      SaveCopyWithProgress(path, -1, AtomicPlacing::kThroughLink, generation, marks);
    else
      SaveCopyWithProgress(path, ModeFromSource(SourceFile(), path), AtomicPlacing::kReplaceFile, generation,
                           marks);
  } catch (const CException& e) {
    AfxMessageBox(SaveFailureText(e, path), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  SetSavedState(generation, marks);
  return TRUE;
}

CString CDataDoc::ProposeSaveName() const {
  CTavelinApp* app = GetTavelinApp();
  CDocTemplate* tpl = app != nullptr ? app->GetDocTemplate() : nullptr;
  CString ext = tpl != nullptr ? tpl->GetDocString(CDocTemplate::filterExt) : CString(".odb");
  if (!m_strPathName.IsEmpty() && GetDatabaseKind(m_strPathName).IsEmpty()) return m_strPathName;
  // A document without a file of its own (new, a copy, recovered work, kept in a
  // database) proposes its title, beside its database file or the file it came from when
  // it has one: never the database file itself. Recovered work proposes its document's
  // own name, where saving it puts the work back.
  CString name = m_strTitle;
  int dot = name.Find('.');
  if (dot >= 0) name = name.Left(dot);
  if (m_recovered && !m_originPath.IsEmpty())
    name = FromQString(QFileInfo(ToQString(m_originPath)).completeBaseName());
  CString database = GetDatabaseFilePath();
  if (database.IsEmpty()) database = m_originPath;
  CString folder;
  if (!database.IsEmpty()) folder = FromQString(QFileInfo(ToQString(database)).absolutePath() + '/');
  CString proposal = folder + name + ext;
  for (int n = 1; app != nullptr && app->IsFileInUse(proposal, this) && n < 1000; ++n) {
    proposal = folder + name + FormatString("%d", n) + ext;
  }
  return proposal;
}

BOOL CDataDoc::CheckWritable(const CString& path, bool exporting) const {
  CTavelinApp* app = GetTavelinApp();
  if (app != nullptr && app->IsFileInUse(path, exporting ? nullptr : this)) {
    CString text;
    text.Format(LoadResString(IDS_FILE_IN_USE).GetString(), path.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // An archive under a database's name opens as a database, that is never again; one
  // over a database file ends the database: neither is written.
  if (!GetDatabaseKind(path).IsEmpty() || tvdb::IsDatabaseFile(ToFsName(path))) {
    AfxMessageBox(FormatString(LoadResString(IDS_DATABASE_FILE_NAME).GetString(), path.GetString()),
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return RefuseLinks(path) ? FALSE : TRUE;
}

CString CDataDoc::SourceFile() const {
  if (!m_strPathName.IsEmpty())
    return GetDatabaseKind(m_strPathName).IsEmpty() ? m_strPathName : GetDatabaseFilePath();
  return m_originPath;
}

bool CDataDoc::IsOwnFile(const CString& path) const {
  // Recovered work goes back into its document's file.
  const CString own = !m_strPathName.IsEmpty() ? m_strPathName : m_recovered ? m_originPath : CString();
  return !own.IsEmpty() && path == own;
}

BOOL CDataDoc::RefuseLinks(const CString& target) const {
  auto refuse = [](const CString& path) {
    if (!IsLink(path)) return false;
    AfxMessageBox(FileErrorText(CFileException(CFileException::genericException, ELOOP, path), path),
                  MB_OK | MB_ICONEXCLAMATION);
    return true;
  };
  // Only into the folder the user chose: a link would have the new file, or the files it
  // names, written where it points.
  const CString files = SideFolderOf(FromQString(QFileInfo(ToQString(target)).absoluteFilePath()));
  return (!IsOwnFile(target) && refuse(target)) || (files != GetFilesFolder() && refuse(files)) ? TRUE
                                                                                                : FALSE;
}

BOOL CDataDoc::WriteToNewFile(const CString& target, CODatabase* written,
                              const std::function<BOOL()>& write) {
  // Where the files are now: a save that gives the document a new path moves the files
  // folder only afterwards.
  const CString from = GetFilesFolder();
  const QFileInfo place(ToQString(target));
  const CString to = SideFolderOf(FromQString(place.absoluteFilePath()));
  if (RefuseLinks(target)) return FALSE;
  // What writes killed before their end left in the folders written now.
  RemoveStaleTemporaryFiles(FromQString(place.absolutePath()));
  RemoveStaleTemporaryFiles(to, AtomicFolder::kNoLink);
  std::vector<CString> left, made;
  // A files folder this write makes goes again with the write that failed.
  const bool filesFolderThere = QFileInfo::exists(ToQString(to)) || QFileInfo(ToQString(to)).isSymLink();
  if (written != nullptr && !from.IsEmpty() && from != to && QFileInfo(ToQString(from)).isDir()) {
    // Rows a database has not given yet name files too.
    written->LoadAllRows();
    // The files first, the document last: whenever the program stops, a new document
    // that exists names only files that are there.
    left = CarrySideFiles(NamedSideFiles(*written), from, to, &made);
  }
  if (!write()) {
    // Copies made for a file that was not written would only lie about, and so would the
    // folder made for them: rmdir takes only an empty folder, never a link.
    for (const CString& copy : made) QFile::remove(ToQString(copy));
    if (!filesFolderThere) ::rmdir(ToFsName(to).c_str());
    return FALSE;
  }
  if (!left.empty()) {
    // The user learns which pictures and files the new file's cells and windows will miss.
    constexpr std::size_t kListed = 20;
    CString names;
    for (std::size_t i = 0; i < left.size() && i < kListed; ++i) names += "\n" + left[i];
    if (left.size() > kListed)
      names += "\n" + FormatString(LoadResString(IDS_MORE_FILES).GetString(),
                                   static_cast<int>(left.size() - kListed));
    AfxMessageBox(
        FormatString(LoadResString(IDS_FILES_NOT_CARRIED).GetString(), to.GetString(), names.GetString()),
        MB_OK | MB_ICONEXCLAMATION);
  }
  return TRUE;
}

BOOL CDataDoc::DoSave(const CString& path, BOOL replace) {
  // The file takes no new row his row-rights formula bars (CopyDocumentForSave): he is
  // told, and the row stays in his window for him to change and save again.
  if (HasBarredNewRows(m_data.m_database.get()))
    AfxMessageBox(IDS_NEW_ROW_BARRED, MB_OK | MB_ICONEXCLAMATION);
  ReleaseLock();
  UiSink().SetStatusText(LoadResString(IDS_SAVING));
  CString target = path;
  const bool asked = target.IsEmpty();
  BOOL result = FALSE;
  for (;;) {
    if (asked) {
      FileDialogRequest request;
      request.open = false;
      CTavelinApp* app = GetTavelinApp();
      CDocTemplate* tpl = app != nullptr ? app->GetDocTemplate() : nullptr;
      CString ext = tpl != nullptr ? tpl->GetDocString(CDocTemplate::filterExt) : CString(".odb");
      request.filter = (tpl != nullptr ? tpl->GetDocString(CDocTemplate::filterName) : CString("*.odb")) +
                       "|*" + ext + "||";
      request.defaultExtension = ext.Mid(1);
      request.initialName = ProposeSaveName();
      request.overwritePrompt = true;
      target = AskFileName(request);
      if (target.IsEmpty()) break;
    }
    // The file of an open document, or this document's own database, is never replaced:
    // the database would be lost, the other document overwritten under its user.
    if (!CheckWritable(target, false)) {
      if (asked) continue;
      break;
    }
    result = WriteToNewFile(target, m_data.m_database.get(), [&] { return OnSaveDocument(target); });
    if (result && replace) {
      // A document saved under a name is that file from now on: also a copy, which
      // otherwise kept no path and no lock and asked for a name at every save.
      if (asked) m_copy = 0;
      SetPathName(target);
    }
    break;
  }
  if (result && m_data.m_database != nullptr && replace) {
    // Saved into a file, a database-backed document is an archive document: its save
    // command saves again from now on.
    m_data.m_database->m_connectionString.Empty();
    m_databaseBacked = 0;
  }
  // "Saved" only after a save: a cancelled or failed one leaves the pane idle.
  UiSink().SetStatusText(LoadResString(result ? IDS_SAVED : AFX_IDS_IDLEMESSAGE));
  if (!m_strPathName.IsEmpty()) m_lockFile = OpenDocumentLock(std::move(m_lockFile), m_strPathName);
  return result;
}

BOOL CDataDoc::DoFileSave() {
  QFileInfo info(ToQString(m_strPathName));
  if (m_strPathName.IsEmpty() || (info.exists() && !info.isWritable())) return DoSave(CString());
  return DoSave(m_strPathName);
}

void CDataDoc::OnFileSave() {
  if (m_databaseBacked) return;  // every change is in the database already
  if (!m_copy) {
    DoFileSave();
    return;
  }
  if (DoSave(CString())) m_copy = 0;
}

void CDataDoc::OnFileSaveAs() { DoSave(CString()); }

void CDataDoc::OnFileSendMail() {
  if (m_lockFile == nullptr) {
    AfxMessageBox(IDS_SAVE_BEFORE_MAIL, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Without a mail program the user is told which file to send by other means, also when
  // the mail opener says so only after a while (the document may be gone by then).
  auto noSender = [path = m_strPathName] {
    AfxMessageBox(FormatString(LoadResString(IDS_NO_MAIL_SENDER).GetString(), path.GetString()),
                  MB_OK | MB_ICONEXCLAMATION);
  };
  QString mailer = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (mailer.isEmpty()) {
    noSender();
    return;
  }
  ReleaseLock();
  QString attachment = ToQString(m_strPathName);
  if (IsModified()) {
    // The mail carries what the user sees, not the file's older state.
    static QTemporaryDir folder;
    CString copy = FromQString(folder.path() + '/' + QFileInfo(attachment).fileName());
    try {
      SaveDocumentFile(copy, m_data, ModeFromSource(SourceFile()));
      attachment = ToQString(copy);
    } catch (const CException&) {
      // The saved file travels instead.
    }
  }
  const int sent = RunDesktopOpener(mailer, {QStringLiteral("--attach"), attachment}, noSender);
  m_lockFile = OpenDocumentLock(std::move(m_lockFile), m_strPathName);
  if (sent <= 32) noSender();
}

CString CDataDoc::BackupPathFor(const CString& path, int year, int month, int day) {
  int slash = path.ReverseFind('/');
  int dot = path.ReverseFind('.');
  if (dot <= slash + 1) return CString();
  CString title = path.Mid(slash + 1, dot - slash - 1);
  CString backup = LoadResString(IDS_BACKUP_WORD);
  CString name;
  name.Format("%s%d_%d_%d%s.odb", title.GetString(), year, month, day, backup.GetString());
  return path.Left(slash + 1) + backup + "/" + name;
}

void CDataDoc::OnBackup() {
  if (m_strPathName.IsEmpty()) {
    AfxMessageBox(IDS_SAVE_BEFORE_BACKUP, MB_OK | MB_ICONINFORMATION);
    return;
  }
  COleDateTime now = COleDateTime::GetCurrentTime();
  CString target = BackupPathFor(m_strPathName, now.GetYear(), now.GetMonth(), now.GetDay());
  if (target.IsEmpty()) {
    AfxMessageBox(IDS_BACKUP_FAILED, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Today's backup opened as a document is not replaced under its user.
  if (!CheckWritable(target, true)) return;
  if (m_data.m_database != nullptr) m_data.m_database->LoadAllRows();
  // The backup folder is the program's, beside the document: as private as the document,
  // and never a link, which would put the backup and its files where it points.
  const CString folder = FromQString(QFileInfo(ToQString(target)).absolutePath());
  // Why the backup failed, as a save says it.
  auto tell = [](const CException& error, const CString& path) {
    AfxMessageBox(WriteFailureText(LoadResString(IDS_BACKUP_FAILED), error, path),
                  MB_OK | MB_ICONEXCLAMATION);
  };
  bool madeFolder = false;
  if (const int made = MakeFolder(folder, FolderModeFromSource(SourceFile()), &madeFolder); made != 0) {
    tell(CFileException(CFileException::CauseFromErrno(made), made, folder), folder);
    return;
  }
  const BOOL written = WriteToNewFile(target, m_data.m_database.get(), [&] {
    try {
      CWaitCursor wait;
      std::uint64_t generation = 0;
      unsigned marks = 0;
      // A backup made earlier the same day is replaced; the copy is as private as the file.
      SaveCopyWithProgress(target, ModeFromSource(SourceFile(), target), AtomicPlacing::kReplaceFile,
                           generation, marks, AtomicFolder::kNoLink);
    } catch (const CFileException& e) {
      // A link put at the backup folder or its name meanwhile is refused as one.
      tell(e, e.m_lOsError == ELOOP && IsLink(folder) ? folder : target);
      return FALSE;
    } catch (const CException& e) {
      tell(e, target);
      return FALSE;
    }
    return TRUE;
  });
  // The folder this backup made goes again when nothing is in it (its files folder went with
  // the write): rmdir removes only an empty folder, never a link or what another hand put
  // there meanwhile.
  if (!written && madeFolder) ::rmdir(ToFsName(folder).c_str());
  if (written) AfxMessageBox(LoadResString(IDS_BACKUP_DONE) + target, MB_OK | MB_ICONINFORMATION);
}

void CDataDoc::CopyTablesForUser(const CStringArray& names, const std::vector<int>& checked,
                                 bool withoutDesigns, CDocumentData& out) {
  CODatabase* db = m_data.m_database.get();
  out.m_charset = m_data.m_charset;
  out.m_loginHint = m_data.m_loginHint;
  out.m_lastUser = m_data.m_lastUser;
  out.m_database = std::make_unique<CODatabase>();
  CString favourites = LoadResString(IDS_FAVORITES);
  out.m_folders.push_back(std::make_unique<CFolder>(favourites, nullptr));
  out.m_folders.push_back(std::make_unique<CFolder>(favourites + "1", nullptr));
  for (std::size_t i = 0; db != nullptr && i < names.size(); ++i) {
    if (i >= checked.size() || checked[i] == 0) continue;
    COTableDef* table = db->FindTable(names[i]);
    if (table == nullptr) continue;
    // The new document has none of this one's users: it takes the rows and columns this
    // user may see, never those the row-rights formula or his column rights keep from him.
    std::unique_ptr<COTableDef> copy = CloneForUser(table);
    if (copy == nullptr) continue;
    if (withoutDesigns) {
      copy->m_summaryRows.clear();
      copy->m_views.clear();
      copy->m_inputWindows.clear();
      copy->m_reports.clear();
    }
    CString name = copy->GetName();
    if (AddTableToDatabase(out.m_database.get(), std::move(copy))) out.m_folders.front()->AddTable(name);
  }
  if (db == nullptr) return;
  // Only the relations between tables the new document holds: one that names a table left
  // behind would join nothing there, and would tell its names and columns to whoever
  // receives the file.
  for (std::size_t i = 0; i < db->m_relations.size(); ++i) {
    if (!HoldsRelationEnds(*out.m_database, db->m_relations[i])) continue;
    out.m_database->m_relations.push_back(db->m_relations[i]);
    out.m_database->m_cascadeFlags.push_back(i < db->m_cascadeFlags.size() ? db->m_cascadeFlags[i] : 0);
  }
  for (int i = 0; i < CODatabase::kReservedTexts; ++i)
    out.m_database->m_reservedTexts[i] = db->m_reservedTexts[i];
}

void CDataDoc::OnExportToDocument() {
  CODatabase* db = m_data.m_database.get();
  if (db == nullptr) return;
  CExportDocumentDlg dlg;
  bool admin = db->IsCurrentUserAdministrator() != FALSE;
  for (int i = 0; i < db->GetTableCount(); ++i) {
    COTableDef* table = db->GetTable(i);
    if (table != nullptr && (admin || CanViewTable(table))) dlg.m_names.push_back(table->GetName());
  }
  dlg.m_checked.assign(dlg.m_names.size(), 0);
  if (dlg.DoModal() != IDOK) return;

  CString failed;
  failed.Format(LoadResString(IDS_CREATE_FILE_FAILED).GetString(), dlg.m_fileName.GetString());
  // Writing over an open document (this one too) would replace it under its user's hands.
  if (!CheckWritable(dlg.m_fileName, true)) return;
  CDocumentData out;
  CopyTablesForUser(dlg.m_names, dlg.m_checked, dlg.m_withoutDesigns != 0, out);
  const BOOL written = WriteToNewFile(dlg.m_fileName, out.m_database.get(), [&] {
    try {
      CWaitCursor wait;
      SaveDocumentFile(dlg.m_fileName, out, ModeFromSource(SourceFile(), dlg.m_fileName));
    } catch (const CException& e) {
      AfxMessageBox(WriteFailureText(failed, e, dlg.m_fileName), MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    return TRUE;
  });
  if (written) AfxMessageBox(IDS_EXPORTED, MB_OK | MB_ICONINFORMATION);
}

void CDataDoc::OnImportFromDocument() {
  CMainFrame* frame = GetMainFrame();
  CDataView* view = frame != nullptr ? frame->GetActiveDataView() : nullptr;
  CODatabase* db = m_data.m_database.get();
  if (view == nullptr || view->GetDataDoc() != this || frame->m_pTableTree == nullptr || db == nullptr)
    return;
  CImportDocumentDlg dlg;
  if (dlg.DoModal() != IDOK || dlg.m_database == nullptr) return;
  CTableTreeView* tree = frame->m_pTableTree;
  bool added = false;
  bool stopped = false;
  for (std::size_t i = 0; i < dlg.m_names.size(); ++i) {
    if (i >= dlg.m_checked.size() || dlg.m_checked[i] == 0) continue;
    COTableDef* source = dlg.m_database->FindTable(dlg.m_names[i]);
    std::unique_ptr<COTableDef> copy = source != nullptr ? CopyAsLoggedIn(source) : nullptr;
    if (copy == nullptr) {
      stopped = true;
      break;
    }
    if (db->HasTable(copy->GetName())) {
      CNewTableNameDlg nameDlg;
      nameDlg.m_database = db;
      nameDlg.m_table = copy.get();
      nameDlg.m_name = copy->GetName();
      if (nameDlg.DoModal() != IDOK) continue;
      copy->m_name = nameDlg.m_name;
    }
    CString name = copy->GetName();
    // The table comes as the importer's, whatever users the other document named. Its
    // rows are written under the progress window, whose 取消 ends the import there.
    bool userStopped = false;
    if (!db->AddNewTable(std::move(copy),
                         WorkProgressFor(LoadResString(IDS_SAVING_NEW_TABLE), &userStopped))) {
      if (!userStopped) continue;
      stopped = true;
      break;
    }
    added = true;
    view->ShowTable(db, name);
    tree->AddTableToFolder(name, TRUE);
  }
  // Each table comes whole or not at all: a relation whose table did not come (its copy
  // or its database table failed, or it was not chosen and the document has no table of
  // that name) would join a table that is not there.
  const CODatabase& from = *dlg.m_database;
  for (std::size_t i = 0; !stopped && i < from.m_relations.size(); ++i) {
    const CString& relation = from.m_relations[i];
    if (!db->HasRelationTables(relation)) continue;
    const int bar = relation.Find('|');
    BOOL cascade = i < from.m_cascadeFlags.size() ? (from.m_cascadeFlags[i] != 0) : FALSE;
    db->AddRelation(relation.Left(bar), relation.Mid(bar + 1), cascade);
    added = true;
  }
  tree->SetFolders(&m_data.m_folders);
  // An archive document keeps the new tables only when it is saved.
  if (!SaveDatabaseInfoToADO() && added) SetModifiedFlag(TRUE);
}
