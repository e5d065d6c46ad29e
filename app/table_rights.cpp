/*
 * Decides whether a user may see a table or a folder, and reports a refusal. Table questions go to
 * the table itself, with null counting as no; a folder is judged here from its two rights lists
 * and the database's users and departments.
 */
#include "app/table_rights.h"

#include <algorithm>

#include "app/app_ids.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

bool ListHasName(const CStringArray& list, const CString& name) {
  return std::any_of(list.begin(), list.end(), [&](const CString& e) { return e.CompareNoCase(name) == 0; });
}

}  // namespace

BOOL CanViewTable(COTableDef* table, const CString& user) {
  return table != nullptr ? table->CanView(user) : FALSE;
}

void ReportNoViewRight(const CString& name) {
  CString text;
  text.Format(LoadResString(IDS_NO_VIEW_RIGHT).GetString(), name.GetString());
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

BOOL IsOwnerWithFullRights(COTableDef* table, const CString& user) {
  return table != nullptr ? table->IsOwnerWithFullRights(user) : FALSE;
}

BOOL IsFolderVisible(const CFolder& folder, const CODatabase& database, const CString& user) {
  if (folder.m_rightUsers.empty() && folder.m_rightDepartments.empty()) return TRUE;
  if (IsAdministrator(&database.m_users, user)) return TRUE;
  if (ListHasName(folder.m_rightUsers, user)) return TRUE;
  CUser* found = FindUserInList(&database.m_users, user);
  // A name without a user record can be let in only by the tests above.
  if (found == nullptr) return FALSE;
  for (const CString& d : folder.m_rightDepartments) {
    CDepartmen* dept = FindDepartmentInList(&database.m_departments, d);
    // An unknown department skips just the member test; the head test takes the name and runs
    // either way.
    if (dept != nullptr && dept->HasMember(&database.m_users, user)) return TRUE;
    if (found->LeadsDepartment(&database.m_users, &database.m_departments, d)) return TRUE;
  }
  return FALSE;
}
