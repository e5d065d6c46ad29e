/*
 * Composes the texts of archive and file errors and turns error numbers into string-table
 * messages. The exception constructors build the what() text once, while FileErrorText and
 * SystemErrorText choose a string id from the cause or errno. WriteFailureText takes its reason
 * from FileErrorText, so both word the same failure alike.
 */
#include "platform/base/exceptions.h"

#include "platform/base/string_table.h"

#include <cerrno>
#include <cstring>

namespace {
const char* ArchiveCauseText(CArchiveException::Cause c) {
  switch (c) {
    case CArchiveException::none: return "no error";
    case CArchiveException::genericException: return "archive error";
    case CArchiveException::readOnly: return "archive opened for reading was written";
    case CArchiveException::endOfFile: return "unexpected end of file";
    case CArchiveException::writeOnly: return "archive opened for writing was read";
    case CArchiveException::badIndex: return "bad object or class index";
    case CArchiveException::badClass: return "unknown or unexpected class";
    case CArchiveException::badSchema: return "unsupported schema";
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return "archive error";
}
}  // namespace

CArchiveException::CArchiveException(Cause cause, const CString& fileName, const char* detail)
    : m_cause(cause), m_strFileName(fileName) {
  m_what = ArchiveCauseText(cause);
  // A null or empty detail adds nothing; endOfFile with detail "x" and file a.dat gives
  // "unexpected end of file (x): a.dat".
  if (detail && *detail) m_what += std::string(" (") + detail + ")";
  if (!fileName.IsEmpty()) m_what += ": " + fileName.ToUtf8();
}

CFileException::CFileException(Cause cause, int osError, const CString& fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {
  // The errno decides the text, not the cause: with osError 0 it is "file error" whatever the
  // cause.
  m_what = osError ? std::strerror(osError) : "file error";
  if (!fileName.IsEmpty()) m_what += ": " + fileName.ToUtf8();
}

CFileException::Cause CFileException::CauseFromErrno(int err) {
  switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EWOULDBLOCK: return sharingViolation;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case ESPIPE:
    case EINVAL: return badSeek;
    default: return genericException;
  }
}

CString FileErrorText(const CFileException& error, const CString& path) {
  // This id stays for causes without a case below, such as hardIO, badSeek and tooManyOpenFiles.
  UINT id = 40314;
  // A link where a file was to be written: files are never written through one.
  if (error.m_lOsError == ELOOP) id = 40316;
  // CauseFromErrno turns ELOOP into genericException, which takes the default branch here, so
  // 40316 survives the switch.
  switch (error.m_cause) {
    case CFileException::fileNotFound:
    case CFileException::badPath: id = 40311; break;
    // A file system mounted read-only refuses everyone alike: no right of the user's
    // would let him write there.
    case CFileException::accessDenied: id = error.m_lOsError == EROFS ? 40317 : 40312; break;
    case CFileException::sharingViolation:
    case CFileException::lockViolation: id = 40313; break;
    case CFileException::diskFull: id = 40315; break;
    default: break;
  }
  CString text;
  text.Format(LoadResString(id).GetString(), path.GetString());
  return text;
}

CString WriteFailureText(const CString& failed, const CException& error, const CString& path) {
  // The cast gives null for another kind of exception, such as CArchiveException; a generic file
  // error with errno 0 then stands in and yields text 40314.
  const auto* file = dynamic_cast<const CFileException*>(&error);
  const CString cause = file ? FileErrorText(*file, path)
                             : FileErrorText(CFileException(CFileException::genericException, 0, path), path);
  return file && file->m_lOsError == ELOOP ? cause : failed + "\n" + cause;
}

CString SystemErrorText(int error) {
  UINT id = 0;
  switch (error) {
    case EACCES:
    case EPERM: id = 42611; break;
    case ENOENT:
    case ENOTDIR: id = 42612; break;
    case EROFS: id = 42613; break;
    case ENOSPC:
    case EDQUOT: id = 42614; break;
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY: id = 42615; break;
    case EIO: id = 42616; break;
    case ENOLCK:
    case EOPNOTSUPP: id = 42617; break;
    // The one message that carries the number, so an errno without a case can still be identified.
    default: return FormatString(LoadResString(42618).GetString(), error);
  }
  return LoadResString(id);
}
