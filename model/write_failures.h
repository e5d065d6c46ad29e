#pragma once
// Writes of a database-backed document that did not reach its file: a record whose row
// another user deleted, a column another user renamed or dropped, a file another program
// holds past the busy timeout, a definition or the database's information another user
// changed since this program read it. Each is a failure the user hears of, never a write
// shown as done: the writer puts what it changed in memory back to what the file holds,
// and notes the failure here, which tells it.
//
// Telling waits for the outermost open scope (CWriteFailureScope): a command that fails
// on many records says so once, as it ends. A failure noted with no scope open is told
// at once, but the same one only once until the program settles (Settle: the window
// layer's idle time), so a loop outside any command says it once too. Inside a running
// transaction a failure also fails the transaction (CDbTransaction::FailRunning), so a
// command whose write failed is kept whole or not at all.

#include <vector>

#include "platform/base/cstring.h"

class CDbConnection;

enum class WriteFailure {
  rowGone,            // the record is no longer in the table
  columnGone,         // the table has no column of the field's name any more
  busy,               // another session held the file or the record past the busy timeout
  staleDefinition,    // the table's stored definition changed since it was read
  staleDatabaseInfo,  // the database's information changed since it was read
  other,              // the engine refused it for another reason (its description)
};

class CWriteFailures {
 public:
  // Notes that a write of `table` (and `field`, where one field was written) failed for
  // `why`; `detail` is the engine's description for `other`. `connection` is the one the
  // write ran on: its running transaction fails. Told at once when no scope is open.
  void Note(WriteFailure why, const CString& table, const CString& field, const CString& detail,
            CDbConnection* connection);
  // Whether the file was found busy since the outermost scope opened (or, outside any,
  // since the program last settled): later writes fail at once as busy rather than
  // waiting the busy timeout each.
  bool FoundBusy() const { return m_busy; }
  // The operation under way ended and the user may act again: the next write tries the
  // file again, and a failure told outside any scope is told again when it happens again.
  void Settle();
  // Tells what was noted and not told yet, now: the window layer's idle time inside a
  // command's dialog, where the user acts before the command ends.
  void TellPending() { Tell(); }
  // The failures noted and not yet told, one line each (the same failure once).
  const std::vector<CString>& Pending() const { return m_lines; }
  // Scopes nest; the outermost one settles as it opens and tells what was noted as it
  // closes.
  void OpenScope();
  void CloseScope();

 private:
  void Tell();

  int m_depth = 0;
  bool m_busy = false;
  std::vector<CString> m_lines;
  std::vector<CString> m_toldOutside;  // told with no scope open since the last settling
};

// The failures of this thread's writes, whichever document's: one command, one message.
CWriteFailures& WriteFailures();

// While it lives, failures of writes are gathered and told once as the outermost scope
// ends.
class CWriteFailureScope {
 public:
  CWriteFailureScope() { WriteFailures().OpenScope(); }
  ~CWriteFailureScope() { WriteFailures().CloseScope(); }
  CWriteFailureScope(const CWriteFailureScope&) = delete;
  CWriteFailureScope& operator=(const CWriteFailureScope&) = delete;
};
