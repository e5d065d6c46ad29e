#include "platform/ui/file_into_folder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT IDS_MOVE_FAILED = 34302;  // 文件迁移失败！……
constexpr UINT IDS_COPY_FAILED = 34303;  // 文件复制失败！……

// True when `path` names a regular file itself, not a link to one.
bool IsPlainFile(const CString& path) {
  std::error_code ec;
  return fs::symlink_status(ToFsPath(path), ec).type() == fs::file_type::regular;
}

// `replace`: the user gave up the regular file of that name. 0, or the system's error the
// copy met (EACCES for a source that is no plain file).
int CopyInto(const CString& from, const CString& to, bool replace) {
  try {
    CopyFileAtomically(from, to, replace ? AtomicPlacing::kReplaceFile : AtomicPlacing::kNewName,
                       AtomicFolder::kNoLink);
    return 0;
  } catch (const CFileException& e) {
    return e.m_lOsError != 0 ? e.m_lOsError : EIO;
  }
}

// `replace`: the user gave up the regular file of that name, which the move takes the
// place of. 0, or the system's error the move met.
int MoveInto(const CString& from, const CString& to, bool replace) {
  // A link moved in would show a file from elsewhere as the document's own.
  if (!IsPlainFile(from)) return EACCES;
  int error = 0;
  if (MoveFile(from, to, &error, replace ? AtomicPlacing::kReplaceFile : AtomicPlacing::kNewName,
               AtomicFolder::kNoLink))
    return 0;
  // Across file systems a move is a copy and a removal.
  if (error != EXDEV) return error != 0 ? error : EIO;
  if (const int copied = CopyInto(from, to, replace); copied != 0) return copied;
  std::error_code ec;
  fs::remove(ToFsPath(from), ec);
  return 0;
}

// Says that `path` is a link, which nothing is written through.
void SayLink(const CString& path) {
  AfxMessageBox(FileErrorText(CFileException(CFileException::genericException, ELOOP, path), path),
                MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

CString FreeFileName(const CString& folder, const CString& name) {
  const fs::path taken = ToFsPath(name);
  const std::string stem = taken.stem().string(), extension = taken.extension().string();
  for (int n = 1;; ++n) {
    const fs::path candidate = ToFsPath(folder) / (stem + "_" + std::to_string(n) + extension);
    std::error_code ec;
    if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found)
      return FromFsPath(candidate.filename());
  }
}

CString PlaceFileInFolder(const CString& source, const CString& folder, const CopyOrMoveQuestion& ask,
                          TargetMark mark) {
  std::error_code ec;
  // As private as the folder the document is in, and never a link to elsewhere.
  const fs::path place = ToFsPath(folder);
  if (MakeFolder(folder, FolderModeFromSource(FromFsPath(place.parent_path()))) == ELOOP) {
    SayLink(folder);
    return source;
  }
  const CString name = FromFsPath(ToFsPath(source).filename());
  CString target = FromFsPath(place / ToFsPath(name));
  const fs::file_type there = fs::symlink_status(ToFsPath(target), ec).type();
  if (there == fs::file_type::symlink) {
    SayLink(target);
    return source;
  }
  if (there == fs::file_type::regular && fs::equivalent(ToFsPath(target), ToFsPath(source), ec)) return name;
  const std::optional<bool> move =
      ask(source, target + (mark == TargetMark::kFullWidth ? CString::FromUtf8("？") : CString("?")));
  if (!move) return source;
  CString placed = name;
  bool replace = false;
  if (there != fs::file_type::not_found) {
    const int answer =
        AfxMessageBox(FormatString(LoadResString(IDS_FILE_NAME_TAKEN).GetString(), name.GetString()),
                      MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return source;
    replace = answer == IDYES;
    if (!replace) {
      placed = FreeFileName(folder, name);
      target = FromFsPath(ToFsPath(folder) / ToFsPath(placed));
    }
  }
  if (const int error = *move ? MoveInto(source, target, replace) : CopyInto(source, target, replace);
      error != 0) {
    // The file system's reason where it gave one that the user can act on (a full disk,
    // one mounted read-only); else the program's guess, an open file.
    const CFileException failed(CFileException::CauseFromErrno(error), error, target);
    const bool known = error == ENOSPC || error == EDQUOT || error == EROFS || error == ELOOP;
    AfxMessageBox(known ? FileErrorText(failed, target)
                        : LoadResString(*move ? IDS_MOVE_FAILED : IDS_COPY_FAILED));
    return source;
  }
  return placed;
}
