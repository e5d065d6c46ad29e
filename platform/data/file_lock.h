#pragma once
// Advisory whole-file locks (flock) on database files. Every open SQLite connection holds
// a shared lock on its file, and the compact tool holds an exclusive one for its whole
// job, so the tool never moves a file away from under a program that still writes to it.
//
// One descriptor per file and process: closing any descriptor of a file drops every
// POSIX lock the process holds on it, SQLite's included, so a descriptor is closed only
// when the last lock of the process on that file goes.

#include <string>

#include "platform/base/types.h"

class CDatabaseFileLock {
 public:
  enum class Mode { shared, exclusive };

  CDatabaseFileLock() = default;
  ~CDatabaseFileLock();  // releases the lock
  CDatabaseFileLock(const CDatabaseFileLock&) = delete;
  CDatabaseFileLock& operator=(const CDatabaseFileLock&) = delete;

  // Takes the lock on the file at `pathUtf8` without waiting. Locks of one process on one
  // file share a single descriptor: a shared lock is granted at once while this process
  // holds any lock on the file (an exclusive holder already keeps others out), an
  // exclusive one is refused then. Answers false when it was not taken; Error() tells
  // why: EWOULDBLOCK when a conflicting lock is held, else the errno of opening or
  // locking (ENOLCK or EOPNOTSUPP where the file system keeps no locks). The lock is on
  // the file the path names when it returns: a file renamed meanwhile is looked up again.
  bool Lock(const std::string& pathUtf8, Mode mode);
  void Unlock();

  bool IsLocked() const { return m_locked; }
  int Error() const { return m_error; }

 private:
  bool m_locked = false;
  unsigned long long m_device = 0, m_inode = 0;
  int m_error = 0;
};
