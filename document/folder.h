#pragma once
// CFolder: a favourite folder of the table tree. It lists table names in insertion order
// and owns its sub-folders; its rights lists and creator are edited by the folder-rights
// dialog. The document owns the top-level folders.
//
// Archive form (schema 2001): the entries (string array), the sub-folders (object array,
// each a CFolder in this same form), the name, then the departments with rights, the
// users with rights and the creator. A folder stored with schema 2000 ends after its name
// and keeps empty lists and creator. The parent is never stored: loading sets every
// direct sub-folder's parent to this folder.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/object.h"

class CFolder : public CObject {
  DECLARE_SERIAL(CFolder)
 public:
  static constexpr UINT kSchema = 2001;

  CFolder() = default;
  CFolder(const CString& name, CFolder* parent) : m_name(name), m_parent(parent) {}
  CFolder(const CFolder&) = delete;
  CFolder& operator=(const CFolder&) = delete;
  ~CFolder() override;

  void Serialize(CArchive& ar) override;

  // A deep copy of the folder and its sub-folders (without a parent), owned by the
  // caller; nullptr when memory runs out.
  std::unique_ptr<CFolder> Clone() const;

  // FALSE for an empty name or one that an entry already holds (compared ignoring case,
  // last entry first); else appends the name and answers TRUE.
  BOOL AddTable(const CString& name);
  // Removes one entry (see folder.cpp); FALSE when none matches. Callers that delete or
  // rename a table try exact TRUE first and then exact FALSE.
  BOOL RemoveTable(const CString& name, BOOL exact);
  // The last entry containing `text` (case-sensitive substring); "" when none.
  CString FindEntryContaining(const CString& text) const;
  // What the table tree shows of an entry: a table's name, or a file's name (the part
  // after the last "/" or "\\" of its path).
  static CString EntryItemText(const CString& entry);
  // The last entry the tree shows as `itemText` (whole names, case-sensitive); "" when
  // none. "Order" never finds "Orders".
  CString FindEntryShownAs(const CString& itemText) const;
  // Takes the folder (nullptr ignored), makes this folder its parent and appends it.
  void AddSubFolder(std::unique_ptr<CFolder> folder);
  // Unlinks `folder` when it is a sub-folder of this one. With `remove` set it is deleted
  // and nullptr comes back; otherwise the caller receives it (its parent cleared).
  // nullptr and nothing changed when it is not a sub-folder.
  std::unique_ptr<CFolder> RemoveSubFolder(CFolder* folder, BOOL remove);
  // TRUE when an entry equals `name` ignoring case, here or in any sub-folder (list order).
  BOOL ContainsTable(const CString& name) const;
  // TRUE when the folder's name equals `name` (case-sensitive).
  BOOL HasName(const CString& name) const { return m_name == name; }

  const CString& GetName() const { return m_name; }
  CFolder* GetParent() const { return m_parent; }

  CStringArray m_entries;
  COwnedArray<CFolder> m_subFolders;
  CString m_name;
  CFolder* m_parent = nullptr;      // not owned, not stored
  CStringArray m_rightDepartments;  // "有权的部门"
  CStringArray m_rightUsers;        // "例外有权的用户"
  CString m_creator;
};
