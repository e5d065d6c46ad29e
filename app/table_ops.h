#pragma once
// Adding a table to a database, for the commands that carry tables into a new document
// (export): the database's own AddTable, taking the table either way. A table the user
// makes in his own document is added with CODatabase::AddNewTable.

#include <memory>

#include "model/database.h"
#include "model/table_def.h"

// Adds `table` unless a table of that exact name exists; FALSE (the table dropped) when
// refused or when either is null.
BOOL AddTableToDatabase(CODatabase* database, std::unique_ptr<COTableDef> table);
