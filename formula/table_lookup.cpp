// How a formula finds the table a name stands for.

#include "formula/builtin_helpers.h"
#include "formula/db_expression.h"
#include "model/database.h"
#include "model/table_def.h"

COTableDef* CDBExpression::FindTableByName(const CString& name) {
  if (name.IsEmpty()) return nullptr;
  if (m_pTableDef && m_pTableDef->HasField(name) && m_pTableDef->GetFieldType(name) == kFieldSubTable) {
    // A sub-table field hidden from the user, or the cell of a row barred to him, holds no
    // table for his formulas.
    if (!formula_internal::ReadableField(m_pTableDef, name) ||
        !formula_internal::IsReadableRow(m_pTableDef, m_nRow))
      return nullptr;
    return m_pTableDef->GetSubTable(name, m_nRow, 0);
  }
  // Exactly that name: FindTable ignores case and could answer another table whose name
  // differs only in case. A table closed to the user is none to his formulas.
  COTableDef* table = m_pDatabase ? m_pDatabase->FindTableToRead(name, true) : nullptr;
  if (table == nullptr) {
    CODatabase* own = m_pTableDef ? m_pTableDef->GetDatabase() : nullptr;
    table = own ? own->FindTableToRead(name, true) : nullptr;
  }
  // Every built-in that names a table reads it through here: a database-backed table
  // reads its rows on first use, so that a formula sees them before anything showed it.
  if (table != nullptr) table->GetRowCount(TRUE);
  return table;
}
