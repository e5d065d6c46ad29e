#pragma once
// The one way a statement a user wrote reaches a database-backed document (a query
// table's SQL, whoever stored it, and the SQL dialog's test of it). Whatever the user, it
// must be one statement that only reads: a PRAGMA, ATTACH, a write, a pragma function or
// load_extension is refused while it is prepared, so a refused statement has changed
// nothing. The administrator's runs as written on the document's connection. Anyone
// else's runs in his own private database holding only his copy of the tables it names
// (member_database.h), never on the document's file; an engine whose SQL the private
// database does not speak (an ODBC source) runs none of his statements.

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CADORecordset;
class CODatabase;

// Opens `rs` on `sql` for the current user, as the header says (for the administrator
// `rs` stays bound to the database's connection; for anyone else it is bound to his
// private database and its rows cannot be changed). TRUE when open. FALSE, having told
// why (through the UI sink, TellUserQueryNotRun): 40115 when `sql` does what no user's
// statement may or is not one statement that reads, 40372 when it does not prepare
// (a syntax error, a name that is no table or column), each followed by the engine's
// reason (ExplainEngineReason); 34271 naming a table he may not open; 40371 when the engine cannot run a
// member's statement; else the record set's own error report when `rs` shows errors.
// While the statement runs (the open, and each move that reads on) the user can stop it
// from the progress window (CADORecordset::OpenWritten): the open answers FALSE, a move
// throws CDbException kResultCancelled, and nothing says so.
BOOL OpenUserQuery(CODatabase& database, CADORecordset& rs, const CString& sql);

// Checks `sql` as OpenUserQuery would open it for the current user, without running it:
// it is prepared, and its result columns described, where it would run (a member's in his
// private database, which takes in his columns of the tables it names, no rows). TRUE when
// OpenUserQuery would open it; FALSE, having told why as OpenUserQuery tells.
BOOL TestUserQuery(CODatabase& database, const CString& sql);

// Tells the user why his statement did not run, saying only what is wrong: 40115 for a
// `refused` statement (what no user's statement may do, or not one statement that
// reads), else 40372 (the statement is faulty); below it the engine's `reason` when it
// gave one, the common ones in Chinese (ExplainEngineReason).
void TellUserQueryNotRun(const CString& reason, BOOL refused);
