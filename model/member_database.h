#pragma once
// The database a member's SQL runs in. Every statement of a user other than the
// administrator (typed, tested in the SQL dialog, or stored in a query table by anyone)
// runs in a private database in memory that holds, for each table of the document the
// statement names, his table (member_rows.h) and nothing else: not the document's file,
// not its system tables, not the engine's catalog of the document. A name the engine
// resolves without asking (a natural join, USING, a function) finds nothing else there. A
// read guard asks again, as a second belt, for every table and column the statement reads.
//
// His table is no copy: its rows are read in place, as his copy would hold them, each time
// a statement reads it (his rows as the row-rights formula bars them then, his columns,
// no sub-table contents he may not see). It stays for the session and is made again when
// the columns he may read of the table change, or the current user does.

#include <map>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/data/ado_database.h"

class CADORecordset;
class CMemberRows;
class CODatabase;
class COTableDef;
struct CMemberSession;

class CMemberDatabase {
 public:
  CMemberDatabase();
  ~CMemberDatabase();
  CMemberDatabase(const CMemberDatabase&) = delete;
  CMemberDatabase& operator=(const CMemberDatabase&) = delete;

  // Opens `rs` on `sql` in the private database of `database`'s current user, making his
  // table of each table of `database` the statement names first. TRUE when open; its rows
  // cannot be changed. FALSE, having told why through the UI sink: 34271 naming a table he
  // may not open; else as TellUserQueryNotRun tells (user_query.h) a statement that does
  // not prepare there (a name that is no table of his: "no such table: ..."), is not one
  // statement that only reads, or does what no user's statement may (a PRAGMA, ATTACH, a
  // write, a pragma function, the catalog). With `rs` null the statement is only checked:
  // prepared there, the tables it names made, nothing run.
  BOOL Open(CODatabase& database, CADORecordset* rs, const CString& sql);

  // The tables made and kept, by name (for tests and the benchmark).
  std::size_t KeptTables() const { return m_kept.size(); }

 private:
  // Opens the private database anew when none is open or it was made for another user.
  bool Prepare(CODatabase& database);
  // Drops the tables whose document tables went, became queries or whose columns he may
  // read changed since they were made.
  void DropChanged(CODatabase& database);
  // Makes his table of `table`, replacing one kept. False when it could not be made.
  bool Make(CODatabase& database, COTableDef& table);

  CADODataBase m_private;
  std::shared_ptr<CMemberSession> m_session;  // whose tables the private database holds
  std::map<CString, std::shared_ptr<CMemberRows>> m_kept;
};
