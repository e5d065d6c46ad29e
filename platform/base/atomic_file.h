#pragma once
// The one writer of the files the program makes: CAtomicFile streams a file under a
// temporary name in its target's folder and puts it in place only once it is whole
// (WriteFileAtomically, CopyFileAtomically and MoveFile in file.h go the same way).
//
// Every step names the file relative to its folder, held open from the start, so the file
// lands in the folder the path named when the write began. A file made from a document (an
// export, a print into a file, a copy) is never more readable than that document: without
// a mode of its own it takes ModeFromSource's from the write source (SetWriteSource). Temporary files carry
// the program's own hidden prefix (".tavelin-tmp-" and six letters or digits); a sweep removes only those,
// never a name a user might give.

#include <cstddef>
#include <functional>
#include <string>

#include "platform/base/cstring.h"

// What Commit puts at the target's path.
enum class AtomicPlacing {
  // The document's own file: a link at the path stays a link, and the file it leads to
  // is replaced, keeping its permissions. A link that leads nowhere is refused (ELOOP):
  // no new file is made where a link points.
  kThroughLink,
  // A file the user chose: a regular file at the path is replaced; a link there, even one
  // leading nowhere, is refused (ELOOP), a folder too (EISDIR), anything else (EEXIST).
  kReplaceFile,
  // A file of the program's own folder: whatever the path names is replaced, a link
  // itself too; nothing is written where a link points.
  kReplaceName,
  // The path must name nothing yet, not even a link: Commit fails (EEXIST) when it does.
  kNewName,
};

// The folder the file goes into.
enum class AtomicFolder {
  // The folder the path names, links on the way followed: the user chose it.
  kAsNamed,
  // A folder the program keeps beside a document (its files folder): a link at the
  // folder's own name is refused (ELOOP), so nothing lands where it points.
  kNoLink,
};

// A file written in pieces under a temporary name in the folder of `path` and put at
// `path` by Commit as `placing` says: until Commit, `path` stays as it was, and a write
// that is dropped (destroyed uncommitted, or failed) leaves no file behind. Writes are
// buffered.
class CAtomicFile {
 public:
  // Opens the folder and creates the temporary file; throws CFileException naming
  // `path` (ELOOP for a link the placing or the folder rule refuses, EEXIST for a new
  // name taken, ENOTDIR or ENOENT for a folder that is not there).
  explicit CAtomicFile(const CString& path, AtomicPlacing placing = AtomicPlacing::kReplaceFile,
                       AtomicFolder folder = AtomicFolder::kAsNamed);
  ~CAtomicFile();  // removes the temporary file unless committed
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;

  // Appends bytes; throws CFileException.
  void Write(const void* data, std::size_t count);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // The temporary file's native (UTF-8) path, for a writer that opens the file by name
  // and writes it whole (an engine, a library); Write must not be mixed with such a
  // writer. The file exists and is empty until that writer fills it.
  const std::string& TemporaryPath() const { return m_tmpPath; }
  // The permissions the file gets at Commit: 0600 for a file only its owner may read.
  // Without it a file placed kThroughLink keeps those of the file it replaces (NewFileMode
  // for a new one); any other takes ModeFromSource's from the write source and the file it
  // replaces, or, with no write source, the replaced regular file's, else NewFileMode.
  void SetMode(int mode) { m_mode = mode; }
  // The system's error a write into the temporary file meets now (ENOSPC on a full disk,
  // EDQUOT, EIO), 0 when one succeeds: the cause, for a writer that filled the file by
  // name and failed, or ended it short, without saying why (a library, Qt's PDF writer).
  // What the probe wrote is taken away again; the file is to be dropped.
  int ProbeWriteError();
  // Flushes, syncs and puts the file in place; throws CFileException naming `path` (the
  // temporary file removed, `path` as it was). Then removes the temporary files that
  // interrupted writes left in the folder.
  void Commit();

 private:
  void Flush();
  [[noreturn]] void Fail(int err);

  CString m_path;
  std::string m_folder;   // native path of the folder written into
  std::string m_name;     // the target's name in it
  std::string m_tmpName;  // the temporary file's name in it
  std::string m_tmpPath;
  std::string m_buffer;
  int m_dir = -1;
  int m_fd = -1;
  AtomicPlacing m_placing;
  bool m_throughLink = false;  // kThroughLink met a link at the path
  int m_mode = -1;             // below 0: the replaced file's
  bool m_committed = false;
};

// Names the file what the program writes on this thread is made from: `source` answers
// the path of the document the user works in (empty when none), asked at every Commit
// without a mode on the thread that called this. The program sets it once, at its start;
// a writer on another thread is given its mode. An empty function ends it.
void SetWriteSource(std::function<CString()> source);
// What the write source answers on this thread: empty on another thread or when none is set.
CString CurrentWriteSource();

// What the file system answers instead of working, for tests of file systems that lack a
// call (exFAT through FUSE, shared folders of virtual machines): an errno value the
// no-replace rename and the hard link fail with, 0 for a call that works. Every writer
// of this process sees it until it is set back to {}.
struct FileSystemFaults {
  int noReplaceRename = 0;
  int hardLink = 0;
};
void SetFileSystemFaults(const FileSystemFaults& faults);
