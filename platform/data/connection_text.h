#pragma once
// Connection texts: which backend a text selects, and its texts without passwords.
//
//   "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;Jet OLEDB:Database Password=<pw>"
//       the SQLite database file at <path>, guarded by the database password;
//   "Provider=SQLOLEDB.1;Data Source=<server>;Initial Catalog=<db>;User ID=<u>;PWD=<pw>"
//       ODBC through the driver set with SetSqlServerOdbcDriver;
//   "DSN=...;..." or "Driver=...;..." (or Provider=MSDASQL with those)
//       ODBC with the text as it is.
// Keys compare ignoring case and blanks around them; values may be quoted ("..." or
// '...' with the quote doubled inside, or {...} with "}}" inside).

#include <string>

#include "platform/base/cstring.h"

struct ConnectionTarget {
  enum class Kind { invalid, sqlite, odbc };
  Kind kind = Kind::invalid;
  CString path;      // sqlite: the database file (code page 936)
  CString password;  // sqlite: the database password
  std::string odbc;  // odbc: the text for the driver manager, UTF-8
  CString error;     // invalid: why, for the user
};

// Decides the backend of a connection text. Never fails: an unusable text gives kind
// invalid with the reason.
ConnectionTarget ParseConnectionText(const CString& text);

// The text with the value of every password key (PWD, Password, Jet OLEDB:Database
// Password, Jet OLEDB:New Database Password) replaced by "***". For error texts.
CString RedactConnectionText(const CString& text);

// The ODBC driver name that texts of the SQL Server provider connect through; a setting
// of the program ("FreeTDS" until the program sets it).
void SetSqlServerOdbcDriver(const CString& driver);
CString GetSqlServerOdbcDriver();

// A value written into an ODBC connection text: in braces, with "}" doubled, when it
// holds a character that would end or change the pair.
std::string OdbcConnectionValue(const std::string& value);

// A value written into a connection text (a path, server, user or password): as it is
// when plain, otherwise in braces with "}" doubled, so a ";" or "=" in it can neither end
// the value nor add a key. An empty value stays empty.
CString ConnectionTextValue(const CString& value);

// The text that reaches the database file at `path` guarded by `password`, each value
// written with ConnectionTextValue.
CString JetConnectionText(const CString& path, const CString& password);
