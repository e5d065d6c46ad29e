// The database operations that reach into a table's rows, its database connection, its
// input windows, the trigger engine and the rights of tables.

#include <vector>

#include "model/database.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "model/text_utils.h"

int CODatabase::DeleteTableRow(const CString& table, int row) {
  COTableDef* found = FindTable(table);
  return found ? found->DeleteRow(row, TRUE) : 0;
}

void CODatabase::LoadAllRows() {
  // Read again even when read before: other users may have changed the database since,
  // and a file or backup made from this document must hold what the database holds. An
  // archive document's tables have no record set and keep their rows.
  for (auto& table : m_tables) table->LoadRows();
}

CString CODatabase::GetFirstTableName() const {
  if (!m_firstTable.IsEmpty()) return m_firstTable;
  for (const auto& table : m_tables) {
    if (table->CanView(m_currentUser)) return table->GetName();
  }
  return CString();
}

CWndDesignDataBase* CODatabase::FindAnyInputWindow(const CString& name, BOOL create) {
  if (CWndDesignDataBase* window = FindNavigationWindow(name)) return window;
  // Every table is asked before the first one creates the window: creating at once would
  // hide a window of the same name that a later table holds.
  for (auto& table : m_tables) {
    if (CWndDesignDataBase* window = table->FindInputWindow(name, FALSE)) return window;
  }
  if (create && !m_tables.empty()) return m_tables.front()->FindInputWindow(name, TRUE);
  return nullptr;
}

BOOL CODatabase::FireTriggers(const CString& table, int row) {
  // The triggers name their table exactly, so another table whose name differs only in
  // case is not the one whose row goes.
  COTableDef* found = FindTableExact(table);
  if (!found) return FALSE;
  if (row < 0 || row >= found->GetRowCount(TRUE)) return TRUE;
  CStringArray fields;
  if (GetTriggerFields(kTriggerOnDelete, table, fields) == 0) return TRUE;
  std::vector<FieldValue> values;
  found->GetRowValues(row, &values, 1);
  CStringArray fired;
  for (const CString& field : fields) {
    // Two triggers on one field list it twice; its first trigger still runs once.
    if (field.IsEmpty() || FindStringInArray(fired, field) >= 0) continue;
    fired.push_back(field);
    const int index = found->GetFieldIndex(field);
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) continue;
    COTrigger* trigger = FindTrigger(kTriggerOnDelete, table, field);
    if (!trigger) continue;
    const int passiveRow = trigger->FindPassiveRow(found, row);
    const FieldValue value = values[static_cast<std::size_t>(index)];
    trigger->FireOnDelete(this, row, passiveRow, value);
  }
  return TRUE;
}

BOOL CODatabase::CanDeleteTables(const CString& name) const {
  const CString user = name.IsEmpty() ? m_currentUser : name;
  if (IsAdministrator(&m_users, user)) return TRUE;
  for (const CString& allowed : m_tableDeleteUsers) {
    if (allowed.CompareNoCase(user) == 0) return TRUE;
  }
  return FALSE;
}

BOOL COWorkspace::GetCellText(const CString& database, const CString& table, const CString& field, int row,
                              CString& text) {
  CODatabase* found = FindDatabase(database);
  COTableDef* foundTable = found ? found->FindTable(table) : nullptr;
  if (!foundTable) return FALSE;
  foundTable->GetCellText(field, row, &text, 0);
  return TRUE;
}
