#include "document/legacy_users.h"

#include "model/table_def.h"

namespace {

// Applies one legacy rights text of `table` to the user: only a text with "ReadOnly"
// grants viewing, and then every right it does not name is barred.
void ApplyTableRights(COTableDef& table, const CString& user, const CString& rights) {
  if (rights.Find("ReadOnly") < 0) return;
  table.m_allowedUsers.push_back(user);
  if (rights.Find("Update") < 0 && rights.Find("Insert") < 0) table.m_barredModifyUsers.push_back(user);
  if (rights.Find("Delete") < 0) table.m_barredDeleteUsers.push_back(user);
  if (rights.Find("Modify") < 0) table.m_barredDesignUsers.push_back(user);
}

}  // namespace

COUser* FindUserRole(const COwnedArray<COUser>& users, const COwnedArray<COUser>& roles, const CString& name,
                     BOOL followRole) {
  for (const auto& user : users) {
    if (!user || user->m_name != name) continue;
    if (followRole && !user->m_roleName.IsEmpty()) {
      for (const auto& role : roles) {
        if (role && role->m_name == user->m_roleName) return role.get();
      }
    }
    return user.get();
  }
  return nullptr;
}

void ConvertLegacyUsers(CODatabase& database, const COwnedArray<COUser>& users,
                        const COwnedArray<COUser>& roles) {
  for (const auto& role : roles) {
    if (!role) continue;
    database.AddDepartment(role->m_name);
    CDepartmen* department = database.FindDepartment(role->m_name);
    if (!department) continue;  // a role without a name
    department->m_navigationWindow = role->m_navigationWindow;
    if (role->m_menu) department->m_menu = role->m_menu->Clone();
  }

  for (const auto& legacy : users) {
    // A record without a name becomes no user: FindUser would take the empty name for the
    // current user and give that user this record's password and rights.
    if (!legacy || legacy->m_name.IsEmpty()) continue;
    database.AddUser(legacy->m_name, CString());
    CUser* user = database.FindUser(legacy->m_name);
    if (!user) continue;
    user->m_password = legacy->m_password;  // a hash, or the password as typed, shared
    user->m_navigationWindow = legacy->m_navigationWindow;
    user->m_department = legacy->m_roleName;
    // In the legacy record's order (SetAt would turn each bucket round).
    legacy->m_columnRights.ForEach(
        [user](const CString& key, const CString& value) { user->m_columnRights.AppendAt(key, value); });

    const COUser* source = FindUserRole(users, roles, legacy->m_name, TRUE);
    if (!source) continue;
    source->m_tableRights.ForEach([&](const CString& tableName, const CString& rights) {
      COTableDef* table = database.FindTable(tableName);
      if (table) ApplyTableRights(*table, legacy->m_name, rights);
    });
  }
}
