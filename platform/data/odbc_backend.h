#pragma once
// Any ODBC data source through unixODBC (what the SQL Server provider's texts and plain
// DSN=/Driver= texts name). Internal to platform/data.
//
// Texts travel as UTF-8 through the narrow ODBC calls; drivers are expected to use UTF-8
// (psqlODBC on a UTF8 database, SQLite's driver, FreeTDS with ClientCharset=UTF-8).
// A statement reads every row of its result when it runs and closes the cursor at once
// (some drivers allow one open result per connection), so a record set's values are
// those of its open; the rows it writes itself are read again.

#include <memory>
#include <string>

#include "platform/data/backend.h"

namespace tvdb {

// Connects with `connectionText` (UTF-8, as SQLDriverConnect takes it). Throws
// CDbException; a refused login has the code kResultAuthFailed.
std::unique_ptr<Backend> OpenOdbcBackend(const std::string& connectionText, int loginTimeoutSeconds,
                                         bool readOnly);

}  // namespace tvdb
