#pragma once
// Tables imported from any ODBC data source through unixODBC. The source's catalog is
// read first and alone; a table's rows are read only when it is previewed or imported.
//
// Columns map by their ODBC SQL type: integer, small integer, float and double (4, 5,
// 6, 8) give double fields; date and timestamp, in the ODBC 2 and ODBC 3 codes (9, 11,
// 91, 93, and SQL Server's -155), give date-time fields with the date-time edit style, their values read as
// text and converted here ("y-m-d", "y/m/d", "yyyymmdd", with an optional time
// "h:m:s" or "hhmmss", also "yyyymmddhhmmss"; a zone, "+08", is kept as the moment it
// names, in local time), a text that is no date leaving the cell empty. A column whose
// type holds a zone (PostgreSQL's timestamptz, SQL Server's datetimeoffset), which a
// driver gives as the wall time of its session's zone with the zone dropped, is read as
// the source's own text of it, zone included. Every other type (time
// and real included) gives a character field holding the value's text, trimmed. Column
// names are cleaned as the heading of a text import is. Texts arrive as UTF-8 (else
// GB18030) and are kept in code page 936.

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/progress.h"

class CODatabase;
class COTableDef;

// One row of the source's table catalog (SQLTables).
struct CTableCatalogRow {
  CString qualifier;
  CString owner;
  CString name;
  CString type;
  CString remarks;
};

// The name a catalog table is listed and imported under: owner "." name when the
// catalog gives an owner, else the name alone.
CString CatalogTableName(const CTableCatalogRow& row);

// The data sources the driver manager knows (user and system), by name.
std::vector<CString> ListOdbcDataSources();

// One connection to a data source.
class COdbcSource {
 public:
  COdbcSource();
  ~COdbcSource();
  COdbcSource(const COdbcSource&) = delete;
  COdbcSource& operator=(const COdbcSource&) = delete;

  // Connects with the connection text ("DSN=name" or "Driver=...;..."), closing an open
  // connection first. FALSE with the failure in `error`: the program's text for its
  // ODBC state, then the driver's own message on a line of its own (passwords shown as
  // "***"); the same holds for every `error` below.
  BOOL Open(const CString& connectionText, CString* error);
  void Close();
  BOOL IsOpen() const;
  // The source's database name after the last "\", "database0" when it gives none.
  CString GetDatabaseName() const;

  // The tables of type "TABLE" in catalog order; empty when the driver offers no
  // catalog. FALSE with `error` on an ODBC error.
  BOOL ListTables(std::vector<CTableCatalogRow>* rows, CString* error);

  // The table's columns and rows as a new table named `name` (owned by the caller), the
  // owner and the table name each quoted for the source. Null with `error` on an ODBC
  // error. `progress` (may be empty) is asked with the rows read, the total unknown (0),
  // before the first row and every CProgressTicker::kStep rows; answering false stops
  // the reading: null, `error` left as it was.
  std::unique_ptr<COTableDef> ReadTable(const CTableCatalogRow& row, const CString& name, CString* error,
                                        const OpsProgress& progress = {});

 private:
  struct Handles;
  std::unique_ptr<Handles> m_handles;
};

// Empties `target`, names it after the source and fills it with every table of the
// source under its catalog name; two names that differ only in case share the first
// table read. FALSE with `error` on an ODBC error (the tables read so far stay).
BOOL ImportOdbcDatabase(COdbcSource& source, CODatabase* target, CString* error);
