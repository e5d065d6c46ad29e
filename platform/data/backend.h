#pragma once
// The engines under the data-access classes: one database connection with prepared
// statements, over SQLite (sqlite_backend) or ODBC (odbc_backend). Internal to
// platform/data. Texts here are UTF-8; every failure throws CDbException.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/ado_types.h"
#include "platform/data/db_exception.h"
#include "platform/data/statement_watch.h"

class CReadGuard;

namespace tvdb {

// A value as an engine stores it.
struct Value {
  enum Kind : BYTE { null, integer, real, text, blob };
  Kind kind = null;
  LONGLONG i = 0;
  double r = 0;
  std::string s;  // text (UTF-8) or blob bytes

  static Value Null() { return Value(); }
  static Value Int(LONGLONG v) {
    Value x;
    x.kind = integer;
    x.i = v;
    return x;
  }
  static Value Real(double v) {
    Value x;
    x.kind = real;
    x.r = v;
    return x;
  }
  static Value Text(std::string v) {
    Value x;
    x.kind = text;
    x.s = std::move(v);
    return x;
  }
  static Value Blob(std::string v) {
    Value x;
    x.kind = blob;
    x.s = std::move(v);
    return x;
  }
  friend bool operator==(const Value& a, const Value& b) {
    return a.kind == b.kind && a.i == b.i && a.r == b.r && a.s == b.s;
  }
};

struct ColumnInfo {
  std::string name;
  int adoType = adEmpty;  // adEmpty when the engine gives no type (SQLite expressions)
  int definedSize = 0;    // characters or bytes; 0 when unbounded or fixed by the type
  int sqlType = 0;        // the ODBC SQL type; 0 for SQLite
  int precision = 0;      // numeric columns (ODBC)
  int scale = 0;
  bool nullable = true;
  bool primaryKey = false;
};

class Statement {
 public:
  virtual ~Statement() = default;
  // Parameters, counted from 1. `dest` describes the column the value is written to
  // (nullptr when there is none); engines with typed parameters convert to it.
  virtual void Bind(int index, const Value& value, const ColumnInfo* dest) = 0;
  // Binds the text `utf8` as Bind does a text value, without making one first.
  virtual void BindText(int index, std::string_view utf8) {
    Bind(index, Value::Text(std::string(utf8)), nullptr);
  }
  // Runs the statement with the bound values; afterwards the columns are known and
  // Fetch steps through the rows.
  virtual void Execute() = 0;
  // The next row; false at the end.
  virtual bool Fetch() = 0;
  // Ends the run and releases what it holds (locks, cursors); stays prepared and bound.
  virtual void Reset() = 0;
  virtual int ColumnCount() = 0;
  virtual const ColumnInfo& Column(int index) = 0;
  // The current row, valid until the next Fetch, Execute or Reset.
  virtual Value::Kind KindAt(int column) = 0;
  virtual LONGLONG IntAt(int column) = 0;
  virtual double RealAt(int column) = 0;             // dates: OLE serial numbers
  virtual std::string_view BytesAt(int column) = 0;  // text or blob bytes
  // Rows changed by the last Execute of an INSERT, UPDATE or DELETE.
  virtual LONGLONG RowsAffected() = 0;
  // True while a run holds the engine open (rows not all fetched); engines that fetch
  // every row at Execute never do.
  virtual bool IsReading() const = 0;

  Value ValueAt(int column);

  // Makes the runs of a statement a user wrote stoppable (statement_watch.h): a run that
  // keeps the window thread away past half a second shows the progress window, and its
  // 取消 ends Execute or Fetch with kResultCancelled, the statement reset.
  void Watch() { m_watched = true; }
  bool IsWatched() const { return m_watched; }

 protected:
  bool m_watched = false;
};

// How an engine spells what the layer needs.
struct Dialect {
  enum Kind { sqlite, postgres, sqlserver, generic };
  Kind kind = generic;
  char quoteOpen = '"';
  char quoteClose = '"';
  int maxNameBytes = 0;  // 0: no known limit

  std::string Quote(std::string_view name) const;
  // The column type for an ADO type code and defined size.
  std::string TypeName(int adoType, int size) const;
};

class Backend;

// A savepoint of an engine reached by SQL. Begun while no transaction runs, it is the
// transaction, and releasing it commits; begun inside one (a write batch), it nests and
// releasing it commits nothing. However it ends, a transaction it began never stays
// open: a connection left inside a transaction nobody ends would lose every later
// write when it closes, and would lock the file for every other connection meanwhile.
class Savepoint {
 public:
  // Runs SAVEPOINT `name`; throws CDbException.
  Savepoint(Backend& backend, std::string name);
  // Keeps the writes. A refused release (a commit held off by another connection's read,
  // or refused by the engine) first undoes them: the whole transaction when the savepoint
  // began it, else the savepoint's own writes; then throws the refusal.
  void Release();
  // Undoes the writes and ends the savepoint (the whole transaction when it began it).
  // Throws CDbException.
  void Rollback();

 private:
  Backend* m_backend;  // observed
  std::string m_name;
  bool m_outermost;  // no transaction ran when it began
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::unique_ptr<Statement> Prepare(std::string_view sql) = 0;
  // Prepares `sql`, a statement a user wrote, asking `guard` about every table and column
  // it reads (read_guard.h), under the rules of CheckUserStatement; throws
  // kResultAccessDenied when the guard or those rules refuse it, and kResultFail
  // (IDS_DATA_NOT_SUPPORTED) on an engine that cannot ask.
  virtual std::unique_ptr<Statement> PrepareGuarded(std::string_view sql, CReadGuard& guard);
  // Checks `sql`, a statement a user wrote, without running it: it must be one statement
  // that only reads and calls no pragma function. SQLite prepares it with everything but
  // reading refused while it is prepared (a PRAGMA, ATTACH, a write, load_extension), so a
  // refused statement has changed nothing; other engines read its words (ODBC drivers then
  // prepare it and describe its columns). None of it runs. Throws
  // kResultAccessDenied for a refusal (the description is the engine's reason, or empty
  // when the statement prepared but is not one that only reads), else what the engine
  // threw when it would not prepare.
  virtual void CheckUserStatement(std::string_view sql);
  // Prepares `sql`, a statement a user wrote, as CheckUserStatement checks it, watched
  // (Statement::Watch): the user can stop its runs. Throws as CheckUserStatement does.
  virtual std::unique_ptr<Statement> PrepareWritten(std::string_view sql);
  // Whether PrepareGuarded can ask a guard on this engine.
  virtual bool CanGuardReads() const { return false; }
  // Prepares, runs and releases one statement; returns the rows it changed.
  LONGLONG Execute(std::string_view sql);
  const Dialect& dialect() const { return m_dialect; }
  // The source named in error reports ("SQLite", the ODBC driver).
  virtual CString SourceName() const = 0;

  // User tables in the catalog's order (views and internal tables left out).
  virtual std::vector<std::string> ListTables() = 0;
  // Columns of a table in their order; throws kResultNoTable when there is no such table.
  virtual std::vector<ColumnInfo> ListColumns(std::string_view table) = 0;
  // The rowid of the last row inserted through this connection (SQLite engines).
  virtual LONGLONG LastInsertRowid() = 0;
  // TRUE when CheckUserStatement lets `sql` run.
  bool IsReadOnlyQuery(std::string_view sql);

  bool HasTable(std::string_view table);

  // A transaction: the writes between Begin and Commit are kept together, and Rollback
  // undoes all of them. Engines reached by SQL keep it in a savepoint (which also nests
  // inside a batch's transaction); ODBC turns auto-commit off for its length. Throw
  // CDbException. A commit that fails has rolled the transaction back before it throws:
  // the connection is then outside any transaction it began, and writes at once again.
  virtual void BeginTransaction();
  virtual void CommitTransaction();
  virtual void RollbackTransaction();
  // True while a transaction runs on the connection (its writes wait for a commit).
  virtual bool InTransaction() = 0;

  // Values a statement takes from memory, one per record of a run of consecutive rowids:
  // while `values` is set, the SQL function tvdb_row_value(rowid) answers
  // values[rowid - first] (an error outside the run). A bulk update of one column then
  // writes a run of records with one statement, not one a record. Null on engines without
  // the function (every engine but SQLite).
  struct RowValues {
    LONGLONG first = 0;
    const Value* values = nullptr;
    std::size_t count = 0;
  };
  virtual RowValues* BulkRowValues() { return nullptr; }
  static constexpr const char* kRowValueFunction = "tvdb_row_value";

  // The stop of the watched statements of this connection and its rule while one waits
  // (statement_watch.h); the statements share it.
  StatementWatch& Watcher() { return *m_watch; }

 protected:
  Dialect m_dialect;
  std::shared_ptr<StatementWatch> m_watch = std::make_shared<StatementWatch>();

 private:
  std::optional<Savepoint> m_atomic;  // the transaction of Begin/Commit on engines reached by SQL
};

// How long a write waits for another session's lock on the file or its records before it
// fails with kResultLocked, when the connection names no time of its own.
constexpr int kDefaultBusySeconds = 10;

// Throws the error as this layer reports it; `description` is UTF-8.
[[noreturn]] void ThrowDb(DWORD code, const CString& source, std::string_view descriptionUtf8);
// The same with a string-table text (formatted with one text argument, code page 936).
[[noreturn]] void ThrowDbText(DWORD code, const CString& source, UINT textId, const CString& arg = CString());

// Maps an ADO type family to a column type of SQLite's declared-type names and back.
int AdoTypeFromDeclaredType(std::string_view declared, int* size);

}  // namespace tvdb
