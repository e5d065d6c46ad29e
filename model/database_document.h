#pragma once
// What a database-backed document reads from and writes to its database besides the rows
// of its tables: the system table Tavelin (the document's head in ODatabase, one stored
// table definition per further column) and definitions made from the columns of tables
// that have no stored one. The document opens, logs in and fills its database with
// these; the rows then load on first use (COTableDef::LoadRows).

#include <memory>
#include <vector>

#include "model/definition_versions.h"
#include "model/table_def.h"
#include "platform/base/collections.h"
#include "platform/data/ado_database.h"

// True for tables a document never shows: the system table Tavelin itself, and names
// whose lower-cased form holds "sys" (the workflow tables among them) or "dtproperties".
bool IsHiddenDatabaseTable(const CString& name);

// Reads the first record of Tavelin over `connection`: the bytes of ODatabase into `head`
// (empty when it holds none) and, from every further column that holds a "TableDef"
// blob, the table definition into `tables` (owned by the caller; blobs that are no table
// are skipped). With `versions`, the version counters of what is read come first
// (definition_versions.h): read before the definitions, a counter another program moves
// meanwhile is older than the definition read, and the next write of it is refused
// rather than taken for current. FALSE, with all left empty, when the database has no
// Tavelin or it cannot be read. Throws CArchiveException for a stored definition that is
// damaged.
BOOL ReadSystemTable(CADODataBase& connection, std::vector<BYTE>& head, COwnedArray<COTableDef>& tables,
                     DefinitionVersions* versions = nullptr);
// The stored definition of the table whose column of Tavelin is `column` and its version
// counter, read in that order (see ReadSystemTable); nullptr when there is none or it
// cannot be read. Throws CArchiveException for a damaged definition.
std::unique_ptr<COTableDef> ReadStoredTable(CADODataBase& connection, const CString& column,
                                            LONGLONG* version);
// The bytes of ODatabase and their version counter, read in that order; FALSE when they
// cannot be read.
BOOL ReadSystemHead(CADODataBase& connection, std::vector<BYTE>& head, LONGLONG* version);

// Writes `head` into ODatabase of Tavelin's first record over the database's own
// connection, making the table, the column or the record when missing, in one
// transaction with the move of its version counter from the one this program read.
// FALSE for an archive document (no connection) and when the database refuses; FALSE
// with `stale` set when another program wrote it since this one read it: nothing is
// written, the failure is told (write_failures.h) and the database lists its information
// as stale, to be read again.
BOOL WriteSystemHead(CODatabase& database, const std::vector<BYTE>& head, bool* stale = nullptr);

// A table named like the database table `table`, with one field per column (in column
// order) whose name holds no "ORowInfo" and does not start with "osys": numbers as
// doubles, texts as characters, long texts as memos, booleans as logicals (check box),
// dates as dates (date-time control; times of day with date style 9), long binaries as
// sub-tables; other columns get no field. No rows: they load on first use. nullptr when
// the table cannot be opened.
std::unique_ptr<COTableDef> MakeTableFromColumns(CADODataBase& connection, const CString& table);
