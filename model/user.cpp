/*
 * Keeps user, department and older combined user records, reads and writes them in an archive, and
 * answers who heads or belongs to what. Records refer to each other by name text alone, so each
 * look-up scans a list passed in by the caller, and the first match in list order wins. A password
 * is held either as a hash or as typed text; storing a record asks for the hash, which may compute
 * it at that moment. Loading goes by the stored schema number, so fields that an older record
 * lacks get their defaults.
 */
#include "model/user.h"

#include <sodium.h>

#include <unordered_set>

#include "platform/base/string_table.h"
#include "platform/data/password_hash.h"

// The schema numbers stored with new records. The Serialize methods of CUser and COUser test them
// on loading, so a further stored field needs a higher number here and a matching test there.
IMPLEMENT_SERIAL(CUser, CObject, VERSIONABLE_SCHEMA | 2005)
IMPLEMENT_SERIAL(CDepartmen, CObject, VERSIONABLE_SCHEMA | 2003)
IMPLEMENT_SERIAL(COUser, CObject, VERSIONABLE_SCHEMA | 2005)

const char kRightModify[] = "Modify";
const char kRightReadOnly[] = "ReadOnly";
const char kRightStarHide[] = "StarHide";

namespace {

constexpr UINT kIdOriginalView = 33892;  // 原始视图
// A COUser record has no flag for the form of its password, so this beginning is what tells a
// stored hash from a typed password on loading.
constexpr char kHashPrefix[] = "$argon2id$";

// The scramble shift of byte k (from 1).
int ScrambleShift(int k) { return k % 7 + k % 13; }

// The visited set in CUser::LeadsDepartment lowers its keys to agree with this comparison; change
// both together.
bool SameName(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

bool ContainsName(const CStringArray& names, const CString& name) {
  for (const CString& n : names) {
    if (SameName(n, name)) return true;
  }
  return false;
}

bool IsPasswordHash(const CString& text) { return text.Find(kHashPrefix) == 0; }

}  // namespace

CString HashPassword(const CString& password) {
  // Empty text stands for "no password" throughout, so it must not turn into a hash.
  if (password.IsEmpty()) return CString();
  return CString(MakePasswordHashText(password.view(), kUserHashPasses, kUserHashMemory));
}

BOOL VerifyPasswordHash(const CString& stored, const CString& password) {
  // No password is a state of its own, settled here before the hash check is reached.
  if (stored.IsEmpty()) return password.IsEmpty() ? TRUE : FALSE;
  if (password.IsEmpty()) return FALSE;
  return VerifyPasswordHashText(stored.view(), password.view()) ? TRUE : FALSE;
}

// ---- CStoredPassword

CStoredPassword CStoredPassword::FromTyped(const CString& typed) {
  CStoredPassword stored;
  if (typed.IsEmpty()) return stored;
  // An empty password returned above without this record, so IsEmpty can take a set m_typed to
  // mean that there is a password.
  stored.m_typed = std::make_shared<Typed>();
  stored.m_typed->password = typed;
  return stored;
}

const CString& CStoredPassword::Hash() const {
  if (!m_typed) return m_hash;
  Typed& typed = *m_typed;
  // Each hash gets a new salt, so hashing twice would give two different texts for one password.
  // call_once makes threads that share the record wait for a single result; if HashPassword
  // throws, the flag stays unset and the next call tries again.
  std::call_once(typed.hashed, [&typed] { typed.hash = HashPassword(typed.password); });
  return typed.hash;
}

BOOL CStoredPassword::Verify(const CString& password) const {
  // A typed password is still compared as text after Hash has run, because m_typed stays set.
  if (!m_typed) return VerifyPasswordHash(m_hash, password);
  // The lengths must agree first, since the comparison reads that many bytes from both texts.
  const CString& typed = m_typed->password;
  // Compared in constant time, as a hash comparison would be.
  return typed.GetLength() == password.GetLength() &&
                 sodium_memcmp(typed.GetString(), password.GetString(),
                               static_cast<std::size_t>(typed.GetLength())) == 0
             ? TRUE
             : FALSE;
}

CString ScramblePassword(const CString& password) {
  std::string bytes = password.str();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The shift for byte 1 is 1 + 1 = 2, for byte 7 it is 0 + 7 = 7 and for byte 14 it is 0 + 1 =
    // 1. Results wrap within a byte: 0x01 in first place becomes 0xFF, and UnscramblePassword adds
    // 2 to get 0x01 back.
    bytes[i] =
        static_cast<char>(static_cast<unsigned char>(bytes[i]) - ScrambleShift(static_cast<int>(i + 1)));
  }
  return CString(std::move(bytes));
}

CString UnscramblePassword(const CString& scrambled) {
  std::string bytes = scrambled.str();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] =
        static_cast<char>(static_cast<unsigned char>(bytes[i]) + ScrambleShift(static_cast<int>(i + 1)));
  }
  return CString(std::move(bytes));
}

// ---- free look-ups

BOOL IsAdministrator(const COwnedArray<CUser>* users, const CString& name) {
  // While there are no users, every name counts as administrator. After that the role belongs to
  // the first place in the list, so reordering the users moves it.
  if (!users || users->empty()) return TRUE;
  return SameName(users->front()->m_name, name) ? TRUE : FALSE;
}

CUser* FindUserInList(const COwnedArray<CUser>* users, const CString& name) {
  if (!users || name.IsEmpty()) return nullptr;
  for (const auto& user : *users) {
    if (user && SameName(user->m_name, name)) return user.get();
  }
  return nullptr;
}

CDepartmen* FindDepartmentInList(const COwnedArray<CDepartmen>* departments, const CString& name) {
  if (!departments || name.IsEmpty()) return nullptr;
  for (const auto& department : *departments) {
    if (department && SameName(department->m_name, name)) return department.get();
  }
  return nullptr;
}

// ---- CUser

CUser::CUser(const CUser* other) {
  if (!other) return;
  m_name = other->m_name;
  // A typed password is shared with the copy, not duplicated, so a hash made through either object
  // serves both.
  m_password = other->m_password;
  m_title = other->m_title;
  m_superior = other->m_superior;
  m_navigationWindow = other->m_navigationWindow;
  m_department = other->m_department;
  m_columnRights = other->m_columnRights;
}

void CUser::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name << kPasswordHashed << m_password.Hash() << m_title << m_superior << m_navigationWindow
       << m_department;
    m_columnRights.Serialize(ar);
    return;
  }
  const UINT schema = ar.GetObjectSchema();
  // Records before schema 2005 have no flag, and their password is then taken as typed.
  int flag = kPasswordClear;
  CString stored;
  ar >> m_name;
  if (schema >= 2005) ar >> flag;
  ar >> stored;
  switch (flag) {
    case kPasswordClear: m_password = CStoredPassword::FromTyped(stored); break;
    case kPasswordScrambled: m_password = CStoredPassword::FromTyped(UnscramblePassword(stored)); break;
    case kPasswordHashed: m_password = stored; break;
    default:
      // The text cannot be interpreted without a known form, so the load stops here.
      throw CArchiveException(CArchiveException::genericException, ar.m_strFileName, "unknown password form");
  }
  ar >> m_title >> m_superior >> m_navigationWindow >> m_department;
  // Cleared even when the record is too old to hold column rights, so that none remain from before
  // the load.
  m_columnRights.RemoveAll();
  if (schema >= 2004) m_columnRights.Serialize(ar);
}

// Hashes at once, unlike a password loaded as typed. Copies made earlier keep the old password.
void CUser::SetPassword(const CString& password) { m_password = HashPassword(password); }

BOOL CUser::VerifyPassword(const CString& password) const { return m_password.Verify(password); }

void CUser::SetColumnRight(const CString& key, const CString& right) { m_columnRights.SetAt(key, right); }

CString CUser::GetColumnRight(const CString& key) const {
  const CString* right = m_columnRights.PLookup(key);
  return right ? *right : CString(kRightModify);
}

// Without an entry the column falls back to "Modify", so removing a right lifts the restriction.
void CUser::RemoveColumnRight(const CString& key) { m_columnRights.RemoveKey(key); }

BOOL CUser::IsHeadOf(const COwnedArray<CDepartmen>* departments, const CString& department) const {
  const CDepartmen* found = FindDepartmentInList(departments, department);
  return found && found->IsHead(m_name) ? TRUE : FALSE;
}

void CUser::GetSubordinateNames(const COwnedArray<CUser>* users, CStringArray& out) const {
  if (!users) return;
  for (const auto& user : *users) {
    if (user && SameName(user->m_superior, m_name)) out.push_back(user->m_name);
  }
}

CString CUser::FindDepartmentHeadedBy(const COwnedArray<CDepartmen>* departments, const CString& name) {
  if (!departments || name.IsEmpty()) return CString();
  for (const auto& department : *departments) {
    if (department && department->IsHead(name)) return department->m_name;
  }
  return CString();
}

// Only the first subordinate at each level is followed. If A has subordinates B and C, and C heads
// Stores, A does not lead Stores through C; the search goes on from B to B's own first
// subordinate.
BOOL CUser::LeadsDepartment(const COwnedArray<CUser>* users, const COwnedArray<CDepartmen>* departments,
                            const CString& department) const {
  if (!departments || department.IsEmpty()) return FALSE;
  if (IsHeadOf(departments, department)) return TRUE;
  // Down the chain of first subordinates; superiors are plain names, so the chain can
  // loop back on itself and is cut at the first repeat.
  const CDepartmen* target = FindDepartmentInList(departments, department);
  std::unordered_set<CString> visited;
  const CUser* current = this;
  while (current) {
    CString key = current->m_name;
    // A second visit to a name, as in A to B and back to A, ends the search; without this the loop
    // would not end.
    if (!visited.insert(key.MakeLower()).second) return FALSE;
    CStringArray subordinates;
    current->GetSubordinateNames(users, subordinates);
    if (subordinates.empty()) return FALSE;
    const CString& first = subordinates.front();
    // This sees only the first department that the name heads. For someone heading both Sales and
    // Stores, in that order, a question about Stores is answered by the next test.
    if (SameName(FindDepartmentHeadedBy(departments, first), department)) return TRUE;
    if (target && target->IsHead(first)) return TRUE;
    current = FindUserInList(users, first);
  }
  return FALSE;
}

// ---- CDepartmen

CDepartmen::CDepartmen(const CDepartmen* other) {
  if (!other) return;
  m_name = other->m_name;
  m_heads = other->m_heads;
  m_navigationWindow = other->m_navigationWindow;
  // The menu has a single owner, so the copy needs its own clone.
  if (other->m_menu) m_menu = other->m_menu->Clone();
}

void CDepartmen::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name;
    WriteStringArray(ar, m_heads);
    ar << m_navigationWindow;
    ar.WriteObject(m_menu.get());
  } else {
    ClearMenu();
    ar >> m_name;
    ReadStringArray(ar, m_heads);
    ar >> m_navigationWindow;
    m_menu = ar.ReadObjectAs<COMenuItem>();
  }
}

BOOL CDepartmen::IsHead(const CString& name) const { return ContainsName(m_heads, name) ? TRUE : FALSE; }

// A department stores no member list; membership is read from each user's m_department, so moving
// a user means changing that one field.
void CDepartmen::GetMemberNames(const COwnedArray<CUser>* users, CStringArray& out) const {
  if (!users) return;
  for (const auto& user : *users) {
    if (user && SameName(user->m_department, m_name)) out.push_back(user->m_name);
  }
}

BOOL CDepartmen::HasMember(const COwnedArray<CUser>* users, const CString& name) const {
  CStringArray members;
  GetMemberNames(users, members);
  return ContainsName(members, name) ? TRUE : FALSE;
}

CString CDepartmen::GetFirstHead() const { return m_heads.empty() ? CString() : m_heads.front(); }

// ---- COUser

COUser::COUser(const CString& name, const CString& password)
    : m_name(name), m_password(HashPassword(password)) {}

void COUser::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_objectRights.Serialize(ar);
    m_tableRights.Serialize(ar);
    ar << m_generalRights << m_name << m_password.Hash();
    m_columnRights.Serialize(ar);
    ar.WriteObject(m_menu.get());
    ar << m_roleName;
    WriteObArray(ar, m_ownedObjects);
    m_tableViews.Serialize(ar);
    ar << m_navigationWindow;
    return;
  }
  // Records below schema 2004 bring no menu or owned objects, so the old ones must go before
  // reading.
  ClearMenu();
  const UINT schema = ar.GetObjectSchema();
  m_objectRights.Serialize(ar);
  m_tableRights.Serialize(ar);
  CString stored;
  ar >> m_generalRights >> m_name >> stored;
  // Old records hold the password as typed; a record this program wrote holds its hash.
  m_password = IsPasswordHash(stored) ? CStoredPassword(stored) : CStoredPassword::FromTyped(stored);
  // The fields below depend on the schema. A 2003 record fills the column rights only, and the
  // rest must stay empty rather than keep earlier values.
  m_columnRights.RemoveAll();
  m_tableViews.RemoveAll();
  m_roleName.Empty();
  m_navigationWindow.Empty();
  if (schema >= 2003) m_columnRights.Serialize(ar);
  if (schema >= 2004) {
    m_menu = ar.ReadObjectAs<COMenuItem>();
    ar >> m_roleName;
    ReadObArray(ar, m_ownedObjects, NullElements::keep);
    m_tableViews.Serialize(ar);
  }
  if (schema >= 2005) ar >> m_navigationWindow;
}

void COUser::ClearMenu() {
  m_ownedObjects.clear();
  m_menu.reset();
}

// An absent key gives empty text here, not "Modify" as for CUser's column rights, so callers must
// handle the empty case.
CString COUser::GetTableRights(const CString& table) const {
  const CString* rights = m_tableRights.PLookup(table);
  return rights ? *rights : CString();
}

void COUser::SetTableRights(const CString& table, const CString& rights) {
  m_tableRights.SetAt(table, rights);
}

CString COUser::GetObjectRights(const CString& object) const {
  const CString* rights = m_objectRights.PLookup(object);
  return rights ? *rights : CString();
}

void COUser::SetObjectRights(const CString& object, const CString& rights) {
  m_objectRights.SetAt(object, rights);
}

CString COUser::GetTableView(const CString& table) const {
  const CString* view = m_tableViews.PLookup(table);
  return view ? *view : LoadResString(kIdOriginalView);
}
