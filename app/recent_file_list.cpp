/*
 * Keeps the recent files in memory, newest first, and mirrors them to numbered profile entries.
 * Add and Remove change the vector, then WriteList rewrites every slot. ReadList therefore has to
 * run first: a change made before it overwrites the stored list.
 */
#include "app/recent_file_list.h"

#include <algorithm>

#include "platform/ui/win_app.h"

namespace {
constexpr char kSection[] = "Recent File List";
}

void CRecentFileList::ReadList(const CWinApp& app) {
  m_files.clear();
  for (int i = 1; i <= m_size; ++i) {
    CString path = app.GetProfileString(kSection, FormatString("File%d", i).GetString());
    if (path.IsEmpty()) break;
    m_files.push_back(path);
  }
}

void CRecentFileList::Add(CWinApp& app, const CString& path) {
  if (path.IsEmpty()) return;
  // File names on this system compare exactly.
  std::erase(m_files, path);
  // With A, B, C listed, adding C gives C, A, B, as the old C was erased above.
  m_files.insert(m_files.begin(), path);
  if (static_cast<int>(m_files.size()) > m_size) m_files.resize(m_size);
  WriteList(app);
}

void CRecentFileList::Remove(CWinApp& app, int index) {
  if (index < 0 || index >= GetSize()) return;
  m_files.erase(m_files.begin() + index);
  WriteList(app);
}

CString CRecentFileList::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return CString();
  return m_files[index];
}

CString CRecentFileList::GetMenuText(int index) const {
  CString path = GetAt(index);
  CString shown = path;
  // A "&" in a file name is shown, not taken as a mnemonic.
  shown.Replace("&", "&&");
  // The mnemonic's own "&" is added after the doubling: index 0 with "R&D.txt" gives "&1
  // R&&D.txt".
  return FormatString("&%d ", index + 1) + shown;
}

void CRecentFileList::WriteList(CWinApp& app) const {
  for (int i = 1; i <= m_size; ++i) {
    CString entry = FormatString("File%d", i);
    if (i <= GetSize()) {
      app.WriteProfileString(kSection, entry.GetString(), m_files[i - 1].GetString());
    } else {
      app.WriteProfileString(kSection, entry.GetString(), nullptr);
    }
  }
}
