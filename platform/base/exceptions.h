#pragma once
// The framework's exceptions: archive errors and file errors. Both carry a cause code
// and a text that names the file; no text ever holds a secret.

#include <exception>
#include <string>

#include "platform/base/cstring.h"

class CException : public std::exception {
 public:
  const char* what() const noexcept override { return m_what.c_str(); }

 protected:
  std::string m_what;
};

class CArchiveException : public CException {
 public:
  enum Cause {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
  };
  CArchiveException(Cause cause, const CString& fileName = CString(), const char* detail = nullptr);
  Cause m_cause;
  CString m_strFileName;
};

class CFileException : public CException {
 public:
  enum Cause {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };
  CFileException(Cause cause = none, int osError = 0, const CString& fileName = CString());
  // Maps an errno value to a cause.
  static Cause CauseFromErrno(int err);
  Cause m_cause;
  int m_lOsError;
  CString m_strFileName;
};

// The text that tells the user a file error: which file and why (not found, no access,
// a read-only file system, in use, disk full, a link where a file was to be written, or
// a read or write error), from the string table.
CString FileErrorText(const CFileException& error, const CString& path);

// What the user is told when writing `path` failed: `failed`, the operation's own message,
// and on the next line why (FileErrorText for a file error, else the read or write error);
// a link at the name alone, as nothing was written there.
CString WriteFailureText(const CString& failed, const CException& error, const CString& path);

// The system's reason for the error number `error` (errno), in the interface's language
// whatever the system's: no access, not found, read-only, disk full, in use, a disk error,
// locks not supported, or "系统错误（n）" for any other number.
CString SystemErrorText(int error);
