#pragma once
// The embedded engine: a SQLite database file (what the Jet provider's texts name).
// Internal to platform/data.

#include <memory>

#include "platform/base/cstring.h"
#include "platform/data/backend.h"

namespace tvdb {

struct SqliteOpenOptions {
  bool create = false;         // make a new database; refused when a file not empty exists
  bool readOnly = false;       // adModeRead
  int busyTimeoutSeconds = 0;  // 0: the layer's default
};

// Opens (or creates) the database file at `path` (code page 936). Refuses a Jet file
// with a clear description, a missing file (unless creating), a file another session
// keeps locked past the busy timeout (IDS_DATA_LOCKED) and a file that is not a database.
// Throws CDbException.
std::unique_ptr<Backend> OpenSqliteBackend(const CString& path, const SqliteOpenOptions& options);

// A new database in memory that belongs to the connection alone: no file, nothing can be
// attached to it, no pragma runs on it (also not one a pragma function would prepare as it
// runs), no extension can be loaded. Throws CDbException.
std::unique_ptr<Backend> OpenSqlitePrivateBackend();

// The first bytes of a Jet database file ("Standard Jet DB" or "Standard ACE DB" at
// offset 4); true when the file at `path` (UTF-8) starts so.
bool IsJetDatabaseFile(const std::string& pathUtf8);
// Whether the file at `path` (UTF-8) is a database file by its first bytes: a SQLite
// database ("SQLite format 3") or a Jet file. False for a missing or unreadable file.
bool IsDatabaseFile(const std::string& pathUtf8);

// Copies the database into a new file at `destinationPathUtf8` with VACUUM INTO.
void VacuumInto(Backend& backend, const std::string& destinationPathUtf8);

}  // namespace tvdb
