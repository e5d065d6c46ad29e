/*
 * Gives byte-stream access to an operating-system file through a descriptor, and the same
 * interface over a growable byte vector. Open stores the descriptor in m_fd only once the open and
 * any lock have succeeded; reads, writes and seeks use it until Close or Abort sets it back to -1.
 * Their failures are thrown as CFileException with the errno and the path kept by Open.
 */
#include "platform/base/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/fs_path.h"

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
  // A destructor must not throw, so the result is dropped; call Close first to learn of a failure.
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFile::Open(const CString& path, UINT openFlags, CFileException* error) {
  if (m_fd >= 0) Close();
  m_strFileName = path;
  int flags = O_CLOEXEC;
  // The low two bits select the access; 0 and 3 both open for reading only.
  switch (openFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (openFlags & modeCreate) {
    // A file made is made at its name, never where a link there points.
    flags |= O_CREAT | O_NOFOLLOW;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  std::string native = ToFsName(path);
  int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) {
    int err = errno;
    if (error) *error = CFileException(CFileException::CauseFromErrno(err), err, path);
    return FALSE;
  }
  // Masks out the share bits: 0x1021 (modeCreate, shareDenyWrite, modeWrite) gives 0x20, an
  // exclusive lock. shareCompat and shareDenyNone take no lock.
  UINT share = openFlags & 0x70;
  int lock = 0;
  if (share == shareExclusive || share == shareDenyWrite)
    lock = LOCK_EX;
  else if (share == shareDenyRead)
    lock = LOCK_SH;
  // LOCK_NB makes a conflicting lock fail at once instead of blocking the caller.
  if (lock && ::flock(fd, lock | LOCK_NB) != 0) {
    // Saved first, because close may overwrite errno.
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
  // One read may deliver less than asked, so the loop goes on until count is reached or the file
  // ends; a signal only causes a retry.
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
    // Continues after a partial write: if 4 of 10 bytes were taken, the next call offers 6 from p
    // + 4.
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
  // fsync reports EINVAL for descriptors that cannot be synced, such as pipes; that is not treated
  // as a failure.
  if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL) ThrowErrno(m_strFileName, errno);
}

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  // Cleared before close can throw, so the destructor never closes the same number again, which
  // may by then belong to another file.
  m_fd = -1;
  if (::close(fd) != 0) ThrowErrno(m_strFileName, errno);
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

CString CFile::GetFileName() const {
  // For "a\b/c.txt" the separators are at 1 and 3, so Mid(4) gives "c.txt".
  int slash = std::max(m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'));
  return m_strFileName.Mid(slash + 1);
}

CMemFile::CMemFile(const void* bytes, UINT count)
    : m_data(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + count) {}

UINT CMemFile::Read(void* buffer, UINT count) {
  // Seek may leave the position past the end; left is then 0, where a plain unsigned subtraction
  // would wrap.
  std::size_t left = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
  std::size_t n = count < left ? count : left;
  if (n) std::memcpy(buffer, m_data.data() + m_pos, n);
  m_pos += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  // Any gap is filled with zeros: with 4 bytes and position 6, writing 2 grows the data to 8 and
  // bytes 4 and 5 are 0.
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
  // A target past the end is accepted and changes no data until a write.
  m_pos = static_cast<std::size_t>(target);
  return m_pos;
}

void CMemFile::SetLength(ULONGLONG length) {
  m_data.resize(static_cast<std::size_t>(length));
  // Unlike Seek, shortening pulls the position back to the new end.
  if (m_pos > m_data.size()) m_pos = m_data.size();
}

std::vector<BYTE> CMemFile::Detach() {
  std::vector<BYTE> out = std::move(m_data);
  // A moved-from vector has unspecified contents, so it is emptied explicitly and the object can
  // be used again.
  m_data.clear();
  m_pos = 0;
  return out;
}

std::vector<BYTE> ReadWholeFile(const CString& path) {
  CFile f(path, CFile::modeRead);
  ULONGLONG len = f.GetLength();
  std::vector<BYTE> bytes(static_cast<std::size_t>(len));
  UINT got = len ? f.Read(bytes.data(), static_cast<UINT>(len)) : 0;
  // The file may have shrunk since its length was taken; only bytes actually read are kept.
  bytes.resize(got);
  return bytes;
}
