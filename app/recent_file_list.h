#pragma once
// CRecentFileList: the recent-file list of the File menu, kept in the profile section
// "Recent File List" as File1 (the newest) to FileN. Every change is written at once, so
// the list survives a crash.

#include "platform/base/collections.h"

class CWinApp;

class CRecentFileList {
 public:
  // `size` entries at most.
  explicit CRecentFileList(int size = 5) : m_size(size) {}

  // Replaces the list by the profile's entries (stopping at the first empty one).
  void ReadList(const CWinApp& app);
  // Puts `path` first (removing an equal entry further down) and writes the list.
  void Add(CWinApp& app, const CString& path);
  // Removes the entry at `index` (ignored out of range) and writes the list.
  void Remove(CWinApp& app, int index);

  int GetSize() const { return static_cast<int>(m_files.size()); }
  int GetMaxSize() const { return m_size; }
  // Empty out of range.
  CString GetAt(int index) const;
  // The caption of entry `index` in the File menu: "&1 name".
  CString GetMenuText(int index) const;

 private:
  void WriteList(CWinApp& app) const;

  int m_size;
  CStringArray m_files;
};
