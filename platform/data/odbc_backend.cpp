/*
 * Runs SQL on databases reached through an ODBC driver, behind the Backend and Statement
 * interfaces. OpenOdbcBackend connects; the backend asks the driver for its engine and naming
 * rules and hands out statements that share its StatementWatch. A statement keeps its parameters
 * until Execute, binds them, runs, copies the whole result into memory and closes the cursor, so
 * Fetch and the cell readers touch only those rows. A watched statement makes its driver calls on
 * a worker thread while the calling thread asks whether to go on. Driver failures leave as
 * exceptions with a code worked out from the SQLSTATE.
 */
#include "platform/data/odbc_backend.h"

#include <wchar.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/data/data_strings.h"
#include "platform/data/sql_text.h"
#include "platform/data/value_convert.h"

// The ODBC headers declare the Windows type names (ULONG as 64 bits, BOOL as a macro)
// that platform/base defines for stored formats; kept in their own namespace.
namespace odbc {
#include <sql.h>
#include <sqlext.h>
}  // namespace odbc

namespace tvdb {
namespace {

using namespace odbc;  // NOLINT: the ODBC API reads best unqualified

// Allocated once per process, at the first call, and not freed. The version must be set before any
// connection handle is made from it. A failed start is remembered: the null handle makes every
// later call throw as well.
SQLHENV Environment() {
  static SQLHENV env = [] {
    SQLHENV h = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h))) return SQLHENV(SQL_NULL_HENV);
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return h;
  }();
  if (env == SQL_NULL_HENV) ThrowDb(kResultFail, "ODBC", "the ODBC driver manager cannot start");
  return env;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

::DWORD CodeOfState(const std::string& state, const std::string& message) {
  std::string m = Lower(message);
  if (state.rfind("28", 0) == 0 || m.find("password authentication failed") != std::string::npos ||
      m.find("login failed") != std::string::npos || m.find("authentication failed") != std::string::npos) {
    return kResultAuthFailed;
  }
  if (state.rfind("23", 0) == 0) return kResultIntegrity;
  // A lock another session holds past the wait allowed (PostgreSQL's lock_not_available,
  // a deadlock or serialization failure, a driver's timeout): the same write may go
  // through later.
  if (state == "55P03" || state == "40P01" || state == "40001" || state == "HYT00" || state == "HYT01")
    return kResultLocked;
  // The exact no-table states come before the 42 class that contains them: 42P01 gives
  // kResultNoTable, while 42601 goes on to kResultErrorsInCommand.
  if (state == "42S02" || state == "42P01") return kResultNoTable;
  if (state.rfind("42", 0) == 0 || state == "37000") return kResultErrorsInCommand;
  if (state.rfind("22", 0) == 0 || state == "07006") return kResultTypeMismatch;
  if (state == "HY001") return kResultOutOfMemory;
  return kResultFail;
}

// Must run before any other call on the same handle, since the next ODBC call clears its
// diagnostics. Up to five records are joined, one per line, and the state of the first decides the
// code. With no record the text is a general one and the code kResultFail.
[[noreturn]] void ThrowOdbc(SQLSMALLINT type, SQLHANDLE handle, const CString& source) {
  std::string state, message;
  SQLCHAR sqlState[6] = {};
  SQLCHAR text[2048];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT i = 1; i <= 5; ++i) {
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, sqlState, &native, text, sizeof text, &length))) break;
    if (state.empty()) state = reinterpret_cast<char*>(sqlState);
    if (!message.empty()) message += "\n";
    message += reinterpret_cast<char*>(text);
  }
  if (message.empty()) message = "ODBC call failed";
  ThrowDb(CodeOfState(state, message), source, message);
}

// ODBC SQL type -> ADO type code, with the engines' type names where the SQL type says
// too little (a PostgreSQL bytea or text, a boolean shown as characters).
int AdoTypeOfSql(int sqlType, std::string_view typeName, SQLULEN size) {
  // The engine's own type name wins over the SQL type: a column whose type is named text is long
  // text even when the driver reports SQL_VARCHAR with a length.
  std::string name = Lower(typeName);
  if (name == "bytea" || name == "image" || name == "blob" || name == "longblob") return adLongVarBinary;
  if (name == "text" || name == "ntext" || name == "clob" || name == "memo") return adLongVarWChar;
  if (name == "bool" || name == "boolean") return adBoolean;
  switch (sqlType) {
    case SQL_BIT: return adBoolean;
    case SQL_TINYINT: return adUnsignedTinyInt;
    case SQL_SMALLINT: return adSmallInt;
    case SQL_INTEGER: return adInteger;
    case SQL_BIGINT: return adBigInt;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return adDouble;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return adNumeric;
    case SQL_TYPE_DATE:
    case SQL_DATE: return adDBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return adDBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return adDBTimeStamp;
    case SQL_CHAR: return adChar;
    // A length of 0 or of at least 0x3FFFFFFF counts as no limit and makes the column a long one:
    // a reported length of 50 gives adVarChar, a reported 0 gives adLongVarChar.
    case SQL_VARCHAR: return size == 0 || size >= 0x3FFFFFFF ? adLongVarChar : adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return size == 0 || size >= 0x3FFFFFFF ? adLongVarWChar : adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return size == 0 || size >= 0x3FFFFFFF ? adLongVarBinary : adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_GUID: return adGUID;
    default: return adLongVarWChar;
  }
}

// The defined size a column of that type reports: characters or bytes of the types that
// have a length, 0 for the others and for an unbounded length.
int DefinedSize(int adoType, SQLULEN size) {
  bool sized = adoType == adChar || adoType == adWChar || adoType == adVarChar || adoType == adVarWChar ||
               adoType == adBinary || adoType == adVarBinary;
  return sized && size < 0x7FFFFFFF ? static_cast<int>(size) : 0;
}

// The SQL type a parameter is sent as when its column is not known.
SQLSMALLINT SqlTypeOfValue(const Value& v) {
  switch (v.kind) {
    case Value::integer: return SQL_BIGINT;
    case Value::real: return SQL_DOUBLE;
    case Value::blob: return SQL_LONGVARBINARY;
    default: return SQL_VARCHAR;
  }
}

// How a value travels, whatever its exact ADO type: BindOne picks the C buffer by family, ReadCell
// the form it fetches, and SqlTypeOfFamily the SQL type when the driver gave none.
enum class Family { boolean, integer, real, numeric, date, time, timestamp, binary, text };

Family FamilyOf(int adoType) {
  switch (adoType) {
    case adBoolean: return Family::boolean;
    case adSmallInt:
    case adInteger:
    case adBigInt:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
    case adUnsignedInt:
    case adUnsignedBigInt: return Family::integer;
    case adSingle:
    case adDouble: return Family::real;
    case adCurrency:
    case adDecimal:
    case adNumeric: return Family::numeric;
    case adDBDate: return Family::date;
    case adDBTime: return Family::time;
    case adDate:
    case adDBTimeStamp: return Family::timestamp;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return Family::binary;
    default: return Family::text;
  }
}

SQLSMALLINT SqlTypeOfFamily(Family f) {
  switch (f) {
    case Family::boolean: return SQL_BIT;
    case Family::integer: return SQL_BIGINT;
    case Family::real: return SQL_DOUBLE;
    case Family::numeric: return SQL_NUMERIC;
    case Family::date: return SQL_TYPE_DATE;
    case Family::time: return SQL_TYPE_TIME;
    case Family::timestamp: return SQL_TYPE_TIMESTAMP;
    case Family::binary: return SQL_LONGVARBINARY;
    default: return SQL_VARCHAR;
  }
}

// Dates travel as day serials. Text must be an ISO date, else kResultTypeMismatch; an integer is a
// whole number of days. BindOne has dealt with null before it calls this.
double SerialOf(const Value& v) {
  if (v.kind == Value::text) {
    if (std::optional<double> s = IsoTextToSerial(v.s)) return *s;
    ThrowDb(kResultTypeMismatch, "ODBC", "not a date: " + v.s);
  }
  return v.kind == Value::integer ? static_cast<double>(v.i) : v.r;
}

class OdbcBackend;

// How long the caller of a watched statement waits for it before it asks again whether
// the user still wants it.
constexpr std::chrono::milliseconds kWaitSlice{10};

// One prepared statement with its parameters and the rows of its last run. It owns the statement
// handle but not the connection, so it must be destroyed before the backend that made it:
// SQLDisconnect frees the statements left on a connection.
class OdbcStatement : public Statement {
 public:
  OdbcStatement(SQLHSTMT stmt, CString source, std::shared_ptr<StatementWatch> watch)
      : m_stmt(stmt), m_source(std::move(source)), m_watch(std::move(watch)) {}
  ~OdbcStatement() override { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

  // The index counts from 1. Value and column are copied and nothing is given to the driver yet,
  // as a later Bind may resize m_params and move the buffers; Execute binds when all are in place.
  // The values stay for the next Execute.
  void Bind(int index, const Value& value, const ColumnInfo* dest) override {
    if (static_cast<int>(m_params.size()) < index) m_params.resize(index);
    Param& p = m_params[index - 1];
    p.value = value;
    p.hasDest = dest != nullptr;
    if (dest) p.dest = *dest;
  }

  void Execute() override {
    m_watch->CheckFree();
    Reset();
    // The driver still holds the addresses of the last run's buffers; they are dropped before the
    // new binding.
    SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
    for (std::size_t i = 0; i < m_params.size(); ++i) BindOne(static_cast<SQLUSMALLINT>(i + 1), m_params[i]);
    Run([this] {
      SQLRETURN rc = m_prepared ? Cancellable([this] { return SQLExecute(m_stmt); }) : SQL_ERROR;
      if (rc == SQL_NEED_DATA) ThrowDb(kResultFail, m_source, "a parameter was not supplied");
      // SQL_NO_DATA is no failure: it is the answer to an UPDATE or DELETE that touched no row.
      if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) FailAndClose();
      SQLLEN count = 0;
      // Drivers give -1 when the number is not known, for a SELECT for instance; that and a
      // refused call count as 0.
      m_changes = SQL_SUCCEEDED(SQLRowCount(m_stmt, &count)) && count > 0 ? count : 0;
      ReadResult();
    });
  }

  // The result columns of the prepared statement, asked of the driver without running it
  // (as watched as a run: a driver may run it to tell). Throws the driver's refusal, and
  // kResultAccessDenied for a statement that gives no rows.
  void DescribeUnrun() {
    m_watch->CheckFree();
    Run([this] {
      // A driver may run part of the statement to tell its columns, and keeps what that
      // gave until the cursor is closed, whatever it then answers.
      struct Closing {
        SQLHSTMT stmt;
        ~Closing() { SQLFreeStmt(stmt, SQL_CLOSE); }
      } closing{m_stmt};
      SQLSMALLINT columns = 0;
      // The throw reads the diagnostics before the destructor of closing runs, which would clear
      // them.
      if (!SQL_SUCCEEDED(Cancellable([&] { return SQLNumResultCols(m_stmt, &columns); })))
        ThrowOdbc(SQL_HANDLE_STMT, m_stmt, m_source);
      if (columns <= 0) ThrowDb(kResultAccessDenied, m_source, std::string_view());
      Describe(columns);
    });
  }

  // Moves over the rows held in memory, without a driver call. Past the last row m_row is null, so
  // the cell readers throw kResultNoCurrentRecord until there is a row again.
  bool Fetch() override {
    if (m_next >= m_rows.size()) {
      m_row = nullptr;
      return false;
    }
    m_row = &m_rows[m_next++];
    return true;
  }

  // The rows go, but the parameters, the columns and the affected count stay. Views from BytesAt
  // point into the rows and must not be used after this.
  void Reset() override {
    m_rows.clear();
    m_row = nullptr;
    m_next = 0;
  }

  int ColumnCount() override { return static_cast<int>(m_columns.size()); }
  const ColumnInfo& Column(int index) override { return m_columns.at(index); }
  // The readers below return the field of their own kind without converting, so a caller asks
  // KindAt first. A column outside the row throws std::out_of_range.
  Value::Kind KindAt(int column) override { return Cell(column).kind; }
  LONGLONG IntAt(int column) override { return Cell(column).i; }
  double RealAt(int column) override { return Cell(column).r; }
  std::string_view BytesAt(int column) override { return Cell(column).s; }
  LONGLONG RowsAffected() override { return m_changes; }
  bool IsReading() const override { return false; }

  // The length is passed along, so the text need not end in a zero byte. Until this has succeeded
  // once, Execute fails without reaching SQLExecute.
  void Prepare(std::string_view sql) {
    if (!SQL_SUCCEEDED(SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())),
                                  static_cast<SQLINTEGER>(sql.size())))) {
      ThrowOdbc(SQL_HANDLE_STMT, m_stmt, m_source);
    }
    m_prepared = true;
  }

  // The diagnostics are read before the cursor is closed, which drops them; closing
  // lets the driver free the failed execution's result, which it otherwise keeps.
  [[noreturn]] void FailAndClose() {
    try {
      ThrowOdbc(SQL_HANDLE_STMT, m_stmt, m_source);
    } catch (...) {
      SQLFreeStmt(m_stmt, SQL_CLOSE);
      throw;
    }
  }

  // Catalog functions fill the statement as a query does.
  template <class Call>
  void RunCatalog(Call call) {
    // Runs on the calling thread even for a watched statement, so a catalog call cannot be
    // stopped.
    m_watch->CheckFree();
    Reset();
    if (!SQL_SUCCEEDED(call(m_stmt))) FailAndClose();
    ReadResult();
  }

 private:
  // Runs `work` (the driver's calls of a run): here, or for a watched statement on a
  // thread of its own, this thread waiting and asking the window layer meanwhile, the
  // connection busy. Stopped by the user, the call under way is cancelled (SQLCancel is
  // meant to come from another thread), the reading ends between two rows, and the run
  // ends with kResultCancelled holding no rows.
  void Run(const std::function<void()>& work) {
    if (!m_watched) {
      work();
      return;
    }
    const StatementWatch::Busy busy(*m_watch);
    std::exception_ptr failure;
    bool done = false;
    m_stop = false;
    // The worker refers to locals of this function, so every way out below joins it first. A
    // failure is kept and rethrown on the calling thread, since an exception leaving a std::thread
    // ends the program.
    std::thread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      // done is set under the lock that the waiting thread checks it with, so the notice cannot
      // slip between its check and its sleep. The join makes failure readable there.
      const std::lock_guard<std::mutex> lock(m_mutex);
      done = true;
      m_ended.notify_one();
    });
    bool stopped = false;
    try {
      std::unique_lock<std::mutex> lock(m_mutex);
      while (!m_ended.wait_for(lock, kWaitSlice, [&] { return done; })) {
        // Ask may take long, and the worker needs the mutex in Cancellable and to report its end;
        // holding it here would block the run.
        lock.unlock();
        const bool goesOn = m_watch->Ask();
        // Taken again before done is read: a run that ended during Ask keeps its result even when
        // the user said stop.
        lock.lock();
        // Asked again after a stop, the user's 取消 cancels again: a driver may have
        // missed the first.
        if (!goesOn && !done) {
          stopped = true;
          StopLocked();
        }
      }
    } catch (...) {
      {
        // The unique_lock has released the mutex by now. The worker is told to stop, so that the
        // join does not wait for the whole result.
        const std::lock_guard<std::mutex> lock(m_mutex);
        StopLocked();
      }
      worker.join();
      throw;
    }
    worker.join();
    // A stop outranks what the worker left behind: the driver's error for a cancelled call, or a
    // result completed all the same, gives way to the one exception for a stopped run.
    if (stopped) {
      Reset();
      SQLFreeStmt(m_stmt, SQL_CLOSE);
      ThrowStopped();
    }
    if (failure) std::rethrow_exception(failure);
  }

  // A driver call that a stop cancels while it runs. Only then: once it has returned, the
  // reading stops by itself between rows (a cancel with nothing running would close the
  // cursor under the reading on some drivers).
  SQLRETURN Cancellable(const std::function<SQLRETURN()>& call) {
    {
      // The flag is tested and the call marked under one lock. A stop is then either seen here,
      // before the call starts, or finds m_inCall set and cancels.
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) ThrowStopped();
      m_inCall = true;
    }
    const SQLRETURN rc = call();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_inCall = false;
    if (m_stop) ThrowStopped();
    return rc;
  }

  // With m_mutex held: the run is to stop.
  void StopLocked() {
    m_stop = true;
    if (m_inCall) SQLCancel(m_stmt);
  }

  // Rows are read whole and the cursor closed at once: some drivers serve one open
  // result per connection, and a record set keeps its statement between reads.
  void ReadResult() {
    SQLSMALLINT columns = 0;
    SQLNumResultCols(m_stmt, &columns);
    try {
      if (columns > 0) {
        Describe(columns);
        ReadAll();
      }
    } catch (...) {
      SQLFreeStmt(m_stmt, SQL_CLOSE);
      throw;
    }
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    m_next = 0;
  }

  // One parameter with the storage the driver reads. SQLBindParameter keeps addresses only, so
  // these members must stay in place until SQLExecute is done. Besides the indicator, only the
  // buffer of the value's family is used.
  struct Param {
    Value value;
    ColumnInfo dest;
    bool hasDest = false;
    // Buffers the driver reads at execution.
    std::string bytes;
    SQLLEN indicator = 0;
    LONGLONG integer = 0;
    double real = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQL_DATE_STRUCT date{};
    SQL_TIME_STRUCT time{};
  };

  const Value& Cell(int column) {
    if (!m_row) ThrowDbText(kResultNoCurrentRecord, m_source, IDS_DATA_NO_CURRENT_RECORD);
    return m_row->at(column);
  }

  void BindOne(SQLUSMALLINT n, Param& p) {
    const Value& v = p.value;
    // The column's type, when known, outweighs the kind of the value: the integer 5 for a numeric
    // column is sent as the character 5, with the column's own SQL type or else SQL_NUMERIC.
    int adoType = p.hasDest && p.dest.adoType != adEmpty ? p.dest.adoType : adEmpty;
    Family family = adoType != adEmpty         ? FamilyOf(adoType)
                    : v.kind == Value::integer ? Family::integer
                    : v.kind == Value::real    ? Family::real
                    : v.kind == Value::blob    ? Family::binary
                                               : Family::text;
    // The column's own SQL type where the driver gave one, else that of its type family,
    // else that of the value.
    SQLSMALLINT sqlType = p.hasDest && p.dest.sqlType != 0 ? static_cast<SQLSMALLINT>(p.dest.sqlType)
                          : adoType != adEmpty             ? SqlTypeOfFamily(family)
                                                           : SqlTypeOfValue(v);
    SQLRETURN rc;
    if (v.kind == Value::null) {
      p.indicator = SQL_NULL_DATA;
      SQLSMALLINT cType = family == Family::binary ? SQL_C_BINARY : SQL_C_CHAR;
      rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, cType, sqlType, 1, 0, nullptr, 0, &p.indicator);
    } else {
      switch (family) {
        case Family::boolean:
          // Numbers are true unless zero; other values are true only when their characters are
          // exactly 1.
          p.bit = (v.kind == Value::integer ? v.i != 0
                   : v.kind == Value::real  ? v.r != 0
                                            : v.s == "1")
                      ? 1
                      : 0;
          p.indicator = 0;
          rc =
              SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_BIT, sqlType, 1, 0, &p.bit, 0, &p.indicator);
          break;
        case Family::integer:
          // A real loses its fraction toward zero, 3.9 giving 3. Text is read by atoll up to the
          // first character that does not fit a number, so 12abc gives 12 and abc gives 0.
          p.integer = v.kind == Value::integer ? v.i
                      : v.kind == Value::real  ? static_cast<LONGLONG>(v.r)
                                               : std::atoll(v.s.c_str());
          p.indicator = 0;
          rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, sqlType, 0, 0, &p.integer, 0,
                                &p.indicator);
          break;
        case Family::real:
          p.real = v.kind == Value::integer ? static_cast<double>(v.i)
                   : v.kind == Value::real  ? v.r
                                            : std::atof(v.s.c_str());
          p.indicator = 0;
          rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, sqlType, 0, 0, &p.real, 0,
                                &p.indicator);
          break;
        case Family::date:
        case Family::time:
        case Family::timestamp: {
          // Text, integer and real all go through the day serial and are then split into calendar
          // parts; a serial that has no calendar date is refused here instead of being sent.
          DateParts d;
          if (!SerialToParts(SerialOf(v), d))
            ThrowDb(kResultTypeMismatch, m_source, "a date outside the calendar");
          p.indicator = 0;
          if (family == Family::date) {
            p.date = {static_cast<SQLSMALLINT>(d.year), static_cast<SQLUSMALLINT>(d.month),
                      static_cast<SQLUSMALLINT>(d.day)};
            rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, sqlType, 10, 0, &p.date, 0,
                                  &p.indicator);
          } else if (family == Family::time) {
            p.time = {static_cast<SQLUSMALLINT>(d.hour), static_cast<SQLUSMALLINT>(d.minute),
                      static_cast<SQLUSMALLINT>(d.second)};
            rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, sqlType, 8, 0, &p.time, 0,
                                  &p.indicator);
          } else {
            // The fraction counts nanoseconds, so 250 ms becomes 250000000. The size 23 is the
            // length of yyyy-mm-dd hh:mm:ss.fff, with 3 digits after the point.
            p.timestamp = {static_cast<SQLSMALLINT>(d.year),
                           static_cast<SQLUSMALLINT>(d.month),
                           static_cast<SQLUSMALLINT>(d.day),
                           static_cast<SQLUSMALLINT>(d.hour),
                           static_cast<SQLUSMALLINT>(d.minute),
                           static_cast<SQLUSMALLINT>(d.second),
                           static_cast<SQLUINTEGER>(d.millisecond) * 1000000u};
            rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, sqlType, 23, 3,
                                  &p.timestamp, 0, &p.indicator);
          }
          break;
        }
        case Family::binary:
          p.bytes = v.s;
          p.indicator = static_cast<SQLLEN>(p.bytes.size());
          // An empty value declares a column size of 1, while its indicator of 0 says that no
          // bytes are sent.
          rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_BINARY, sqlType,
                                p.bytes.empty() ? 1 : p.bytes.size(), 0, p.bytes.data(),
                                static_cast<SQLLEN>(p.bytes.size()), &p.indicator);
          break;
        default: {  // text and exact numbers as characters
          if (v.kind == Value::integer) {
            p.bytes = std::to_string(v.i);
          } else if (v.kind == Value::real) {
            char buf[40];
            // 17 significant digits are enough to bring back the same double: 0.1 becomes
            // 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", v.r);
            p.bytes = buf;
          } else {
            p.bytes = v.s;
          }
          p.indicator = static_cast<SQLLEN>(p.bytes.size());
          SQLULEN size = p.bytes.empty() ? 1 : p.bytes.size();
          SQLSMALLINT digits = 0;
          if (family == Family::numeric) {
            size = p.hasDest && p.dest.precision > 0 ? p.dest.precision : 38;
            digits = static_cast<SQLSMALLINT>(p.hasDest ? p.dest.scale : 0);
            std::size_t point = p.bytes.find('.');
            if (point != std::string::npos) {
              // The scale grows to fit the digits that are sent: 12.345 for a column of scale 2
              // has its point at index 2, so 6 - 2 - 1 = 3 digits are declared.
              digits = std::max<SQLSMALLINT>(digits, static_cast<SQLSMALLINT>(p.bytes.size() - point - 1));
            }
          }
          rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType, size, digits, p.bytes.data(),
                                static_cast<SQLLEN>(p.bytes.size()), &p.indicator);
          break;
        }
      }
    }
    if (!SQL_SUCCEEDED(rc)) ThrowOdbc(SQL_HANDLE_STMT, m_stmt, m_source);
  }

  void Describe(SQLSMALLINT columns) {
    m_columns.assign(columns, ColumnInfo());
    for (SQLSMALLINT i = 0; i < columns; ++i) {
      SQLCHAR name[512] = {};
      SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      SQLDescribeCol(m_stmt, i + 1, name, sizeof name, &nameLength, &dataType, &size, &digits, &nullable);
      char typeName[128] = {};
      SQLSMALLINT typeLength = 0;
      SQLColAttribute(m_stmt, i + 1, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeLength, nullptr);
      ColumnInfo& c = m_columns[i];
      c.name = reinterpret_cast<char*>(name);
      c.sqlType = dataType;
      c.adoType = AdoTypeOfSql(dataType, typeName, size);
      c.definedSize = DefinedSize(c.adoType, size);
      // For exact numbers the ODBC size is the precision; BindOne reads it back when the column is
      // the target of a parameter.
      c.precision = static_cast<int>(size);
      c.scale = digits;
      c.nullable = nullable != SQL_NO_NULLS;
    }
  }

  Value ReadCell(SQLUSMALLINT n, const ColumnInfo& c) {
    SQLLEN ind = 0;
    SQLRETURN rc;
    switch (FamilyOf(c.adoType)) {
      case Family::boolean:
      case Family::integer: {
        // Goes to the text read at the end instead; ReadAll turns the characters into 1 or 0
        // afterwards.
        if (c.adoType == adBoolean && c.sqlType != SQL_BIT) break;  // a boolean shown as characters
        SQLBIGINT v = 0;
        rc = SQLGetData(m_stmt, n, SQL_C_SBIGINT, &v, 0, &ind);
        if (!SQL_SUCCEEDED(rc)) ThrowOdbc(SQL_HANDLE_STMT, m_stmt, m_source);
        return ind == SQL_NULL_DATA ? Value::Null() : Value::Int(v);
      }
      case Family::real: {
        double v = 0;
        rc = SQLGetData(m_stmt, n, SQL_C_DOUBLE, &v, 0, &ind);
        if (!SQL_SUCCEEDED(rc)) ThrowOdbc(SQL_HANDLE_STMT, m_stmt, m_source);
        return ind == SQL_NULL_DATA ? Value::Null() : Value::Real(v);
      }
      case Family::date:
      case Family::time:
      case Family::timestamp: {
        SQL_TIMESTAMP_STRUCT t{};
        // Dates and times are fetched as timestamps too: ODBC then gives a date midnight and a
        // time the current date.
        rc = SQLGetData(m_stmt, n, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &ind);
        if (!SQL_SUCCEEDED(rc)) ThrowOdbc(SQL_HANDLE_STMT, m_stmt, m_source);
        if (ind == SQL_NULL_DATA) return Value::Null();
        DateParts d{
            t.year, t.month, t.day, t.hour, t.minute, t.second, static_cast<int>(t.fraction / 1000000u)};
        // The current date is replaced by 1899-12-30, day zero of OLE dates, so that a time does
        // not depend on the day it is read.
        if (FamilyOf(c.adoType) == Family::time) d.year = 1899, d.month = 12, d.day = 30;
        return Value::Real(PartsToSerial(d));
      }
      case Family::binary: return ReadLong(n, SQL_C_BINARY, Value::blob);
      // Exact numbers come here as well and stay characters, so no digit is lost in a double.
      default: break;
    }
    return ReadLong(n, SQL_C_CHAR, Value::text);
  }

  // Collects one cell piece by piece, since SQLGetData continues where its last call on the same
  // column stopped. A text of 20000 bytes reports 20000 against a room of 16383, so 16383 bytes
  // are added; the next call reports the remaining 3617, and SQL_SUCCESS ends the loop. An empty
  // cell gives an empty value, not null.
  Value ReadLong(SQLUSMALLINT n, SQLSMALLINT cType, Value::Kind kind) {
    std::string out;
    char buf[16384];
    // The driver ends each piece of character data with a zero byte, which takes room but is not
    // part of the value.
    std::size_t room = cType == SQL_C_CHAR ? sizeof buf - 1 : sizeof buf;
    for (;;) {
      SQLLEN ind = 0;
      SQLRETURN rc = SQLGetData(m_stmt, n, cType, buf, sizeof buf, &ind);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) ThrowOdbc(SQL_HANDLE_STMT, m_stmt, m_source);
      if (ind == SQL_NULL_DATA) return Value::Null();
      // SQL_NO_TOTAL is negative, so it is tested before the cast to an unsigned size.
      if (ind == SQL_NO_TOTAL || static_cast<std::size_t>(ind) > room) {
        out.append(buf, room);  // more follows
        continue;
      }
      out.append(buf, static_cast<std::size_t>(ind));
      if (rc == SQL_SUCCESS) break;
    }
    Value v;
    v.kind = kind;
    v.s = std::move(out);
    return v;
  }

  void ReadAll() {
    for (;;) {
      // Read without the mutex, which is why m_stop is atomic. The fetch itself is not cancelled,
      // so a stop waits for the row being read.
      if (m_stop) ThrowStopped();
      SQLRETURN rc = SQLFetch(m_stmt);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) ThrowOdbc(SQL_HANDLE_STMT, m_stmt, m_source);
      std::vector<Value> row;
      row.reserve(m_columns.size());
      // Columns are read in rising order, as many drivers allow SQLGetData in no other.
      for (std::size_t i = 0; i < m_columns.size(); ++i) {
        row.push_back(ReadCell(static_cast<SQLUSMALLINT>(i + 1), m_columns[i]));
      }
      // Booleans that the driver shows as characters.
      for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].adoType == adBoolean && row[i].kind == Value::text) {
          const std::string& s = row[i].s;
          // Any other text, f or 0 among them, becomes 0; a null stays null, since its kind is not
          // text.
          row[i] = Value::Int(s == "1" || s == "t" || s == "true" || s == "-1" ? 1 : 0);
        }
      }
      m_rows.push_back(std::move(row));
    }
  }

  SQLHSTMT m_stmt;
  CString m_source;
  std::shared_ptr<StatementWatch> m_watch;  // the connection's
  // A watched run on its thread: the stop, whether a driver call is under way, and the end.
  std::mutex m_mutex;
  std::condition_variable m_ended;
  std::atomic<bool> m_stop{false};
  bool m_inCall = false;
  bool m_prepared = false;
  std::vector<Param> m_params;
  std::vector<ColumnInfo> m_columns;
  std::vector<std::vector<Value>> m_rows;
  std::size_t m_next = 0;
  // Points into m_rows, so it is good only while that vector is unchanged; null before the first
  // Fetch and past the last row.
  const std::vector<Value>* m_row = nullptr;
  LONGLONG m_changes = 0;
};

std::string InfoText(SQLHDBC dbc, SQLUSMALLINT what) {
  char buf[256] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, what, buf, sizeof buf, &length))) return std::string();
  return buf;
}

SQLUSMALLINT InfoShort(SQLHDBC dbc, SQLUSMALLINT what) {
  SQLUSMALLINT value = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, what, &value, sizeof value, nullptr))) return 0;
  return value;
}

// One connection. Connect must have succeeded before the other methods are called: the driver's
// answers fill m_source, m_dialect, m_schema and m_escape, which they rely on.
class OdbcBackend : public Backend {
 public:
  OdbcBackend() = default;
  ~OdbcBackend() override {
    if (m_dbc != SQL_NULL_HDBC) {
      SQLDisconnect(m_dbc);
      SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
  }

  void Connect(const std::string& text, int timeoutSeconds, bool readOnly) {
    SQLHENV env = Environment();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &m_dbc))) ThrowOdbc(SQL_HANDLE_ENV, env, "ODBC");
    if (timeoutSeconds > 0) {
      SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(timeoutSeconds)), 0);
    }
    if (readOnly) {
      SQLSetConnectAttr(m_dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    }
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    SQLRETURN rc =
        SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS,
                         out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
      SQLHDBC dbc = m_dbc;
      try {
        ThrowOdbc(SQL_HANDLE_DBC, dbc, "ODBC");
      } catch (...) {
        // Freed here and set to null, so that the destructor does not disconnect a connection that
        // was never made. The diagnostics were read first, as they go with the handle.
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = SQL_NULL_HDBC;
        throw;
      }
    }
    std::string driver = InfoText(m_dbc, SQL_DRIVER_NAME);
    m_source = CString::FromUtf8(driver.empty() ? std::string("ODBC") : driver);
    std::string dbms = InfoText(m_dbc, SQL_DBMS_NAME);
    if (dbms.find("PostgreSQL") != std::string::npos) {
      m_dialect.kind = Dialect::postgres;
    } else if (dbms.find("SQL Server") != std::string::npos) {
      m_dialect.kind = Dialect::sqlserver;
    } else if (Lower(dbms).find("sqlite") != std::string::npos) {
      m_dialect.kind = Dialect::sqlite;
    } else {
      m_dialect.kind = Dialect::generic;
    }
    std::string quote = InfoText(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR);
    // ODBC answers a single blank when identifiers cannot be quoted; the dialect's initial quote
    // characters then stay.
    if (quote.size() == 1 && quote != " ") m_dialect.quoteOpen = m_dialect.quoteClose = quote[0];
    if (m_dialect.kind == Dialect::sqlserver) {
      m_dialect.quoteOpen = '[';
      m_dialect.quoteClose = ']';
    }
    int tableMax = InfoShort(m_dbc, SQL_MAX_TABLE_NAME_LEN);
    int columnMax = InfoShort(m_dbc, SQL_MAX_COLUMN_NAME_LEN);
    // The stricter limit holds when both are known, else the known one: 128 and 64 give 64, 63 and
    // 0 give 63, and 0 and 0 give 0, for not known.
    int max = tableMax > 0 && columnMax > 0 ? std::min(tableMax, columnMax) : std::max(tableMax, columnMax);
    m_dialect.maxNameBytes = max;
    m_escape = InfoText(m_dbc, SQL_SEARCH_PATTERN_ESCAPE);
    // Asked last, as the query needs the connection and m_source. Without a text answer m_schema
    // stays empty, and the catalog calls then name no schema.
    if (m_dialect.kind == Dialect::postgres || m_dialect.kind == Dialect::sqlserver) {
      std::unique_ptr<Statement> st =
          Prepare(m_dialect.kind == Dialect::postgres ? "SELECT current_schema()" : "SELECT SCHEMA_NAME()");
      st->Execute();
      if (st->Fetch() && st->KindAt(0) == Value::text) m_schema = std::string(st->BytesAt(0));
    }
  }

  bool IsPsqlDriver() const { return Lower(m_source.ToUtf8()).find("psqlodbc") != std::string::npos; }

  std::unique_ptr<Statement> Prepare(std::string_view sql) override {
    auto st = NewStatement();
    st->Prepare(sql);
    return st;
  }

  // The words first; then the driver prepares the statement and tells its columns, which
  // finds what the words cannot (a name that is no column), without running it.
  void CheckUserStatement(std::string_view sql) override {
    Backend::CheckUserStatement(sql);
    auto st = NewStatement();
    st->Prepare(sql);
    st->Watch();
    st->DescribeUnrun();
  }

  CString SourceName() const override { return m_source; }

  std::vector<std::string> ListTables() override {
    auto st = NewStatement();
    std::string schema = m_schema;
    st->RunCatalog([&](SQLHSTMT h) {
      return SQLTables(h, nullptr, 0, schema.empty() ? nullptr : Chars(schema), schema.empty() ? 0 : SQL_NTS,
                       nullptr, 0, Chars("TABLE"), SQL_NTS);
    });
    std::vector<std::string> names;
    while (st->Fetch()) {
      if (st->KindAt(2) != Value::text) continue;
      std::string name(st->BytesAt(2));
      // The schema argument is a search pattern in which _ matches any character, so my_app can
      // also bring myxapp; the rows are compared again.
      if (!schema.empty() && st->KindAt(1) == Value::text && st->BytesAt(1) != schema) continue;
      if (m_dialect.kind == Dialect::sqlite && (name.rfind("sqlite_", 0) == 0 || name == "osysPassword"))
        continue;
      names.push_back(std::move(name));
    }
    return names;
  }

  std::vector<ColumnInfo> ListColumns(std::string_view table) override {
    std::string name(table);
    std::string pattern = Escape(name);
    std::string schema = m_schema;
    auto st = NewStatement();
    st->RunCatalog([&](SQLHSTMT h) {
      return SQLColumns(h, nullptr, 0, schema.empty() ? nullptr : Chars(schema), schema.empty() ? 0 : SQL_NTS,
                        Chars(pattern), SQL_NTS, nullptr, 0);
    });
    std::vector<ColumnInfo> columns;
    while (st->Fetch()) {
      if (st->BytesAt(2) != name) continue;  // a driver that ignores the escape
      ColumnInfo c;
      c.name = std::string(st->BytesAt(3));
      c.sqlType = static_cast<int>(st->IntAt(4));
      std::string typeName(st->BytesAt(5));
      SQLULEN size = st->KindAt(6) == Value::null ? 0 : static_cast<SQLULEN>(st->IntAt(6));
      c.adoType = AdoTypeOfSql(c.sqlType, typeName, size);
      c.definedSize = DefinedSize(c.adoType, size);
      c.nullable = st->KindAt(10) == Value::null || st->IntAt(10) != SQL_NO_NULLS;
      columns.push_back(std::move(c));
    }
    // To SQLColumns a table that does not exist is no error, only an empty list.
    if (columns.empty()) ThrowDbText(kResultNoTable, m_source, IDS_DATA_NO_TABLE, CString::FromUtf8(name));
    auto keys = NewStatement();
    try {
      keys->RunCatalog([&](SQLHSTMT h) {
        // SQLPrimaryKeys takes the name as it is and not as a pattern, so the escaped form would
        // not match.
        return SQLPrimaryKeys(h, nullptr, 0, schema.empty() ? nullptr : Chars(schema),
                              schema.empty() ? 0 : SQL_NTS, Chars(name), SQL_NTS);
      });
      while (keys->Fetch()) {
        if (keys->BytesAt(2) != name) continue;
        std::string key(keys->BytesAt(3));
        for (ColumnInfo& c : columns) {
          if (c.name == key) c.primaryKey = true;
        }
      }
    } catch (const CDbException&) {
      // a driver without primary-key information: the table has none we can use
    }
    return columns;
  }

  LONGLONG LastInsertRowid() override {
    std::unique_ptr<Statement> st = Prepare("SELECT last_insert_rowid()");
    st->Execute();
    LONGLONG id = st->Fetch() && st->KindAt(0) == Value::integer ? st->IntAt(0) : 0;
    st->Reset();
    return id;
  }

  // Drivers keep their own transaction state, which SQL statements would bypass.
  void BeginTransaction() override { SetAutoCommit(false); }
  void CommitTransaction() override { EndTransaction(SQL_COMMIT); }
  void RollbackTransaction() override { EndTransaction(SQL_ROLLBACK); }
  bool InTransaction() override { return m_manualCommit; }

 private:
  void SetAutoCommit(bool on) {
    m_watch->CheckFree();
    const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0)))
      ThrowOdbc(SQL_HANDLE_DBC, m_dbc, m_source);
    m_manualCommit = !on;
  }

  // Ends the transaction and goes back to committing each statement, also when the end
  // fails (the driver has then rolled back or will on the next statement).
  void EndTransaction(SQLSMALLINT completion) {
    m_watch->CheckFree();
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, completion);
    if (!SQL_SUCCEEDED(rc)) {
      try {
        ThrowOdbc(SQL_HANDLE_DBC, m_dbc, m_source);
      } catch (...) {
        // The message has been read by now, before these calls clear it. ODBC commits an open
        // transaction when auto-commit is switched on, so a refused commit is rolled back first.
        // The answers of both calls are not looked at: the first failure is the one reported.
        if (completion == SQL_COMMIT) SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        m_manualCommit = false;
        throw;
      }
    }
    SetAutoCommit(true);
  }

  static SQLCHAR* Chars(const std::string& s) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
  }
  static SQLCHAR* Chars(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }

  // Makes a name match only itself as a catalog pattern: with a backslash as the escape, my_table
  // becomes my\_table and no longer finds myxtable. Without a known escape the name stays as it
  // is, and ListColumns drops the extra rows by comparing names.
  std::string Escape(const std::string& name) const {
    if (m_escape.empty()) return name;
    std::string out;
    for (char c : name) {
      if (c == '_' || c == '%' || std::string(1, c) == m_escape) out += m_escape;
      out += c;
    }
    return out;
  }

  std::unique_ptr<OdbcStatement> NewStatement() {
    m_watch->CheckFree();
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &h)))
      ThrowOdbc(SQL_HANDLE_DBC, m_dbc, m_source);
    return std::make_unique<OdbcStatement>(h, m_source, m_watch);
  }

  SQLHDBC m_dbc = SQL_NULL_HDBC;
  bool m_manualCommit = false;  // auto-commit is off: a transaction runs
  CString m_source = "ODBC";
  std::string m_schema;
  std::string m_escape;
};

// A mention of the key counts whatever value follows: BoolsAsChar=1 in the connection text keeps
// the caller's choice and prevents the second connect.
bool HasKey(const std::string& text, const char* key) {
  return Lower(text).find(Lower(key)) != std::string::npos;
}

}  // namespace

// The driver is known only after connecting, since the text may name just a data source. A
// PostgreSQL connection is therefore opened once to find out, dropped when a new backend replaces
// it, and opened again with the added settings. A failure of either connect throws and leaves no
// backend.
std::unique_ptr<Backend> OpenOdbcBackend(const std::string& connectionText, int loginTimeoutSeconds,
                                         bool readOnly) {
  auto backend = std::make_unique<OdbcBackend>();
  backend->Connect(connectionText, loginTimeoutSeconds, readOnly);
  if (backend->IsPsqlDriver() && !HasKey(connectionText, "BoolsAsChar")) {
    // PostgreSQL's driver shows booleans as characters and bytea as short binary unless
    // told otherwise; the record set wants them as yes/no and long binary columns.
    backend = std::make_unique<OdbcBackend>();
    backend->Connect(connectionText + ";BoolsAsChar=0;ByteaAsLongVarBinary=1", loginTimeoutSeconds, readOnly);
  }
  return backend;
}

}  // namespace tvdb
