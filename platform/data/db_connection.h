#pragma once
// CDbConnection: one database connection shared, reference-counted, by the wrapper that
// opened it (CADODataBase), the record sets built on it and the catalogs given it. It
// picks the backend from the connection text (connection_text.h) and can be closed and
// opened again; record sets see it closed meanwhile.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/command_unit.h"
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

class CDbConnection final : public IOpenWrites {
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
  // Before the connection changes data or structure: joins the command running on the
  // thread when the connection joins commands (SetJoinsCommands, command_unit.h), begins
  // the engine's transaction of the levels open (CDbTransaction, CDbWriteBatch, the
  // command's) when none runs yet, and ends pending reads. Throws CDbException when that
  // transaction cannot begin: the write must not go ahead on its own.
  void BeforeChange();
  // Ends the pending reads of every record set on the connection, which would otherwise
  // lock tables or read an outdated snapshot. Never throws. Also at every wait for the
  // user and every command's end (command_unit.h).
  void EndReads() override;
  // Whether the writes of this connection join the command running on the thread: the
  // connection of the program's document does; one of an export, an import or a private
  // database writes on its own.
  void SetJoinsCommands(bool joins) { m_joinsCommands = joins; }
  // Whether a transaction is open on the connection (a level of CDbTransaction,
  // CDbWriteBatch or a command), whether or not it has written yet.
  bool InTransaction() const { return m_levels.count > 0; }
  // Whether a part of the transaction open now gave up (a level rolled back, a write
  // failed): its end will undo it, so the work still running in it may as well stop.
  bool TransactionGaveUp() const { return m_levels.count > 0 && m_levels.failed; }
  // `work` runs once the transaction open now ends undone (rolled back, its commit refused,
  // a part of it given up), after the engine undid it: what a caller keeps in memory of
  // the writes reads the database again. Registered again under the same `key` in one
  // transaction, it runs once. Dropped when the writes are kept or the connection closes;
  // nothing when no transaction is open.
  void AfterUndo(const std::string& key, std::function<void()> work);
  // A write failed inside the transaction open now: the whole transaction is undone at its
  // end (nothing outside one).
  void NoteWriteFailed();
  // Tells the user that writes were not kept because `e` refused their commit (or the
  // rollback that had to follow it).
  void ReportNotKept(const CDbException& e) const;
  // Counts the opens, so a record set can tell that its connection was reopened.
  unsigned Generation() const { return m_generation; }
  const CString& ConnectionText() const { return m_text; }

  void Register(tvdb::ConnectionParticipant* participant);
  void Unregister(tvdb::ConnectionParticipant* participant);

 private:
  friend class CDbTransaction;

  // IOpenWrites
  bool WritesFailed() const override { return m_levels.failed; }
  void EndCommandWrites(bool undo) override;
  void SetAsideForWait() override;
  void PutBackAfterWait() override;

  // Opens a level of the transaction (the engine's begins at the first write).
  void OpenLevel();
  // Closes a level; the last one ends the engine's transaction: kept when every level was
  // kept. FALSE when a level gave up or the engine refused (told to the user).
  bool CloseLevel(bool keep);
  // Opens the running command's level, once per command.
  void JoinCommand();
  // Ends the engine's transaction; FALSE when it was undone (a refusal is told).
  bool EndEngine(bool keep);

  // The levels of the transaction open on the connection.
  struct Levels {
    int count = 0;
    bool failed = false;   // a level gave up or a write failed: the outermost undoes
    bool command = false;  // one of the levels is the running command's
    bool undone = false;   // a part was undone already (at a wait)
    std::vector<std::pair<std::string, std::function<void()>>> afterUndo;
  };

  std::unique_ptr<tvdb::Backend> m_backend;
  CString m_text;
  unsigned m_generation = 0;
  bool m_joinsCommands = false;
  Levels m_levels;
  bool m_engineTx = false;                                   // the engine runs a transaction for the levels
  std::vector<Levels> m_setAside;                            // one per wait that set the levels aside
  std::vector<tvdb::ConnectionParticipant*> m_participants;  // observed, not owned
};

#include "platform/data/db_transaction.h"  // CDbWriteBatch, for the callers that batch
