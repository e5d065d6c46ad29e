#include "app/table_rights.h"

#include <algorithm>

#include "model/user.h"

namespace {

bool ListHasName(const CStringArray& list, const CString& name) {
  return std::any_of(list.begin(), list.end(), [&](const CString& e) { return e.CompareNoCase(name) == 0; });
}

// The rights rules over the table's lists, for a model that does not answer them yet.
struct LocalRights {
  COTableDef* table;
  CODatabase* db;
  CString name;

  LocalRights(COTableDef* t, const CString& user) : table(t), db(t->GetDatabase()), name(user) {
    if (db != nullptr && name.IsEmpty()) name = db->m_currentUser;
  }
  bool Admin() const { return IsAdministrator(&db->m_users, name) != FALSE; }
  bool MemberOfAny(const CStringArray& departments) const {
    for (const CString& d : departments) {
      CDepartmen* dept = db->FindDepartment(d);
      if (dept != nullptr && dept->HasMember(&db->m_users, name)) return true;
    }
    return false;
  }
  bool View() const {
    if (db == nullptr || Admin()) return true;
    if (ListHasName(table->m_barredViewUsers, name)) return false;
    if (ListHasName(table->m_allowedUsers, name)) return true;
    CUser* user = FindUserInList(&db->m_users, name);
    if (user == nullptr) return false;
    if (MemberOfAny(table->m_allowedDepartments)) return true;
    for (const CString& d : table->m_allowedDepartments) {
      if (user->LeadsDepartment(&db->m_users, &db->m_departments, d)) return true;
    }
    return false;
  }
  bool Modify() const {
    if (db == nullptr || Admin()) return true;
    if (ListHasName(table->m_barredModifyUsers, name) || MemberOfAny(table->m_barredModifyDepartments))
      return false;
    return View();
  }
  bool DeleteRows() const {
    if (db == nullptr) return true;
    if (ListHasName(table->m_barredDeleteUsers, name)) return false;
    if (Admin()) return true;
    if (MemberOfAny(table->m_barredDeleteDepartments)) return false;
    return View();
  }
  bool Design() const {
    if (db == nullptr || Admin()) return true;
    if (ListHasName(table->m_barredDesignUsers, name)) return false;
    return View();
  }
  bool Owner() const {
    if (db == nullptr || Admin()) return true;
    if (name.CompareNoCase(table->m_creator) != 0) return false;
    return View() && Design() && Modify() && DeleteRows();
  }
};

template <class Table>
BOOL CanViewOf(Table* table, const CString& user) {
  if constexpr (requires { table->CanView(user); }) {
    return table->CanView(user);
  } else {
    return LocalRights(table, user).View() ? TRUE : FALSE;
  }
}

template <class Table>
BOOL OwnerOf(Table* table, const CString& user) {
  if constexpr (requires { table->IsOwnerWithFullRights(user); }) {
    return table->IsOwnerWithFullRights(user);
  } else {
    return LocalRights(table, user).Owner() ? TRUE : FALSE;
  }
}

}  // namespace

BOOL CanViewTable(COTableDef* table, const CString& user) {
  if (table == nullptr) return FALSE;
  return CanViewOf(table, user);
}

BOOL IsOwnerWithFullRights(COTableDef* table, const CString& user) {
  if (table == nullptr) return FALSE;
  return OwnerOf(table, user);
}

BOOL IsFolderVisible(const CFolder& folder, const CODatabase& database, const CString& user) {
  if (folder.m_rightUsers.empty() && folder.m_rightDepartments.empty()) return TRUE;
  if (IsAdministrator(&database.m_users, user)) return TRUE;
  if (ListHasName(folder.m_rightUsers, user)) return TRUE;
  CUser* found = FindUserInList(&database.m_users, user);
  if (found == nullptr) return FALSE;
  for (const CString& d : folder.m_rightDepartments) {
    CDepartmen* dept = FindDepartmentInList(&database.m_departments, d);
    if (dept != nullptr && dept->HasMember(&database.m_users, user)) return TRUE;
    if (found->LeadsDepartment(&database.m_users, &database.m_departments, d)) return TRUE;
  }
  return FALSE;
}
