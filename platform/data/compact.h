#pragma once
// Compacting a SQLite database (the work the compact tool does): the database is copied,
// without its free pages, into a new file.

#include <vector>

#include "platform/base/cstring.h"

// Compacts the database that the Jet connection text `source` names into a new file at
// the path `destination` names, guarded by the destination text's database password.
// The source is opened for writing first: a write-ahead log or hot journal that a crash
// left beside it is taken into the file, and the file is left on the rollback journal,
// so source and copy each stand alone as one file once this returns. The copy is written
// to a temporary file in the destination's folder and moved into place when complete,
// never over an existing file, so the destination is never half-written. Throws
// CDbException: a wrong password of the source has the code 0x80040E4D; an existing
// destination is refused.
void CompactDatabase(const CString& source, const CString& destination);

// The same copy of a database that other connections (the open document) may hold open:
// the source is only read, with everything committed so far, also what still waits in its
// write-ahead log; its journal is left as it is. Throws as CompactDatabase.
void CopyOpenDatabase(const CString& source, const CString& destination);

// The files SQLite keeps beside the database at `path` (its "-journal", "-wal" and "-shm"
// files) that exist now. A database file moved away from them would leave their content
// behind, or have another file's log replayed into it under its old name.
std::vector<CString> DatabaseSideFiles(const CString& path);
