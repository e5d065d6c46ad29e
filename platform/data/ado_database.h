#pragma once
// CADODataBase: one database connection, opened from a connection text
// (connection_text.h says which texts reach which engine).
//
// Operations marked "catches" record an error (last error text and code) and answer
// FALSE; those marked "passes" throw CDbException. The last error text starts with
// "Connection String = " and the connection text with its passwords replaced by "***".

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/data/ado_types.h"
#include "platform/data/db_connection.h"
#include "platform/data/db_exception.h"
#include "platform/data/variant.h"

class CReadGuard;

class CADODataBase {
 public:
  CADODataBase();
  CADODataBase(const CADODataBase&) = delete;
  CADODataBase& operator=(const CADODataBase&) = delete;
  ~CADODataBase();  // closes

  // Closes an open connection first; a non-empty `connection` replaces the stored text;
  // opens with the stored text. `user` and `password` join an ODBC text when not empty.
  // Mode adModeRead opens read-only. TRUE when open. Catches: a wrong password gives
  // the code kResultAuthFailed (0x80040E4D).
  BOOL Open(const CString& connection = CString(), const CString& user = CString(),
            const CString& password = CString(), LONG mode = adModeUnknown);
  BOOL IsOpen() const;
  // Closes when open; record sets on the connection count as closed. Passes.
  void Close();
  // Lets go of the connection: closes it as Close does, unless one of its statements is
  // under way (the caller runs inside one of its steps, as what its progress window lets
  // through does), which closing would end inside its step: that run is stopped, to end at
  // its next step, and the connection stays with its record sets until the last goes.
  // Either way this object is closed afterwards. Passes.
  void Release();
  // The connection object, shared with record sets and catalogs built on it.
  std::shared_ptr<CDbConnection> GetActiveConnection() const { return m_connection; }
  CString GetConnectionString() const { return m_connectionString; }

  // Seconds to wait for a locked database or a login; 0 keeps the default.
  void SetConnectionTimeout(LONG seconds) { m_timeout = seconds; }
  LONG GetConnectionTimeout() const { return m_timeout; }

  // Runs one statement with `params` bound to its "?" marks, in order. TRUE when it ran;
  // `recordsAffected` receives the records it changed. Catches. Table and column names
  // in `sql` must come from QuoteName.
  BOOL Execute(const CString& sql, LONG* recordsAffected = nullptr,
               const std::vector<CVariant>& params = std::vector<CVariant>());
  // The name quoted for the open engine ("a""b", or [a]]b]). Passes.
  CString QuoteName(const CString& name) const;
  // Opens a new private database in memory, closing first (CDbConnection::OpenPrivate):
  // the connection text stays empty. Catches.
  BOOL OpenPrivate();
  // TRUE when `sql` is one statement that only reads (what a query table may run).
  // Passes.
  BOOL IsReadOnlyQuery(const CString& sql) const;
  // The check of IsReadOnlyQuery for a statement a user wrote, with the reason of a
  // refusal: TRUE when it may run; FALSE with `reason` the engine's own words (why it did
  // not prepare, or "not authorized" for what no user's statement may do: a PRAGMA,
  // ATTACH, a write, a pragma function), empty when it is not one statement that reads.
  // On SQLite it is prepared with everything but reading refused while it is prepared, so
  // a refused statement has changed nothing (SQLite applies some pragmas as it prepares
  // them); an ODBC driver prepares a statement whose words pass and tells its columns.
  // Either way none of it runs, however long it would. With `guard`, every table and
  // column the statement reads is asked of it as CADORecordset::OpenGuarded asks
  // (read_guard.h), and the names of the engine's catalog are refused too. With
  // `refused`, it tells whether a FALSE was such a refusal (what no user's statement may
  // do, or not one statement that reads) rather than a statement that does not prepare (a
  // syntax error, no such table or column). Nothing is shown or recorded.
  BOOL CheckUserQuery(const CString& sql, CString* reason, CReadGuard* guard = nullptr,
                      BOOL* refused = nullptr) const;
  // TRUE when the open engine can ask a read guard what a user's statement reads
  // (CADORecordset::OpenGuarded): SQLite; FALSE for ODBC sources and when closed.
  BOOL CanGuardReads() const;

  CString GetLastError() const { return m_lastError; }
  DWORD GetLastErrorCode() const { return m_lastErrorCode; }

 private:
  void ReportComError(const CDbException& e);

  std::shared_ptr<CDbConnection> m_connection;
  CString m_connectionString;
  CString m_lastError;
  DWORD m_lastErrorCode = 0;
  LONG m_timeout = 0;
};
