#pragma once
// The database a member's SQL runs in. Every statement of a user other than the
// administrator (typed, tested in the SQL dialog, or stored in a query table by anyone)
// runs in a private database in memory that holds his copy (member_copy.h) of each table
// of the document the statement names, and nothing else: not the document's file, not its
// system tables, not the engine's catalog of the document. A name the engine resolves
// without asking (a natural join, USING, a function) finds nothing else there. A read
// guard asks again, as a second belt, for every table and column the statement reads.
//
// A copy stays for the session and is made again when its table, the rights it was made
// under or the current user changed; a table that computes cells (column or cell
// formulas) is copied afresh for each statement, since what it computes may have changed
// with anything. A copy holds all of his columns, but only those a statement read (as the
// engine tells while it prepares it) hold their values until another reads more; a
// statement joining by column names (NATURAL, USING), whose reads the engine does not
// tell, has every column of every copy filled.

#include <map>
#include <memory>
#include <set>

#include "platform/base/cstring.h"
#include "platform/data/ado_database.h"

class CADORecordset;
class CODatabase;
class COTableDef;

class CMemberDatabase {
 public:
  CMemberDatabase();
  ~CMemberDatabase();
  CMemberDatabase(const CMemberDatabase&) = delete;
  CMemberDatabase& operator=(const CMemberDatabase&) = delete;

  // Opens `rs` on `sql` in the private database of `database`'s current user, copying in
  // the tables of `database` the statement names first. TRUE when open; its rows cannot be
  // changed. FALSE, having told why through the UI sink: 34271 naming a table he may not
  // open; 40115 followed by the engine's own reason for a statement that does not prepare
  // there (a name that is no table of his copy: "no such table: ..."), or is not one
  // statement that only reads, or does what no user's statement may (a PRAGMA, ATTACH, a
  // write, a pragma function, the catalog). With `rs` null the statement is only checked:
  // prepared there, the tables it names taken in without rows, nothing run.
  BOOL Open(CODatabase& database, CADORecordset* rs, const CString& sql);

  // The tables copied in and kept, by name (for tests and the benchmark).
  std::size_t KeptTables() const { return m_kept.size(); }

 private:
  // What a copy was made from: when any of it differs now, the copy is made again.
  struct Stamp {
    const COTableDef* table = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t entered = 0;
    int rows = 0;
    int fields = 0;
    bool computes = false;
    CString rights;
    bool operator==(const Stamp& other) const;
  };
  static Stamp StampOf(CODatabase& database, COTableDef& table);

  // A copy in the private database.
  struct Kept {
    Stamp stamp;
    bool rows = false;          // false: his columns only, no row yet
    bool everyColumn = false;   // every column holds its values
    std::set<CString> columns;  // else those that do (the others are null)
  };

  // Opens the private database anew when none is open or it was made for another user.
  bool Prepare(CODatabase& database);
  // Drops the copies whose tables changed since they were made.
  void DropChanged(CODatabase& database);
  // Makes the current user's copy of `table` in the private database, replacing one kept:
  // his columns, and with `rows` his rows, the values of the `columns` named (nullptr:
  // every one). False when it could not be made.
  bool CopyIn(CODatabase& database, COTableDef& table, bool rows, const std::set<CString>* columns);

  CADODataBase m_private;
  CString m_user;  // whose copies the private database holds
  std::map<CString, Kept> m_kept;
};
