// How a formula finds the table a name stands for.

#include "formula/db_expression.h"
#include "model/database.h"
#include "model/table_def.h"

namespace {

// The table of exactly that name (as HasTable compares). FindTable ignores case and could
// answer another table whose name differs only in case.
COTableDef* ExactTable(const CODatabase* database, const CString& name) {
  if (!database) return nullptr;
  for (int i = 0; i < database->GetTableCount(); ++i) {
    COTableDef* table = database->GetTable(i);
    if (table && table->GetName() == name) return table;
  }
  return nullptr;
}

}  // namespace

COTableDef* CDBExpression::FindTableByName(const CString& name) {
  if (name.IsEmpty()) return nullptr;
  if (m_pTableDef && m_pTableDef->HasField(name) && m_pTableDef->GetFieldType(name) == kFieldSubTable) {
    return m_pTableDef->GetSubTable(name, m_nRow, 0);
  }
  if (COTableDef* table = ExactTable(m_pDatabase, name)) return table;
  if (m_pTableDef) return ExactTable(m_pTableDef->GetDatabase(), name);
  return nullptr;
}
