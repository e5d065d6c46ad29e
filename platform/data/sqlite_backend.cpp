#include "platform/data/sqlite_backend.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/base/exceptions.h"
#include "platform/base/fs_path.h"
#include "platform/data/data_strings.h"
#include "platform/data/engine_objects.h"
#include "platform/data/file_lock.h"
#include "platform/data/read_guard.h"
#include "platform/data/sql_text.h"
#include "platform/data/statement_reads.h"

namespace tvdb {
namespace {

const CString kSource = "SQLite";
// Steps of the engine between two calls of the progress handler: a test each, and for a
// watched run a reading of the clock (a step is a few nanoseconds to a microsecond).
constexpr int kProgressSteps = 1000;

int TickWatch(void* watch) { return static_cast<StatementWatch*>(watch)->Tick() ? 0 : 1; }

DWORD CodeOf(int rc, std::string_view message) {
  switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT: return kResultIntegrity;
    case SQLITE_MISMATCH: return kResultTypeMismatch;
    case SQLITE_NOMEM: return kResultOutOfMemory;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kResultLocked;
    case SQLITE_ERROR:
      if (message.find("no such table") != std::string_view::npos) return kResultNoTable;
      if (message.find("syntax error") != std::string_view::npos ||
          message.find("no such column") != std::string_view::npos) {
        return kResultErrorsInCommand;
      }
      return kResultFail;
    default: return kResultFail;
  }
}

// The file system's refusals the user can act on, which the engine's texts do not name.
bool IsFileSystemCause(int error) {
  return error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO;
}

[[noreturn]] void ThrowSqlite(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // A full disk or one mounted read-only is said as the system says it, in the interface's
  // language: the engine's English ("database or disk is full") tells no cause.
  // The system's error number is asked only of a failure of the file's input or output,
  // which set it.
  const int primary = rc & 0xFF;
  const bool io = primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY ||
                  primary == SQLITE_CANTOPEN;
  const int system = io && db ? sqlite3_system_errno(db) : 0;
  if (IsFileSystemCause(system) || primary == SQLITE_FULL)
    ThrowDb(CodeOf(rc, msg), kSource, SystemErrorText(IsFileSystemCause(system) ? system : ENOSPC).ToUtf8());
  ThrowDb(CodeOf(rc, msg), kSource, msg);
}

// Functions no statement a user wrote may call: loading code into the engine, and the
// full-text tokenizer's two-argument form, which takes a pointer.
bool IsRefusedFunction(const char* name) {
  return name != nullptr &&
         (sqlite3_stricmp(name, "load_extension") == 0 || sqlite3_stricmp(name, "fts3_tokenizer") == 0);
}

// tvdb_row_value(rowid) (Backend::BulkRowValues): the value the program holds for the record, while a bulk
// update runs (Backend::RowValues); outside its run an error, so no statement writes a value it was not
// handed.
void RowValueFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  const auto* run = static_cast<const Backend::RowValues*>(sqlite3_user_data(context));
  if (argc != 1 || run->values == nullptr || sqlite3_value_type(argv[0]) != SQLITE_INTEGER) {
    sqlite3_result_error(context, "no value held for the record", -1);
    return;
  }
  const sqlite3_int64 at = sqlite3_value_int64(argv[0]) - run->first;
  if (at < 0 || static_cast<std::size_t>(at) >= run->count) {
    sqlite3_result_error(context, "no value held for the record", -1);
    return;
  }
  const Value& v = run->values[at];
  switch (v.kind) {
    case Value::integer: sqlite3_result_int64(context, v.i); break;
    case Value::real: sqlite3_result_double(context, v.r); break;
    case Value::text:
      sqlite3_result_text64(context, v.s.data(), v.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    case Value::blob: sqlite3_result_blob64(context, v.s.data(), v.s.size(), SQLITE_TRANSIENT); break;
    default: sqlite3_result_null(context); break;
  }
}

// The authorizer while a statement a user wrote is prepared. The select itself, functions
// (but those above) and recursive common table expressions pass; reading is asked of
// `guard` when there is one; everything else (pragmas, attaching, writes, transactions) is
// refused before it acts: SQLite applies some pragmas while it prepares them. Under a
// guard, reading a table of the database's own schema is asked (its catalog, sqlite_master
// and the like, is refused), and temporary and attached schemas are refused.
int AuthorizeUserStatement(void* guard, int action, const char* table, const char* column, const char* schema,
                           const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_FUNCTION: return IsRefusedFunction(column) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_READ: break;
    default: return SQLITE_DENY;
  }
  if (guard == nullptr) return SQLITE_OK;
  // A table read without columns (COUNT(*)) comes without its schema's name.
  if (table == nullptr || (schema != nullptr && std::strcmp(schema, "main") != 0) ||
      sqlite3_strnicmp(table, "sqlite_", 7) == 0)
    return SQLITE_DENY;
  switch (static_cast<CReadGuard*>(guard)->Read(CString::FromUtf8(table),
                                                CString::FromUtf8(column ? column : ""))) {
    case CReadGuard::kAllow: return SQLITE_OK;
    case CReadGuard::kAsNull: return SQLITE_IGNORE;
    default: return SQLITE_DENY;
  }
}

// The authorizer a private database keeps while its statements run: what a pragma
// function prepares as it runs is asked too, and neither a pragma nor attaching ever
// passes there; the program's own statements (making and filling its tables) do.
int AuthorizePrivateDatabase(void*, int action, const char*, const char* column, const char*, const char*) {
  switch (action) {
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH: return SQLITE_DENY;
    case SQLITE_FUNCTION: return IsRefusedFunction(column) ? SQLITE_DENY : SQLITE_OK;
    default: return SQLITE_OK;
  }
}

using Authorizer = int (*)(void*, int, const char*, const char*, const char*, const char*);

// Whom the connection's one authorizer answers for. It is installed once, when the
// connection opens: installing an authorizer expires every statement prepared on the
// connection, which would end the reading of a user's statement (prepared by the legacy
// interface, it is never prepared again by itself).
struct AuthorizerContext {
  bool userStatement = false;     // a statement a user wrote is being prepared
  CReadGuard* guard = nullptr;    // what it may read; null: anything
  Authorizer standing = nullptr;  // otherwise; null: everything passes
};

int AuthorizeInContext(void* context, int action, const char* a, const char* b, const char* schema,
                       const char* trigger) {
  const auto* c = static_cast<const AuthorizerContext*>(context);
  if (c->userStatement) return AuthorizeUserStatement(c->guard, action, a, b, schema, trigger);
  return c->standing != nullptr ? c->standing(nullptr, action, a, b, schema, trigger) : SQLITE_OK;
}

class SqliteStatement : public Statement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, std::shared_ptr<StatementWatch> watch,
                  std::unique_ptr<StatementReads> reads = nullptr)
      : m_db(db), m_stmt(stmt), m_watch(std::move(watch)), m_reads(std::move(reads)) {}
  ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

  void Bind(int index, const Value& v, const ColumnInfo*) override {
    int rc;
    switch (v.kind) {
      case Value::integer: rc = sqlite3_bind_int64(m_stmt, index, v.i); break;
      case Value::real: rc = sqlite3_bind_double(m_stmt, index, v.r); break;
      case Value::text:
        rc = sqlite3_bind_text64(m_stmt, index, v.s.data(), v.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      case Value::blob:
        rc = sqlite3_bind_blob64(m_stmt, index, v.s.data(), v.s.size(), SQLITE_TRANSIENT);
        break;
      default: rc = sqlite3_bind_null(m_stmt, index); break;
    }
    if (rc != SQLITE_OK) ThrowSqlite(m_db, rc);
  }

  void BindText(int index, std::string_view utf8) override {
    const int rc =
        sqlite3_bind_text64(m_stmt, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) ThrowSqlite(m_db, rc);
  }

  void Execute() override {
    m_watch->CheckFree();
    sqlite3_reset(m_stmt);
    EndRun();
    m_state = State::idle;
    int rc = Step();
    if (rc == SQLITE_ROW) {
      m_state = State::pending;
    } else if (rc == SQLITE_DONE) {
      m_changes = sqlite3_changes64(m_db);
      m_state = State::done;
      sqlite3_reset(m_stmt);
      EndRun();
    } else {
      sqlite3_reset(m_stmt);
      EndRun();
      ThrowSqlite(m_db, rc);
    }
  }

  bool Fetch() override {
    m_watch->CheckFree();
    switch (m_state) {
      case State::pending: m_state = State::row; return true;
      case State::row: {
        int rc = Step();
        if (rc == SQLITE_ROW) return true;
        m_state = State::done;
        sqlite3_reset(m_stmt);  // ends the read at once, so it holds no lock
        EndRun();
        if (rc != SQLITE_DONE) ThrowSqlite(m_db, rc);
        return false;
      }
      default: return false;
    }
  }

  void Reset() override {
    // Inside the progress handler of a statement that waits for the user, the connection
    // is not to be touched: the next Execute resets this one first.
    if (m_watch->IsFree()) sqlite3_reset(m_stmt);
    m_state = State::idle;
    EndRun();
  }

  int ColumnCount() override { return sqlite3_column_count(m_stmt); }

  const ColumnInfo& Column(int index) override {
    if (m_columns.empty()) {
      int n = sqlite3_column_count(m_stmt);
      m_columns.resize(n);
      for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(m_stmt, i);
        const char* declared = sqlite3_column_decltype(m_stmt, i);
        m_columns[i].name = name ? name : "";
        m_columns[i].adoType =
            declared ? AdoTypeFromDeclaredType(declared, &m_columns[i].definedSize) : adEmpty;
      }
    }
    return m_columns.at(index);
  }

  Value::Kind KindAt(int column) override {
    switch (sqlite3_column_type(m_stmt, column)) {
      case SQLITE_INTEGER: return Value::integer;
      case SQLITE_FLOAT: return Value::real;
      case SQLITE_TEXT: return Value::text;
      case SQLITE_BLOB: return Value::blob;
      default: return Value::null;
    }
  }
  LONGLONG IntAt(int column) override { return sqlite3_column_int64(m_stmt, column); }
  double RealAt(int column) override { return sqlite3_column_double(m_stmt, column); }
  std::string_view BytesAt(int column) override {
    // The blob interface hands a text over as it is stored (UTF-8), with no conversion.
    const void* p = sqlite3_column_blob(m_stmt, column);
    int n = sqlite3_column_bytes(m_stmt, column);
    return p ? std::string_view(static_cast<const char*>(p), n) : std::string_view();
  }
  LONGLONG RowsAffected() override { return m_changes; }
  bool IsReading() const override { return m_state == State::pending || m_state == State::row; }

 private:
  enum class State { idle, pending, row, done };

  // One step. The steps of a watched statement are a run the user can stop: stopped, the
  // engine was interrupted, and the statement ends here, reset, holding nothing.
  int Step() {
    // The tables whose rows the program gives read the snapshots of this run.
    const StatementReads::Scope reading(m_reads.get());
    if (!m_watched) return sqlite3_step(m_stmt);
    const StatementWatch::Run run(*m_watch);
    const int rc = sqlite3_step(m_stmt);
    if (run.Stopped()) {
      sqlite3_reset(m_stmt);
      m_state = State::idle;
      EndRun();
      ThrowStopped();
    }
    return rc;
  }

  // The snapshots the run read go with it.
  void EndRun() {
    if (m_reads) m_reads->EndRun();
  }

  sqlite3* m_db;
  sqlite3_stmt* m_stmt;
  std::shared_ptr<StatementWatch> m_watch;  // the connection's
  std::unique_ptr<StatementReads> m_reads;  // a user's statement's: what it reads
  State m_state = State::idle;
  LONGLONG m_changes = 0;
  std::vector<ColumnInfo> m_columns;
};

class SqliteBackend : public Backend {
 public:
  explicit SqliteBackend(sqlite3* db) : m_db(db) {
    m_dialect.kind = Dialect::sqlite;
    sqlite3_set_authorizer(m_db, AuthorizeInContext, &m_authorizer);
    // The runs of watched statements hear of the user here (statement_watch.h); others
    // pay a test every kProgressSteps steps of the engine.
    sqlite3_progress_handler(m_db, kProgressSteps, TickWatch, m_watch.get());
    // Only the program's own statements call it: never a view, a trigger or a schema.
    sqlite3_create_function_v2(m_db, Backend::kRowValueFunction, 1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                               &m_rowValues, RowValueFunction, nullptr, nullptr, nullptr);
  }
  // The connection closes before its file lock goes.
  ~SqliteBackend() override { sqlite3_close_v2(m_db); }

  // Holds a shared lock on the database file while the connection is open, so the compact
  // tool leaves the file alone. Throws when the tool is compacting it; where the file
  // system keeps no locks the connection goes on without one.
  void LockFile(const std::string& file, const CString& path) {
    if (m_lock.Lock(file, CDatabaseFileLock::Mode::shared) || m_lock.Error() != EWOULDBLOCK) return;
    ThrowDbText(kResultFail, kSource, IDS_DATA_FILE_BUSY, path);
  }

  std::unique_ptr<Statement> Prepare(std::string_view sql) override {
    m_watch->CheckFree();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) ThrowSqlite(m_db, rc);
    if (!stmt) ThrowDb(kResultErrorsInCommand, kSource, "empty statement");
    return std::make_unique<SqliteStatement>(m_db, stmt, m_watch);
  }

  std::unique_ptr<Statement> PrepareGuarded(std::string_view sql, CReadGuard& guard) override {
    return PrepareUserStatement(sql, &guard);
  }
  std::unique_ptr<Statement> PrepareWritten(std::string_view sql) override {
    return PrepareUserStatement(sql, nullptr);
  }
  void CheckUserStatement(std::string_view sql) override { PrepareUserStatement(sql, nullptr); }
  bool CanGuardReads() const override { return true; }

  CString SourceName() const override { return kSource; }

  std::vector<std::string> ListTables() override {
    std::unique_ptr<Statement> st = Prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "AND name <> 'osysPassword' ORDER BY rowid");
    std::vector<std::string> names;
    st->Execute();
    while (st->Fetch()) names.emplace_back(st->BytesAt(0));
    return names;
  }

  std::vector<ColumnInfo> ListColumns(std::string_view table) override {
    std::unique_ptr<Statement> st = Prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)");
    st->Bind(1, Value::Text(std::string(table)), nullptr);
    st->Execute();
    std::vector<ColumnInfo> columns;
    while (st->Fetch()) {
      ColumnInfo c;
      c.name = std::string(st->BytesAt(0));
      c.adoType = AdoTypeFromDeclaredType(st->BytesAt(1), &c.definedSize);
      c.nullable = st->IntAt(2) == 0;
      c.primaryKey = st->IntAt(3) != 0;
      columns.push_back(std::move(c));
    }
    if (columns.empty() && !HasTable(table)) {
      ThrowDbText(kResultNoTable, kSource, IDS_DATA_NO_TABLE, CString::FromUtf8(table));
    }
    return columns;
  }

  LONGLONG LastInsertRowid() override { return sqlite3_last_insert_rowid(m_db); }

  bool InTransaction() override { return sqlite3_get_autocommit(m_db) == 0; }

  RowValues* BulkRowValues() override { return &m_rowValues; }

  sqlite3* handle() const { return m_db; }

  // Makes this the connection of a private database: its standing authorizer holds while
  // every statement runs (AuthorizePrivateDatabase).
  void KeepPrivate() { m_authorizer.standing = AuthorizePrivateDatabase; }

 private:
  // A statement a user wrote, prepared unrun under AuthorizeUserStatement (asking `guard`
  // when given) and checked to be one statement that only reads. The legacy interface
  // never prepares it again by itself (after a change of the schema its reading fails
  // instead), so no later preparation escapes the authorizer. Names of the engine's
  // pragma functions are refused by their words, since such a function prepares its
  // pragma only when it runs; under a guard the names of the catalog and of the tables
  // the engine makes by itself are refused too, as a natural join reads a table without
  // asking for it.
  std::unique_ptr<SqliteStatement> PrepareUserStatement(std::string_view sql, CReadGuard* guard) {
    m_watch->CheckFree();
    const std::string internal = FindEngineObjectName(sql, guard != nullptr);
    if (!internal.empty()) ThrowDb(kResultAccessDenied, kSource, "not authorized: " + internal);
    m_authorizer.userStatement = true;
    m_authorizer.guard = guard;
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    auto reads = std::make_unique<StatementReads>();
    int rc = SQLITE_OK;
    {
      // The columns its readings of each table use are gathered as it is planned.
      const StatementReads::Scope planning(reads.get());
      rc = sqlite3_prepare(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    }
    m_authorizer.userStatement = false;
    m_authorizer.guard = nullptr;
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      if ((rc & 0xFF) == SQLITE_AUTH) ThrowDb(kResultAccessDenied, kSource, sqlite3_errmsg(m_db));
      ThrowSqlite(m_db, rc);
    }
    if (!stmt) ThrowDb(kResultAccessDenied, kSource, std::string_view());
    auto statement = std::make_unique<SqliteStatement>(m_db, stmt, m_watch, std::move(reads));
    statement->Watch();
    bool single = true;
    for (const SqlToken& t : TokenizeSql(std::string_view(tail, sql.data() + sql.size() - tail)))
      single = single && t.kind == SqlToken::symbol && t.text == ";";
    if (!single || sqlite3_stmt_readonly(stmt) == 0 || sqlite3_column_count(stmt) == 0)
      ThrowDb(kResultAccessDenied, kSource, std::string_view());
    return statement;
  }

  sqlite3* m_db;
  CDatabaseFileLock m_lock;
  AuthorizerContext m_authorizer;
  RowValues m_rowValues;  // what tvdb_row_value answers
};

}  // namespace

bool IsJetDatabaseFile(const std::string& pathUtf8) {
  std::FILE* f = std::fopen(pathUtf8.c_str(), "rb");
  if (!f) return false;
  char head[20] = {};
  std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n >= 19 && (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 ||
                     std::memcmp(head + 4, "Standard ACE DB", 15) == 0);
}

bool IsDatabaseFile(const std::string& pathUtf8) {
  std::FILE* f = std::fopen(pathUtf8.c_str(), "rb");
  if (!f) return false;
  char head[16] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return (n == sizeof head && std::memcmp(head, "SQLite format 3", sizeof head) == 0) ||
         IsJetDatabaseFile(pathUtf8);
}

std::unique_ptr<Backend> OpenSqliteBackend(const CString& path, const SqliteOpenOptions& options) {
  const std::string file = ToFsName(path);
  std::error_code ec;
  bool exists = std::filesystem::exists(std::filesystem::path(file), ec);
  // An empty file is no database yet: the temporary file a writer made to be filled.
  if (options.create && exists && std::filesystem::file_size(std::filesystem::path(file), ec) != 0)
    ThrowDbText(kResultFail, kSource, IDS_DATA_FILE_EXISTS, path);
  if (!options.create && !exists) ThrowDbText(kResultFail, kSource, IDS_DATA_NO_FILE, path);
  if (exists && IsJetDatabaseFile(file)) ThrowDbText(kResultFail, kSource, IDS_DATA_JET_FILE, path);

  // An existing file is locked before SQLite opens it, so both name the same file even
  // when the compact tool swaps it at that moment; a new one once SQLite has made it.
  CDatabaseFileLock existingLock;
  if (exists && !existingLock.Lock(file, CDatabaseFileLock::Mode::shared) &&
      existingLock.Error() == EWOULDBLOCK) {
    ThrowDbText(kResultFail, kSource, IDS_DATA_FILE_BUSY, path);
  }

  int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (options.create) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  // A connection is used by one thread at a time, so SQLite's own locking per call is
  // not needed (it costs a lock and unlock per value read).
  int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    ThrowDb(kResultFail, kSource, msg);
  }
  auto backend = std::make_unique<SqliteBackend>(db);
  backend->LockFile(file, path);
  existingLock.Unlock();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(
      db, 1000 * (options.busyTimeoutSeconds > 0 ? options.busyTimeoutSeconds : kDefaultBusySeconds));
  // Reading the schema tells a database from any other file, and a file another session
  // keeps locked past the busy timeout from both. The engine does not say who holds the
  // lock, and the program keeps no record of its sessions: the text says only that.
  const int read =
      sqlite3_exec(backend->handle(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if ((read & 0xFF) == SQLITE_BUSY || (read & 0xFF) == SQLITE_LOCKED)
    ThrowDbText(kResultFail, kSource, IDS_DATA_LOCKED, path);
  if (read != SQLITE_OK) ThrowDbText(kResultFail, kSource, IDS_DATA_NOT_A_DATABASE, path);
  // The file keeps its own journal mode: a rollback journal (the engine's default) leaves
  // the file whole on disk between writes, works on shared folders, and lets a copy of
  // the file alone carry every row. Loops over many records batch their writes
  // (CDbWriteBatch, or the command's transaction).
  return backend;
}

std::unique_ptr<Backend> OpenSqlitePrivateBackend() {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    ThrowDb(kResultFail, kSource, msg);
  }
  auto backend = std::make_unique<SqliteBackend>(db);
  sqlite3_extended_result_codes(db, 1);
  // Nothing can be attached to it, no code loaded into it, its schema neither written by
  // statements nor trusted to call functions with side effects.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // A name in double quotes is a name: a column left out of a copy is told missing rather
  // than read as a text of its own name.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  backend->KeepPrivate();
  return backend;
}

void VacuumInto(Backend& backend, const std::string& destinationPathUtf8) {
  std::unique_ptr<Statement> st = backend.Prepare("VACUUM INTO ?");
  st->Bind(1, Value::Text(destinationPathUtf8), nullptr);
  st->Execute();
  st->Reset();
}

}  // namespace tvdb
