/*
 * Keeps a tree of folders whose entries are plain strings, table names or file paths. A folder
 * owns its sub-folders, while the parent pointer is a bare back link that loading, adding and
 * removing must keep in step. Lookups that return or remove an entry run from the last to the
 * first, so the newest match wins.
 */
#include "document/folder.h"

#include <algorithm>
#include <new>

#include "platform/base/codepage.h"

// VERSIONABLE_SCHEMA lets Serialize receive an older schema; without it MFC archives reject a
// mismatch before the fields are read.
IMPLEMENT_SERIAL(CFolder, CObject, VERSIONABLE_SCHEMA | CFolder::kSchema)

namespace {

// True when `text` ends with `tail` exactly and the tail starts on a character boundary
// of `text`, so a double-byte character is never split.
bool EndsWithWholeCharacters(const CString& text, const CString& tail) {
  const std::string_view s = text.view();
  const std::string_view t = tail.view();
  if (t.size() > s.size() || s.substr(s.size() - t.size()) != t) return false;
  const std::size_t start = s.size() - t.size();
  // The second byte of a character can look like a first byte, so boundaries are found only by
  // walking from the beginning. With a double-byte character first and start at 1, pos jumps from
  // 0 to 2 and the tail is refused.
  std::size_t pos = 0;
  while (pos < start) pos += cp936::CharLength(s, pos);
  return pos == start;
}

}  // namespace

CFolder::~CFolder() = default;

void CFolder::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteStringArray(ar, m_entries);
    WriteObArray(ar, m_subFolders);
    ar << m_name;
    WriteStringArray(ar, m_rightDepartments);
    WriteStringArray(ar, m_rightUsers);
    ar << m_creator;
    return;
  }
  // Taken before the sub-folders are read, because nested objects in the same archive have schemas
  // of their own.
  const UINT schema = ar.GetObjectSchema();
  ReadStringArray(ar, m_entries);
  ReadObArray(ar, m_subFolders);
  ar >> m_name;
  m_rightDepartments.clear();
  m_rightUsers.clear();
  m_creator.Empty();
  if (schema > 2000) {
    ReadStringArray(ar, m_rightDepartments);
    ReadStringArray(ar, m_rightUsers);
    ar >> m_creator;
  }
  for (auto& sub : m_subFolders) sub->m_parent = this;
}

std::unique_ptr<CFolder> CFolder::Clone() const {
  try {
    auto copy = std::make_unique<CFolder>(m_name, nullptr);
    copy->m_entries = m_entries;
    copy->m_rightDepartments = m_rightDepartments;
    copy->m_rightUsers = m_rightUsers;
    copy->m_creator = m_creator;
    for (const auto& sub : m_subFolders) {
      std::unique_ptr<CFolder> subCopy = sub->Clone();
      // The nested call catches its own bad_alloc, so failure arrives here as null; the whole copy
      // is dropped rather than returned incomplete.
      if (!subCopy) return nullptr;
      copy->AddSubFolder(std::move(subCopy));
    }
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL CFolder::AddTable(const CString& name) {
  if (name.IsEmpty()) return FALSE;
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (it->CompareNoCase(name) == 0) return FALSE;
  }
  m_entries.push_back(name);
  return TRUE;
}

CString CFolder::FindEntryContaining(const CString& text) const {
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (it->Find(text) >= 0) return *it;
  }
  return CString();
}

CString CFolder::EntryItemText(const CString& entry) {
  // The later separator wins: "a/b\c.odb" gives max(1, 3) and shows "c.odb". Without either, both
  // are -1 and the entry is shown whole.
  const int slash = std::max(entry.ReverseFind('/'), entry.ReverseFind('\\'));
  return slash >= 0 ? entry.Mid(slash + 1) : entry;
}

CString CFolder::FindEntryShownAs(const CString& itemText) const {
  if (itemText.IsEmpty()) return CString();
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (EntryItemText(*it) == itemText) return *it;
  }
  return CString();
}

BOOL CFolder::RemoveTable(const CString& name, BOOL exact) {
  // An empty name would otherwise find the last entry through FindEntryContaining.
  if (name.IsEmpty()) return FALSE;
  // Inexact "Order" may resolve to a later "Orders", hence the exact attempt first. A target with
  // a dot also matches as the tail of a path, even when exact.
  const CString target = exact ? name : FindEntryContaining(name);
  if (target.IsEmpty()) return FALSE;
  const bool hasDot = target.Find('.') >= 0;
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (it->CompareNoCase(target) == 0 || (hasDot && EndsWithWholeCharacters(*it, target))) {
      // A reverse iterator's base() is one past its element, so stepping once more gives the
      // forward iterator to the match itself.
      m_entries.erase(std::next(it).base());
      return TRUE;
    }
  }
  return FALSE;
}

void CFolder::AddSubFolder(std::unique_ptr<CFolder> folder) {
  if (!folder) return;
  folder->m_parent = this;
  m_subFolders.push_back(std::move(folder));
}

std::unique_ptr<CFolder> CFolder::RemoveSubFolder(CFolder* folder, BOOL remove) {
  auto it = std::find_if(m_subFolders.begin(), m_subFolders.end(),
                         [folder](const auto& sub) { return sub.get() == folder; });
  if (folder == nullptr || it == m_subFolders.end()) return nullptr;
  // Moved out first, since erasing the slot would destroy the folder.
  std::unique_ptr<CFolder> taken = std::move(*it);
  m_subFolders.erase(it);
  taken->m_parent = nullptr;
  if (remove) return nullptr;
  return taken;
}

BOOL CFolder::ContainsTable(const CString& name) const {
  for (const CString& entry : m_entries) {
    if (entry.CompareNoCase(name) == 0) return TRUE;
  }
  for (const auto& sub : m_subFolders) {
    if (sub->ContainsTable(name)) return TRUE;
  }
  return FALSE;
}
