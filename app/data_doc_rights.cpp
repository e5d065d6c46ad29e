// The document's commands for users, departments and rights, and its business menu.

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/business_menu.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/tavelin_app.h"
#include "forms/model/auto_command.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"
#include "users/department_admin.h"
#include "users/general_rights_dlg.h"
#include "users/table_rights_dlg.h"
#include "users/user_admin.h"

// Opens the dialogs for users, departments and rights, stores what they change, and supplies the
// menu that carries the department's own entries. The menu is cached in m_menu: GetDefaultMenu
// builds it on demand from the template's menu and the department's, and RebuildMenu drops it, so
// a change of user or department has to go through RebuildMenu to show. A chosen business entry
// returns as a command id, is looked up in the department's menu and parsed into a call that opens
// a table, an input window or a report.
void CDataDoc::OnSaveDatabaseInfo() {
  SaveDatabaseInfoToADO();
  SetModifiedFlag(TRUE);
}

namespace {

// Only the administrator may go on; anyone else is told so (34015) and nothing happens.
BOOL IsAdministrator(CODatabase* db) {
  if (db->IsCurrentUserAdministrator()) return TRUE;
  AfxMessageBox(IDS_ADMIN_ONLY, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

}  // namespace

void CDataDoc::OnEditUsers() {
  CODatabase* db = GetDatabase();
  if (!IsAdministrator(db)) return;
  if (EditUsers(db, GetMainFrame())) {
    // The administrator may have renamed the first user, whom the document goes on being.
    if (db->m_currentUser != m_data.m_currentUser) {
      m_data.m_currentUser = db->m_currentUser;
      if (!IsConnected()) m_data.m_lastUser = db->m_currentUser;
    }
    RebuildMenu();
    OnSaveDatabaseInfo();
  }
}

void CDataDoc::OnEditDepartments() {
  if (!IsAdministrator(GetDatabase())) return;
  if (EditDepartments(GetDatabase(), GetMainFrame())) RebuildMenu();
  // Stored and marked whatever the answer.
  OnSaveDatabaseInfo();
}

void CDataDoc::OnTableRights() {
  // Rights are stored with the table definitions, which an archive writes when saved.
  if (EditRightSettings(GetDatabase(), GetMainFrame())) SetModifiedFlag(TRUE);
}

void CDataDoc::OnGeneralRights() {
  if (EditGeneralRights(*GetDatabase(), m_data.m_loginHint, GetMainFrame())) OnSaveDatabaseInfo();
}

// The document owns the returned menu, and RebuildMenu destroys it, so callers must not keep the
// pointer across a rebuild. Without a database or template the result is nullptr and nothing is
// cached; a later call tries again.
MenuData* CDataDoc::GetDefaultMenu() {
  if (m_data.m_database == nullptr) return nullptr;
  if (m_menu == nullptr) {
    CTavelinApp* app = GetTavelinApp();
    if (app == nullptr || app->GetDocTemplate() == nullptr) return nullptr;
    m_menu = std::make_unique<MenuData>(app->GetDocTemplate()->m_menu);
    // RebuildMenu leaves the icons alone, so those of the previous menu go here, before its ids
    // can stand for other entries.
    m_menuIcons.clear();
    const CDepartmen* department = GetDatabase()->GetUserDepartment(CString());
    if (department != nullptr) {
      InsertBusinessMenu(*m_menu, department->m_menu.get());
      // Bitmaps 384, 385 and 386 show the tree's pictures of a window, a table and a report.
      for (const auto& [id, bitmap] : BusinessMenuBitmaps(department->m_menu.get()))
        m_menuIcons[id] = TreeImage(bitmap == 384 ? 8 : bitmap == 385 ? 4 : 6);
    }
  }
  return m_menu.get();
}

void CDataDoc::RebuildMenu() {
  // Dropped before the frame is checked: even with no frame, the next GetDefaultMenu builds
  // afresh.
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
  CString args;
  // A blank or unparsable command does nothing, and neither does a name not listed below.
  if (command.IsEmpty() || !ParseAutoCommand(command, name, args)) return;
  if (name == "OPENTABLE") {
    OpenTable(GetListItem(args, 1), TRUE);
  } else if (name == "OPENINPUTWND") {
    // Item 2 is passed before item 1 here, whereas OPENREPORT passes its items in order: table,
    // then report.
    OpenInputWindow(GetListItem(args, 2), GetListItem(args, 1), TRUE, 1);
  } else if (name == "OPENREPORT") {
    OpenReport(GetListItem(args, 1), GetListItem(args, 2));
  }
}

void CDataDoc::OpenReport(const CString& tableName, const CString& reportName) {
  CODatabase* db = GetDatabase();
  // The table has to be open first, because the report takes its rows from the grid of the active
  // view.
  if (!db->HasTable(tableName) || !OpenTable(tableName, TRUE)) return;
  CMainFrame* frame = GetMainFrame();
  CDataView* view = frame != nullptr ? frame->GetActiveDataView() : nullptr;
  if (view != nullptr) DesignReport(view->GetGrid(), db->FindTable(tableName), reportName, true);
}

void CDataDoc::DesignReport(COTableDefCtrl* grid, COTableDef* table, const CString& reportName,
                            bool withRows) {
  // A missing table, an unknown report name or an object of another class all end as nullptr, and
  // the method returns without a message.
  auto* report = table != nullptr ? DynamicDowncast<CReporterData>(table->FindReport(reportName)) : nullptr;
  if (grid == nullptr || report == nullptr) return;
  CReportDesignDlg dialog(GetMainFrame());
  dialog.m_pStoredReport = report;
  dialog.m_pWorkingCopy = report->Clone();
  dialog.m_pTableDef = table;
  dialog.m_filesFolder = GetFilesFolder();
  dialog.UseGridLayout(grid);
  // Otherwise the current record and the shown records keep the dialog's own initial values.
  if (withRows) {
    std::vector<int> rows;
    grid->GetRowRecordIndexes(rows);
    dialog.m_currentRecord = grid->GetFocusRecordIndex();
    dialog.m_shownRecords.assign(rows.begin(), rows.end());
  }
  // Runs once the fields above are set; the dialog's canvas is still needed afterwards, to tell
  // whether the table was filtered.
  DesignStoredReport(dialog);
  // Records printed by a condition, or as the grid showed them, stay the table's filter.
  if (dialog.GetCanvas()->HasFilteredTable() && grid->GetTableDef() == table) grid->RefreshGrid();
}
