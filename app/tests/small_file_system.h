#pragma once
// A small file system of a test's own: a memory file system (tmpfs) mounted at a folder
// of the scratch folder, to be filled up or made read-only, unmounted when the object
// goes. Mounting needs root (CAP_SYS_ADMIN in the test's namespace): without it Mounted()
// is false and the test skips.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QString>
#include <cerrno>
#include <string>
#include <vector>

class CSmallFileSystem {
 public:
  // A file system of `kilobytes` at `folder`, made when missing.
  CSmallFileSystem(const QString& folder, int kilobytes) : m_folder(folder.toStdString()) {
    QDir().mkpath(folder);
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    m_mounted =
        ::mount("tavelin-test", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~CSmallFileSystem() {
    if (!m_mounted) return;
    if (m_readOnly) ::umount2(m_folder.c_str(), MNT_DETACH);
    ::umount2(m_folder.c_str(), MNT_DETACH);
  }
  CSmallFileSystem(const CSmallFileSystem&) = delete;
  CSmallFileSystem& operator=(const CSmallFileSystem&) = delete;

  bool Mounted() const { return m_mounted; }
  // Takes what is free with a file of its own (".filler"), so that the next write finds
  // the disk full. False when the file system is not mounted or the file cannot be made.
  bool Fill() {
    if (!m_mounted) return false;
    const std::string path = m_folder + "/.filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'f');
    bool full = false;
    for (std::size_t size : {block.size(), std::size_t{1}}) {
      for (;;) {
        const ssize_t n = ::write(fd, block.data(), size);
        if (n > 0) continue;
        full = n < 0 && errno == ENOSPC;
        break;
      }
    }
    ::close(fd);
    return full;
  }
  // Shows it read-only at its folder from now on: a read-only view of it is mounted over
  // it, so that files the program holds open for writing (a document's lock) keep their
  // writes while every file opened anew meets a read-only file system. False when that
  // fails.
  bool MakeReadOnly() {
    if (!m_mounted || m_readOnly) return m_readOnly;
    if (::mount(m_folder.c_str(), m_folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    m_readOnly = true;
    return ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string m_folder;
  bool m_mounted = false;
  bool m_readOnly = false;  // the read-only view is mounted over it
};
