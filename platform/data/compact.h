#pragma once
// Compacting a SQLite database (the work the compact tool does): the database is copied,
// without its free pages, into a new file.

#include "platform/base/cstring.h"

// Compacts the database that the Jet connection text `source` names into a new file at
// the path `destination` names, guarded by the destination text's database password.
// The copy is written to a temporary file in the destination's folder and renamed when
// complete, so the destination is never half-written. Throws CDbException: a wrong
// password of the source has the code 0x80040E4D; an existing destination is refused.
void CompactDatabase(const CString& source, const CString& destination);
