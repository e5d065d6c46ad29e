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
  NoteConnectionOpen(this);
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
  NoteConnectionOpen(this);
}

void CDbConnection::OpenPrivate() {
  Close();
  m_backend = tvdb::OpenSqlitePrivateBackend();
  m_text.Empty();
  ++m_generation;
  NoteConnectionOpen(this);
}

void CDbConnection::Close() {
  if (!m_backend) return;
  // A transaction still open ends with the connection, as its outermost level would end
  // it; whatever waited for its undoing goes with the database.
  if (m_levels.count > 0 || m_engineTx) {
    const bool keep = !m_levels.failed;
    const bool engine = m_engineTx;
    m_levels = Levels();
    m_engineTx = false;
    if (engine) EndEngine(keep);
  }
  m_levels = Levels();
  m_setAside.clear();
  ForgetWrites(this);
  NoteConnectionClosed(this);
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
  JoinCommand();
  if (m_levels.count > 0 && !m_engineTx && m_backend) {
    EndReads();  // reads still running would see half a transaction
    m_backend->BeginTransaction();
    m_engineTx = true;
  }
  EndReads();
}

void CDbConnection::EndReads() {
  for (tvdb::ConnectionParticipant* p : m_participants) p->Quiesce();
}

void CDbConnection::AfterUndo(const std::string& key, std::function<void()> work) {
  if (m_levels.count == 0) return;
  for (const auto& entry : m_levels.afterUndo) {
    if (entry.first == key) return;
  }
  m_levels.afterUndo.emplace_back(key, std::move(work));
}

void CDbConnection::NoteWriteFailed() {
  if (m_levels.count > 0) m_levels.failed = true;
}

void CDbConnection::JoinCommand() {
  if (!m_joinsCommands || !m_backend || m_levels.command || !JoinCommandUnit(this)) return;
  m_levels.command = true;
  if (m_levels.count++ == 0) NoteWritesOpen(this);
}

void CDbConnection::OpenLevel() {
  JoinCommand();
  if (m_levels.count++ == 0) NoteWritesOpen(this);
}

bool CDbConnection::CloseLevel(bool keep) {
  if (m_levels.count == 0) return false;  // closed meanwhile: its end kept nothing of this level
  if (!keep) m_levels.failed = true;
  if (--m_levels.count > 0) return !m_levels.failed;
  Levels ended = std::exchange(m_levels, Levels());
  const bool engine = std::exchange(m_engineTx, false);
  NoteWritesClosed(this);
  // Ended before anything is told: the message box of a refusal is a wait.
  const bool kept = engine ? EndEngine(!ended.failed) : !ended.failed;
  if (!kept || ended.undone) {
    for (auto& entry : ended.afterUndo) entry.second();
  }
  return kept;
}

bool CDbConnection::EndEngine(bool keep) {
  if (!m_backend) return false;
  EndReads();  // a read still running on the connection would keep the commit waiting
  try {
    if (keep) {
      m_backend->CommitTransaction();
    } else {
      m_backend->RollbackTransaction();
    }
    return keep;
  } catch (const CDbException& e) {
    // The engine has rolled back (Backend::CommitTransaction): the connection writes at
    // once again.
    ReportNotKept(e);
  }
  return false;
}

void CDbConnection::EndCommandWrites(bool undo) {
  if (!m_levels.command) return;
  m_levels.command = false;
  CloseLevel(!undo);
}

void CDbConnection::SetAsideForWait() {
  Levels saved = std::exchange(m_levels, Levels());
  const bool engine = std::exchange(m_engineTx, false);
  if (engine) {
    // What was written so far is kept now, or undone when a part gave up; the rest of the
    // transaction, after the wait, begins anew.
    if (!EndEngine(!saved.failed)) saved.failed = true;
    if (saved.failed) saved.undone = true;
  }
  m_setAside.push_back(std::move(saved));
}

void CDbConnection::PutBackAfterWait() {
  if (m_setAside.empty()) return;
  Levels saved = std::move(m_setAside.back());
  m_setAside.pop_back();
  // What the wait ran has closed its own levels.
  m_levels.count += saved.count;
  m_levels.failed = m_levels.failed || saved.failed;
  m_levels.command = m_levels.command || saved.command;
  m_levels.undone = m_levels.undone || saved.undone;
  for (auto& entry : saved.afterUndo) m_levels.afterUndo.push_back(std::move(entry));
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
