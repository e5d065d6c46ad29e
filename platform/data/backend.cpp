/*
 * Holds what the engine classes share: column types spelled for each engine and read back from
 * declared names, default statement checks, savepoint-based transactions and the error throwers. A
 * type code goes out through the dialect's type name; a declared name comes back through a table
 * of exact names, then substring rules. A statement a user wrote is judged by its words before the
 * virtual prepare step sees it. Begin puts a savepoint into one slot of the connection, and commit
 * or rollback takes it out again, so the two must come in pairs. Failures leave as CDbException.
 */
#include "platform/data/backend.h"

#include <cctype>
#include <cstdlib>

#include "platform/base/string_table.h"
#include "platform/data/data_strings.h"
#include "platform/data/engine_objects.h"
#include "platform/data/sql_text.h"

namespace tvdb {
namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes of UTF-8 text can be where char is signed.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A size of zero or less gives the bare name: VARCHAR with 40 becomes VARCHAR(40), with 0 plain
// VARCHAR.
std::string Sized(const char* name, int size) {
  return size > 0 ? std::string(name) + "(" + std::to_string(size) + ")" : std::string(name);
}

// SQLite keeps the declared name as written, so AdoTypeFromDeclaredType can read the type back.
// Where several codes share a name the trip is not exact: adUnsignedSmallInt is declared INTEGER
// and returns as adInteger, adDBTimeStamp is declared DATETIME and returns as adDate. The size in
// parentheses survives, though SQLite doesn't enforce it.
std::string SqliteType(int type, int size) {
  switch (type) {
    case adBoolean: return "BOOLEAN";
    case adSmallInt: return "SMALLINT";
    case adInteger:
    case adUnsignedSmallInt: return "INTEGER";
    case adBigInt:
    case adUnsignedInt:
    case adUnsignedBigInt: return "BIGINT";
    case adTinyInt:
    case adUnsignedTinyInt: return "TINYINT";
    case adSingle: return "SINGLE";
    case adDouble: return "DOUBLE";
    case adCurrency: return "CURRENCY";
    case adDecimal:
    case adNumeric: return "DECIMAL";
    case adDate:
    case adDBTimeStamp: return "DATETIME";
    case adDBDate: return "DATE";
    case adDBTime: return "TIME";
    case adChar: return Sized("CHAR", size);
    case adWChar: return Sized("NCHAR", size);
    case adVarChar: return Sized("VARCHAR", size);
    case adVarWChar: return Sized("NVARCHAR", size);
    case adLongVarChar: return "LONGVARCHAR";
    case adBinary: return Sized("BINARY", size);
    case adVarBinary: return Sized("VARBINARY", size);
    case adLongVarBinary: return "BLOB";
    case adGUID: return "GUID";
    default: return "TEXT";
  }
}

// PostgreSQL has no one-byte or unsigned integers, so those codes take a wider signed type.
// Fixed-length character codes become varchar, which avoids blank padding.
std::string PostgresType(int type, int size) {
  switch (type) {
    case adBoolean: return "boolean";
    case adSmallInt:
    case adTinyInt:
    case adUnsignedTinyInt: return "smallint";
    case adInteger:
    case adUnsignedSmallInt: return "integer";
    case adBigInt:
    case adUnsignedInt:
    case adUnsignedBigInt: return "bigint";
    case adSingle: return "real";
    case adDouble: return "double precision";
    case adCurrency: return "numeric(19,4)";
    case adDecimal:
    case adNumeric: return "numeric";
    case adDate:
    case adDBTimeStamp: return "timestamp";
    case adDBDate: return "date";
    case adDBTime: return "time";
    case adChar:
    case adWChar:
    case adVarChar:
    case adVarWChar: return size > 0 ? Sized("varchar", size) : "text";
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return "bytea";
    case adGUID: return "uuid";
    default: return "text";
  }
}

// A bare varchar or nvarchar in a SQL Server column definition means length 1, so a missing size
// is spelled (max). The type binary has no (max) form, hence varbinary(max) for it.
std::string SqlServerType(int type, int size) {
  switch (type) {
    case adBoolean: return "bit";
    case adSmallInt: return "smallint";
    case adTinyInt:
    case adUnsignedTinyInt: return "tinyint";
    case adInteger:
    case adUnsignedSmallInt: return "int";
    case adBigInt:
    case adUnsignedInt:
    case adUnsignedBigInt: return "bigint";
    case adSingle: return "real";
    case adDouble: return "float";
    case adCurrency: return "money";
    case adDecimal:
    case adNumeric: return "decimal(28,8)";
    case adDate:
    case adDBTimeStamp: return "datetime";
    case adDBDate: return "date";
    case adDBTime: return "time";
    case adChar:
    case adVarChar: return size > 0 ? Sized("varchar", size) : "varchar(max)";
    case adWChar:
    case adVarWChar: return size > 0 ? Sized("nvarchar", size) : "nvarchar(max)";
    case adLongVarChar: return "varchar(max)";
    case adBinary: return size > 0 ? Sized("binary", size) : "varbinary(max)";
    case adVarBinary: return size > 0 ? Sized("varbinary", size) : "varbinary(max)";
    case adLongVarBinary: return "varbinary(max)";
    case adGUID: return "uniqueidentifier";
    default: return "nvarchar(max)";
  }
}

// SQL's standard names where PostgreSQL's are its own.
std::string GenericType(int type, int size) {
  // Only the codes whose PostgreSQL spelling doesn't fit are caught here; the rest, unknown codes
  // included, fall through to PostgresType. Character columns always get a length: size 40 gives
  // varchar(40), size 0 gives varchar(255).
  switch (type) {
    case adCurrency: return "decimal(19,4)";
    case adDecimal:
    case adNumeric: return "decimal(28,8)";
    case adChar:
    case adWChar:
    case adVarChar:
    case adVarWChar: return Sized("varchar", size > 0 ? size : 255);
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return "blob";
    case adLongVarChar:
    case adLongVarWChar:
    case adBSTR:
    case adGUID: return "clob";
    default: return PostgresType(type, size);
  }
}

}  // namespace

// Text and blob bytes are copied into the Value, so it outlives the next Fetch, Execute or Reset,
// which end the view BytesAt returns.
Value Statement::ValueAt(int column) {
  switch (KindAt(column)) {
    case Value::integer: return Value::Int(IntAt(column));
    case Value::real: return Value::Real(RealAt(column));
    case Value::text: return Value::Text(std::string(BytesAt(column)));
    case Value::blob: return Value::Blob(std::string(BytesAt(column)));
    default: return Value::Null();
  }
}

std::string Dialect::Quote(std::string_view name) const {
  return QuoteIdentifier(name, quoteOpen, quoteClose);
}

std::string Dialect::TypeName(int adoType, int size) const {
  switch (kind) {
    case sqlite: return SqliteType(adoType, size);
    case postgres: return PostgresType(adoType, size);
    case sqlserver: return SqlServerType(adoType, size);
    default: return GenericType(adoType, size);
  }
}

// The count is read before Reset ends the run. If Execute throws, the unique_ptr still destroys
// the statement.
LONGLONG Backend::Execute(std::string_view sql) {
  std::unique_ptr<Statement> st = Prepare(sql);
  st->Execute();
  LONGLONG changed = st->RowsAffected();
  st->Reset();
  return changed;
}

std::unique_ptr<Statement> Backend::PrepareGuarded(std::string_view, CReadGuard&) {
  // An engine that cannot ask what a statement reads runs none under a guard.
  ThrowDbText(kResultFail, SourceName(), IDS_DATA_NOT_SUPPORTED);
}

void Backend::CheckUserStatement(std::string_view sql) {
  // An engine that cannot be asked while it prepares is judged by the words: it may apply
  // what it prepares.
  if (!LooksLikeSingleReadOnlyQuery(sql) || !FindEngineObjectName(sql, false).empty())
    ThrowDb(kResultAccessDenied, SourceName(), std::string_view());
}

// The Backend:: qualifier bypasses an engine's override, so the statement isn't prepared once for
// the check and again for use. Watch comes before the caller can run it.
std::unique_ptr<Statement> Backend::PrepareWritten(std::string_view sql) {
  // The words alone: an engine that checks more when asked to (by preparing) finds the
  // rest when the statement runs.
  Backend::CheckUserStatement(sql);
  std::unique_ptr<Statement> statement = Prepare(sql);
  statement->Watch();
  return statement;
}

// The virtual check is called, so the answer follows the engine's own rules. Any CDbException
// counts as no, including one for a statement the engine could not prepare.
bool Backend::IsReadOnlyQuery(std::string_view sql) {
  try {
    CheckUserStatement(sql);
    return true;
  } catch (const CDbException&) {
    return false;
  }
}

// InTransaction must be asked before SAVEPOINT runs, since that statement itself opens a
// transaction when none is running. The name goes into the SQL unquoted, so it must be a plain
// identifier.
Savepoint::Savepoint(Backend& backend, std::string name)
    : m_backend(&backend), m_name(std::move(name)), m_outermost(!backend.InTransaction()) {
  m_backend->Execute("SAVEPOINT " + m_name);
}

void Savepoint::Release() {
  try {
    m_backend->Execute("RELEASE " + m_name);
  } catch (const CDbException&) {
    // A refused RELEASE leaves the savepoint, and a transaction it began, open.
    try {
      Rollback();
    } catch (const CDbException&) {
      // the refusal is what the caller hears of
    }
    // The inner handler has ended by now, so this rethrows the refusal of RELEASE even when the
    // rollback failed too.
    throw;
  }
}

// An outermost savepoint first asks whether a transaction still runs, because an engine such as
// SQLite may have ended it itself after an error, and ROLLBACK would then fail.
void Savepoint::Rollback() {
  if (m_outermost) {
    // ROLLBACK TO keeps the transaction open, and its RELEASE is a commit that the read
    // which refused the first one refuses again: only a ROLLBACK ends it for certain.
    if (m_backend->InTransaction()) m_backend->Execute("ROLLBACK");
    return;
  }
  // ROLLBACK TO undoes the writes but leaves the savepoint in place; RELEASE then removes it, and
  // the enclosing transaction goes on with its earlier writes.
  m_backend->Execute("ROLLBACK TO " + m_name);
  m_backend->Execute("RELEASE " + m_name);
}

// There is one slot, so a transaction must be ended before the next Begin. If SAVEPOINT throws,
// the slot stays empty and a later commit or rollback does nothing.
void Backend::BeginTransaction() {
  m_atomic.reset();
  m_atomic.emplace(*this, "tv_atomic");
}

void Backend::CommitTransaction() {
  // A moved-from optional still counts as filled, hence the explicit reset. Emptying the slot
  // before Release means that after a failed commit, which has already rolled back,
  // RollbackTransaction finds nothing to undo.
  std::optional<Savepoint> atomic = std::move(m_atomic);
  m_atomic.reset();
  if (atomic) atomic->Release();
}

void Backend::RollbackTransaction() {
  std::optional<Savepoint> atomic = std::move(m_atomic);
  m_atomic.reset();
  if (atomic) atomic->Rollback();
}

// Lists the tables anew on each call and compares bytes, so "Orders" doesn't match "orders", and
// views are not found.
bool Backend::HasTable(std::string_view table) {
  for (const std::string& name : ListTables()) {
    if (name == table) return true;
  }
  return false;
}

void ThrowDb(DWORD code, const CString& source, std::string_view descriptionUtf8) {
  throw CDbException(code, source, CString::FromUtf8(descriptionUtf8));
}

// The argument is inserted by replacement rather than by a format function, so percent signs
// inside it are not interpreted.
void ThrowDbText(DWORD code, const CString& source, UINT textId, const CString& arg) {
  CString text = LoadResString(textId);
  if (text.Find("%s") >= 0) text.Replace("%s", arg.GetString());
  throw CDbException(code, source, text);
}

// Traced for "nvarchar(50)": upper-cased, cut at the parenthesis to NVARCHAR, size 50, found in
// the table as adVarWChar. `size` may be null.
int AdoTypeFromDeclaredType(std::string_view declared, int* size) {
  std::string d = Upper(declared);
  int n = 0;
  std::size_t paren = d.find('(');
  if (paren != std::string::npos) {
    // atoi stops at the first non-digit, so "DECIMAL(10,2)" yields 10 and "VARCHAR(MAX)" yields 0,
    // which stands for unbounded.
    n = std::atoi(d.c_str() + paren + 1);
    d.resize(paren);
  }
  while (!d.empty() && d.back() == ' ') d.pop_back();
  if (size) *size = n > 0 ? n : 0;
  struct Name {
    const char* name;
    int type;
  };
  // Exact names must be tried before the substring rules: BIGINT contains INT and would otherwise
  // come back as adInteger, and DATETIME would end as adNumeric.
  static const Name kNames[] = {
      {"BIT", adBoolean},
      {"BOOL", adBoolean},
      {"BOOLEAN", adBoolean},
      {"YESNO", adBoolean},
      {"LOGICAL", adBoolean},
      {"TINYINT", adUnsignedTinyInt},
      {"BYTE", adUnsignedTinyInt},
      {"SMALLINT", adSmallInt},
      {"INT2", adSmallInt},
      {"SHORT", adSmallInt},
      {"INT", adInteger},
      {"INTEGER", adInteger},
      {"INT4", adInteger},
      {"MEDIUMINT", adInteger},
      {"LONG", adInteger},
      {"COUNTER", adInteger},
      {"BIGINT", adBigInt},
      {"INT8", adBigInt},
      {"REAL", adDouble},
      {"FLOAT", adDouble},
      {"DOUBLE", adDouble},
      {"DOUBLE PRECISION", adDouble},
      {"FLOAT8", adDouble},
      {"SINGLE", adSingle},
      {"FLOAT4", adSingle},
      {"MONEY", adCurrency},
      {"CURRENCY", adCurrency},
      {"SMALLMONEY", adCurrency},
      {"DECIMAL", adNumeric},
      {"NUMERIC", adNumeric},
      {"NUMBER", adNumeric},
      {"DEC", adNumeric},
      {"DATETIME", adDate},
      {"TIMESTAMP", adDate},
      {"SMALLDATETIME", adDate},
      {"DATETIME2", adDate},
      {"DATE", adDBDate},
      {"TIME", adDBTime},
      {"CHAR", adChar},
      {"CHARACTER", adChar},
      {"NCHAR", adWChar},
      {"NATIONAL CHAR", adWChar},
      {"VARCHAR", adVarChar},
      {"CHARACTER VARYING", adVarChar},
      {"VARYING CHARACTER", adVarChar},
      {"NVARCHAR", adVarWChar},
      {"NVARCHAR2", adVarWChar},
      {"LONGVARCHAR", adLongVarChar},
      {"TEXT", adLongVarWChar},
      {"NTEXT", adLongVarWChar},
      {"CLOB", adLongVarWChar},
      {"MEMO", adLongVarWChar},
      {"LONGTEXT", adLongVarWChar},
      {"MEDIUMTEXT", adLongVarWChar},
      {"LONGCHAR", adLongVarWChar},
      {"BINARY", adBinary},
      {"VARBINARY", adVarBinary},
      {"BLOB", adLongVarBinary},
      {"IMAGE", adLongVarBinary},
      {"LONGBLOB", adLongVarBinary},
      {"LONGBINARY", adLongVarBinary},
      {"LONGVARBINARY", adLongVarBinary},
      {"OLEOBJECT", adLongVarBinary},
      {"GUID", adGUID},
      {"UNIQUEIDENTIFIER", adGUID},
      {"UUID", adGUID},
  };
  // A column without a declared type must leave here, or it would reach the numeric fallback at
  // the end.
  if (d.empty()) return adEmpty;
  for (const Name& k : kNames) {
    if (d == k.name) return k.type;
  }
  // SQLite's affinity rules for names it does not know.
  if (d.find("INT") != std::string::npos) return adInteger;
  // The order of these tests decides names that match several: "FLOATING POINT" contains INT and
  // has already returned adInteger, before FLOA is looked for.
  if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos ||
      d.find("TEXT") != std::string::npos) {
    return adLongVarWChar;
  }
  if (d.find("BLOB") != std::string::npos) return adLongVarBinary;
  if (d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos ||
      d.find("DOUB") != std::string::npos) {
    return adDouble;
  }
  // Names that match nothing are numeric, as in SQLite: "STRING" ends here, not as text.
  return adNumeric;
}

}  // namespace tvdb
