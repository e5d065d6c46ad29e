#include "platform/data/engine_objects.h"

#include <sqlite3.h>

#include <cctype>
#include <unordered_set>

#include "platform/data/sql_text.h"

namespace tvdb {
namespace {

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct EngineNames {
  std::unordered_set<std::string> pragmaFunctions;  // lower case
  std::unordered_set<std::string> catalog;          // lower case
  bool listed = false;  // false: the engine did not tell; names are judged by their starts
};

// The names of the first column of `sql`'s rows on `db`; empty when it does not run.
std::unordered_set<std::string> Column(sqlite3* db, const char* sql) {
  std::unordered_set<std::string> names;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(stmt, 0);
      if (name != nullptr) names.insert(AsciiLower(reinterpret_cast<const char*>(name)));
    }
  }
  sqlite3_finalize(stmt);
  return names;
}

// Asks a database of its own, in memory, which objects the engine makes by itself. A
// module's table exists without being made when naming it is anything but "no such
// table" (json_each, dbstat); the others (fts5, rtree) are made by CREATE VIRTUAL TABLE,
// which no user's statement may run.
EngineNames AskEngine() {
  EngineNames names;
  // The catalog under all its names, and the tables the engine makes in a database for
  // itself (AUTOINCREMENT, ANALYZE); a user's table cannot have a name beginning so.
  names.catalog = {"sqlite_master",      "sqlite_schema",   "sqlite_temp_master",
                   "sqlite_temp_schema", "sqlite_sequence", "sqlite_stat1",
                   "sqlite_stat2",       "sqlite_stat3",    "sqlite_stat4"};
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return names;
  }
  const std::unordered_set<std::string> pragmas = Column(db, "SELECT name FROM pragma_pragma_list");
  const std::unordered_set<std::string> modules = Column(db, "SELECT name FROM pragma_module_list");
  for (const std::string& pragma : pragmas) names.pragmaFunctions.insert("pragma_" + pragma);
  for (const std::string& module : modules) {
    sqlite3_stmt* stmt = nullptr;
    const std::string probe = "SELECT * FROM " + QuoteIdentifier(module);
    const int rc = sqlite3_prepare_v2(db, probe.c_str(), -1, &stmt, nullptr);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK || std::string_view(sqlite3_errmsg(db)).rfind("no such table", 0) != 0)
      names.catalog.insert(module);
  }
  sqlite3_close_v2(db);
  names.listed = !pragmas.empty() && !modules.empty();
  return names;
}

const EngineNames& Names() {
  static const EngineNames names = AskEngine();
  return names;
}

}  // namespace

std::string FindEngineObjectName(std::string_view sql, bool catalog) {
  const EngineNames& names = Names();
  if (!names.listed) {
    // Closed by default: what the engine did not tell goes by the words it begins with.
    return catalog ? FindNameStartingWith(sql, {"pragma_", "sqlite_", "dbstat"})
                   : FindNameStartingWith(sql, {"pragma_"});
  }
  for (const SqlToken& t : TokenizeSql(sql)) {
    if (t.kind != SqlToken::word && t.kind != SqlToken::identifier) continue;
    const std::string name = AsciiLower(t.text);
    if (names.pragmaFunctions.count(name) != 0 || (catalog && names.catalog.count(name) != 0)) return t.text;
  }
  return std::string();
}

}  // namespace tvdb
