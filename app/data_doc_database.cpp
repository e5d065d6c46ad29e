// Database-backed documents: connecting to the database a path names (an .mdb path is a
// SQLite file, "MS SQL" a server reached through ODBC, "QUORVANE" the system chosen in the
// login-system dialog), reading the document's head and table definitions from its system
// table, writing the head back, and exporting a document into a new database file.

#include <QFileInfo>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/table_rights.h"
#include "app/tavelin_app.h"
#include "document/database_read.h"
#include "document/document_file.h"
#include "grid/long_operation.h"
#include "model/database.h"
#include "model/database_document.h"
#include "model/database_export.h"
#include "model/table_def.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/connection_text.h"
#include "platform/data/db_exception.h"
#include "platform/ui/database_password.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "tabletools/db_dialogs.h"

namespace {

constexpr char kWrongPassword[] = "80040e4d";

CTavelinApp* App() { return GetTavelinApp(); }

}  // namespace

BOOL CDataDoc::OpenDatabaseDocument(const CString& path, const CString& kind) {
  DeleteContents();
  SetModifiedFlag(TRUE);
  GetDatabase();
  CTavelinApp* app = App();
  // Unlike an archive, a database logs in without the dialog whoever it is opened as (the
  // user typed in the login-system dialog, else the document's own "Admin") when that
  // user's password is the one given with the open (none: the empty one).
  DocumentLoadOptions silentLogin = PendingLoginOptions();
  silentLogin.trySilentLogin = true;
  CString connection;
  CString password = FixedDatabasePassword();
  CString error;
  BOOL loaded = FALSE;

  if (kind == "Access") {
    for (;;) {
      connection = JetConnectionText(path, password);
      loaded = LoadDatabaseDocument(connection, silentLogin, error);
      if (loaded || error != kWrongPassword) break;
      CDbPasswordPromptDlg prompt;
      if (prompt.DoModal() != IDOK) break;
      password = prompt.m_password;
    }
  } else if (kind == "MS SQL") {
    for (;;) {
      CSqlServerLoginDlg login;
      if (login.DoModal() != IDOK) break;
      connection = "Provider=SQLOLEDB.1;Data Source=" + ConnectionTextValue(login.m_server) +
                   ";Initial Catalog=" + ConnectionTextValue(login.m_initialCatalog) +
                   ";User ID=" + ConnectionTextValue(login.m_user) +
                   "; PWD=" + ConnectionTextValue(login.m_password);
      loaded = LoadDatabaseDocument(connection, silentLogin, error);
      if (loaded || error != kWrongPassword) break;
    }
  } else if (kind == "QUORVANE") {
    connection = path;
    connection.Replace("QUORVANE", "");
    if (connection.IsEmpty() && app != nullptr) {
      connection = app->m_pendingConnection;
      app->m_pendingConnection.Empty();
    }
    if (app != nullptr) m_data.m_currentUser = app->m_pendingUser;
    loaded = LoadDatabaseDocument(connection, silentLogin, error);
  }
  // "ORACLE" is never connected.
  if (!loaded) {
    // The failed document is discarded with its window; no close command follows, which
    // would close whatever document is active then.
    SetModifiedFlag(FALSE);
    return FALSE;
  }

  CODatabase* db = GetDatabase();
  if (db->m_users.empty()) {
    if (m_data.m_currentUser.IsEmpty()) {
      m_data.m_currentUser = LoadResString(IDS_ADMIN_NAME);
      m_data.m_lastUser = m_data.m_currentUser;
    }
    db->AddUser(m_data.m_currentUser, CString());
    for (int i = 0; i < db->GetTableCount(); ++i)
      db->GetTable(i)->m_allowedUsers.push_back(m_data.m_currentUser);
    db->m_currentUser = m_data.m_currentUser;
  }
  db->m_password = password;
  db->m_connectionString = connection;
  db->EnsureConnection(TRUE);
  (void)db->TakePendingWrites();
  SetModifiedFlag(FALSE);
  m_databaseBacked = 1;
  return TRUE;
}

DocumentLoadOptions CDataDoc::PendingLoginOptions() {
  DocumentLoadOptions options;
  CTavelinApp* app = App();
  if (app != nullptr && !app->m_pendingUser.IsEmpty()) {
    options.trySilentLogin = true;
    options.user = app->m_pendingUser;
    options.password = app->m_pendingPassword;
  }
  return options;
}

BOOL CDataDoc::LoadDatabaseDocument(const CString& connection, const DocumentLoadOptions& login,
                                    CString& error) {
  error.Empty();
  if (connection.IsEmpty()) return FALSE;
  CADOXCatalog catalog;
  if (!catalog.OpenEx(connection, error)) {
    if (error != kWrongPassword) {
      AfxMessageBox(BuildUserErrorText(IDS_DATABASE_OPEN_FAILED, connection,
                                       catalog.GetLastErrorDescription(), catalog.GetLastError()),
                    MB_OK | MB_ICONSTOP);
    }
    return FALSE;
  }
  CADODataBase database;
  if (!database.Open(connection, CString(), CString())) {
    AfxMessageBox(IDS_OPEN_FAILED, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  try {
    CWaitCursor wait;
    if (ReadDatabaseDocument(catalog, database, m_data, login) == DocumentLoadResult::tooNew) return FALSE;
  } catch (const CFileException& e) {
    // A cancelled login or the client-only rule (already said).
    (void)e;
    return FALSE;
  } catch (const CDbException& e) {
    AfxMessageBox(LoadResString(IDS_OPEN_FAILED) + "\n" + e.m_description, MB_OK | MB_ICONSTOP);
    return FALSE;
  } catch (const CException& e) {
    // What the database stores cannot be read: said of the database, in the user's words.
    const ConnectionTarget target = ParseConnectionText(connection);
    const CString database =
        target.kind == ConnectionTarget::Kind::sqlite ? target.path : RedactConnectionText(connection);
    AfxMessageBox(LoadResString(IDS_OPEN_FAILED) + "\n" + DescribeFileError(e, database, true),
                  MB_OK | MB_ICONSTOP);
    return FALSE;
  } catch (const std::exception&) {
    AfxMessageBox(IDS_OPEN_FAILED, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  return TRUE;
}

CString CDataDoc::GetDatabaseFilePath() const {
  if (!IsConnected()) return CString();
  ConnectionTarget target = ParseConnectionText(m_data.m_database->m_connectionString);
  return target.kind == ConnectionTarget::Kind::sqlite ? target.path : CString();
}

void CDataDoc::EndDatabaseReads() {
  if (!IsConnected()) return;
  std::shared_ptr<CDbConnection> connection = m_data.m_database->m_connection.GetActiveConnection();
  if (connection != nullptr && connection->IsOpen()) connection->EndReads();
}

BOOL CDataDoc::SaveDatabaseInfoToADO() {
  CODatabase* db = m_data.m_database.get();
  if (db == nullptr || !db->EnsureConnection(FALSE)) return FALSE;
  m_data.m_version = CDocumentData::kVersion;
  m_data.m_charset = CDocumentData::kDefaultCharset;
  std::vector<BYTE> head;
  try {
    head = StoreDocumentBytes(m_data, FALSE);
  } catch (const CException&) {
    return FALSE;
  }
  return WriteSystemHead(*db, head);
}

void CDataDoc::OnExportToAccess() { ExportToAccessFile(CString(), CString(), CString()); }

BOOL CDataDoc::ExportToAccessFile(const CString& givenPath, const CString& givenPassword,
                                  const CString& proposal) {
  CString path = givenPath;
  if (path.IsEmpty()) {
    CString name = !proposal.IsEmpty() ? proposal : m_strTitle;
    int dot = name.Find('.');
    if (dot >= 0) name = name.Left(dot);
    FileDialogRequest request;
    request.open = false;
    request.filter = LoadResString(IDS_ACCESS_FILTER);
    request.initialName = name;
    request.overwritePrompt = true;
    request.defaultExtension = "mdb";
    path = AskFileName(request);
    if (path.IsEmpty()) return FALSE;
    // The program knows a database file by its extension: without it the exported file
    // would not open again.
    if (path.Right(4).CompareNoCase(".mdb") != 0) path += ".mdb";
  }
  if (RefuseLinks(path)) return FALSE;
  if (QFileInfo::exists(ToQString(path))) {
    AfxMessageBox(IDS_ACCESS_EXISTS, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CString password = givenPassword;
  if (password.IsEmpty()) {
    password = FixedDatabasePassword();
    CSetDbPasswordDlg dlg;
    if (dlg.DoModal() != IDOK) return FALSE;
    if (dlg.m_useTypedPassword == 1) password = dlg.m_typedPassword;
  }
  auto connectionTo = [&password](const CString& file) {
    return FormatString(
        "Provider=Microsoft.JET.OLEDB.4.0;Data source =%s;Jet OLEDB:Engine Type=5;Jet OLEDB:Database "
        "Password=%s",
        ConnectionTextValue(file).GetString(), ConnectionTextValue(password).GetString());
  };
  // A member writes what he may read, as an export into a new document gives him: the
  // administrator alone writes the document whole, with its users and rights.
  CDocumentData forUser;
  CDocumentData* written = &m_data;
  CODatabase* db = GetDatabase();
  if (db != nullptr && !db->IsCurrentUserAdministrator()) {
    CStringArray names;
    for (int i = 0; i < db->GetTableCount(); ++i) {
      COTableDef* table = db->GetTable(i);
      if (table != nullptr && CanViewTable(table)) names.push_back(table->GetName());
    }
    CopyTablesForUser(names, std::vector<int>(names.size(), 1), false, forUser);
    written = &forUser;
  }
  int result = 0;
  bool ran = false;
  bool cancelled = false;
  CString failure;  // why, when the engine or the file system said it
  WriteToNewFile(path, GetDatabase(), [&] {
    ran = true;
    CWaitCursor wait;
    // A large document takes seconds: the progress window keeps the program painting and
    // its Cancel stops the export, which then leaves no file.
    CLongOperation operation(GetMainFrame(), LoadResString(IDS_EXPORTING));
    COwnedArray<CFolder>& folders = written->m_folders;
    try {
      // Made under a temporary name in the chosen folder and put at the chosen name only
      // whole, as private as this document: a kill leaves no partial database there.
      CAtomicFile file(path, AtomicPlacing::kNewName);
      file.SetMode(ModeFromSource(SourceFile()));
      result = ExportDatabaseToAccess(
          connectionTo(FromFsName(file.TemporaryPath())), CDocumentData::kVersion, written->m_charset,
          written->m_database.get(), written->m_loginHint, written->m_lastUser,
          [&folders](CArchive& ar) { WriteObArray(ar, folders); }, operation.Progress(), &failure);
      cancelled = operation.WasCancelled();
      if (result == 1 && !cancelled) file.Commit();
    } catch (const CFileException& e) {
      result = 0;
      failure = FileErrorText(e, path);
    }
    return result == 1 && !cancelled ? TRUE : FALSE;
  });
  if (!ran) return FALSE;  // refused, and said why
  // The user stopped it and knows: nothing more to say.
  if (cancelled) return FALSE;
  if (result == 1) {
    AfxMessageBox(IDS_EXPORTED_ACCESS, MB_OK | MB_ICONINFORMATION);
  } else {
    AfxMessageBox(LoadResString(IDS_EXPORT_FAILED) + (failure.IsEmpty() ? CString() : "\n" + failure),
                  MB_OK | MB_ICONEXCLAMATION);
  }
  return result == 1 ? TRUE : FALSE;
}
