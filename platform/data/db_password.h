#pragma once
// The database password of a SQLite database: a salted Argon2id hash (libsodium) kept in
// the table osysPassword. It gates the program's opening of the file; it does not
// encrypt it. Internal to platform/data.

#include "platform/base/cstring.h"
#include "platform/data/backend.h"

namespace tvdb {

constexpr char kPasswordTable[] = "osysPassword";

// Keeps the hash of `password` (replacing an earlier one); an empty password removes it,
// so the database opens with any password. Throws CDbException.
void StoreDatabasePassword(Backend& db, const CString& password);

// Throws CDbException with kResultAuthFailed when the database keeps a hash and
// `password` does not match it. A database without a hash accepts every password.
void CheckDatabasePassword(Backend& db, const CString& password);

}  // namespace tvdb
