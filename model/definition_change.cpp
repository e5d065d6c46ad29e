/*
 * Claims a table's definition for a structural change by moving its stored version on by one, and
 * records the new version in the database object at once. The destructor puts the old one back
 * unless Kept was called, so 7 becomes 8 in Take and returns to 7 after an early exit.
 */
#include "model/definition_change.h"

#include "model/database.h"
#include "model/database_columns.h"
#include "model/definition_versions.h"
#include "model/table_def.h"
#include "model/write_failures.h"
#include "platform/data/db_exception.h"

CDefinitionChange::CDefinitionChange(COTableDef& table)
    : m_database(*table.m_owner), m_table(table), m_column(ColumnNameOf(table.GetName())) {}

CDefinitionChange::~CDefinitionChange() {
  if (m_taken && !m_kept) m_database.SetReadVersion(m_column, m_expected);
}

bool CDefinitionChange::Take(bool reread) {
  m_expected = m_database.GetReadVersion(m_column);
  CDbConnection* connection = m_database.m_connection.GetActiveConnection().get();
  try {
    if (!BumpDefinitionVersion(m_database.m_connection, m_column, m_expected)) {
      m_database.NoteStale(m_table.GetName());
      WriteFailures().Note(WriteFailure::staleDefinition, m_table.GetName(), CString(), CString(),
                           connection);
      return false;
    }
    m_taken = true;
    m_database.SetReadVersion(m_column, m_expected + 1);
    // Runs after m_taken is set, so if the lock throws, the destructor still restores the version.
    if (m_table.OpenRecordset(FALSE)) m_table.m_recordset.LockTable();
  } catch (const CDbException& e) {
    WriteFailures().Note(e.m_code == kResultLocked ? WriteFailure::busy : WriteFailure::other,
                         m_table.GetName(), CString(), e.m_description, connection);
    return false;
  }
  if (reread) m_table.LoadRows();
  return true;
}
