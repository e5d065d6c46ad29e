#include "app/table_ops.h"

namespace {

template <class Database>
BOOL AddTableOf(Database* database, std::unique_ptr<COTableDef> table) {
  if constexpr (requires { database->AddTable(std::move(table)); }) {
    return database->AddTable(std::move(table));
  } else {
    if (database->HasTable(table->GetName())) return FALSE;
    table->SetDatabase(database);
    database->m_tables.push_back(std::move(table));
    return TRUE;
  }
}

}  // namespace

BOOL AddTableToDatabase(CODatabase* database, std::unique_ptr<COTableDef> table) {
  if (database == nullptr || table == nullptr) return FALSE;
  return AddTableOf(database, std::move(table));
}
