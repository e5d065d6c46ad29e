// The permission checks of a table. They only read: the lists are edited by the rights
// dialogs and stored with the table and the database. Names compare ignoring case.

#include <vector>

#include "model/database.h"
#include "model/definitions.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/table_right_lists.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"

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

// A check of the current user while a definition runs for an author who bounds it: the
// author must pass it too. `check` is the same check for a name.
template <class Check>
bool BoundByAuthor(const COTableDef* table, const CString& user, BOOL& answer, Check check) {
  if (!user.IsEmpty()) return false;
  const CODatabase* database = table->GetDatabase();
  const CString* author = BoundingAuthor(database);
  if (author == nullptr) return false;
  answer = check(database->m_currentUser) && check(*author) ? TRUE : FALSE;
  return true;
}

}  // namespace

BOOL COTableDef::CanView(const CString& user) {
  BOOL bound = FALSE;
  if (BoundByAuthor(this, user, bound, [this](const CString& name) { return CanView(name) != FALSE; }))
    return bound;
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
  BOOL bound = FALSE;
  if (BoundByAuthor(this, user, bound, [this](const CString& name) { return CanModify(name) != FALSE; }))
    return bound;
  CString name;
  const CODatabase* database = Context(this, user, name);
  if (!database) return TRUE;
  if (IsAdministrator(&database->m_users, name)) return TRUE;
  if (Lists(m_barredModifyUsers, name)) return FALSE;
  if (IsMemberOfAny(database, m_barredModifyDepartments, name)) return FALSE;
  return CanView(name);
}

BOOL COTableDef::CanDeleteRows(const CString& user) {
  BOOL bound = FALSE;
  if (BoundByAuthor(this, user, bound, [this](const CString& name) { return CanDeleteRows(name) != FALSE; }))
    return bound;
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
  BOOL bound = FALSE;
  if (BoundByAuthor(this, user, bound, [this](const CString& name) { return CanDesign(name) != FALSE; }))
    return bound;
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

bool COTableDef::IsClosedToUser() const {
  const CODatabase* database = GetDatabase();
  if (database == nullptr || database->IsCurrentUserAdministrator()) return false;
  const COTableDef* top = RightsTable();
  // Only the document's own tables are opened or not: a copy or a result being made has
  // the rows and columns it was made with, already his.
  if (top->OwningDatabase() == nullptr) return false;
  return !const_cast<COTableDef*>(top)->CanView(CString());
}

bool COTableDef::IsClosedToSessionUser() const {
  const CODatabase* database = GetDatabase();
  if (database == nullptr || IsAdministrator(&database->m_users, database->m_currentUser)) return false;
  const COTableDef* top = RightsTable();
  if (top->OwningDatabase() == nullptr) return false;
  return !const_cast<COTableDef*>(top)->CanView(database->m_currentUser);
}

bool COTableDef::IsClosedToAuthor(const CString& author) const {
  const CODatabase* database = GetDatabase();
  if (!IsBoundingAuthor(database, author)) return false;
  const COTableDef* top = RightsTable();
  if (top->OwningDatabase() == nullptr) return false;
  return !const_cast<COTableDef*>(top)->CanView(author);
}

namespace {

constexpr UINT kIdsRightsAdministratorOnly = 34257;  // 只有管理员才可以进行权限设置。

// The rights a name has on a table, one bit each: view, modify, delete rows, design.
unsigned RightsOf(COTableDef& table, const CString& name) {
  return (table.CanView(name) ? 1u : 0u) | (table.CanModify(name) ? 2u : 0u) |
         (table.CanDeleteRows(name) ? 4u : 0u) | (table.CanDesign(name) ? 8u : 0u);
}

// Whether going from `before` to `after` gives a right to a name: a name the allowed list
// did not hold, or a name taken off a barred list. Whether anyone bears the name today does
// not matter: the user or member who bears it tomorrow has the right the list gives.
bool Widens(const CTableRightLists& before, const CTableRightLists& after) {
  for (const CTableRightLists::List& list : CTableRightLists::kLists) {
    const CStringArray& more = list.grants ? after.*list.names : before.*list.names;
    const CStringArray& fewer = list.grants ? before.*list.names : after.*list.names;
    for (const CString& name : more) {
      if (!Lists(fewer, name)) return true;
    }
  }
  return false;
}

}  // namespace

const CTableRightLists::List CTableRightLists::kLists[8] = {
    {&CTableRightLists::allowedDepartments, true},       {&CTableRightLists::allowedUsers, true},
    {&CTableRightLists::barredViewUsers, false},         {&CTableRightLists::barredDesignUsers, false},
    {&CTableRightLists::barredModifyDepartments, false}, {&CTableRightLists::barredModifyUsers, false},
    {&CTableRightLists::barredDeleteDepartments, false}, {&CTableRightLists::barredDeleteUsers, false},
};

bool COTableDef::ChangeRightLists(const std::function<void()>& change) {
  CODatabase* database = GetDatabase();
  if (database == nullptr || database->IsCurrentUserAdministrator()) {
    change();
    return true;
  }
  const CTableRightLists before = CTableRightLists::Of(*this);
  change();
  const CTableRightLists after = CTableRightLists::Of(*this);
  // His own rights and the administrator's stay as they are, narrowed or not (the
  // administrator can lose the right to delete rows).
  std::vector<CString> fixed{database->m_currentUser};
  if (!database->m_users.empty() && database->m_users.front())
    fixed.push_back(database->m_users.front()->m_name);
  std::vector<unsigned> rightsAfter;
  for (const CString& name : fixed) rightsAfter.push_back(RightsOf(*this, name));
  before.StoreInto(*this);
  bool allowed = !Widens(before, after);
  for (std::size_t i = 0; i < fixed.size() && allowed; ++i)
    allowed = RightsOf(*this, fixed[i]) == rightsAfter[i];
  if (allowed) {
    after.StoreInto(*this);
    return true;
  }
  AfxMessageBox(kIdsRightsAdministratorOnly, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

bool COTableDef::MayViewFieldContent(const COField* field) const {
  if (!field || GetFieldRight(field->GetName()) == kRightStarHide) return false;
  const CODatabase* database = GetDatabase();
  if (database && !MayUsersViewContent(*database, *field)) return false;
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
    if (database && !MayUsersViewContent(*database, *holding)) return false;
    table = parent;
  }
  return false;
}

bool MayUsersViewContent(const CODatabase& database, const COField& field) {
  if (!field.CanViewContent(&database.m_users, database.m_currentUser)) return false;
  const CString* author = BoundingAuthor(&database);
  return author == nullptr || field.CanViewContent(&database.m_users, *author);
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

CTableRightLists CTableRightLists::Of(const COTableDef& table) {
  CTableRightLists out;
  out.allowedDepartments = table.m_allowedDepartments;
  out.allowedUsers = table.m_allowedUsers;
  out.barredViewUsers = table.m_barredViewUsers;
  out.barredDesignUsers = table.m_barredDesignUsers;
  out.barredModifyDepartments = table.m_barredModifyDepartments;
  out.barredModifyUsers = table.m_barredModifyUsers;
  out.barredDeleteDepartments = table.m_barredDeleteDepartments;
  out.barredDeleteUsers = table.m_barredDeleteUsers;
  out.userViews = table.m_userViews;
  return out;
}

void CTableRightLists::StoreInto(COTableDef& table) const {
  table.m_allowedDepartments = allowedDepartments;
  table.m_allowedUsers = allowedUsers;
  table.m_barredViewUsers = barredViewUsers;
  table.m_barredDesignUsers = barredDesignUsers;
  table.m_barredModifyDepartments = barredModifyDepartments;
  table.m_barredModifyUsers = barredModifyUsers;
  table.m_barredDeleteDepartments = barredDeleteDepartments;
  table.m_barredDeleteUsers = barredDeleteUsers;
  table.m_userViews = userViews;
}
