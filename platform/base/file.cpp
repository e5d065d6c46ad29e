#include "platform/base/file.h"

#include "platform/base/atomic_file.h"
#include "platform/base/fs_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>

namespace {
[[noreturn]] void ThrowErrno(const CString& path, int err) {
  throw CFileException(CFileException::CauseFromErrno(err), err, path);
}
}  // namespace

CFile::CFile(const CString& path, UINT openFlags) {
  CFileException error;
  if (!Open(path, openFlags, &error)) throw error;
}

CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFile::Open(const CString& path, UINT openFlags, CFileException* error) {
  if (m_fd >= 0) Close();
  m_strFileName = path;
  int flags = O_CLOEXEC;
  switch (openFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  std::string native = ToFsName(path);
  int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) {
    int err = errno;
    if (error) *error = CFileException(CFileException::CauseFromErrno(err), err, path);
    return FALSE;
  }
  UINT share = openFlags & 0x70;
  int lock = 0;
  if (share == shareExclusive || share == shareDenyWrite)
    lock = LOCK_EX;
  else if (share == shareDenyRead)
    lock = LOCK_SH;
  if (lock && ::flock(fd, lock | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (error) *error = CFileException(CFileException::sharingViolation, err, path);
    return FALSE;
  }
  m_fd = fd;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  auto* p = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(m_strFileName, errno);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  const auto* p = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(m_strFileName, errno);
    }
    done += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(m_fd, offset, whence);
  if (r < 0) ThrowErrno(m_strFileName, errno);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
  off_t r = ::lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) ThrowErrno(m_strFileName, errno);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) ThrowErrno(m_strFileName, errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG length) {
  if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) ThrowErrno(m_strFileName, errno);
}

void CFile::Flush() {
  if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL) ThrowErrno(m_strFileName, errno);
}

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) ThrowErrno(m_strFileName, errno);
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

CString CFile::GetFileName() const {
  int slash = std::max(m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'));
  return m_strFileName.Mid(slash + 1);
}

CMemFile::CMemFile(const void* bytes, UINT count)
    : m_data(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + count) {}

UINT CMemFile::Read(void* buffer, UINT count) {
  std::size_t left = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
  std::size_t n = count < left ? count : left;
  if (n) std::memcpy(buffer, m_data.data() + m_pos, n);
  m_pos += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (m_pos + count > m_data.size()) m_data.resize(m_pos + count);
  if (count) std::memcpy(m_data.data() + m_pos, buffer, count);
  m_pos += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = from == current ? static_cast<LONGLONG>(m_pos)
                  : from == end   ? static_cast<LONGLONG>(m_data.size())
                                  : 0;
  LONGLONG target = base + offset;
  if (target < 0) throw CFileException(CFileException::badSeek);
  m_pos = static_cast<std::size_t>(target);
  return m_pos;
}

void CMemFile::SetLength(ULONGLONG length) {
  m_data.resize(static_cast<std::size_t>(length));
  if (m_pos > m_data.size()) m_pos = m_data.size();
}

std::vector<BYTE> CMemFile::Detach() {
  std::vector<BYTE> out = std::move(m_data);
  m_data.clear();
  m_pos = 0;
  return out;
}

std::vector<BYTE> ReadWholeFile(const CString& path) {
  CFile f(path, CFile::modeRead);
  ULONGLONG len = f.GetLength();
  std::vector<BYTE> bytes(static_cast<std::size_t>(len));
  UINT got = len ? f.Read(bytes.data(), static_cast<UINT>(len)) : 0;
  bytes.resize(got);
  return bytes;
}

namespace {

constexpr char kTemporaryMark[] = ".tmp-";
constexpr std::size_t kTemporaryRandom = 6;  // the XXXXXX of mkstemp

// The file a chain of symbolic links ends in (a link to a missing file gives that
// file's path); `path` itself when it is no link. Gives up after as many links as the
// system follows.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(static_cast<std::size_t>(n));
    if (target.front() != '/') {
      std::size_t slash = path.rfind('/');
      target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
    path = std::move(target);
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file name `candidate` is one a temporary file of an atomic write of a file named
// `<stem>` takes: "<stem>.tmp-" and the six letters or digits mkstemp adds.
bool IsTemporaryName(const std::string& candidate, std::string* stem) {
  const std::size_t mark = std::strlen(kTemporaryMark);
  if (candidate.size() <= mark + kTemporaryRandom) return false;
  const std::size_t at = candidate.size() - kTemporaryRandom - mark;
  if (candidate.compare(at, mark, kTemporaryMark) != 0) return false;
  if (!std::all_of(candidate.end() - kTemporaryRandom, candidate.end(),
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
    return false;
  *stem = candidate.substr(0, at);
  return true;
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the files of `folder` whose names are temporary names of a stem `ours` accepts:
// only regular files of this user, last changed before `before` (a write that started
// later is not left over), that no running write holds locked.
void RemoveStaleTemporaryFilesWhere(const std::string& folder, const struct timespec& before,
                                    const std::function<bool(const std::string&)>& ours) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::string stem;
  while (const struct dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, &stem) || !ours(stem)) continue;
    const std::string candidate = folder + "/" + entry->d_name;
    int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && Before(st.st_mtim, before) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(candidate.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

void RemoveStaleTemporaryFilesOf(const std::string& native, const struct timespec& before) {
  const std::size_t slash = native.rfind('/');
  const std::string name = native.substr(slash == std::string::npos ? 0 : slash + 1);
  RemoveStaleTemporaryFilesWhere(FolderOf(native), before, [&name](const std::string& stem) { return stem == name; });
}

// Makes a rename in `folder` survive a power cut.
void SyncFolder(const std::string& folder, const CString& path) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL && err != EROFS) ThrowErrno(path, err);
}

struct timespec Now() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

std::mutex g_stepHookMutex;
AtomicWriteHook g_stepHook;

void ReachStep(AtomicWriteStep step, const std::string& target) {
  AtomicWriteHook hook;
  {
    std::lock_guard lock(g_stepHookMutex);
    hook = g_stepHook;
  }
  if (hook) hook(step, target);
}

// Puts `from` at the new name `to` unless something (a link too) has that name already:
// errno when not.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  // A file system without the no-replace rename: a hard link fails on an existing name
  // in the same way, and dropping the old name completes the move.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  if (::unlink(from.c_str()) != 0) {
    err = errno;
    ::unlink(to.c_str());
    return err;
  }
  return 0;
}

// The process's umask, read without changing it (umask(2) cannot read it without setting
// it, and a file another thread creates in between would get the wrong one); 077 when the
// kernel does not tell.
mode_t ProcessUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return 077;
  mode_t found = 077;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    unsigned mask = 0;
    if (std::sscanf(line, "Umask: %o", &mask) == 1) {
      found = static_cast<mode_t>(mask & 0777);
      break;
    }
  }
  std::fclose(status);
  return found;
}

}  // namespace

void SetAtomicWriteHook(AtomicWriteHook hook) {
  std::lock_guard lock(g_stepHookMutex);
  g_stepHook = std::move(hook);
}

void RemoveStaleTemporaryFilesIn(const CString& folder, const CString& extension) {
  const std::string ending = ToFsName(extension);
  RemoveStaleTemporaryFilesWhere(ToFsName(folder), Now(), [&ending](const std::string& stem) {
    return stem.size() > ending.size() && stem.compare(stem.size() - ending.size(), ending.size(), ending) == 0;
  });
}

void RemoveStaleTemporaryFiles(const CString& path) {
  RemoveStaleTemporaryFilesOf(FollowLinks(ToFsName(path)), Now());
}

CAtomicFile::CAtomicFile(const CString& path, AtomicPlacing placing) : m_path(path), m_placing(placing) {
  // A link stays a link: the file it points to is replaced, beside itself.
  m_native = placing == AtomicPlacing::kThroughLink ? FollowLinks(ToFsName(path)) : ToFsName(path);
  m_tmp = m_native + kTemporaryMark + std::string(kTemporaryRandom, 'X');
  m_fd = ::mkstemp(m_tmp.data());
  if (m_fd < 0) ThrowErrno(path, errno);
  // Held until the rename, so that no cleanup takes the file of a running write.
  ::flock(m_fd, LOCK_EX | LOCK_NB);
  ReachStep(AtomicWriteStep::kTemporaryMade, m_native);
}

CAtomicFile::~CAtomicFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_committed) ::unlink(m_tmp.c_str());
}

void CAtomicFile::Fail(int err) {
  ::close(m_fd);
  m_fd = -1;
  ::unlink(m_tmp.c_str());
  ThrowErrno(m_path, err);
}

void CAtomicFile::Flush() {
  std::size_t done = 0;
  while (done < m_buffer.size()) {
    ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  m_buffer.clear();
}

void CAtomicFile::Write(const void* data, std::size_t count) {
  constexpr std::size_t kBufferSize = 1 << 16;
  if (m_fd < 0) ThrowErrno(m_path, EBADF);
  if (count == 0) return;
  m_buffer.append(static_cast<const char*>(data), count);
  if (m_buffer.size() >= kBufferSize) Flush();
}

void CAtomicFile::Commit() {
  const struct timespec started = Now();
  if (m_fd < 0) ThrowErrno(m_path, EBADF);
  Flush();
  struct stat st {};
  if (m_mode >= 0)
    ::fchmod(m_fd, static_cast<mode_t>(m_mode & 07777));
  else if (m_placing == AtomicPlacing::kThroughLink && ::stat(m_native.c_str(), &st) == 0)
    ::fchmod(m_fd, st.st_mode & 07777);
  else
    ::fchmod(m_fd, static_cast<mode_t>(NewFileMode()));
  if (::fsync(m_fd) != 0) Fail(errno);
  ReachStep(AtomicWriteStep::kTemporaryWhole, m_native);
  if (m_placing == AtomicPlacing::kNewName) {
    if (const int err = RenameNoReplace(m_tmp, m_native); err != 0) Fail(err);
  } else if (::rename(m_tmp.c_str(), m_native.c_str()) != 0) {
    Fail(errno);
  }
  m_committed = true;
  const int rc = ::close(m_fd);
  m_fd = -1;
  if (rc != 0) ThrowErrno(m_path, errno);
  SyncFolder(FolderOf(m_native), m_path);
  ReachStep(AtomicWriteStep::kPlaced, m_native);
  // Copies that interrupted writes left beside the file.
  RemoveStaleTemporaryFilesOf(m_native, started);
}

int NewFileMode() { return static_cast<int>(0666 & ~ProcessUmask()); }

void NarrowToUmask(const CString& path) {
  const std::string native = ToFsName(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const mode_t allowed = static_cast<mode_t>(NewFileMode());
  const mode_t mode = st.st_mode & (allowed | ((allowed & 0444) >> 2));
  if (mode != (st.st_mode & 07777)) ::chmod(native.c_str(), mode);
}

void WriteFileAtomically(const CString& path, const std::vector<BYTE>& bytes, int mode) {
  CAtomicFile file(path);
  if (mode >= 0) file.SetMode(mode);
  if (!bytes.empty()) file.Write(bytes.data(), bytes.size());
  file.Commit();
}

void CopyFileAtomically(const CString& from, const CString& to, AtomicPlacing placing) {
  // The file itself, never what a link names, and no waiting on a pipe's writer.
  const int fd = ::open(ToFsName(from).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) ThrowErrno(from, errno == ELOOP ? EACCES : errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) ThrowErrno(from, errno);
  if (!S_ISREG(st.st_mode)) ThrowErrno(from, EACCES);
  CAtomicFile copy(to, placing);
  // As cp gives a new copy: the source's permissions as far as the umask lets them.
  copy.SetMode(static_cast<int>(st.st_mode & 0777 & ~ProcessUmask()));
  std::vector<BYTE> block(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowErrno(from, errno);
    if (got == 0) break;
    copy.Write(block.data(), static_cast<std::size_t>(got));
  }
  copy.Commit();
}

BOOL MoveFile(const CString& from, const CString& to, int* error) {
  const int err = RenameNoReplace(ToFsName(from), ToFsName(to));
  if (error) *error = err;
  return err == 0;
}
