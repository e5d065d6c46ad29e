#pragma once
// Adding a table to a database, for the commands that bring tables into a document
// (import, export). The database's own AddTable is used once the data model has it;
// until then the table joins the database in memory.

#include <memory>

#include "model/database.h"
#include "model/table_def.h"

// Adds `table` unless a table of that exact name exists; FALSE (the table dropped) when
// refused.
BOOL AddTableToDatabase(CODatabase* database, std::unique_ptr<COTableDef> table);
