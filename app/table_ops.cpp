/*
 * Checks both arguments for null, then hands the table to the database.
 */
#include "app/table_ops.h"

BOOL AddTableToDatabase(CODatabase* database, std::unique_ptr<COTableDef> table) {
  if (database == nullptr || table == nullptr) return FALSE;
  return database->AddTable(std::move(table));
}
