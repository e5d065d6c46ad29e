#include "platform/data/db_transaction.h"

#include <map>
#include <mutex>

#include "platform/data/backend.h"
#include "platform/data/db_connection.h"
#include "platform/data/db_exception.h"

namespace {

// The transactions open on each connection, outermost first: how deep, and whether an
// inner one gave up.
struct Nesting {
  int depth = 0;
  bool failed = false;
};

std::mutex g_lock;
std::map<const CDbConnection*, Nesting>& Open() {
  static std::map<const CDbConnection*, Nesting> open;
  return open;
}

// Ends the outermost transaction on `connection`: commits when `keep`, else rolls back.
// FALSE when it rolled back, and when the engine refused (the user is told; a refused
// commit has rolled back). Called without the lock: the message runs an event loop.
bool EndOutermost(CDbConnection* connection, bool keep) {
  if (!connection->IsOpen()) return false;
  connection->BeforeChange();  // a read still running on the connection would keep the commit waiting
  try {
    if (keep) {
      connection->Engine().CommitTransaction();
    } else {
      connection->Engine().RollbackTransaction();
    }
    return keep;
  } catch (const CDbException& e) {
    connection->ReportNotKept(e);
    return false;
  }
}

}  // namespace

CDbTransaction::CDbTransaction(CDbConnection* connection) : m_connection(connection) {
  if (!m_connection || !m_connection->IsOpen()) return;
  std::lock_guard<std::mutex> guard(g_lock);
  Nesting& nesting = Open()[m_connection];
  if (nesting.depth == 0) {
    m_connection->BeforeChange();  // reads still running would see half a transaction
    try {
      m_connection->Engine().BeginTransaction();
    } catch (const CDbException&) {
      Open().erase(m_connection);  // nothing written yet: the caller stops
      return;
    }
    nesting.failed = false;
  }
  ++nesting.depth;
  m_started = true;
}

CDbTransaction::~CDbTransaction() { Rollback(); }

BOOL CDbTransaction::Commit() {
  if (!m_started) return FALSE;
  m_started = false;
  bool keep = false;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    Nesting& nesting = Open()[m_connection];
    if (--nesting.depth > 0) return nesting.failed ? FALSE : TRUE;
    keep = !nesting.failed;  // an inner part that gave up undoes the whole
    Open().erase(m_connection);
  }
  return EndOutermost(m_connection, keep) ? TRUE : FALSE;
}

void CDbTransaction::Rollback() {
  if (!m_started) return;
  m_started = false;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    Nesting& nesting = Open()[m_connection];
    if (--nesting.depth > 0) {
      nesting.failed = true;
      return;
    }
    Open().erase(m_connection);
  }
  EndOutermost(m_connection, false);
}

void CDbTransaction::FailRunning(const CDbConnection* connection) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Open().find(connection);
  if (it != Open().end() && it->second.depth > 0) it->second.failed = true;
}

bool CDbTransaction::IsRunning(const CDbConnection* connection) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Open().find(connection);
  return it != Open().end() && it->second.depth > 0;
}
