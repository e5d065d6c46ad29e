/*
 * Lists, creates, renames and drops tables and their columns through the connection's engine. A
 * catalog and its tables share one CatalogCore, so a table can go on using the connection after
 * the catalog object is gone. A table starts either new or existing: on a new one the field calls
 * edit only the list m_columns, and CADOXCatalog::AddTable creates the table from that list; from
 * then on each field change goes to the engine at once and Reload reads the list anew.
 * BeforeChange is called on the connection ahead of every such engine change. Some methods record
 * a CDbException and answer FALSE, others let it through.
 */
#include "platform/data/adox_catalog.h"

#include "platform/base/string_table.h"
#include "platform/data/backend.h"
#include "platform/data/data_strings.h"
#include "platform/data/schema.h"

namespace tvdb {

// What a catalog and the tables made on it share: the connection.
struct CatalogCore {
  std::shared_ptr<CDbConnection> connection;
  CString lastError;
  CString lastDescription;
  DWORD lastErrorCode = 0;
};

}  // namespace tvdb

// --- CADOXCatalog ---

CADOXCatalog::CADOXCatalog(std::shared_ptr<CDbConnection> connection)
    : m_core(std::make_shared<tvdb::CatalogCore>()) {
  // A null argument is replaced by a fresh connection, because the methods use the pointer without
  // testing it.
  m_core->connection = connection ? std::move(connection) : std::make_shared<CDbConnection>();
}

CADOXCatalog::~CADOXCatalog() = default;

// Answers FALSE so that a handler can return it directly. The error goes into the shared core and
// stays there until the next failure; a success does not clear it. Tables record theirs in their
// own members instead.
BOOL CADOXCatalog::Report(const CDbException& e) {
  m_core->lastErrorCode = e.m_code;
  m_core->lastError = BuildErrorReport("CADOXCatalog", e);
  m_core->lastDescription = e.m_description;
  return FALSE;
}

BOOL CADOXCatalog::CreateDatabase(const CString& connection) {
  try {
    m_core->connection->CreateDatabase(connection);
    return TRUE;
  } catch (const CDbException& e) {
    return Report(e);
  }
}

BOOL CADOXCatalog::OpenEx(const CString& connection, CString& errorText) {
  try {
    m_core->connection->Open(connection, CString(), CString(), adModeUnknown, 0);
    return TRUE;
  } catch (const CDbException& e) {
    // The code as at least eight hex digits, so 5 reads "00000005". On success errorText keeps
    // what the caller had in it.
    errorText.Format("%08x", e.m_code);
    return Report(e);
  }
}

BOOL CADOXCatalog::Open(const CString& connection) {
  CString ignored;
  return OpenEx(connection, ignored);
}

BOOL CADOXCatalog::AddTable(CADOXTable& table) {
  try {
    tvdb::Backend& engine = m_core->connection->Engine();
    if (table.m_existing) {
      // Thrown inside the try, so a table that already exists is recorded as an error and answered
      // with FALSE.
      tvdb::ThrowDbText(kResultInvalidArg, engine.SourceName(), IDS_DATA_NOT_SUPPORTED);
    }
    std::vector<tvdb::ColumnDef> columns;
    for (const CADOXTable::Column& c : table.m_columns) {
      // Only the nullable bit is passed on: attributes 3 (fixed and nullable) give 3 & 2 = 2,
      // true, while adColFixed alone gives false.
      columns.push_back(
          {c.name.ToUtf8(), c.type, static_cast<int>(c.size), (c.attributes & adColNullable) != 0});
    }
    m_core->connection->BeforeChange();
    tvdb::CreateTable(engine, table.m_name.ToUtf8(), columns);
    // Reload reads through the table's own m_catalog, so the table is bound to this core first;
    // that matters when it was made on another catalog.
    table.m_catalog = m_core;
    table.m_existing = true;
    table.Reload();
    return TRUE;
  } catch (const CDbException& e) {
    return Report(e);
  }
}

// Has no handler: a CDbException raised by the engine reaches the caller, here and in RenameTable
// too.
BOOL CADOXCatalog::HasTable(const CString& name) {
  return m_core->connection->Engine().HasTable(name.ToUtf8()) ? TRUE : FALSE;
}

LONG CADOXCatalog::GetTableCount() {
  return static_cast<LONG>(m_core->connection->Engine().ListTables().size());
}

void CADOXCatalog::GetTableName(LONG index, CString& name) {
  // The list is fetched anew at each call, so an index holds only as long as no table is added,
  // renamed or dropped in between.
  std::vector<std::string> tables = m_core->connection->Engine().ListTables();
  if (index < 0 || index >= static_cast<LONG>(tables.size())) {
    tvdb::ThrowDbText(kResultItemNotFound, m_core->connection->Engine().SourceName(), IDS_DATA_NO_TABLE,
                      FormatString("%d", index));
  }
  name = CString::FromUtf8(tables[index]);
}

BOOL CADOXCatalog::RenameTable(const CString& newName, const CString& oldName) {
  // Tested before the names are compared, so renaming a missing table to its own name answers
  // FALSE. No error is recorded for it.
  if (!HasTable(oldName)) return FALSE;
  if (newName == oldName) return TRUE;
  m_core->connection->BeforeChange();
  tvdb::RenameTable(m_core->connection->Engine(), oldName.ToUtf8(), newName.ToUtf8());
  return TRUE;
}

BOOL CADOXCatalog::DeleteTable(const CString& name) {
  try {
    tvdb::Backend& engine = m_core->connection->Engine();
    m_core->connection->BeforeChange();
    tvdb::DropTable(engine, name.ToUtf8());
    return TRUE;
  } catch (const CDbException& e) {
    return Report(e);
  }
}

std::shared_ptr<CDbConnection> CADOXCatalog::GetActiveConnection() const { return m_core->connection; }
CString CADOXCatalog::GetLastError() const { return m_core->lastError; }

CString CADOXCatalog::GetLastErrorDescription() const { return m_core->lastDescription; }
DWORD CADOXCatalog::GetLastErrorCode() const { return m_core->lastErrorCode; }

// --- CADOXTable ---

CADOXTable::CADOXTable(CADOXCatalog* catalog, const CString& name) : m_catalog(catalog->m_core) {
  // With an empty name the table stays new and gets its name from Create. An unknown name makes
  // Open throw out of the constructor.
  if (!name.IsEmpty()) Open(name);
}

CADOXTable::~CADOXTable() = default;

BOOL CADOXTable::Report(const CDbException& e) {
  m_lastErrorCode = e.m_code;
  m_lastError = BuildErrorReport("CADOXTable", e);
  return FALSE;
}

void CADOXTable::Reload() {
  // Fetched before the old list is cleared, so a failing engine call leaves m_columns as it was.
  std::vector<tvdb::ColumnInfo> columns = m_catalog->connection->Engine().ListColumns(m_name.ToUtf8());
  m_columns.clear();
  for (const tvdb::ColumnInfo& c : columns) {
    // The row id column is left out, so field indexes and GetFieldCount do not include it.
    if (tvdb::IsRowIdColumn(c.name)) continue;
    m_columns.push_back(
        {CString::FromUtf8(c.name), c.adoType, c.definedSize, c.nullable ? adColNullable : 0});
  }
}

BOOL CADOXTable::Open(const CString& name) {
  tvdb::Backend& engine = m_catalog->connection->Engine();
  if (!engine.HasTable(name.ToUtf8()))
    tvdb::ThrowDbText(kResultNoTable, engine.SourceName(), IDS_DATA_NO_TABLE, name);
  // Set only once the table is known to exist; a failed Open leaves the object with its former
  // name and columns.
  m_name = name;
  m_existing = true;
  Reload();
  return TRUE;
}

BOOL CADOXTable::Create(const CString& name) {
  if (m_existing) {
    return Report(CDbException(kResultInvalidArg, LayerSource(), LoadResString(IDS_DATA_NOT_SUPPORTED)));
  }
  // Only takes the name; nothing reaches the engine before AddTable.
  m_name = name;
  return TRUE;
}

BOOL CADOXTable::AddField(const CString& name, int adoType, LONG size) {
  try {
    if (!m_existing) {
      if (name.IsEmpty()) tvdb::ThrowDbText(kResultInvalidArg, LayerSource(), IDS_DATA_EMPTY_NAME);
      if (HasField(name))
        tvdb::ThrowDbText(kResultInvalidArg, LayerSource(), IDS_DATA_DUPLICATE_COLUMN, name);
      // A field of a new table starts without attributes, hence not nullable, until
      // SetFieldAttributes says otherwise. A negative size becomes 0.
      m_columns.push_back({name, adoType, size < 0 ? 0 : size, 0});
      return TRUE;
    }
    tvdb::Backend& engine = m_catalog->connection->Engine();
    m_catalog->connection->BeforeChange();
    // Added as nullable, since rows already in the table have no value for the new column.
    tvdb::AddColumn(engine, m_name.ToUtf8(),
                    {name.ToUtf8(), adoType, static_cast<int>(size < 0 ? 0 : size), true});
    Reload();
    return TRUE;
  } catch (const CDbException& e) {
    return Report(e);
  }
}

BOOL CADOXTable::SetFieldAttributes(const CString& name, LONG attributes) {
  try {
    if (m_existing) tvdb::ThrowDbText(kResultFail, LayerSource(), IDS_DATA_NOT_SUPPORTED);
    LONG index = GetFieldIndex(name);
    if (index < 0) tvdb::ThrowDbText(kResultItemNotFound, LayerSource(), IDS_DATA_NO_FIELD, name);
    // Replaces the whole attribute value, so bits to be kept must be passed again.
    m_columns[index].attributes = attributes;
    return TRUE;
  } catch (const CDbException& e) {
    return Report(e);
  }
}

BOOL CADOXTable::AlterField(const CString& name, int adoType, LONG size) {
  try {
    LONG index = GetFieldIndex(name);
    if (index < 0) tvdb::ThrowDbText(kResultItemNotFound, LayerSource(), IDS_DATA_NO_FIELD, name);
    if (!m_existing) {
      m_columns[index].type = adoType;
      m_columns[index].size = size < 0 ? 0 : size;
      return TRUE;
    }
    tvdb::Backend& engine = m_catalog->connection->Engine();
    m_catalog->connection->BeforeChange();
    tvdb::AlterColumn(engine, m_name.ToUtf8(),
                      {name.ToUtf8(), adoType, static_cast<int>(size < 0 ? 0 : size), true});
    Reload();
    return TRUE;
  } catch (const CDbException& e) {
    return Report(e);
  }
}

BOOL CADOXTable::HasField(const CString& name) const { return GetFieldIndex(name) >= 0 ? TRUE : FALSE; }

LONG CADOXTable::GetFieldIndex(const CString& name) const {
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    // Compares names exactly, case included, unlike CADORecordset::HasField.
    if (m_columns[i].name == name) return static_cast<LONG>(i);
  }
  return -1;
}

LONG CADOXTable::GetFieldCount() const { return static_cast<LONG>(m_columns.size()); }

CString CADOXTable::GetFieldName(LONG index) const {
  if (index < 0 || index >= GetFieldCount()) return CString();
  return m_columns[index].name;
}

int CADOXTable::GetFieldType(LONG index) const {
  if (index < 0 || index >= GetFieldCount()) return adEmpty;
  return m_columns[index].type;
}

BOOL CADOXTable::RenameField(const CString& newName, const CString& oldName) {
  // Equal names answer TRUE before the field is looked up, so even a missing field does;
  // RenameTable tests in the other order.
  if (newName == oldName) return TRUE;
  LONG index = GetFieldIndex(oldName);
  // A missing field answers FALSE without recording an error, so GetLastError tells nothing about
  // it.
  if (index < 0) return FALSE;
  if (!m_existing) {
    m_columns[index].name = newName;
    return TRUE;
  }
  m_catalog->connection->BeforeChange();
  tvdb::RenameColumn(m_catalog->connection->Engine(), m_name.ToUtf8(), oldName.ToUtf8(), newName.ToUtf8());
  Reload();
  return TRUE;
}

BOOL CADOXTable::DeleteField(const CString& name) {
  try {
    LONG index = GetFieldIndex(name);
    if (!m_existing) {
      if (index < 0) tvdb::ThrowDbText(kResultItemNotFound, LayerSource(), IDS_DATA_NO_FIELD, name);
      // Later fields move down by one: removing index 1 of A, B, C leaves C at index 1, so indexes
      // held by a caller must be looked up again.
      m_columns.erase(m_columns.begin() + index);
      return TRUE;
    }
    tvdb::Backend& engine = m_catalog->connection->Engine();
    m_catalog->connection->BeforeChange();
    tvdb::DropColumn(engine, m_name.ToUtf8(), name.ToUtf8());
    Reload();
    return TRUE;
  } catch (const CDbException& e) {
    return Report(e);
  }
}
