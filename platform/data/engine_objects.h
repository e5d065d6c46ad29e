#pragma once
// The embedded engine's own objects, as a statement a user wrote can name them: the
// table-valued functions of its pragmas (pragma_table_info ...), its catalog and internal
// tables (sqlite_master, sqlite_sequence, sqlite_stat1 ...) and the tables its modules
// make on their own when named (dbstat, json_each, sqlite_dbpage ...). The engine is asked
// once which pragmas and modules it has; a word that merely begins like one of them
// (dbstatus, pragma_note, the function sqlite_version) names none of them.

#include <string>
#include <string_view>

namespace tvdb {

// The first name in `sql` (a word or a quoted identifier, as the engine reads names,
// ignoring ASCII case; strings and comments are no names) that names one of the engine's
// pragma functions, and with `catalog` also one of its catalog or internal tables or of
// the tables its modules make when named; empty when none. Should the engine not tell
// its pragmas or modules, every name beginning with "pragma_" (and with `catalog`,
// "sqlite_" or "dbstat") counts as one.
std::string FindEngineObjectName(std::string_view sql, bool catalog);

}  // namespace tvdb
