#include "platform/data/db_connection.h"

#include <algorithm>

#include "platform/data/ado_types.h"
#include "platform/data/backend.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_password.h"
#include "platform/data/odbc_backend.h"
#include "platform/data/sqlite_backend.h"

namespace {

const CString kSource = kLayerSource;

}  // namespace

CDbConnection::~CDbConnection() { Close(); }

void CDbConnection::Open(const CString& text, const CString& user, const CString& password, LONG mode,
                         LONG timeoutSeconds) {
  Close();
  ConnectionTarget t = ParseConnectionText(text);
  if (t.kind == ConnectionTarget::Kind::invalid) throw CDbException(kResultFail, kSource, t.error);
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
  }
  m_backend = std::move(backend);
  m_text = text;
  ++m_generation;
}

void CDbConnection::CreateDatabase(const CString& text) {
  Close();
  ConnectionTarget t = ParseConnectionText(text);
  if (t.kind == ConnectionTarget::Kind::invalid) throw CDbException(kResultFail, kSource, t.error);
  if (t.kind != ConnectionTarget::Kind::sqlite) {
    tvdb::ThrowDbText(kResultFail, kSource, IDS_DATA_NOT_SUPPORTED);
  }
  tvdb::SqliteOpenOptions options;
  options.create = true;
  std::unique_ptr<tvdb::Backend> backend = tvdb::OpenSqliteBackend(t.path, options);
  tvdb::StoreDatabasePassword(*backend, t.password);
  m_backend = std::move(backend);
  m_text = text;
  ++m_generation;
}

void CDbConnection::Close() {
  if (!m_backend) return;
  // A participant may unregister while it is told; walk a copy.
  std::vector<tvdb::ConnectionParticipant*> participants = m_participants;
  for (tvdb::ConnectionParticipant* p : participants) p->ConnectionClosing();
  m_backend.reset();
}

tvdb::Backend& CDbConnection::Engine() {
  if (!m_backend) tvdb::ThrowDbText(kResultObjectClosed, kSource, IDS_DATA_CLOSED);
  return *m_backend;
}

void CDbConnection::BeforeChange() {
  for (tvdb::ConnectionParticipant* p : m_participants) p->Quiesce();
}

void CDbConnection::Register(tvdb::ConnectionParticipant* participant) {
  m_participants.push_back(participant);
}

void CDbConnection::Unregister(tvdb::ConnectionParticipant* participant) {
  m_participants.erase(std::remove(m_participants.begin(), m_participants.end(), participant),
                       m_participants.end());
}
