#pragma once
// Relations between tables by the tables' exact names. The database's own test matches
// the ends of a relation by prefix ("表1" is taken for "表10"), which a choice offered to
// the user must not do.

#include "platform/base/collections.h"

class CODatabase;

// Whether a relation joins table `a` and table `b`, either way round. FALSE for empty or
// equal names.
bool AreTablesExactlyRelated(const CODatabase& database, const CString& a, const CString& b);
// The tables related to `table` that the current user may open
// (CODatabase::TableNamesToRead), in the database's table order.
CStringArray ExactlyRelatedTables(const CODatabase& database, const CString& table);
