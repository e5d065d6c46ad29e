#pragma once
// CReadGuard: what a statement a user wrote may read of the database. An engine that can
// ask (SQLite, while it prepares the statement) asks the guard for every table and column
// the statement reads, through views, subqueries and common table expressions alike, and
// refuses the statement when the guard refuses one; the statement is never prepared again
// unasked (a change of the schema meanwhile ends its reading with an error). An engine that
// cannot ask (ODBC) refuses every statement opened under a guard.

#include "platform/base/cstring.h"

class CReadGuard {
 public:
  enum Verdict {
    kAllow,   // read as stored
    kAsNull,  // the column reads as null wherever the statement uses it
    kRefuse,  // the statement is not run
  };
  virtual ~CReadGuard() = default;
  // The verdict on reading `column` of `table` of the database's own schema (code page
  // 936 texts). An empty column: the table is read with none of its columns (COUNT(*)).
  // The record key reads as the column "ROWID" unless the table names it otherwise.
  virtual Verdict Read(const CString& table, const CString& column) = 0;
  // Reading a table outside the database's own schema (a temporary or attached one, the
  // engine's catalog) and any action other than reading and calling functions are refused
  // without asking.
};

// Whether `sql` joins tables by the names of their columns (NATURAL, USING): the engine
// reads the columns such a join compares without asking any guard, nor does it ask for a
// table it reads only so. A guard learns all a statement reads only when this is false.
bool JoinsByColumnNames(const CString& sql);
