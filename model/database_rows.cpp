// The database operations that reach into a table's rows, its database connection, its
// input windows and the trigger engine. Each does what the table and trigger operations
// built so far allow; the notes say what is still to join.

#include "model/database.h"
#include "model/table_def.h"

int CODatabase::DeleteTableRow(const CString& table, int row) {
  (void)row;
  if (!FindTable(table)) return 0;
  // Row deletion with write-through (triggers and cascades included) joins here once the
  // table's row operations exist; until then no row is deleted.
  return 0;
}

void CODatabase::LoadAllRows() {
  // A row count that asks to load makes a database-backed table read its rows once.
  for (auto& table : m_tables) table->GetRowCount(TRUE);
}

CString CODatabase::GetFirstTableName() const {
  if (!m_firstTable.IsEmpty()) return m_firstTable;
  // Without users everyone may view every table. With users, the per-table rights
  // decide; until they are built no table is offered rather than one the user may not see.
  if (m_users.empty() && !m_tables.empty()) return m_tables.front()->GetName();
  return CString();
}

CWndDesignDataBase* CODatabase::FindAnyInputWindow(const CString& name, BOOL create) {
  (void)create;
  if (CWndDesignDataBase* window = FindNavigationWindow(name)) return window;
  for (auto& table : m_tables) {
    for (auto& window : table->m_inputWindows) {
      if (window && window->GetName() == name) {
        window->SetTable(table.get());
        return window.get();
      }
    }
  }
  return nullptr;
}

BOOL CODatabase::FireTriggers(const CString& table, int row) {
  if (!HasTable(table)) return FALSE;
  COTableDef* found = FindTable(table);
  if (!found || row < 0 || row >= found->GetRowCount(TRUE)) return TRUE;
  CStringArray fields;
  GetTriggerFields(kTriggerOnDelete, table, fields);
  // Running the deletion triggers on the row's values joins here with the trigger engine.
  return TRUE;
}

BOOL COWorkspace::GetCellText(const CString& database, const CString& table, const CString& field, int row,
                              CString& text) {
  CODatabase* found = FindDatabase(database);
  COTableDef* foundTable = found ? found->FindTable(table) : nullptr;
  if (!foundTable) return FALSE;
  foundTable->GetCellText(field, row, &text, 0);
  return TRUE;
}
