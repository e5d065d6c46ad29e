#pragma once
// Users and departments of a database, and the legacy user/role record of old documents.
//
// Passwords are stored as salted Argon2id hashes (or an empty text for no password), and
// a typed password is checked with VerifyPassword. Older archives that stored the
// password as typed or scrambled are hashed when the hash is first needed (see
// CStoredPassword), never as they are read. Names compare ignoring case everywhere here.

#include <memory>
#include <mutex>

#include "model/menu_item.h"
#include "platform/base/collections.h"
#include "platform/base/object.h"
#include "platform/base/string_map.h"

// How a user's password is stored in the archive (the flag written before it).
constexpr int kPasswordClear = 0;      // as typed (read only; older documents)
constexpr int kPasswordScrambled = 1;  // scrambled (read only; older documents)
constexpr int kPasswordHashed = 2;     // Argon2id hash string (what is written)

// Column rights stored under "table@field"; an absent key means kRightModify.
extern const char kRightModify[];    // "Modify"
extern const char kRightReadOnly[];  // "ReadOnly"
extern const char kRightStarHide[];  // "StarHide"

// The salted Argon2id hash string of a password; empty for an empty password. Throws
// std::bad_alloc when the hash cannot be computed (out of memory).
CString HashPassword(const CString& password);
// TRUE when `password` matches `stored` (a hash from HashPassword, or empty for no
// password, which only the empty password matches). A hash costlier than HashPassword's
// own matches nothing (platform/data/password_hash.h).
BOOL VerifyPasswordHash(const CString& stored, const CString& password);

// A user's stored password: none, a hash, or the password of an older document as it
// was typed. Hashing takes tens of milliseconds on purpose, so reading a document of
// many such users hashes nothing: a typed password is checked by comparing it, and
// hashed the first time its hash is asked for (when the user is written), once for the
// object and all its copies, which share it (a save's copy on another thread too), so
// that every write of the document stores the same hash.
class CStoredPassword {
 public:
  CStoredPassword() = default;
  // A hash from HashPassword, or empty for no password.
  CStoredPassword(const CString& hash) : m_hash(hash) {}  // NOLINT: a hash text is a stored password
  // The password as an older document stored it; empty for none.
  static CStoredPassword FromTyped(const CString& typed);

  bool IsEmpty() const { return m_hash.IsEmpty() && !m_typed; }
  void Empty() { *this = CStoredPassword(); }
  // The hash to store; made now when the password is still as typed (throws
  // std::bad_alloc as HashPassword does). Empty for no password.
  const CString& Hash() const;
  // TRUE when the typed `password` is this one; the empty password matches only none.
  BOOL Verify(const CString& password) const;

 private:
  struct Typed {
    CString password;
    std::once_flag hashed;
    CString hash;
  };
  CString m_hash;
  std::shared_ptr<Typed> m_typed;  // set for a password read as typed
};

// The scrambling of older documents: byte k (from 1) moves down (up) by k % 7 + k % 13.
CString ScramblePassword(const CString& password);
CString UnscramblePassword(const CString& scrambled);

class CDepartmen;

class CUser : public CObject {
  DECLARE_SERIAL(CUser)
 public:
  CUser() = default;
  // A copy of every field of `other` (its password hash included); empty for null.
  explicit CUser(const CUser* other);

  // Name, password flag, password, title, superior, navigation window, department,
  // column rights. Writes the hash with flag 2; a password read in the clear or
  // scrambled is kept as typed until its hash is needed.
  void Serialize(CArchive& ar) override;

  // Stores the hash of `password` (nothing for an empty one).
  void SetPassword(const CString& password);
  // TRUE when the typed password matches; the empty password matches only no password.
  BOOL VerifyPassword(const CString& password) const;
  BOOL HasPassword() const { return !m_password.IsEmpty(); }

  void SetColumnRight(const CString& key, const CString& right);
  // The stored right, "Modify" when the key is absent.
  CString GetColumnRight(const CString& key) const;
  void RemoveColumnRight(const CString& key);

  // FALSE for a missing list, an empty name or no such department; else whether this
  // user is one of its heads.
  BOOL IsHeadOf(const COwnedArray<CDepartmen>* departments, const CString& department) const;
  // Appends the names of the users whose superior is this user, in list order.
  void GetSubordinateNames(const COwnedArray<CUser>* users, CStringArray& out) const;
  // The first department whose heads include `name`; empty when none.
  static CString FindDepartmentHeadedBy(const COwnedArray<CDepartmen>* departments, const CString& name);
  // TRUE when this user, or a user down this user's chain of first subordinates, heads
  // the department.
  BOOL LeadsDepartment(const COwnedArray<CUser>* users, const COwnedArray<CDepartmen>* departments,
                       const CString& department) const;

  CString m_name;
  CStoredPassword m_password;
  CString m_title;
  CString m_superior;
  CString m_navigationWindow;
  CString m_department;
  CMapStringToString m_columnRights;  // "table@field" -> "ReadOnly" | "StarHide"
};

class CDepartmen : public CObject {
  DECLARE_SERIAL(CDepartmen)
 public:
  CDepartmen() = default;
  // Name, heads and navigation window of `other` and a deep copy of its menu; empty for
  // null.
  explicit CDepartmen(const CDepartmen* other);

  // Name, heads, navigation window, menu (null allowed). Loading drops the current menu.
  void Serialize(CArchive& ar) override;

  void ClearMenu() { m_menu.reset(); }
  BOOL IsHead(const CString& name) const;
  // Appends the names of the users whose department is this one, in list order.
  void GetMemberNames(const COwnedArray<CUser>* users, CStringArray& out) const;
  BOOL HasMember(const COwnedArray<CUser>* users, const CString& name) const;
  // The first head, empty when there is none.
  CString GetFirstHead() const;

  CString m_name;
  CStringArray m_heads;
  CString m_navigationWindow;
  std::unique_ptr<COMenuItem> m_menu;  // the members' business menu, or none
};

// TRUE when the list is missing or empty, or `name` is the first user's name.
BOOL IsAdministrator(const COwnedArray<CUser>* users, const CString& name);
// The first user (department) of that name; nullptr for a missing list, an empty name
// or no match.
CUser* FindUserInList(const COwnedArray<CUser>* users, const CString& name);
CDepartmen* FindDepartmentInList(const COwnedArray<CDepartmen>* departments, const CString& name);

// The user or role record of documents older than version 2011; the document converts
// these into users and departments when it reads such a file.
class COUser : public CObject {
  DECLARE_SERIAL(COUser)
 public:
  COUser() = default;
  // A record whose password is the hash of `password`.
  COUser(const CString& name, const CString& password);

  // Object rights, table rights, general rights, name, password; then by stored schema:
  // 2003 column rights; 2004 menu, role name, owned objects, table views; 2005
  // navigation window. A password stored as typed is kept as typed until its hash is
  // needed.
  void Serialize(CArchive& ar) override;

  // Deletes the owned objects and the menu.
  void ClearMenu();
  // Rights keywords; empty for an absent key.
  CString GetTableRights(const CString& table) const;
  void SetTableRights(const CString& table, const CString& rights);
  CString GetObjectRights(const CString& object) const;
  void SetObjectRights(const CString& object, const CString& rights);
  // The view name, or 33892 "原始视图" when none is set.
  CString GetTableView(const CString& table) const;

  CString m_name;
  CStoredPassword m_password;
  CMapStringToString m_tableRights;  // table -> "ReadOnly", "Update", "Insert", "Delete", "Modify"
  CString m_generalRights;
  CMapStringToString m_objectRights;  // object -> "Open", "ReadOnly", "Modify", "Manage"
  CMapStringToString m_columnRights;
  COwnedArray<CObject> m_ownedObjects;
  std::unique_ptr<COMenuItem> m_menu;
  CMapStringToString m_tableViews;  // table -> view name
  CString m_roleName;
  CString m_navigationWindow;
};
