#include "platform/data/db_transaction.h"

#include "platform/data/db_connection.h"

CDbTransaction::CDbTransaction(CDbConnection* connection) : m_connection(connection) {
  if (!m_connection || !m_connection->IsOpen()) return;
  m_connection->OpenLevel();
  m_generation = m_connection->Generation();
  m_started = true;
}

CDbTransaction::~CDbTransaction() { Rollback(); }

BOOL CDbTransaction::Commit() {
  if (!m_started) return FALSE;
  m_started = false;
  if (m_connection->Generation() != m_generation || !m_connection->IsOpen()) return FALSE;
  return m_connection->CloseLevel(true) ? TRUE : FALSE;
}

void CDbTransaction::Rollback() {
  if (!m_started) return;
  m_started = false;
  if (m_connection->Generation() == m_generation && m_connection->IsOpen()) m_connection->CloseLevel(false);
}
