#pragma once
// CDbTransaction: writes on a connection that are kept together or not at all, on every
// engine (SQLite in a savepoint; ODBC with its auto-commit off for the transaction's
// length). Transactions on one connection nest, and so do the running command's
// (command_unit.h) and the batches below: the outermost level decides, and an inner one
// that rolls back makes the outermost roll back too. The engine's transaction begins at
// the first write, so one that writes nothing costs nothing. A commit or rollback the
// engine refuses is told to the user by the connection (the writes are then rolled back,
// and the connection writes at once again). Never throws.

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

  // FALSE when no transaction could be started (no open connection): the writes would
  // then commit one by one, and a caller that needs them together stops.
  BOOL Started() const { return m_started ? TRUE : FALSE; }
  // Keeps the writes; FALSE when none was started or they could not be kept (the
  // outermost transaction then rolls them back, and a refused commit is told to the user).
  // Inside an outer level, TRUE says only that nothing gave up so far.
  BOOL Commit();
  // Undoes the writes now; nothing when none was started or it was committed.
  void Rollback();

 private:
  CDbConnection* m_connection;
  unsigned m_generation = 0;  // of the connection's open: a reopened one ended the transaction
  bool m_started = false;
};

// A loop's writes in one transaction, so that the journal's syncs are paid once rather
// than per record: a CDbTransaction whose end is called End, for the callers that batch
// (null: none). Writes end with the batch all kept or none: one that ends without End
// (a loop that stopped at a failure) undoes them.
class CDbWriteBatch {
 public:
  explicit CDbWriteBatch(CDbConnection* connection) : m_transaction(connection) {}
  CDbWriteBatch(const CDbWriteBatch&) = delete;
  CDbWriteBatch& operator=(const CDbWriteBatch&) = delete;
  // Ends the batch now; FALSE when its writes could not be kept. TRUE for none.
  BOOL End() { return m_transaction.Started() ? m_transaction.Commit() : TRUE; }

 private:
  CDbTransaction m_transaction;
};
