#include "document/side_files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "model/cell.h"
#include "model/database.h"
#include "model/design_links.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"

namespace fs = std::filesystem;

namespace {

// A cell text that names a file of the folder itself: no folder part, so it can neither
// reach out of the folder nor name a file elsewhere (a full path stays where it is).
bool IsBareName(const CString& text) {
  return !text.IsEmpty() && text.Find('/') < 0 && text.Find('\\') < 0 && text != "." && text != "..";
}

class CNameList {
 public:
  void Add(const CString& name) {
    if (IsBareName(name) && m_seen.insert(name).second) m_names.push_back(name);
  }
  // A design's picture is looked up by its last part in the folder, whatever it names.
  void AddLastPart(const CString& text) {
    if (!text.IsEmpty()) Add(FromFsPath(ToFsPath(text).filename()));
  }
  std::vector<CString> Take() { return std::move(m_names); }

 private:
  std::set<CString> m_seen;
  std::vector<CString> m_names;
};

void AddTable(const COTableDef& table, CNameList& names) {
  for (int f = 0; f < table.GetFieldCount(); ++f) {
    const COField* field = table.GetField(f);
    if (field == nullptr) continue;
    if (field->GetType() == kFieldPicture || field->GetType() == kFieldExternalFile) {
      for (const CString& text : field->m_cellTexts) names.Add(text);
    } else if (field->GetType() == kFieldSubTable) {
      // The sub-tables the cells hold; a cell that has none yet names nothing (asking for
      // its sub-table would make one).
      for (const auto& cell : field->m_subTableCells) {
        const auto* holder = cell ? DynamicDowncast<CInTableDefObj>(cell->GetValue()) : nullptr;
        if (holder != nullptr && holder->m_table != nullptr) AddTable(*holder->m_table, names);
      }
    }
  }
  std::vector<CString> designed;
  for (const auto& window : table.m_inputWindows) {
    if (window) window->AddNamedFiles(designed);
  }
  for (const auto& report : table.m_reports) {
    if (report) report->AddNamedFiles(designed);
  }
  for (const CString& text : designed) names.AddLastPart(text);
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
  std::array<char, 1 << 16> x{}, y{};
  while (left && right) {
    left.read(x.data(), x.size());
    right.read(y.data(), y.size());
    if (left.gcount() != right.gcount() || !std::equal(x.begin(), x.begin() + left.gcount(), y.begin()))
      return false;
  }
  return left.eof() && right.eof();
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec) && !ec;
}

}  // namespace

CString SideFolderOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  if (path.IsEmpty() || slash < 0) return CString();
  const CString name = path.Mid(slash + 1);
  return path.Left(slash + 1) + name.Left(std::max(0, name.GetLength() - 4)) + ".files";
}

std::vector<CString> NamedSideFiles(const CODatabase& database) {
  CNameList names;
  for (int t = 0; t < database.GetTableCount(); ++t) {
    if (const COTableDef* table = database.GetTable(t)) AddTable(*table, names);
  }
  std::vector<CString> designed;
  for (const auto& window : database.m_navigationWindows) {
    if (window) window->AddNamedFiles(designed);
  }
  for (const CString& text : designed) names.AddLastPart(text);
  return names.Take();
}

std::vector<CString> CarrySideFiles(const std::vector<CString>& names, const CString& from,
                                    const CString& to, std::vector<CString>* made) {
  std::vector<CString> notCarried;
  if (from.IsEmpty() || to.IsEmpty()) return notCarried;
  const fs::path source = ToFsPath(from), target = ToFsPath(to);
  std::error_code ec;
  if (!fs::is_directory(source, ec) || SameFolder(source, target)) return notCarried;
  int folderError = -1;  // made when the first file is to be carried
  for (const CString& name : names) {
    const fs::path file = source / ToFsPath(name);
    // Links are never followed, here or there: one would carry a file from elsewhere, or
    // write the copy elsewhere.
    const fs::file_type kind = fs::symlink_status(file, ec).type();
    if (kind == fs::file_type::not_found) continue;  // a name of no file here: nothing to lose
    if (kind != fs::file_type::regular) {
      notCarried.push_back(name);
      continue;
    }
    // The folder as private as the one the files come from; a link at its name is no
    // folder of the new document's, and nothing is written where it points.
    if (folderError < 0) folderError = MakeFolder(to, FolderModeFromSource(from));
    if (folderError != 0) {
      notCarried.push_back(name);
      continue;
    }
    const fs::path copy = target / ToFsPath(name);
    const fs::file_type there = fs::symlink_status(copy, ec).type();
    if (there != fs::file_type::not_found) {
      if (there != fs::file_type::regular || !SameBytes(file, copy)) notCarried.push_back(name);
      continue;
    }
    try {
      // A new name only: whatever appeared there meanwhile is not replaced.
      CopyFileAtomically(FromFsPath(file), FromFsPath(copy), AtomicPlacing::kNewName, AtomicFolder::kNoLink);
      if (made != nullptr) made->push_back(FromFsPath(copy));
    } catch (const CFileException&) {
      notCarried.push_back(name);
    }
  }
  return notCarried;
}
