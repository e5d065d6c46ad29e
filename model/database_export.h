#pragma once
// Writing a whole document into a new database file laid out as a database-backed
// document: one database table per table (with the hidden ORowInfo and osysMachineID),
// and the system table Tavelin whose one record holds the document's head (version,
// character set, the database without tables, login hint, last user, folders) in
// ODatabase and every table definition in a column named like the table.

#include <functional>

#include "model/database.h"
#include "platform/base/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/progress.h"

// Writes `database` into the new database that the Jet connection text `connection`
// names (a new SQLite file; a file that exists is refused). `writeFolders` writes the
// document's folder array into the head's archive (the document's own form of it). A
// query table goes with its statement, in its definition, and no rows: its statement is
// never run here (one that never ends would hold the export).
//
// Returns 1 when the whole document was written. Returns 0 when nothing was written:
// no database or connection text (no message), no tables (33980), a table name with one
// of `~!@#$%^&*()-+=|\{[}]:;"'<,>.?/ (34162) or a field name with one of `!@|\[];"',.?/
// (34163), or the file could not be created (33981); and 0, with the file removed
// again, when any later step fails (the caller reports that, with the engine's reason
// put into `failure` when one came) or `progress` (may be empty; asked with the rows
// written of all the tables' rows) stopped it. Fields may keep the text width computed
// for their columns; nothing else in `database` changes.
int ExportDatabaseToAccess(const CString& connection, WORD version, BYTE charset, CODatabase* database,
                           const CString& loginHint, const CString& lastUser,
                           const std::function<void(CArchive&)>& writeFolders,
                           const OpsProgress& progress = {}, CString* failure = nullptr);

// The first character of `name` (a whole character, never a trail byte) that is one of
// the bytes of `refused`; 0 when none.
char FindRefusedCharacter(const CString& name, const char* refused);
