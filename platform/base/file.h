#pragma once
// Files an archive reads and writes: CFile over an operating-system file, CMemFile over
// a block of memory (blobs and tests). CArchive does the buffering.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/base/cstring.h"
#include "platform/base/exceptions.h"

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens or throws CFileException.
  CFile(const CString& path, UINT openFlags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();

  // Opens the file; on failure returns FALSE and fills `error` when given. The path is
  // code page 936 and is converted to the file system's UTF-8. The share flags take an
  // advisory lock: shareExclusive and shareDenyWrite an exclusive one, shareDenyRead a
  // shared one; FALSE with sharingViolation when another open file holds a conflicting lock.
  // With modeCreate a link at the path is not followed: FALSE (ELOOP) for any link.
  virtual BOOL Open(const CString& path, UINT openFlags, CFileException* error = nullptr);
  virtual UINT Read(void* buffer, UINT count);         // bytes read; 0 at the end; throws on error
  virtual void Write(const void* buffer, UINT count);  // throws on error
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG length);
  virtual void Flush();
  virtual void Close();
  virtual void Abort();  // closes and ignores errors

  bool IsOpen() const { return m_fd >= 0; }
  const CString& GetFilePath() const { return m_strFileName; }
  // The name after the last "\" or "/".
  CString GetFileName() const;

 protected:
  int m_fd = -1;
  CString m_strFileName;
};

class CMemFile : public CFile {
 public:
  CMemFile() = default;
  // A file that reads the given bytes (and may be written over them).
  explicit CMemFile(std::vector<BYTE> bytes) : m_data(std::move(bytes)) {}
  CMemFile(const void* bytes, UINT count);

  BOOL Open(const CString&, UINT, CFileException* = nullptr) override { return FALSE; }
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_pos; }
  ULONGLONG GetLength() const override { return m_data.size(); }
  void SetLength(ULONGLONG length) override;
  void Flush() override {}
  void Close() override {}
  void Abort() override {}

  const std::vector<BYTE>& Data() const { return m_data; }
  std::vector<BYTE> Detach();

 private:
  std::vector<BYTE> m_data;
  std::size_t m_pos = 0;
};

// Reads a whole file into memory; throws CFileException.
std::vector<BYTE> ReadWholeFile(const CString& path);

// Writes `bytes` to a temporary file in the folder of `path` and puts it at `path` as
// `placing` says (CAtomicFile), then syncs the folder, so neither a crash nor a power cut
// leaves a half-written file or brings the old one back. Throws CFileException and leaves
// `path` as it was on failure. The file keeps the permissions of the regular file it
// replaces (NewFileMode for a new one), or gets `mode` when that is 0 or more.
void WriteFileAtomically(const CString& path, const std::vector<BYTE>& bytes, int mode = -1,
                         AtomicPlacing placing = AtomicPlacing::kReplaceFile);
// Copies the regular file `from` to `to` as WriteFileAtomically writes: streamed into a
// temporary file in the folder of `to` and put in place as `placing` and `folder` say once
// whole, so a failed copy leaves `to` as it was. `from` is opened without following a
// link: a link, a folder, a pipe or a device is refused (accessDenied), as a copy of it
// would read what lies elsewhere. The copy gets the source's permission bits less the
// umask, as cp gives them. Throws CFileException naming the file that failed.
void CopyFileAtomically(const CString& from, const CString& to, AtomicPlacing placing,
                        AtomicFolder folder = AtomicFolder::kAsNamed);
// The permissions a file the program creates gets: 0666 less the process's umask, read
// without changing it (another thread may be creating a file meanwhile); 0600 when the
// umask cannot be read. For files written under a temporary name first, whose own
// permissions say nothing of the user's wish.
int NewFileMode();
// The permissions a file made from the file `source` (a document saved under another
// name, its backup, an export) gets at `target`: a new file the source's read and write
// bits less the umask, writable by its owner, who made it (NewFileMode when `source` is
// empty or no file); a regular file it replaces at `target` keeps its own permissions
// without the read bits the source lacks. Never more readable than its source.
int ModeFromSource(const CString& source, const CString& target = CString());
// The same for a folder made beside such a file (its files folder): a source folder's
// permission bits, or a source file's with each read bit allowing entry, less the umask;
// 0777 less the umask when `source` is empty or nothing.
int FolderModeFromSource(const CString& source);
// Makes the folder `path` (its parent must exist) with the permissions `mode` less the
// umask, never through a link: 0 when it is a folder now (one already there is left as it
// is), ELOOP when a link has the name, ENOTDIR when another file has it, else the errno.
// `made` (when given) tells whether this call made it.
int MakeFolder(const CString& path, int mode, bool* made = nullptr);
// Whether `path` itself is a symbolic link (whatever it leads to, or nothing).
bool IsLink(const CString& path);
// Removes from `folder` the temporary files interrupted writes left there: names of
// exactly the program's temporary pattern (and the journal an engine kept beside one that
// is gone), regular files of this user, last changed before now, that no running write
// holds. A user's file is never one of them. Never throws.
void RemoveStaleTemporaryFiles(const CString& folder, AtomicFolder rule = AtomicFolder::kAsNamed);
// Whether the file name `name` (UTF-8, no folder) is one the program's writes give their
// temporary files.
bool IsTemporaryFileName(const std::string& name);

// The steps of an atomic write (CAtomicFile), at which a kill leaves the disk as it is.
enum class AtomicWriteStep {
  kTemporaryMade,   // the temporary file exists, empty
  kTemporaryWhole,  // the temporary file holds everything, not yet in place
  kPlaced,          // the file is in place
};
using AtomicWriteHook = std::function<void(AtomicWriteStep step, const std::string& target)>;
// Calls `hook` at each step of every atomic write from now on, on the writing thread, with
// the target's native path; an empty hook ends that. For tests that look at the disk as
// a kill at each step would leave it.
void SetAtomicWriteHook(AtomicWriteHook hook);

// Moves the file `from` to the path `to` in one step, put there as `placing` says
// (kNewName: an existing file at `to`, or a link, is never replaced; kReplaceFile: only a
// regular file is) in a folder taken as `folder` says. A file system without a no-replace
// rename or hard links is served too. FALSE when nothing was moved; `error` (when given)
// then holds the errno: EEXIST when `to` is taken, EXDEV across file systems, ELOOP for a
// link refused. Both paths are code page 936.
BOOL MoveFile(const CString& from, const CString& to, int* error = nullptr,
              AtomicPlacing placing = AtomicPlacing::kNewName, AtomicFolder folder = AtomicFolder::kAsNamed);
