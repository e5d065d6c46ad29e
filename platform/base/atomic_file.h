#pragma once
// CAtomicFile: a file streamed under a temporary name beside its target and renamed over
// the target only once it is whole (WriteFileAtomically in file.h writes one in one go).

#include <cstddef>
#include <string>

#include "platform/base/cstring.h"

// What Commit puts at the target's path.
enum class AtomicPlacing {
  // A link at the path stays a link: the file it points to is replaced (a document, a
  // setting the user keeps elsewhere).
  kThroughLink,
  // Whatever the path names is replaced, a link itself too: nothing outside the folder is
  // written.
  kReplaceName,
  // The path must name nothing yet, not even a dangling link: Commit fails (EEXIST) when
  // it does.
  kNewName,
};

// A file written in pieces beside `path` under a temporary name ("<name>.tmp-XXXXXX")
// and renamed over `path` by Commit, as WriteFileAtomically does: until Commit, `path`
// stays as it was, and a write that is dropped (destroyed uncommitted, or failed) leaves
// no file behind. Writes are buffered.
class CAtomicFile {
 public:
  // Creates the temporary file; throws CFileException.
  explicit CAtomicFile(const CString& path, AtomicPlacing placing = AtomicPlacing::kThroughLink);
  ~CAtomicFile();  // removes the temporary file unless committed
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;

  // Appends bytes; throws CFileException.
  void Write(const void* data, std::size_t count);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // The temporary file's native (UTF-8) path, for a writer that opens the file by name
  // and writes it whole; Write must not be mixed with such a writer.
  const std::string& TemporaryPath() const { return m_tmp; }
  // The permissions the file gets at Commit instead of those of the file it replaces
  // (NewFileMode for a new one): 0600 for a file only its owner may read.
  void SetMode(int mode) { m_mode = mode; }
  // Flushes, syncs and renames the file over `path`; throws CFileException (the
  // temporary file removed, `path` as it was).
  void Commit();

 private:
  void Flush();
  void Fail(int err);

  CString m_path;
  std::string m_native;
  std::string m_tmp;
  std::string m_buffer;
  int m_fd = -1;
  AtomicPlacing m_placing;
  int m_mode = -1;  // below 0: the replaced file's
  bool m_committed = false;
};
