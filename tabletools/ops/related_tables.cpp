#include "tabletools/ops/related_tables.h"

#include "model/database.h"

bool AreTablesExactlyRelated(const CODatabase& database, const CString& a, const CString& b) {
  if (a.IsEmpty() || b.IsEmpty() || a == b) return false;
  // An end is "table@field": with the separator the prefix test meets the whole name.
  return database.AreTablesRelated(a + "@", b + "@", nullptr, FALSE) != FALSE;
}

CStringArray ExactlyRelatedTables(const CODatabase& database, const CString& table) {
  CStringArray out;
  for (const CString& name : database.TableNamesToRead()) {
    if (AreTablesExactlyRelated(database, table, name)) out.push_back(name);
  }
  return out;
}
