/*
 * Keeps named counters in one table and moves them by compare-and-set: an UPDATE matches only the
 * row that still holds the expected number, and the count of changed rows tells whether the move
 * happened. The readers look for the table first and answer 0 or an empty map without it; only the
 * bump creates it. A failed statement is thrown as CDbException, except an INSERT refused for
 * integrity, which counts as a lost race and returns false.
 */
#include "model/definition_versions.h"

#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_exception.h"

namespace {

constexpr char kNameColumn[] = "Name";
constexpr char kVersionColumn[] = "Version";

// Call this straight after the failed Execute, since it reads the connection's last error. A code
// of 0 is replaced by kResultFail, so the exception always carries a failure.
[[noreturn]] void ThrowLast(const CADODataBase& connection) {
  throw CDbException(connection.GetLastErrorCode() != 0 ? connection.GetLastErrorCode() : kResultFail,
                     LayerSource(), connection.GetLastError());
}

bool HasVersionTable(CADODataBase& connection) {
  CADOXCatalog catalog(connection.GetActiveConnection());
  return catalog.HasTable(kVersionTable) != FALSE;
}

void MakeVersionTable(CADODataBase& connection) {
  CADOXCatalog catalog(connection.GetActiveConnection());
  // An existing table is left as it is, which lets every bump call this first.
  if (catalog.HasTable(kVersionTable)) return;
  CADOXTable table(&catalog);
  // The chain stops at the first failure, and the table joins the catalog only once both columns
  // are in it.
  if (!table.Create(kVersionTable) || !table.AddField(kNameColumn, adVarWChar, 255) ||
      !table.AddField(kVersionColumn, adInteger, 0) || !catalog.AddTable(table)) {
    throw CDbException(kResultFail, LayerSource(), catalog.GetLastErrorDescription());
  }
  // Two programs making the same counter at once: the second one's is refused, as a
  // counter that moved.
  if (!connection.Execute("CREATE UNIQUE INDEX " + connection.QuoteName("osysVersionName") + " ON " +
                          connection.QuoteName(kVersionTable) + " (" + connection.QuoteName(kNameColumn) +
                          ")"))
    ThrowLast(connection);
}

CString Select(CADODataBase& connection, bool one) {
  // The readers fetch by position, so the order matters: 0 is the name, 1 the number.
  CString sql = "SELECT " + connection.QuoteName(kNameColumn) + ", " + connection.QuoteName(kVersionColumn) +
                " FROM " + connection.QuoteName(kVersionTable);
  if (one) sql += " WHERE " + connection.QuoteName(kNameColumn) + " = ?";
  return sql;
}

}  // namespace

DefinitionVersions ReadDefinitionVersions(CADODataBase& connection) {
  DefinitionVersions versions;
  if (!HasVersionTable(connection)) return versions;
  CADORecordset rs(&connection);
  if (!rs.OpenQuery(Select(connection, false), {}))
    throw CDbException(rs.GetLastErrorCode(), LayerSource(), rs.GetLastError());
  while (!rs.IsEOF()) {
    CString name;
    double version = 0;
    // A row whose name or number cannot be fetched is left out of the map.
    if (rs.GetFieldValueText(0, name) && rs.GetFieldValueDouble(1, version))
      versions[name] = static_cast<LONGLONG>(version);
    rs.MoveNext();
  }
  return versions;
}

LONGLONG ReadDefinitionVersion(CADODataBase& connection, const CString& name) {
  if (!HasVersionTable(connection)) return 0;
  CADORecordset rs(&connection);
  if (!rs.OpenQuery(Select(connection, true), {CVariant::FromText(name)}))
    throw CDbException(rs.GetLastErrorCode(), LayerSource(), rs.GetLastError());
  double version = 0;
  // A missing row and an unreadable number both give 0, the same as a stored 0.
  if (rs.IsEOF() || !rs.GetFieldValueDouble(1, version)) return 0;
  return static_cast<LONGLONG>(version);
}

// With `expected` 4 and 4 stored, the UPDATE writes 5 and changes one row: true. With 6 stored it
// changes none, the read finds 6, and the answer is false.
bool BumpDefinitionVersion(CADODataBase& connection, const CString& name, LONGLONG expected) {
  MakeVersionTable(connection);
  LONG changed = 0;
  // The update comes first: it takes the write lock (SQLite) or the counter's row lock
  // (a server) before anything is read, so two writers cannot both see `expected`.
  if (!connection.Execute("UPDATE " + connection.QuoteName(kVersionTable) + " SET " +
                              connection.QuoteName(kVersionColumn) + " = ? WHERE " +
                              connection.QuoteName(kNameColumn) + " = ? AND " +
                              connection.QuoteName(kVersionColumn) + " = ?",
                          &changed,
                          {CVariant::FromLong(static_cast<LONG>(expected + 1)), CVariant::FromText(name),
                           CVariant::FromLong(static_cast<LONG>(expected))}))
    ThrowLast(connection);
  if (changed > 0) return true;
  // Only an `expected` of 0 with no counter above 0 goes on to the INSERT, which starts the
  // counter at 0 + 1.
  if (ReadDefinitionVersion(connection, name) != 0 || expected != 0) return false;
  if (connection.Execute("INSERT INTO " + connection.QuoteName(kVersionTable) + " (" +
                             connection.QuoteName(kNameColumn) + ", " + connection.QuoteName(kVersionColumn) +
                             ") VALUES (?, ?)",
                         nullptr, {CVariant::FromText(name), CVariant::FromLong(1)}))
    return true;
  if (connection.GetLastErrorCode() == kResultIntegrity) return false;  // made meanwhile by another
  ThrowLast(connection);
}
