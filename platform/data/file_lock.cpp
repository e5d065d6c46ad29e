/*
 * Takes and releases flock locks on database files for all lock objects of the process. A table
 * keyed by device and inode holds one descriptor and a holder count per file: the first lock opens
 * the file, later shared ones only raise the count, and the last Unlock closes the descriptor,
 * which ends the lock. One mutex covers the table and the whole of each attempt.
 */
#include "platform/data/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

namespace {

using FileKey = std::pair<unsigned long long, unsigned long long>;  // device, inode

struct HeldFile {
  int fd = -1;
  int holders = 0;
};

std::mutex& HeldMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<FileKey, HeldFile>& Held() {
  static std::map<FileKey, HeldFile> held;
  return held;
}

FileKey KeyOf(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

}  // namespace

CDatabaseFileLock::~CDatabaseFileLock() { Unlock(); }

bool CDatabaseFileLock::Lock(const std::string& pathUtf8, Mode mode) {
  // An object holds one lock at most, so an earlier one is given up even when the new one is then
  // refused. This comes before the guard, as Unlock takes the same mutex.
  Unlock();
  m_error = 0;
  std::lock_guard<std::mutex> guard(HeldMutex());
  // A rename between opening and locking would leave the lock on a file the path no
  // longer names; a few tries settle it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct stat named {};
    if (::stat(pathUtf8.c_str(), &named) != 0) {
      m_error = errno;
      return false;
    }
    auto held = Held().find(KeyOf(named));
    if (held != Held().end()) {
      if (mode == Mode::exclusive) {
        m_error = EWOULDBLOCK;
        return false;
      }
      ++held->second.holders;
      std::tie(m_device, m_inode) = held->first;
      m_locked = true;
      return true;
    }
    int fd = ::open(pathUtf8.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      m_error = errno;
      return false;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || KeyOf(opened) != KeyOf(named)) {
      ::close(fd);  // not a file this process has open: no lock of it is dropped
      continue;
    }
    if (::flock(fd, (mode == Mode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      m_error = errno;
      ::close(fd);
      return false;
    }
    struct stat now {};
    if (::stat(pathUtf8.c_str(), &now) != 0 || KeyOf(now) != KeyOf(opened)) {
      ::close(fd);
      continue;
    }
    Held()[KeyOf(opened)] = HeldFile{fd, 1};
    std::tie(m_device, m_inode) = KeyOf(opened);
    m_locked = true;
    return true;
  }
  // Reached only when the file changed during all three tries. On Linux this is the same number as
  // EWOULDBLOCK, so a caller sees a file in use.
  m_error = EAGAIN;
  return false;
}

void CDatabaseFileLock::Unlock() {
  if (!m_locked) return;
  m_locked = false;
  std::lock_guard<std::mutex> guard(HeldMutex());
  auto held = Held().find(FileKey{m_device, m_inode});
  if (held == Held().end()) return;
  if (--held->second.holders == 0) {
    ::close(held->second.fd);
    Held().erase(held);
  }
}
