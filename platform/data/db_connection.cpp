#include "platform/data/db_connection.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/base/fs_path.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_types.h"
#include "platform/data/backend.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_password.h"
#include "platform/data/odbc_backend.h"
#include "platform/data/sqlite_backend.h"

CDbConnection::~CDbConnection() { Close(); }

void CDbConnection::Open(const CString& text, const CString& user, const CString& password, LONG mode,
                         LONG timeoutSeconds) {
  Close();
  ConnectionTarget t = ParseConnectionText(text);
  if (t.kind == ConnectionTarget::Kind::invalid) throw CDbException(kResultFail, LayerSource(), t.error);
  std::unique_ptr<tvdb::Backend> backend;
  if (t.kind == ConnectionTarget::Kind::sqlite) {
    tvdb::SqliteOpenOptions options;
    options.readOnly = mode == adModeRead;
    options.busyTimeoutSeconds = timeoutSeconds;
    backend = tvdb::OpenSqliteBackend(t.path, options);
    tvdb::CheckDatabasePassword(*backend, t.password);
  } else {
    std::string odbc = t.odbc;
    if (!user.IsEmpty()) odbc += ";UID=" + OdbcConnectionValue(user.ToUtf8());
    if (!password.IsEmpty()) odbc += ";PWD=" + OdbcConnectionValue(password.ToUtf8());
    backend = tvdb::OpenOdbcBackend(odbc, timeoutSeconds, mode == adModeRead);
    // A write waits for another session's locks as long as a SQLite file waits for its
    // writer, then fails as locked (kResultLocked) rather than keeping the window waiting
    // for as long as that session runs.
    if (backend->dialect().kind == tvdb::Dialect::postgres) {
      const LONG seconds = timeoutSeconds > 0 ? timeoutSeconds : tvdb::kDefaultBusySeconds;
      backend->Execute("SET lock_timeout = '" + std::to_string(seconds) + "s'");
    }
  }
  m_backend = std::move(backend);
  m_text = text;
  ++m_generation;
}

void CDbConnection::CreateDatabase(const CString& text) {
  Close();
  ConnectionTarget t = ParseConnectionText(text);
  if (t.kind == ConnectionTarget::Kind::invalid) throw CDbException(kResultFail, LayerSource(), t.error);
  if (t.kind != ConnectionTarget::Kind::sqlite) {
    tvdb::ThrowDbText(kResultFail, LayerSource(), IDS_DATA_NOT_SUPPORTED);
  }
  tvdb::SqliteOpenOptions options;
  options.create = true;
  std::unique_ptr<tvdb::Backend> backend = tvdb::OpenSqliteBackend(t.path, options);
  try {
    tvdb::StoreDatabasePassword(*backend, t.password);
  } catch (const CDbException&) {
    // The file is new (an existing one is refused above): a database that could not be
    // made whole leaves nothing behind.
    backend.reset();
    std::error_code ec;
    for (const char* suffix : {"", "-journal"}) std::filesystem::remove(ToFsName(t.path) + suffix, ec);
    throw;
  }
  m_backend = std::move(backend);
  m_text = text;
  ++m_generation;
}

void CDbConnection::OpenPrivate() {
  Close();
  m_backend = tvdb::OpenSqlitePrivateBackend();
  m_text.Empty();
  ++m_generation;
}

void CDbConnection::Close() {
  if (!m_backend) return;
  if (m_batchOpen) {
    m_batchDepth = 1;
    EndBatch();
  }
  m_batchDepth = 0;
  // A participant may unregister while it is told; walk a copy.
  std::vector<tvdb::ConnectionParticipant*> participants = m_participants;
  for (tvdb::ConnectionParticipant* p : participants) p->ConnectionClosing();
  m_backend.reset();
}

tvdb::Backend& CDbConnection::Engine() {
  if (!m_backend) tvdb::ThrowDbText(kResultObjectClosed, LayerSource(), IDS_DATA_CLOSED);
  return *m_backend;
}

void CDbConnection::BeforeChange() {
  for (tvdb::ConnectionParticipant* p : m_participants) p->Quiesce();
}

void CDbConnection::BeginBatch() {
  if (m_batchDepth++ > 0 || !m_backend || m_backend->dialect().kind != tvdb::Dialect::sqlite) return;
  try {
    // Inside a running transaction the writes already wait for its commit.
    if (m_backend->InTransaction()) return;
    m_backend->Execute("BEGIN");
    m_batchOpen = true;
  } catch (const CDbException&) {
    // Without the transaction every write commits on its own, which is only slower.
  }
}

BOOL CDbConnection::EndBatch() {
  if (m_batchDepth == 0 || --m_batchDepth > 0 || !m_batchOpen) return TRUE;
  m_batchOpen = false;
  if (!m_backend) return FALSE;
  BeforeChange();  // a read still running on the connection would keep the commit waiting
  try {
    m_backend->Execute("COMMIT");
    return TRUE;
  } catch (const CDbException& refused) {
    // A refused COMMIT leaves the transaction open; it must end here, or every later
    // write of the connection would wait in it and be lost at close.
    try {
      m_backend->Execute("ROLLBACK");
    } catch (const CDbException&) {
    }
    ReportNotKept(refused);
  }
  return FALSE;
}

void CDbConnection::ReportNotKept(const CDbException& e) const {
  AfxMessageBox(
      BuildUserErrorText(IDS_DATA_NOT_KEPT, m_text, e.m_description, BuildErrorReport("CADODataBase", e)),
      MB_OK | MB_ICONSTOP);
}

void CDbConnection::Register(tvdb::ConnectionParticipant* participant) {
  m_participants.push_back(participant);
}

void CDbConnection::Unregister(tvdb::ConnectionParticipant* participant) {
  m_participants.erase(std::remove(m_participants.begin(), m_participants.end(), participant),
                       m_participants.end());
}
