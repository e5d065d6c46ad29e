// The document's commands for users, departments and rights, and its business menu.

#include "app/app_ids.h"
#include "app/business_menu.h"
#include "app/data_doc.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/tavelin_app.h"
#include "model/database.h"
#include "model/user.h"
#include "users/department_admin.h"
#include "users/general_rights_dlg.h"
#include "users/table_rights_dlg.h"
#include "users/user_admin.h"

void CDataDoc::OnSaveDatabaseInfo() {
  SaveDatabaseInfoToADO();
  SetModifiedFlag(TRUE);
}

void CDataDoc::OnEditUsers() {
  CODatabase* db = GetDatabase();
  if (EditUsers(db, GetMainFrame())) {
    // The administrator may have renamed the first user, whom the document goes on being.
    if (db->m_currentUser != m_data.m_currentUser) {
      m_data.m_currentUser = db->m_currentUser;
      if (!IsConnected()) m_data.m_lastUser = db->m_currentUser;
    }
    RebuildMenu();
  }
  OnSaveDatabaseInfo();
}

void CDataDoc::OnEditDepartments() {
  if (EditDepartments(GetDatabase(), GetMainFrame())) RebuildMenu();
  OnSaveDatabaseInfo();
}

void CDataDoc::OnTableRights() {
  // Rights are stored with the table definitions, which an archive writes when saved.
  if (EditRightSettings(GetDatabase(), GetMainFrame())) SetModifiedFlag(TRUE);
}

void CDataDoc::OnGeneralRights() {
  if (EditGeneralRights(*GetDatabase(), m_data.m_loginHint, GetMainFrame())) OnSaveDatabaseInfo();
}

MenuData* CDataDoc::GetDefaultMenu() {
  if (m_data.m_database == nullptr) return nullptr;
  if (m_menu == nullptr) {
    CTavelinApp* app = GetTavelinApp();
    if (app == nullptr || app->GetDocTemplate() == nullptr) return nullptr;
    m_menu = std::make_unique<MenuData>(app->GetDocTemplate()->m_menu);
    const CDepartmen* department = GetDatabase()->GetUserDepartment(CString());
    if (department != nullptr) InsertBusinessMenu(*m_menu, department->m_menu.get());
  }
  return m_menu.get();
}

void CDataDoc::RebuildMenu() {
  m_menu.reset();
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr) return;
  frame->UpdateFrameMenu();
  frame->RefreshMenu();
}

void CDataDoc::OnBusinessMenuCommand(UINT id) {
  if (m_data.m_database == nullptr) return;
  const CDepartmen* department = GetDatabase()->GetUserDepartment(CString());
  CString command = FindBusinessMenuCommand(department != nullptr ? department->m_menu.get() : nullptr, id);
  command.Trim();
  CString name;
  CStringArray args;
  if (command.IsEmpty() || !SplitBusinessCommand(command, name, args)) return;
  // Input windows and reports open once business windows and reports exist.
  if (name == "OPENTABLE" && !args.empty()) OpenTable(args[0], TRUE);
}
