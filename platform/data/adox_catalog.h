#pragma once
// CADOXCatalog and CADOXTable: the structure of a database. A catalog creates a database
// or opens one and adds, finds, renames and deletes its tables; a table is either a new
// definition (named, given columns, then added with CADOXCatalog::AddTable) or an
// existing table opened from the catalog, whose column changes go to the database at once.
//
// Column types are ADO type codes (ado_types.h), spelled by each engine as it names
// them. Tables made here on engines other than SQLite carry a hidden integer key column
// osysRowID that record sets use to address records; it is never listed.
//
// Operations marked "catches" answer FALSE on failure and keep the error report
// (GetLastError; nothing is shown); those marked "passes" throw CDbException. Names
// compare byte for byte.

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/data/ado_types.h"
#include "platform/data/db_connection.h"
#include "platform/data/db_exception.h"

namespace tvdb {
struct CatalogCore;
}

class CADOXTable;

class CADOXCatalog {
 public:
  // Uses `connection` as the catalog's active connection; without one, a new unopened
  // connection that CreateDatabase or Open opens.
  explicit CADOXCatalog(std::shared_ptr<CDbConnection> connection = nullptr);
  CADOXCatalog(const CADOXCatalog&) = delete;
  CADOXCatalog& operator=(const CADOXCatalog&) = delete;
  ~CADOXCatalog();

  // A new database as a Jet connection text describes it (a new SQLite file guarded by
  // the text's database password); it becomes the active connection. Catches; a file
  // that exists is refused.
  BOOL CreateDatabase(const CString& connection);
  // Opens the active connection with the text (closing it first). Catches: `errorText`
  // gets the code as eight lower-case hexadecimal digits ("80040e4d" for a wrong
  // password).
  BOOL OpenEx(const CString& connection, CString& errorText);
  BOOL Open(const CString& connection);

  // Creates the table as `table` defines it; the table then counts as existing. Catches.
  BOOL AddTable(CADOXTable& table);
  // Passes.
  BOOL HasTable(const CString& name);
  LONG GetTableCount();
  // The name of the table at `index` (0 to the count minus 1). Passes.
  void GetTableName(LONG index, CString& name);
  // FALSE when there is no table `oldName`; TRUE after renaming. Passes.
  BOOL RenameTable(const CString& newName, const CString& oldName);
  // Catches.
  BOOL DeleteTable(const CString& name);

  std::shared_ptr<CDbConnection> GetActiveConnection() const;
  CString GetLastError() const;
  // The engine's reason of the last failure, for the user (the report holds it too).
  CString GetLastErrorDescription() const;
  DWORD GetLastErrorCode() const;

 private:
  friend class CADOXTable;
  BOOL Report(const CDbException& e);
  std::shared_ptr<tvdb::CatalogCore> m_core;
};

class CADOXTable {
 public:
  // A new table definition on `catalog`; with a name, the existing table of that name
  // (Open, which passes).
  explicit CADOXTable(CADOXCatalog* catalog, const CString& name = CString());
  CADOXTable(const CADOXTable&) = delete;
  CADOXTable& operator=(const CADOXTable&) = delete;
  ~CADOXTable();

  // Takes the catalog's table of that name; throws kResultNoTable when there is none.
  BOOL Open(const CString& name);
  // Names the new table. Catches.
  BOOL Create(const CString& name);
  // Appends a column (new table: to the definition, NOT NULL unless its attributes
  // make it nullable; existing table: to the database at once, nullable). Catches.
  BOOL AddField(const CString& name, int adoType, LONG size);
  // Attributes of a column of a new table (adColNullable lets it hold nulls). Catches;
  // an existing table's columns keep theirs.
  BOOL SetFieldAttributes(const CString& name, LONG attributes);
  // Changes a column's type and size. Catches.
  BOOL AlterField(const CString& name, int adoType, LONG size);
  // Passes.
  BOOL HasField(const CString& name) const;
  LONG GetFieldIndex(const CString& name) const;  // -1 when none
  LONG GetFieldCount() const;
  CString GetFieldName(LONG index) const;  // empty outside the columns
  int GetFieldType(LONG index) const;      // the ADO type code; adEmpty outside
  // TRUE without a change for equal names; FALSE when no column is `oldName`. Passes.
  BOOL RenameField(const CString& newName, const CString& oldName);
  // Catches.
  BOOL DeleteField(const CString& name);

  CString GetName() const { return m_name; }
  BOOL IsExisting() const { return m_existing; }
  CString GetLastError() const { return m_lastError; }
  DWORD GetLastErrorCode() const { return m_lastErrorCode; }

 private:
  friend class CADOXCatalog;
  struct Column {
    CString name;
    int type = adEmpty;
    LONG size = 0;
    LONG attributes = 0;
  };
  BOOL Report(const CDbException& e);
  void Reload();

  std::shared_ptr<tvdb::CatalogCore> m_catalog;
  CString m_name;
  bool m_existing = false;
  std::vector<Column> m_columns;
  CString m_lastError;
  DWORD m_lastErrorCode = 0;
};
