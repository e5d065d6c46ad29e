// The one writer of the files the program makes (atomic_file.h), and the calls of the file
// system it places them with.
#include "platform/base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/date_time.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"

namespace {

[[noreturn]] void ThrowPlacingError(const CString& path, int err) {
  throw CFileException(CFileException::CauseFromErrno(err), err, path);
}

// Hidden, and plainly the program's: no name a user gives looks like it.
constexpr std::string_view kTemporaryPrefix = ".tavelin-tmp-";
constexpr std::size_t kTemporaryRandom = 6;
// What an engine writing a temporary file by name keeps beside it while it works.
constexpr std::string_view kEngineSideFiles[] = {"-journal", "-wal", "-shm"};

// A running write marks its temporary file with a lock on one byte far beyond any a
// writer of the file locks (SQLite locks bytes near 1 GiB; CFile locks take flock, which
// never meets these), held by the open file itself: a sweep leaves a marked file alone,
// and the mark goes with the writer however it ends.
constexpr off_t kRunningMark = off_t{1} << 62;

struct flock RunningMark(short type) {
  struct flock mark {};
  mark.l_type = type;
  mark.l_whence = SEEK_SET;
  mark.l_start = kRunningMark;
  mark.l_len = 1;
  return mark;
}

void MarkRunning(int fd) {
  struct flock mark = RunningMark(F_WRLCK);
  ::fcntl(fd, F_OFD_SETLK, &mark);
}

bool IsMarkedRunning(int fd) {
  struct flock mark = RunningMark(F_RDLCK);
  return ::fcntl(fd, F_OFD_GETLK, &mark) == 0 && mark.l_type != F_UNLCK;
}

std::atomic<int> g_noReplaceRenameFault{0};
std::atomic<int> g_hardLinkFault{0};

// renameat2(RENAME_NOREPLACE), or the fault a test set for it.
int RenameNoReplaceCall(int fromDir, const char* from, int toDir, const char* to) {
  if (const int fault = g_noReplaceRenameFault.load(std::memory_order_relaxed)) return fault;
  return ::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

// linkat, or the fault a test set for it.
int HardLinkCall(int fromDir, const char* from, int toDir, const char* to) {
  if (const int fault = g_hardLinkFault.load(std::memory_order_relaxed)) return fault;
  return ::linkat(fromDir, from, toDir, to, 0) == 0 ? 0 : errno;
}

// The answers of a file system that lacks the call asked for (FUSE file systems, exFAT,
// shared folders of virtual machines), rather than of one that refused this move.
bool CallMissing(int err) {
  return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EPERM || err == ENOTTY;
}

// Puts `from` at the name `to`, which must name nothing yet, not even a link: 0, or the
// errno (EEXIST when taken). Where the no-replace rename is missing, a hard link fails on
// a taken name in the same way; where links are missing too, the name is reserved by
// creating it exclusively and the file renamed over the reservation.
int PlaceAtNewName(int fromDir, const char* from, int toDir, const char* to) {
  int err = RenameNoReplaceCall(fromDir, from, toDir, to);
  if (err == 0 || !CallMissing(err)) return err;
  err = HardLinkCall(fromDir, from, toDir, to);
  if (err == 0) {
    if (::unlinkat(fromDir, from, 0) == 0) return 0;
    err = errno;
    ::unlinkat(toDir, to, 0);
    return err;
  }
  if (!CallMissing(err) && err != EMLINK) return err;
  const int reserved = ::openat(toDir, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (reserved < 0) return errno;
  struct stat mine {};
  const bool known = ::fstat(reserved, &mine) == 0;
  ::close(reserved);
  if (::renameat(fromDir, from, toDir, to) == 0) return 0;
  err = errno;
  // The reservation goes unless something else took its place meanwhile.
  struct stat now {};
  if (known && ::fstatat(toDir, to, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == mine.st_dev &&
      now.st_ino == mine.st_ino)
    ::unlinkat(toDir, to, 0);
  return err;
}

// Whether what `name` in `dir` holds may be replaced by a file the user chose to write
// there: 0 when it is a regular file or nothing, else the refusal's errno.
int CheckReplaceable(int dir, const char* name) {
  struct stat st {};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISREG(st.st_mode)) return 0;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  return S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
}

// Whether `name` in `dir` names anything, a link too: 0 when not, EEXIST when so.
int CheckFree(int dir, const char* name) {
  struct stat st {};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return errno == ENOENT ? 0 : errno;
}

// Puts `from` (in `fromDir`) at `to` (in `toDir`) as `placing` says: 0 or the errno.
int Place(int fromDir, const char* from, int toDir, const char* to, AtomicPlacing placing) {
  switch (placing) {
    case AtomicPlacing::kNewName: return PlaceAtNewName(fromDir, from, toDir, to);
    case AtomicPlacing::kReplaceFile:
      if (const int err = CheckReplaceable(toDir, to); err != 0) return err;
      break;
    case AtomicPlacing::kThroughLink:
    case AtomicPlacing::kReplaceName: break;
  }
  return ::renameat(fromDir, from, toDir, to) == 0 ? 0 : errno;
}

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

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder `folder` opened to name files in: a descriptor, or -errno.
int OpenFolder(const std::string& folder, AtomicFolder rule) {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (rule == AtomicFolder::kNoLink ? O_NOFOLLOW : 0);
  const int fd = ::open(folder.c_str(), flags);
  if (fd >= 0) return fd;
  const int err = errno;
  // O_NOFOLLOW with O_DIRECTORY answers ENOTDIR for a link on some kernels.
  struct stat st {};
  if (rule == AtomicFolder::kNoLink && ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return -ELOOP;
  return -err;
}

bool IsRandomPart(std::string_view text) {
  return text.size() == kTemporaryRandom && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

// Makes a new temporary file in `dir`: its descriptor, its name in `name`; -errno.
int MakeTemporary(int dir, std::string& name) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kTemporaryRandom] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      // No randomness yet this early: the clock and the attempt stand in.
      struct timespec now {};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      for (std::size_t i = 0; i < sizeof random; ++i)
        random[i] = static_cast<unsigned char>((now.tv_nsec >> (i * 5)) + attempt * 7 + ::getpid());
    }
    name.assign(kTemporaryPrefix);
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    const int fd = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -errno;
  }
  return -EEXIST;
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The calendar clock's time, to which the times of the files a sweep meets are compared
// (a test fixes it, and so which files count as left over).
struct timespec Now() {
  struct timespec now {};
  now.tv_sec = CalendarNow();
  return now;
}

// Whether `name` in `dir` is a regular file of this user last changed before `before`
// that no running write holds.
bool IsStale(int dir, const char* name, const struct timespec& before) {
  const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                     Before(st.st_mtim, before) && !IsMarkedRunning(fd);
  ::close(fd);
  return stale;
}

// Removes from the folder `dir` the temporary files of interrupted writes changed before
// `before`; then the engine's side files of temporaries that are gone.
void SweepFolder(int dir, const struct timespec& before) {
  const int listed = ::dup(dir);
  if (listed < 0) return;
  DIR* entries = ::fdopendir(listed);
  if (entries == nullptr) {
    ::close(listed);
    return;
  }
  std::vector<std::string> sideFiles;
  while (const struct dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) continue;
    if (IsTemporaryFileName(entry->d_name)) {
      if (IsStale(dir, entry->d_name, before)) ::unlinkat(dir, entry->d_name, 0);
      continue;
    }
    const std::string_view rest = name.substr(kTemporaryPrefix.size());
    for (std::string_view side : kEngineSideFiles) {
      if (rest.size() == kTemporaryRandom + side.size() && rest.substr(kTemporaryRandom) == side &&
          IsRandomPart(rest.substr(0, kTemporaryRandom)))
        sideFiles.emplace_back(name);
    }
  }
  ::closedir(entries);
  for (const std::string& side : sideFiles) {
    const std::string owner = side.substr(0, kTemporaryPrefix.size() + kTemporaryRandom);
    struct stat st {};
    if (::fstatat(dir, owner.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
        IsStale(dir, side.c_str(), before))
      ::unlinkat(dir, side.c_str(), 0);
  }
}

std::mutex g_stepHookMutex;
AtomicWriteHook g_stepHook;

std::mutex g_writeSourceMutex;
std::function<CString()> g_writeSource;
std::thread::id g_writeSourceThread;

void ReachStep(AtomicWriteStep step, const std::string& target) {
  AtomicWriteHook hook;
  {
    std::lock_guard lock(g_stepHookMutex);
    hook = g_stepHook;
  }
  if (hook) hook(step, target);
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

class CFolderHolder {
 public:
  explicit CFolderHolder(int fd) : m_fd(fd) {}
  ~CFolderHolder() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CFolderHolder(const CFolderHolder&) = delete;
  CFolderHolder& operator=(const CFolderHolder&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

}  // namespace

void SetFileSystemFaults(const FileSystemFaults& faults) {
  g_noReplaceRenameFault.store(faults.noReplaceRename, std::memory_order_relaxed);
  g_hardLinkFault.store(faults.hardLink, std::memory_order_relaxed);
}

void SetAtomicWriteHook(AtomicWriteHook hook) {
  std::lock_guard lock(g_stepHookMutex);
  g_stepHook = std::move(hook);
}

void SetWriteSource(std::function<CString()> source) {
  std::lock_guard lock(g_writeSourceMutex);
  g_writeSource = std::move(source);
  g_writeSourceThread = std::this_thread::get_id();
}

CString CurrentWriteSource() {
  std::function<CString()> source;
  {
    std::lock_guard lock(g_writeSourceMutex);
    if (!g_writeSource || g_writeSourceThread != std::this_thread::get_id()) return CString();
    source = g_writeSource;
  }
  return source();
}

bool IsTemporaryFileName(const std::string& name) {
  return name.size() == kTemporaryPrefix.size() + kTemporaryRandom &&
         std::string_view(name).substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix &&
         IsRandomPart(std::string_view(name).substr(kTemporaryPrefix.size()));
}

void RemoveStaleTemporaryFiles(const CString& folder, AtomicFolder rule) {
  const struct timespec now = Now();
  const int dir = OpenFolder(ToFsName(folder), rule);
  if (dir < 0) return;
  CFolderHolder holder(dir);
  SweepFolder(dir, now);
}

CAtomicFile::CAtomicFile(const CString& path, AtomicPlacing placing, AtomicFolder folder)
    : m_path(path), m_placing(placing) {
  std::string native = ToFsName(path);
  if (placing == AtomicPlacing::kThroughLink) {
    // The document's own file, beside itself; a link is followed only to a file there.
    const std::string followed = FollowLinks(native);
    if (followed != native) {
      struct stat st {};
      if (::stat(followed.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) ThrowPlacingError(path, ELOOP);
      m_throughLink = true;
      native = followed;
    }
  }
  m_folder = FolderOf(native);
  m_name = NameOf(native);
  m_dir = OpenFolder(m_folder, folder);
  if (m_dir < 0) ThrowPlacingError(path, -m_dir);
  // Refused before anything is written: the whole write would be lost at Commit.
  int refused = 0;
  if (placing == AtomicPlacing::kReplaceFile) refused = CheckReplaceable(m_dir, m_name.c_str());
  if (placing == AtomicPlacing::kNewName) refused = CheckFree(m_dir, m_name.c_str());
  if (refused == 0) {
    m_fd = MakeTemporary(m_dir, m_tmpName);
    if (m_fd < 0) refused = -m_fd;
  }
  if (refused != 0) {
    ::close(m_dir);
    m_dir = -1;
    m_fd = -1;
    ThrowPlacingError(path, refused);
  }
  m_tmpPath = (m_folder == "/" ? std::string() : m_folder) + "/" + m_tmpName;
  MarkRunning(m_fd);
  ReachStep(AtomicWriteStep::kTemporaryMade, m_folder + "/" + m_name);
}

CAtomicFile::~CAtomicFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_committed && m_dir >= 0) ::unlinkat(m_dir, m_tmpName.c_str(), 0);
  if (m_dir >= 0) ::close(m_dir);
}

void CAtomicFile::Fail(int err) {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  ::unlinkat(m_dir, m_tmpName.c_str(), 0);
  m_committed = true;  // nothing left to remove
  ThrowPlacingError(m_path, err);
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

int CAtomicFile::ProbeWriteError() {
  if (m_fd < 0) return EBADF;
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return errno;
  // More than a page, so that the last page's spare bytes do not take it.
  static const std::string kProbe(1 << 16, '\0');
  int err = 0;
  for (;;) {
    const ssize_t n = ::pwrite(m_fd, kProbe.data(), kProbe.size(), st.st_size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    break;
  }
  if (::ftruncate(m_fd, st.st_size) != 0 && err == 0) err = errno;
  return err;
}

void CAtomicFile::Write(const void* data, std::size_t count) {
  constexpr std::size_t kBufferSize = 1 << 16;
  if (m_fd < 0) ThrowPlacingError(m_path, EBADF);
  if (count == 0) return;
  m_buffer.append(static_cast<const char*>(data), count);
  if (m_buffer.size() >= kBufferSize) Flush();
}

void CAtomicFile::Commit() {
  const struct timespec started = Now();
  if (m_fd < 0) ThrowPlacingError(m_path, EBADF);
  Flush();
  int mode = m_mode;
  const CString source =
      mode < 0 && m_placing != AtomicPlacing::kThroughLink ? CurrentWriteSource() : CString();
  if (!source.IsEmpty()) {
    // Made from the document the user works in: never more readable than it.
    mode = ModeFromSource(
        source, m_placing == AtomicPlacing::kNewName ? CString() : FromFsName(m_folder + "/" + m_name));
  } else if (mode < 0) {
    // The regular file replaced keeps its permissions (the document's own file through
    // its link too); anything else is a new file.
    struct stat st {};
    mode = m_placing != AtomicPlacing::kNewName &&
                   ::fstatat(m_dir, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
               ? static_cast<int>(st.st_mode & 07777)
               : NewFileMode();
  }
  ::fchmod(m_fd, static_cast<mode_t>(mode & 07777));
  if (::fsync(m_fd) != 0) Fail(errno);
  const std::string target = m_folder + "/" + m_name;
  ReachStep(AtomicWriteStep::kTemporaryWhole, target);
  if (m_throughLink) {
    // The file the link led to went meanwhile: no new file where a link points.
    struct stat st {};
    if (::fstatat(m_dir, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) Fail(ELOOP);
  }
  if (const int err = Place(m_dir, m_tmpName.c_str(), m_dir, m_name.c_str(), m_placing); err != 0) Fail(err);
  m_committed = true;
  const int rc = ::close(m_fd);
  m_fd = -1;
  if (rc != 0) ThrowPlacingError(m_path, errno);
  // The new name survives a power cut. A file system that cannot sync a folder has
  // nothing more to lose: the file is in place either way.
  if (::fsync(m_dir) != 0 && errno != EINVAL && errno != EROFS && errno != EBADF)
    ThrowPlacingError(m_path, errno);
  ReachStep(AtomicWriteStep::kPlaced, target);
  SweepFolder(m_dir, started);
}

int NewFileMode() { return static_cast<int>(0666 & ~ProcessUmask()); }

int ModeFromSource(const CString& source, const CString& target) {
  struct stat st {};
  const bool known = !source.IsEmpty() && ::stat(ToFsName(source).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const mode_t readable = known ? st.st_mode & 0444 : 0444;
  struct stat replaced {};
  if (!target.IsEmpty() && ::lstat(ToFsName(target).c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
    return static_cast<int>(replaced.st_mode & 07777 & ~(0444 & ~readable));
  if (!known) return NewFileMode();
  return static_cast<int>(((st.st_mode & 0666) | S_IWUSR) & ~ProcessUmask());
}

int FolderModeFromSource(const CString& source) {
  struct stat st {};
  mode_t mode = 0777;
  if (!source.IsEmpty() && ::stat(ToFsName(source).c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      mode = st.st_mode & 0777;
    else if (S_ISREG(st.st_mode))
      mode = (st.st_mode & 0666) | ((st.st_mode & 0444) >> 2);
  }
  // Its owner fills it.
  return static_cast<int>((mode | S_IRWXU) & ~ProcessUmask());
}

int MakeFolder(const CString& path, int mode, bool* made) {
  const std::string native = ToFsName(path);
  if (made) *made = false;
  if (::mkdir(native.c_str(), static_cast<mode_t>(mode & 0777)) == 0) {
    if (made) *made = true;
    return 0;
  }
  const int err = errno;
  struct stat st {};
  if (err != EEXIST || ::lstat(native.c_str(), &st) != 0) return err;
  if (S_ISDIR(st.st_mode)) return 0;
  return S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
}

bool IsLink(const CString& path) {
  struct stat st {};
  return !path.IsEmpty() && ::lstat(ToFsName(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void WriteFileAtomically(const CString& path, const std::vector<BYTE>& bytes, int mode,
                         AtomicPlacing placing) {
  CAtomicFile file(path, placing);
  if (mode >= 0) file.SetMode(mode);
  if (!bytes.empty()) file.Write(bytes.data(), bytes.size());
  file.Commit();
}

void CopyFileAtomically(const CString& from, const CString& to, AtomicPlacing placing, AtomicFolder folder) {
  // The file itself, never what a link names, and no waiting on a pipe's writer.
  const int fd = ::open(ToFsName(from).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) ThrowPlacingError(from, errno == ELOOP ? EACCES : errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) ThrowPlacingError(from, errno);
  if (!S_ISREG(st.st_mode)) ThrowPlacingError(from, EACCES);
  CAtomicFile copy(to, placing, folder);
  // As cp gives a new copy: the source's permissions as far as the umask lets them.
  copy.SetMode(static_cast<int>(st.st_mode & 0777 & ~ProcessUmask()));
  std::vector<BYTE> block(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowPlacingError(from, errno);
    if (got == 0) break;
    copy.Write(block.data(), static_cast<std::size_t>(got));
  }
  copy.Commit();
}

BOOL MoveFile(const CString& from, const CString& to, int* error, AtomicPlacing placing,
              AtomicFolder folder) {
  const std::string target = ToFsName(to);
  int err = 0;
  const int dir = OpenFolder(FolderOf(target), folder);
  if (dir < 0) {
    err = -dir;
  } else {
    CFolderHolder holder(dir);
    err = Place(AT_FDCWD, ToFsName(from).c_str(), dir, NameOf(target).c_str(), placing);
    if (err == 0) ::fsync(dir);
  }
  if (error) *error = err;
  return err == 0;
}
