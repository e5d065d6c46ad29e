// The permission checks of a table. They only read: the lists are edited by the rights
// dialogs and stored with the table and the database. Names compare ignoring case.

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/user.h"

namespace {

bool Lists(const CStringArray& names, const CString& name) {
  for (const CString& listed : names) {
    if (listed.CompareNoCase(name) == 0) return true;
  }
  return false;
}

// Whether the user is a member of one of the departments that exist among `departments`.
bool IsMemberOfAny(const CODatabase* database, const CStringArray& departments, const CString& name) {
  for (const CString& department : departments) {
    const CDepartmen* found = database->FindDepartment(department);
    if (found && found->HasMember(&database->m_users, name)) return true;
  }
  return false;
}

// The database of `table` and the name a check is about (an empty one is the current
// user); nullptr (every check passes) for a table outside any database.
const CODatabase* Context(const COTableDef* table, const CString& user, CString& name) {
  const CODatabase* database = table->GetDatabase();
  if (database) name = user.IsEmpty() ? database->m_currentUser : user;
  return database;
}

}  // namespace

BOOL COTableDef::CanView(const CString& user) {
  CString name;
  const CODatabase* database = Context(this, user, name);
  if (!database) return TRUE;
  if (IsAdministrator(&database->m_users, name)) return TRUE;
  if (Lists(m_barredViewUsers, name)) return FALSE;
  if (Lists(m_allowedUsers, name)) return TRUE;
  const CUser* found = FindUserInList(&database->m_users, name);
  if (!found) return FALSE;
  if (IsMemberOfAny(database, m_allowedDepartments, name)) return TRUE;
  for (const CString& department : m_allowedDepartments) {
    if (found->LeadsDepartment(&database->m_users, &database->m_departments, department)) return TRUE;
  }
  return FALSE;
}

BOOL COTableDef::CanModify(const CString& user) {
  CString name;
  const CODatabase* database = Context(this, user, name);
  if (!database) return TRUE;
  if (IsAdministrator(&database->m_users, name)) return TRUE;
  if (Lists(m_barredModifyUsers, name)) return FALSE;
  if (IsMemberOfAny(database, m_barredModifyDepartments, name)) return FALSE;
  return CanView(name);
}

BOOL COTableDef::CanDeleteRows(const CString& user) {
  CString name;
  const CODatabase* database = Context(this, user, name);
  if (!database) return TRUE;
  // Before the administrator test: an administrator listed here may not delete rows.
  if (Lists(m_barredDeleteUsers, name)) return FALSE;
  if (IsAdministrator(&database->m_users, name)) return TRUE;
  if (IsMemberOfAny(database, m_barredDeleteDepartments, name)) return FALSE;
  return CanView(name);
}

BOOL COTableDef::CanDesign(const CString& user) {
  CString name;
  const CODatabase* database = Context(this, user, name);
  if (!database) return TRUE;
  if (IsAdministrator(&database->m_users, name)) return TRUE;
  if (Lists(m_barredDesignUsers, name)) return FALSE;
  return CanView(name);
}

BOOL COTableDef::IsOwnerWithFullRights(const CString& user) {
  CString name;
  const CODatabase* database = Context(this, user, name);
  if (!database) return TRUE;
  if (IsAdministrator(&database->m_users, name)) return TRUE;
  if (name.CompareNoCase(m_creator) != 0) return FALSE;
  return CanView(name) && CanDesign(name) && CanModify(name) && CanDeleteRows(name);
}

bool COTableDef::MayViewFieldContent(const COField* field) const {
  if (!field || GetFieldRight(field->GetName()) == kRightStarHide) return false;
  const CODatabase* database = GetDatabase();
  if (database && !field->CanViewContent(&database->m_users, database->m_currentUser)) return false;
  return MayViewContents();
}

bool COTableDef::MayViewContents() const {
  const COTableDef* table = this;
  // Bounded as GetDatabase is: a chain of parents looping back ends, refused.
  for (int depth = 0; depth < CArchive::kMaxDepth * 4; ++depth) {
    const COTableDef* parent = table->m_parentTable;
    if (table->m_owner || !parent) return true;
    COField* holding = nullptr;
    int row = -1;
    if (!table->FindHoldingCell(holding, row)) {
      for (const auto& column : parent->m_fields) {
        if (column && column->m_subTableTemplate.get() == table) holding = column.get();
      }
    }
    if (!holding || parent->GetFieldRight(holding->GetName()) == kRightStarHide) return false;
    const CODatabase* database = parent->GetDatabase();
    if (database && !holding->CanViewContent(&database->m_users, database->m_currentUser)) return false;
    table = parent;
  }
  return false;
}

CString COTableDef::GetUserView(const CString& user) const {
  CString view;
  if (m_userViews.Lookup(user, view)) return view;
  // A user logs in under his name in any case, as every other check takes it.
  bool found = false;
  m_userViews.ForEach([&](const CString& name, const CString& viewName) {
    if (!found && !user.IsEmpty() && name.CompareNoCase(user) == 0) {
      view = viewName;
      found = true;
    }
  });
  return found ? view : CString();
}
