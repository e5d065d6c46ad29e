#pragma once
// The one way a statement a user wrote reaches the database of a database-backed document
// (a query table's SQL, whoever stored it, and the SQL dialog's test of it): it runs as
// the current user may read. The administrator, and a user from whom nothing is barred,
// run it as written. For anyone else SQLite asks, for every table and column the
// statement reads, what his rights say (CUserReadGuard below): a table of the document
// he may open, without a row-rights formula over him, and of it only the columns he may
// see; the document's hidden columns (row information, machine ids, file check records)
// read as null, and every other table (the system tables, the engine's catalog) is
// refused. An engine that cannot ask (an ODBC source) runs no statement of his at all.

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CADORecordset;
class CODatabase;

// Whether the current user may run SQL over the database as written: he is the
// administrator, or every table is his to open, none has a row-rights formula over him and
// no column of any is hidden from him.
bool ReadsWholeDatabase(CODatabase& database);

// Opens `rs` (bound to the database's connection) on `sql` for the current user, as the
// header says. TRUE when open. FALSE, having told why (through the UI sink): 40115 when
// `sql` is not one statement that only reads, or reads as no guard lets a user's statement
// read (a pragma, a temporary table); 34271 naming a table he may not open (a system table
// too); 40370 naming a table of whose rows or columns he may not see some; 40371 when the
// engine cannot limit the statement to what he may read; else the record set's own error
// report when `rs` shows errors.
BOOL OpenUserQuery(CODatabase& database, CADORecordset& rs, const CString& sql);
