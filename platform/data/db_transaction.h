#pragma once
// CDbTransaction: writes on a connection that are kept together or not at all, on every
// engine (SQLite in a savepoint, which also nests inside a write batch; ODBC with its
// auto-commit off for the transaction's length). Transactions on one connection nest:
// the outermost decides, and an inner one that rolls back makes the outermost roll back
// too. A commit or rollback the engine refuses is told to the user by this class (the
// writes are then rolled back, and the connection writes at once again). Never throws.

#include "platform/base/types.h"

class CDbConnection;

class CDbTransaction {
 public:
  // Starts a transaction on `connection` (none for null or a closed connection).
  explicit CDbTransaction(CDbConnection* connection);
  // Rolls back unless Commit was called.
  ~CDbTransaction();
  CDbTransaction(const CDbTransaction&) = delete;
  CDbTransaction& operator=(const CDbTransaction&) = delete;

  // FALSE when no transaction could be started: the writes would then commit one by
  // one, and a caller that needs them together stops.
  BOOL Started() const { return m_started ? TRUE : FALSE; }
  // Keeps the writes; FALSE when none was started or they could not be kept (the
  // outermost transaction then rolls them back, and a refused commit is told to the user).
  BOOL Commit();
  // Undoes the writes now; nothing when none was started or it was committed.
  void Rollback();

  // A part of the transaction running on `connection` failed where no transaction object
  // of its own stands (a write the model tells of itself): the outermost one rolls back
  // instead of committing. Nothing when none runs there.
  static void FailRunning(const CDbConnection* connection);
  // Whether a transaction of this class runs on `connection`.
  static bool IsRunning(const CDbConnection* connection);

 private:
  CDbConnection* m_connection;
  bool m_started = false;
};
