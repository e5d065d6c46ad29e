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

// Runs one engine call that ends a transaction; FALSE, with the user told, when it
// throws (the engine has then rolled the transaction back as far as it could).
template <class Call>
bool Try(CDbConnection* connection, Call call) {
  try {
    call();
    return true;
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
  std::lock_guard<std::mutex> guard(g_lock);
  Nesting& nesting = Open()[m_connection];
  if (--nesting.depth > 0) return nesting.failed ? FALSE : TRUE;
  const bool failed = nesting.failed;
  Open().erase(m_connection);
  if (!m_connection->IsOpen()) return FALSE;
  m_connection->BeforeChange();
  // A commit that fails has rolled back already; only an inner part's refusal is left to
  // roll back here.
  if (!failed) return Try(m_connection, [&] { m_connection->Engine().CommitTransaction(); }) ? TRUE : FALSE;
  Try(m_connection, [&] { m_connection->Engine().RollbackTransaction(); });
  return FALSE;
}

void CDbTransaction::Rollback() {
  if (!m_started) return;
  m_started = false;
  std::lock_guard<std::mutex> guard(g_lock);
  Nesting& nesting = Open()[m_connection];
  if (--nesting.depth > 0) {
    nesting.failed = true;
    return;
  }
  Open().erase(m_connection);
  if (!m_connection->IsOpen()) return;
  m_connection->BeforeChange();
  Try(m_connection, [&] { m_connection->Engine().RollbackTransaction(); });
}
