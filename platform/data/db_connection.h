#pragma once
// CDbConnection: one database connection shared, reference-counted, by the wrapper that
// opened it (CADODataBase), the record sets built on it and the catalogs given it. It
// picks the backend from the connection text (connection_text.h) and can be closed and
// opened again; record sets see it closed meanwhile.

#include <memory>
#include <vector>

#include "platform/base/cstring.h"

class CDbException;

namespace tvdb {
class Backend;

// What lives on a connection and holds engine resources: record sets.
class ConnectionParticipant {
 public:
  // Before the connection changes data or structure: end pending reads, which would
  // otherwise lock tables or read an outdated snapshot. Must not throw.
  virtual void Quiesce() = 0;
  // The connection closes: drop every statement.
  virtual void ConnectionClosing() = 0;

 protected:
  ~ConnectionParticipant() = default;
};
}  // namespace tvdb

class CDbConnection {
 public:
  CDbConnection() = default;
  CDbConnection(const CDbConnection&) = delete;
  CDbConnection& operator=(const CDbConnection&) = delete;
  ~CDbConnection();

  // Opens by the connection text, closing first. `user` and `password` are added to an
  // ODBC text when not empty (a Jet text carries its database password itself). Mode
  // adModeRead opens read-only. Throws CDbException; the description never holds a
  // password.
  void Open(const CString& text, const CString& user, const CString& password, LONG mode,
            LONG timeoutSeconds);
  // Makes a new database as a Jet connection text describes it (a new SQLite file with
  // the text's database password) and leaves it open. Throws CDbException; an ODBC text
  // is refused.
  void CreateDatabase(const CString& text);
  // Opens a new private database in memory (OpenSqlitePrivateBackend), closing first: no
  // connection text reaches it and it goes when the connection closes. Throws
  // CDbException.
  void OpenPrivate();
  // Closes; record sets on it let go of their statements and count as closed.
  void Close();
  bool IsOpen() const { return m_backend != nullptr; }
  // The engine; throws kResultObjectClosed when closed.
  tvdb::Backend& Engine();
  // Tells every record set on the connection that data or structure is about to change.
  void BeforeChange();
  // Writes between BeginBatch and EndBatch (nested pairs count as one) reach the file
  // in one transaction, so that a loop over many records pays the journal's syncs once
  // rather than per record. What was written before a failure inside the batch stays
  // written, as without a batch. Engines reached through ODBC write each statement at
  // once; a batch begun inside a running transaction is part of it. EndBatch returns
  // FALSE when the writes could not be committed: they are then rolled back, and the
  // user was told why (ReportNotKept); never throws.
  void BeginBatch();
  BOOL EndBatch();
  // Tells the user that writes were not kept because `e` refused their commit (or the
  // rollback that had to follow it).
  void ReportNotKept(const CDbException& e) const;
  // Counts the opens, so a record set can tell that its connection was reopened.
  unsigned Generation() const { return m_generation; }
  const CString& ConnectionText() const { return m_text; }

  void Register(tvdb::ConnectionParticipant* participant);
  void Unregister(tvdb::ConnectionParticipant* participant);

 private:
  std::unique_ptr<tvdb::Backend> m_backend;
  CString m_text;
  unsigned m_generation = 0;
  int m_batchDepth = 0;
  bool m_batchOpen = false;  // a transaction of the outermost batch is running
  std::vector<tvdb::ConnectionParticipant*> m_participants;  // observed, not owned
};

// One batch of writes on a connection for the life of the object (null: none).
class CDbWriteBatch {
 public:
  explicit CDbWriteBatch(CDbConnection* connection) : m_connection(connection) {
    if (m_connection) m_connection->BeginBatch();
  }
  ~CDbWriteBatch() { End(); }
  CDbWriteBatch(const CDbWriteBatch&) = delete;
  CDbWriteBatch& operator=(const CDbWriteBatch&) = delete;
  // Ends the batch now; FALSE when its writes could not be committed.
  BOOL End() {
    CDbConnection* connection = m_connection;
    m_connection = nullptr;
    return connection ? connection->EndBatch() : TRUE;
  }

 private:
  CDbConnection* m_connection;
};
