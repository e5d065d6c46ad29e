// Opening and closing documents, and the path and title a document carries.

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tavelin_app.h"
#include "document/document_file.h"
#include "forms/model/wnd_runtime.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/compact.h"
#include "platform/data/connection_text.h"
#include "platform/data/db_exception.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"

namespace {

// A load abandoned on purpose (the login was cancelled, or the database admits only its
// administrator, which has been said already): no further message.
bool IsAbandonedLoad(const CException& error) {
  const auto* file = dynamic_cast<const CFileException*>(&error);
  return file != nullptr && file->m_cause == CFileException::genericException && file->m_lOsError == 13;
}

}  // namespace

CString CDataDoc::DescribeFileError(const CException& error, const CString& path, bool reading) {
  if (const auto* file = dynamic_cast<const CFileException*>(&error)) return FileErrorText(*file, path);
  CString text;
  text.Format(
      LoadResString(reading && dynamic_cast<const CArchiveException*>(&error) != nullptr ? 40310 : 40314)
          .GetString(),
      path.GetString());
  return text;
}

CString CDataDoc::GetDatabaseKind(const CString& path) {
  CString upper = path;
  upper.MakeUpper();
  if (upper.Find("QUORVANE") == 0) return "QUORVANE";
  if (upper.Find("MS SQL") == 0) return "MS SQL";
  if (upper.Find("ORACLE") == 0) return "ORACLE";
  if (upper.Find(".MDB") >= 0) return "Access";
  return CString();
}

std::unique_ptr<CFile> CDataDoc::OpenDocumentLock(std::unique_ptr<CFile> current, const CString& path) {
  current.reset();
  auto file = std::make_unique<CFile>();
  if (!file->Open(path, CFile::modeReadWrite | CFile::shareDenyWrite)) return nullptr;
  return file;
}

void CDataDoc::ReportLoadError(const CString& detail) {
  CString text = LoadResString(AFX_IDP_FAILED_TO_OPEN_DOC);
  if (!detail.IsEmpty()) text += "\n" + detail;
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CDataDoc::OnOpenDocument(const CString& input) {
  CString path = input;
  path.Replace("C:\\QUORVANE", "QUORVANE");
  CString kind = GetDatabaseKind(path);
  if (!kind.IsEmpty()) return OpenDatabaseDocument(path, kind);
  return OpenArchive(path);
}

BOOL CDataDoc::OpenArchive(const CString& path) {
  struct stat info {};
  bool readOnly = ::stat(ToFsName(path).c_str(), &info) != 0 || (info.st_mode & 0222) == 0;
  if (readOnly) m_copy = 1;
  if (!m_copy) {
    CFile probe;
    CFileException error;
    if (probe.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite, &error)) {
      probe.Close();
    } else if (error.m_cause == CFileException::sharingViolation) {
      if (AfxMessageBox(IDS_ASK_OPEN_COPY, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
      m_copy = 1;
    } else if (error.m_cause == CFileException::accessDenied) {
      m_copy = 1;
    }
  }

  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | (m_copy ? CFile::shareDenyNone : CFile::shareDenyWrite), &error)) {
    ReportLoadError(DescribeFileError(error, path, true));
    return FALSE;
  }
  // Copies that saves interrupted by a crash left beside the file.
  RemoveStaleTemporaryFiles(FromQString(QFileInfo(ToQString(path)).canonicalPath()));
  DeleteContents();
  SetModifiedFlag(TRUE);
  UiSink().SetStatusText(LoadResString(IDS_OPENING));
  try {
    CWaitCursor wait;
    std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
    // An empty file is no document (a save never writes one): it is reported as damaged.
    if (bytes.empty() || file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) {
      throw CArchiveException(CArchiveException::endOfFile, path);
    }
    file.Close();
    if (LoadDocumentBytes(bytes, path, m_data, PendingLoginOptions()) == DocumentLoadResult::tooNew) {
      // Said already; nothing opens (and the file does not join the recent files).
      DeleteContents();
      UiSink().SetStatusText(LoadResString(AFX_IDS_IDLEMESSAGE));
      SetModifiedFlag(FALSE);
      return FALSE;
    }
  } catch (const CException& e) {
    file.Abort();
    DeleteContents();
    UiSink().SetStatusText(LoadResString(AFX_IDS_IDLEMESSAGE));
    if (!IsAbandonedLoad(e)) ReportLoadError(DescribeFileError(e, path, true));
    SetModifiedFlag(FALSE);
    return FALSE;
  }
  UiSink().SetStatusText(LoadResString(AFX_IDS_IDLEMESSAGE));
  SetModifiedFlag(FALSE);
  if (!readOnly && !m_copy) m_lockFile = OpenDocumentLock(std::move(m_lockFile), path);
  return m_data.m_currentUser.IsEmpty() ? FALSE : TRUE;
}

void CDataDoc::SetPathName(const CString& path, BOOL addToMRU) {
  CString full = path;
  if (GetDatabaseKind(path).IsEmpty()) full = FromQString(QFileInfo(ToQString(path)).absoluteFilePath());
  m_strPathName = m_copy ? CString() : full;
  // A copy finds its pictures and files beside the file it was opened from; a document
  // with a path of its own beside that path.
  m_originPath = m_copy ? full : CString();
  m_recovered = false;
  int slash = full.ReverseFind('/');
  CString title = slash >= 0 ? full.Mid(slash + 1) : full;
  if (!title.IsEmpty()) {
    if (m_copy) {
      int dot = title.Find('.');
      if (dot >= 0) title = title.Left(dot);
      SetModifiedFlag(FALSE);
      title += FormatString("%d", s_copyCounter++);
    }
    SetTitle(title);
  }
  // Pictures and inserted files live beside the document: its windows follow a new name.
  for (CDataView* view : m_views) view->SetFilesFolder(GetFilesFolder());
  // The bare system word stands for the login-system dialog's last choice, which is gone
  // by the next start: it is no file to reopen.
  CString rewritten = path;
  rewritten.Replace("C:\\QUORVANE", "QUORVANE");
  if (GetDatabaseKind(rewritten) == "QUORVANE") addToMRU = FALSE;
  if (addToMRU && !m_copy && !m_strPathName.IsEmpty()) {
    if (CTavelinApp* app = GetTavelinApp()) app->RecentFiles().Add(*app, m_strPathName);
  }
}

void CDataDoc::MarkRecovered(const CString& document, const CString& copyFile) {
  const bool isPath = document.Find('/') >= 0;
  m_strPathName.Empty();
  m_originPath = isPath ? document : CString();
  m_recovered = true;
  if (!document.IsEmpty() && !isPath) {
    // A document that had no file: the name its window had.
    SetTitle(document);
  } else {
    // Named as a copy of the document's file, so that the window tells it from the file
    // itself when that is open too ("orders1" beside "orders.odb").
    CString title = FromQString(QFileInfo(ToQString(isPath ? document : copyFile)).fileName());
    const int dot = title.Find('.');
    if (dot >= 0) title = title.Left(dot);
    SetTitle(title + FormatString("%d", s_copyCounter++));
  }
  for (CDataView* view : m_views) view->SetFilesFolder(GetFilesFolder());
  // The recovered work is not saved anywhere yet: closing it must ask.
  SetModifiedFlag(TRUE);
}

BOOL CDataDoc::CopyDatabaseTo(const CString& target, CString* failure) {
  // The engine writes the copy: the open database keeps recent changes beside its file
  // (write-ahead log), so a copy of the file alone can lack rows or whole tables.
  const CString source = m_data.m_database != nullptr ? m_data.m_database->m_connectionString : CString();
  if (source.IsEmpty()) return FALSE;
  try {
    CWaitCursor wait;
    CopyOpenDatabase(source, JetConnectionText(target, ParseConnectionText(source).password));
    return TRUE;
  } catch (const CDbException& e) {
    if (failure) *failure = e.m_description;
    return FALSE;
  }
}

void CDataDoc::OnCloseDocument() {
  if (m_closing || m_saveRunning) return;
  // Closed from inside a dialog of a running command (another window's hand-over, a
  // timer), the document would be freed under that command: it closes once the command
  // has returned.
  if (IsInsideRunningCommand()) {
    if (m_closeWaiting) return;
    m_closeWaiting = true;
    CMainFrame* frame = GetMainFrame();
    QObject* context = frame != nullptr ? static_cast<QObject*>(frame) : QCoreApplication::instance();
    WhenCommandsReturn(context, [ref = GetRef()] {
      if (auto* doc = static_cast<CDataDoc*>(ref.Get())) {
        doc->m_closeWaiting = false;
        doc->OnCloseDocument();
      }
    });
    return;
  }
  m_closing = true;
  // The windows running the database's designs let go of them now, while everything is
  // whole: a view goes later than the document, and a new flow's form takes back the row
  // its applicant left unfilled.
  ReleaseRunHostsOf(m_data.m_database.get());
  // Rows the windows are still adding for the user go before the windows do, which may
  // outlive the tables: one his row-rights formula bars is not left in the file.
  if (m_data.m_database != nullptr) {
    for (const auto& table : m_data.m_database->m_tables) {
      if (table) table->EndEveryRowAdded();
    }
  }
  StorePendingChanges();
  RemoveAutoSaveEntry();

  // A document kept in a database file offers a dated copy of that file.
  CString lower = m_strPathName;
  lower.MakeLower();
  if (m_data.m_database != nullptr && lower.Find(".mdb") >= 0 &&
      AfxMessageBox(IDS_ASK_BACKUP_ACCESS, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    int slash = lower.ReverseFind('/');
    int dot = lower.ReverseFind('.');
    CString title = dot > slash ? lower.Mid(slash + 1, dot - slash - 1) : CString();
    if (title.IsEmpty()) {
      AfxMessageBox(IDS_BACKUP_FAILED, MB_OK | MB_ICONEXCLAMATION);
    } else {
      COleDateTime now = COleDateTime::GetCurrentTime();
      CString proposal;
      proposal.Format("%s%d_%d_%d_%d%s", title.GetString(), now.GetYear(), now.GetMonth(), now.GetDay(),
                      now.GetHour(), LoadResString(IDS_BACKUP_WORD).GetString());
      // The copy keeps the file's extension, so it opens as a database again.
      proposal += lower.Mid(dot);
      for (;;) {
        FileDialogRequest request;
        request.open = false;
        request.filter = LoadResString(IDS_ACCESS_FILTER);
        request.initialName = proposal;
        request.overwritePrompt = true;
        CString target = AskFileName(request);
        if (target.IsEmpty()) break;
        if (RefuseLinks(target)) continue;  // another name, in the chosen folder
        if (QFileInfo::exists(ToQString(target))) {
          if (AfxMessageBox(IDS_FILE_EXISTS_RENAME, MB_YESNO | MB_ICONQUESTION) == IDYES) continue;
          break;
        }
        CString failure;  // why, as the engine or the file system said it
        if (WriteToNewFile(target, m_data.m_database.get(),
                           [&] { return CopyDatabaseTo(target, &failure); })) {
          AfxMessageBox(LoadResString(IDS_BACKUP_DONE) + target, MB_OK | MB_ICONINFORMATION);
        } else {
          AfxMessageBox(LoadResString(IDS_BACKUP_FAILED) + (failure.IsEmpty() ? CString() : "\n" + failure),
                        MB_OK | MB_ICONEXCLAMATION);
        }
        break;
      }
    }
  }

  // The table tree and the bars let go of the document before it goes.
  if (CMainFrame* frame = GetMainFrame();
      frame != nullptr && frame->m_pTableTree != nullptr && frame->m_pTableTree->GetDocument() == this) {
    frame->m_pTableTree->DeleteAllItems();
    frame->m_pTableTree->SetDocument(nullptr);
    frame->m_pTableTree->SetActiveDataView(nullptr);
  }
  if (CMainFrame* frame = GetMainFrame()) frame->ForgetDocument(this);
  // The windows close without asking again; the document is destroyed last.
  std::vector<CDataView*> views = m_views;
  m_views.clear();
  for (CDataView* view : views) {
    view->SetDocument(nullptr);
    view->BindTable(nullptr);  // the tables go with the document
    if (auto* frame = qobject_cast<CChildFrame*>(view->parentWidget())) frame->CloseForDocument();
  }
  ReleaseLock();
  CTavelinApp* app = GetTavelinApp();
  if (app != nullptr && app->GetDocTemplate() != nullptr) {
    std::unique_ptr<CDataDoc> self = app->GetDocTemplate()->RemoveDocument(this);
    // `self` deletes this document when it goes out of scope: nothing may follow.
  }
}
