#include "app/data_doc.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

#include "app/app_ids.h"
#include "app/business_menu.h"
#include "app/child_frame.h"
#include "app/data_doc_flows.h"
#include "app/data_view.h"
#include "app/doc_template.h"
#include "app/login_dlg.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "app/table_rights.h"
#include "app/tavelin_app.h"
#include "document/background_save.h"
#include "document/database_read.h"
#include "document/side_files.h"
#include "forms/model/wnd_runtime.h"
#include "model/adding_rows.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "users/users_ids.h"

DWORD GetTickCount() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int CDataDoc::s_copyCounter = 1;

CDataDoc::CDataDoc() : m_lastAutoSaveTick(GetTickCount()) {
  MapCommand(ID_FILE_SAVE, this, &CDataDoc::OnFileSave);
  MapCommand(ID_FILE_SAVE_AS, this, &CDataDoc::OnFileSaveAs);
  MapCommand(ID_FILE_CLOSE, this, &CDataDoc::OnFileClose);
  MapCommand(ID_FILE_SEND_MAIL, this, &CDataDoc::OnFileSendMail);
  MapCommand(ID_BACKUP, this, &CDataDoc::OnBackup);
  MapCommand(ID_EXPORT_DOCUMENT, this, &CDataDoc::OnExportToDocument);
  MapUpdate(ID_EXPORT_DOCUMENT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapCommand(ID_IMPORT_DOCUMENT, this, &CDataDoc::OnImportFromDocument);
  MapCommand(ID_EXPORT_ACCESS, this, &CDataDoc::OnExportToAccess);
  MapCommand(ID_CHANGE_PASSWORD, this, &CDataDoc::OnChangePassword);
  MapCommand(ID_SET_MODIFIED, [this] { SetModifiedFlag(TRUE); });
  MapCommand(ID_SAVE_DATABASE_INFO, this, &CDataDoc::OnSaveDatabaseInfo);
  MapCommand(ID_EDIT_USERS, this, &CDataDoc::OnEditUsers);
  MapCommand(ID_EDIT_DEPARTMENTS, this, &CDataDoc::OnEditDepartments);
  MapCommand(ID_RIGHT_SETTING, this, &CDataDoc::OnTableRights);
  MapCommand(ID_GENERAL_RIGHTS, this, &CDataDoc::OnGeneralRights);
  MapCommandRange(ID_BUSINESS_MENU_FIRST, ID_BUSINESS_MENU_LAST, this, &CDataDoc::OnBusinessMenuCommand);
  MapDocumentFlowCommands(this);
  MapNavigationCommands();
  MapTableCommands();
}

CDataDoc::~CDataDoc() {
  for (CDataView* view : m_views) view->SetDocument(nullptr);
  ReleaseRunHostsOf(m_data.m_database.get());
}

void CDataDoc::SetTitle(const CString& title) {
  m_strTitle = title;
  for (CDataView* view : m_views) view->UpdateFrameTitle();
}

std::uint64_t CDataDoc::ChangeGeneration() const {
  return m_data.m_database != nullptr ? m_data.m_database->GetChangeGeneration() : 0;
}

BOOL CDataDoc::IsModified() const {
  if (IsConnected()) return FALSE;
  return m_bModified || ChangeGeneration() != m_storedGeneration ? TRUE : FALSE;
}

void CDataDoc::SetModifiedFlag(BOOL modified) {
  if (IsConnected()) modified = FALSE;
  m_bModified = modified;
  m_autoSaveDirty = modified;
  if (modified) ++m_modifiedMarks;
  if (!modified) m_storedGeneration = m_autoSavedGeneration = ChangeGeneration();
  // The title bars show whether there is something to save.
  if ((IsModified() != FALSE) != m_titleModified) {
    m_titleModified = !m_titleModified;
    for (CDataView* view : m_views) view->UpdateFrameTitle();
  }
}

void CDataDoc::SetSavedState(std::uint64_t generation, unsigned modifiedMarks) {
  if (generation == ChangeGeneration() && modifiedMarks == m_modifiedMarks) {
    SetModifiedFlag(FALSE);
    return;
  }
  // Changed while the copy was written: what the copy held is saved, the change is not.
  m_storedGeneration = generation;
  if (modifiedMarks == m_modifiedMarks) m_bModified = FALSE;
}

void CDataDoc::StorePendingChanges(bool retryRefused) {
  if (CODatabase* db = m_data.m_database.get()) {
    CODatabase::PendingWrites pending = db->TakePendingWrites();
    if (IsConnected()) {
      if (retryRefused) {
        const CODatabase::PendingWrites& refused = db->GetFailedWrites();
        for (const CString& name : refused.tables) {
          if (std::find(pending.tables.begin(), pending.tables.end(), name) == pending.tables.end())
            pending.tables.push_back(name);
        }
        pending.databaseInfo = pending.databaseInfo || refused.databaseInfo;
      }
      // Each write lists itself with the refused ones or takes itself off that list.
      for (const CString& name : pending.tables) {
        if (COTableDef* table = db->FindTableExact(name)) {
          table->SaveTableDef();
        } else {
          db->NoteDefinitionWrite(name, true);  // gone, and its definition with it
        }
      }
      if (pending.databaseInfo) SaveDatabaseInfoToADO();
      if (!db->HasFailedWrites()) {
        m_refusalSaid = false;
      } else if (!m_refusalSaid) {
        m_refusalSaid = true;  // before the message, whose event loop runs idle time
        AfxMessageBox(
            FormatString(LoadResString(IDS_DEFINITIONS_REFUSED).GetString(), RefusedWritesText().GetString()),
            MB_OK | MB_ICONEXCLAMATION);
      }
    }
  }
  if ((IsModified() != FALSE) != m_titleModified) {
    m_titleModified = !m_titleModified;
    for (CDataView* view : m_views) view->UpdateFrameTitle();
  }
}

void CDataDoc::ReadWhatOthersChanged(bool ask) {
  CODatabase* db = m_data.m_database.get();
  if (db == nullptr || !IsConnected()) return;
  if (ask) db->FindStaleDefinitions();
  if (!db->HasStale()) return;
  const CODatabase::PendingWrites stale = db->TakeStale();
  CMainFrame* frame = GetMainFrame();
  for (const CString& name : stale.tables) {
    COTableDef* table = db->FindTableExact(name);
    if (table == nullptr) continue;
    // Its fields go: whatever shows or holds them lets go first and builds again after.
    if (frame != nullptr) frame->ForgetTable(table, FALSE);
    table->ReloadDefinition();
    if (frame != nullptr) frame->TableChanged(table);
    for (CDataView* view : m_views) {
      if (view->GetGrid()->GetTableDef() != table) continue;
      view->GetGrid()->GetUndoManager().ClearUndo();
      view->GetGrid()->GetUndoManager().ClearRedo();
      view->GetGrid()->RefreshGrid();
    }
  }
  if (stale.databaseInfo && ReadDatabaseInfoAgain(m_data)) {
    RebuildMenu();
    for (CDataView* view : m_views) view->ShowFoldersAgain();
  }
}

BOOL CDataDoc::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  m_data.InitNewDocument();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDataDoc::DeleteContents() {
  // Every window running one of the database's designs (a view of this document's, one
  // replaced and not yet gone, a modal window, a flow's form) lets go of it first.
  ReleaseRunHostsOf(m_data.m_database.get());
  m_data.DeleteContents();
}

void CDataDoc::AddView(CDataView* view) {
  if (view != nullptr && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
    m_views.push_back(view);
}

void CDataDoc::RemoveView(CDataView* view) { std::erase(m_views, view); }

CODatabase* CDataDoc::GetDatabase() { return m_data.GetDatabase(); }

BOOL CDataDoc::IsConnected() const {
  return m_data.m_database != nullptr && !m_data.m_database->m_connectionString.IsEmpty();
}

CString CDataDoc::GetFilesFolder() const {
  return SideFolderOf(m_strPathName.IsEmpty() ? m_originPath : m_strPathName);
}

BOOL CDataDoc::IsTableInFolders(const CString& name) const {
  for (const auto& folder : m_data.m_folders) {
    if (folder && folder->ContainsTable(name)) return TRUE;
  }
  return FALSE;
}

CString CDataDoc::RefusedWritesText() const {
  const CODatabase* db = m_data.m_database.get();
  if (db == nullptr) return CString();
  const CODatabase::PendingWrites& refused = db->GetFailedWrites();
  CString text;
  auto add = [&text](const CString& part) { text += (text.IsEmpty() ? CString() : CString("\n")) + part; };
  for (const CString& name : refused.tables)
    add(FormatString(LoadResString(IDS_REFUSED_TABLE_DEFINITION).GetString(), name.GetString()));
  if (refused.databaseInfo) add(LoadResString(IDS_REFUSED_DATABASE_INFO));
  return text;
}

BOOL CDataDoc::SaveModified() {
  if (m_saveRunning) return FALSE;  // closed, if at all, once the save has ended
  // What the user typed into a business window and did not save goes with the document
  // only when he says so; his answer may save it into the document.
  for (CDataView* view : m_views) {
    auto* frame = qobject_cast<CChildFrame*>(view->parentWidget());
    if (frame != nullptr && !frame->MayLeaveOtherView()) return FALSE;
  }
  // A new row he filled with values his row-rights formula bars is never kept: he hears
  // why, and goes back to change it unless he lets it go.
  if (!LetGoOfBarredNewRows(m_data.m_database.get(), nullptr)) return FALSE;
  if (IsConnected()) {
    // What the database refused so far is tried once more; what it still refuses is lost
    // with the document, which the user decides.
    StorePendingChanges(true);
    const CODatabase* db = m_data.m_database.get();
    if (db != nullptr && db->HasFailedWrites()) {
      CString text =
          FormatString(LoadResString(IDS_CLOSE_WITH_REFUSED).GetString(), RefusedWritesText().GetString());
      return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? TRUE : FALSE;
    }
  }
  if (!IsModified()) return TRUE;
  CString text;
  CString name = m_strTitle;
  text.Format(LoadResString(AFX_IDP_ASK_TO_SAVE).GetString(), name.GetString());
  switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDNO: return TRUE;
    default: break;
  }
  if (m_databaseBacked) return TRUE;
  if (m_copy) return DoSave(CString());
  return DoFileSave();
}

void CDataDoc::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDataDoc::OnChangePassword() {
  CODatabase* db = GetDatabase();
  CChangePasswordDlg dlg;
  dlg.m_userName = m_data.m_currentUser;
  CUser* user = db->FindUser(m_data.m_currentUser);
  dlg.m_user = user;
  if (dlg.DoModal() != IDOK) return;
  if (user != nullptr) {
    user->SetPassword(dlg.m_newPassword);
    // An empty new password means no password.
    if (dlg.m_newPassword.IsEmpty()) user->m_password.Empty();
    AfxMessageBox(IDS_PASSWORD_CHANGED, MB_OK | MB_ICONINFORMATION);
  }
  // A database-backed document stores it at once; an archive keeps it for the next save,
  // which the modified flag makes sure is not skipped.
  if (!SaveDatabaseInfoToADO() && user != nullptr) SetModifiedFlag(TRUE);
}
