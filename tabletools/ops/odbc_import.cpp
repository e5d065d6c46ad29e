#include "tabletools/ops/odbc_import.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <string>

#include "model/database.h"
#include "model/field.h"
#include "model/field_name_index.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/data/connection_text.h"
#include "tabletools/ops/text_import.h"

// The ODBC headers declare Windows type names (ULONG as 64 bits) that platform/base
// defines for stored formats; kept in their own namespace.
namespace odbc {
#include <sql.h>
#include <sqlext.h>
}  // namespace odbc

using namespace odbc;  // NOLINT: the ODBC API reads best unqualified

namespace {

// Texts from the source: UTF-8 as the drivers here deliver them, GB18030 otherwise.
CString FromSource(std::string_view bytes) {
  return CString(cp936::IsValidUtf8(bytes) ? cp936::FromUtf8(bytes) : cp936::FromEncoding(bytes, "GB18030"));
}

constexpr UINT IDS_ODBC_NO_SOURCE_NAME = 40563;  // 未发现数据源名称并且未指定默认驱动程序。
constexpr UINT IDS_ODBC_NO_DRIVER = 40564;       // 不能加载指定的驱动程序。
constexpr UINT IDS_ODBC_MANAGER_FAILED = 40565;  // ODBC 驱动程序管理器不能完成此操作。
constexpr UINT IDS_ODBC_NO_CONNECTION = 40566;   // 不能建立与数据源的连接。
constexpr UINT IDS_ODBC_LOGIN_FAILED = 40567;    // 用户名或密码无效。
constexpr UINT IDS_ODBC_LINK_FAILED = 40568;     // 与数据源的通讯失败。
constexpr UINT IDS_ODBC_TIMEOUT = 40569;         // 数据源在规定时间内没有应答。
constexpr UINT IDS_ODBC_NO_TABLE = 40572;        // 数据源中找不到该数据表。
constexpr UINT IDS_ODBC_FAILED = 40573;          // 数据源报告错误（SQLSTATE %s）。
constexpr UINT IDS_ODBC_NOT_CONNECTED = 40574;   // 尚未连接数据源。

// The program's own text for an ODBC state: the driver manager's states (IM...) and the
// classes a user meets when connecting and reading; any other state by its code.
CString StateText(const std::string& state) {
  struct Known {
    const char* state;  // a whole state, or a class of two characters
    UINT text;
  };
  static const Known known[] = {
      {"IM002", IDS_ODBC_NO_SOURCE_NAME}, {"IM003", IDS_ODBC_NO_DRIVER},     {"IM", IDS_ODBC_MANAGER_FAILED},
      {"08004", IDS_ODBC_NO_CONNECTION},  {"08001", IDS_ODBC_NO_CONNECTION}, {"08S01", IDS_ODBC_LINK_FAILED},
      {"28", IDS_ODBC_LOGIN_FAILED},      {"HYT", IDS_ODBC_TIMEOUT},         {"42S02", IDS_ODBC_NO_TABLE},
  };
  for (const Known& k : known) {
    if (state.compare(0, std::strlen(k.state), k.state) == 0) return LoadResString(k.text);
  }
  return FormatResString(IDS_ODBC_FAILED, CString(state));
}

// What an ODBC failure says to the user: the program's text for the state of the first
// diagnostic record, then the driver's own texts on a line of their own. The driver
// manager's texts (states IM...) only say in English what the program's text says, and
// are left out.
CString Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string first;
  std::string details;
  SQLCHAR state[6];
  SQLCHAR message[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT i = 1;
       SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length) == SQL_SUCCESS; ++i) {
    const std::string code(reinterpret_cast<const char*>(state));
    if (first.empty()) first = code;
    if (code.compare(0, 2, "IM") == 0) continue;
    if (!details.empty()) details += "; ";
    details += reinterpret_cast<const char*>(message);
  }
  if (first.empty()) return FormatResString(IDS_ODBC_FAILED, CString("HY000"));
  CString text = StateText(first);
  if (!details.empty()) text += "\n" + FromSource(details);
  return text;
}

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// A statement handle freed when it goes.
class CStatement {
 public:
  explicit CStatement(SQLHDBC dbc) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt))) m_stmt = SQL_NULL_HSTMT;
  }
  ~CStatement() {
    if (m_stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
  }
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;
  SQLHSTMT get() const { return m_stmt; }
  CString Error() const { return Diagnostics(SQL_HANDLE_STMT, m_stmt); }

  // The column's value as bytes (read in pieces, any length); false for a null value.
  bool GetText(SQLUSMALLINT column, std::string* out) {
    out->clear();
    char buffer[4096];
    while (true) {
      SQLLEN indicator = 0;
      const SQLRETURN rc = SQLGetData(m_stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!Ok(rc)) throw Error();
      if (indicator == SQL_NULL_DATA) return false;
      const std::size_t room = sizeof buffer - 1;
      const std::size_t got = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > room
                                  ? room
                                  : static_cast<std::size_t>(indicator);
      out->append(buffer, got);
      if (rc == SQL_SUCCESS) break;
    }
    return true;
  }

 private:
  SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// Reads a decimal number of 1 to `most` digits at `pos`, moving past it; false when
// there is none or more digits follow.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t most, int* value) {
  std::size_t count = 0;
  int n = 0;
  while (pos < text.size() && count < most && text[pos] >= '0' && text[pos] <= '9') {
    n = n * 10 + (text[pos++] - '0');
    ++count;
  }
  *value = n;
  return count > 0 && !(pos < text.size() && text[pos] >= '0' && text[pos] <= '9');
}

// Reads exactly `count` digits at `pos` into `value`, moving past them; false when fewer
// are there.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int* value) {
  int n = 0;
  for (std::size_t i = 0; i < count; ++i, ++pos) {
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
    n = n * 10 + (text[pos] - '0');
  }
  *value = n;
  return true;
}

bool IsDigit(std::string_view text, std::size_t pos) {
  return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}

// The offset from UTC a zone suffix states, in seconds: "Z", "+8", "+08", "+0800",
// "+08:00" or "+05:53:28" (as PostgreSQL writes old local times), with "-" west of
// Greenwich. False when `text` from `pos` is no such suffix to its end.
bool ReadZone(std::string_view text, std::size_t pos, int* offset) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && text[pos] == 'Z') {
    *offset = 0;
    return pos + 1 == text.size();
  }
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
  const int sign = text[pos++] == '-' ? -1 : 1;
  int hours = 0, minutes = 0, seconds = 0;
  const std::size_t start = pos;
  if (!ReadNumber(text, pos, 2, &hours)) {
    // "+0800": four digits, hours and minutes.
    pos = start;
    if (!ReadDigits(text, pos, 2, &hours) || !ReadDigits(text, pos, 2, &minutes) || IsDigit(text, pos))
      return false;
  } else if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (!ReadDigits(text, pos, 2, &minutes)) return false;
    if (pos < text.size() && text[pos] == ':' && (++pos, !ReadDigits(text, pos, 2, &seconds))) return false;
  }
  if (pos != text.size() || hours > 15 || minutes > 59 || seconds > 59) return false;
  *offset = sign * (hours * 3600 + minutes * 60 + seconds);
  return true;
}

// The date serial of a date or timestamp as a source writes it, around blanks:
//   the date: "y-m-d", "y/m/d" or "y.m.d", or eight digits "yyyymmdd";
//   then optionally the time, after a blank or "T": "h:m" with ":s", or four or six
//   digits "hhmm[ss]" (also straight after eight date digits: "20240307102030"), each
//   with a fraction of a second, which is dropped as a driver's own conversion drops it;
//   then optionally a zone ("Z", "+8", "+0800", "-05:30"): the moment it names is kept,
//   shown in the local time of this computer, as every other time the program shows.
// False for any other text or a date the calendar cannot hold.
bool ParseSourceDate(std::string_view text, double* serial) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  auto separator = [&](char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
  };
  bool compact = false;
  if (ReadNumber(text, pos, 4, &year) && pos < text.size() &&
      (text[pos] == '-' || text[pos] == '/' || text[pos] == '.')) {
    const char dateSeparator = text[pos++];
    if (!ReadNumber(text, pos, 2, &month) || !separator(dateSeparator) || !ReadNumber(text, pos, 2, &day))
      return false;
  } else {
    pos = 0;
    compact = true;
    if (!ReadDigits(text, pos, 4, &year) || !ReadDigits(text, pos, 2, &month) ||
        !ReadDigits(text, pos, 2, &day))
      return false;
  }
  int offset = 0;
  bool zoned = false;
  if (pos < text.size()) {
    // The time: after a blank or "T", or at once after the digits of a compact date.
    const bool glued = compact && IsDigit(text, pos);
    if (!glued && text[pos] != ' ' && text[pos] != 'T') return false;
    if (!glued) ++pos;
    const std::size_t timeStart = pos;
    if (ReadNumber(text, pos, 2, &hour) && separator(':')) {
      if (!ReadNumber(text, pos, 2, &minute)) return false;
      if (separator(':') && !ReadNumber(text, pos, 2, &second)) return false;
    } else {
      pos = timeStart;
      if (!ReadDigits(text, pos, 2, &hour) || !ReadDigits(text, pos, 2, &minute)) return false;
      if (IsDigit(text, pos) && !ReadDigits(text, pos, 2, &second)) return false;
      if (IsDigit(text, pos)) return false;
    }
    if (separator('.')) {
      while (IsDigit(text, pos)) ++pos;
    }
    if (pos < text.size()) {
      if (!ReadZone(text, pos, &offset)) return false;
      zoned = true;
    }
  }
  COleDateTime date;
  if (zoned) {
    date = COleDateTime::FromZonedParts(year, month, day, hour, minute, second, offset);
  } else {
    date.SetDateTime(year, month, day, hour, minute, second);
  }
  if (!date.IsValid()) return false;
  *serial = date;
  return true;
}

CString Column(CStatement& statement, SQLUSMALLINT column) {
  std::string bytes;
  return statement.GetText(column, &bytes) ? FromSource(bytes) : CString();
}

enum class Kind { number, date, text };

// SQL Server's time with a zone offset (SQL_SS_TIMESTAMPOFFSET).
constexpr SQLSMALLINT kSqlTimestampOffset = -155;

Kind KindOfSqlType(SQLSMALLINT type) {
  switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_DOUBLE: return Kind::number;
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case kSqlTimestampOffset: return Kind::date;
    default: return Kind::text;
  }
}

// Whether result column `column` (of SQL type `type`) holds times with a zone: the
// ODBC type of SQL Server's (-155), or a type named so (PostgreSQL's "timestamptz",
// "timestamp with time zone" elsewhere).
bool HasTimeZone(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT type) {
  if (type == kSqlTimestampOffset) return true;
  if (KindOfSqlType(type) != Kind::date) return false;
  char name[128] = {0};
  SQLSMALLINT length = 0;
  if (!Ok(SQLColAttribute(statement, column, SQL_DESC_TYPE_NAME, name, sizeof name, &length, nullptr)))
    return false;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("tz") != std::string::npos || lower.find("zone") != std::string::npos ||
         lower.find("offset") != std::string::npos;
}

}  // namespace

struct COdbcSource::Handles {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  char quote = '"';  // the source's identifier quote
};

CString CatalogTableName(const CTableCatalogRow& row) {
  return row.owner.IsEmpty() ? row.name : row.owner + "." + row.name;
}

std::vector<CString> ListOdbcDataSources() {
  std::vector<CString> names;
  SQLHENV env = SQL_NULL_HENV;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return names;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR description[256];
  SQLSMALLINT nameLength = 0, descriptionLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       Ok(SQLDataSources(env, direction, name, sizeof name, &nameLength, description, sizeof description,
                         &descriptionLength));
       direction = SQL_FETCH_NEXT) {
    names.push_back(FromSource(reinterpret_cast<const char*>(name)));
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return names;
}

COdbcSource::COdbcSource() : m_handles(std::make_unique<Handles>()) {}

COdbcSource::~COdbcSource() {
  Close();
  if (m_handles->env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, m_handles->env);
}

BOOL COdbcSource::IsOpen() const { return m_handles->connected; }

void COdbcSource::Close() {
  if (m_handles->connected) SQLDisconnect(m_handles->dbc);
  m_handles->connected = false;
  if (m_handles->dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, m_handles->dbc);
  m_handles->dbc = SQL_NULL_HDBC;
}

BOOL COdbcSource::Open(const CString& connectionText, CString* error) {
  Close();
  Handles& h = *m_handles;
  if (h.env == SQL_NULL_HENV) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env))) {
      h.env = SQL_NULL_HENV;
      *error = LoadResString(IDS_ODBC_MANAGER_FAILED);
      return FALSE;
    }
    SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  }
  if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc))) {
    h.dbc = SQL_NULL_HDBC;
    *error = Diagnostics(SQL_HANDLE_ENV, h.env);
    return FALSE;
  }
  SQLSetConnectAttr(h.dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  std::string text = cp936::ToUtf8(connectionText.view());
  SQLSMALLINT outLength = 0;
  const SQLRETURN rc =
      SQLDriverConnect(h.dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                       static_cast<SQLSMALLINT>(text.size()), nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT);
  if (!Ok(rc)) {
    // The driver's message can repeat the connection text: hide its passwords.
    *error = RedactConnectionText(Diagnostics(SQL_HANDLE_DBC, h.dbc));
    SQLFreeHandle(SQL_HANDLE_DBC, h.dbc);
    h.dbc = SQL_NULL_HDBC;
    return FALSE;
  }
  h.connected = true;
  SQLCHAR quote[8] = {0};
  SQLSMALLINT length = 0;
  if (Ok(SQLGetInfo(h.dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)) && quote[0] != ' ' &&
      quote[0] != 0) {
    h.quote = static_cast<char>(quote[0]);
  }
  return TRUE;
}

CString COdbcSource::GetDatabaseName() const {
  CString name;
  if (m_handles->connected) {
    SQLCHAR buffer[512] = {0};
    SQLSMALLINT length = 0;
    if (Ok(SQLGetInfo(m_handles->dbc, SQL_DATABASE_NAME, buffer, sizeof buffer, &length)))
      name = FromSource(reinterpret_cast<const char*>(buffer));
  }
  const int slash = name.ReverseFind('\\');
  if (slash >= 0) name = name.Mid(slash + 1);
  return name.IsEmpty() ? CString("database0") : name;
}

BOOL COdbcSource::ListTables(std::vector<CTableCatalogRow>* rows, CString* error) {
  rows->clear();
  if (!m_handles->connected) return TRUE;
  SQLUSMALLINT supported = SQL_FALSE;
  if (!Ok(SQLGetFunctions(m_handles->dbc, SQL_API_SQLTABLES, &supported)) || supported != SQL_TRUE)
    return TRUE;
  CStatement statement(m_handles->dbc);
  if (statement.get() == SQL_NULL_HSTMT) {
    *error = Diagnostics(SQL_HANDLE_DBC, m_handles->dbc);
    return FALSE;
  }
  SQLCHAR type[] = "TABLE";
  SQLRETURN rc;
  while ((rc = SQLTables(statement.get(), nullptr, 0, nullptr, 0, nullptr, 0, type, SQL_NTS)) ==
         SQL_STILL_EXECUTING) {
  }
  if (!Ok(rc)) {
    *error = statement.Error();
    return FALSE;
  }
  try {
    while (true) {
      rc = SQLFetch(statement.get());
      if (rc == SQL_NO_DATA) break;
      if (!Ok(rc)) throw statement.Error();
      CTableCatalogRow row{Column(statement, 1), Column(statement, 2), Column(statement, 3),
                           Column(statement, 4), Column(statement, 5)};
      rows->push_back(std::move(row));
    }
  } catch (const CString& message) {
    *error = message;
    return FALSE;
  }
  return TRUE;
}

std::unique_ptr<COTableDef> COdbcSource::ReadTable(const CTableCatalogRow& row, const CString& name,
                                                   CString* error, const OpsProgress& progress) {
  if (!m_handles->connected) {
    *error = LoadResString(IDS_ODBC_NOT_CONNECTED);
    return nullptr;
  }
  const char q = m_handles->quote;
  auto quotedBytes = [q](std::string_view bytes) {
    std::string out(1, q);
    for (char c : bytes) {
      out += c;
      if (c == q) out += q;
    }
    return out + q;
  };
  auto quoted = [&quotedBytes](const CString& part) { return quotedBytes(cp936::ToUtf8(part.view())); };
  std::string from = " FROM ";
  if (!row.owner.IsEmpty()) from += quoted(row.owner) + ".";
  from += quoted(row.name);

  CStatement statement(m_handles->dbc);
  if (statement.get() == SQL_NULL_HSTMT) {
    *error = Diagnostics(SQL_HANDLE_DBC, m_handles->dbc);
    return nullptr;
  }
  auto execute = [&statement](std::string sql) {
    SQLRETURN rc;
    while ((rc = SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)) ==
           SQL_STILL_EXECUTING) {
    }
    return Ok(rc);
  };
  if (!execute("SELECT *" + from)) {
    *error = statement.Error();
    return nullptr;
  }
  SQLSMALLINT columns = 0;
  if (!Ok(SQLNumResultCols(statement.get(), &columns))) {
    *error = statement.Error();
    return nullptr;
  }
  std::vector<CString> headings;
  std::vector<Kind> kinds;
  std::vector<std::string> columnNames;  // as the source names them
  std::vector<char> zoned;
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
    SQLCHAR columnName[512] = {0};
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (!Ok(SQLDescribeCol(statement.get(), c, columnName, sizeof columnName, &nameLength, &type, &size,
                           &digits, &nullable))) {
      *error = statement.Error();
      return nullptr;
    }
    headings.push_back(FromSource(reinterpret_cast<const char*>(columnName)));
    columnNames.emplace_back(reinterpret_cast<const char*>(columnName));
    kinds.push_back(KindOfSqlType(type));
    zoned.push_back(HasTimeZone(statement.get(), c, type) ? 1 : 0);
  }
  // A time with a zone comes from a driver as the wall time of the session's zone, the
  // zone itself dropped (PostgreSQL's): read as the source's own text, which states it,
  // the moment is kept.
  if (std::find(zoned.begin(), zoned.end(), 1) != zoned.end()) {
    std::string list;
    for (std::size_t c = 0; c < columnNames.size(); ++c) {
      if (!list.empty()) list += ", ";
      const std::string column = quotedBytes(columnNames[c]);
      list += zoned[c] ? "CAST(" + column + " AS VARCHAR(64))" : column;
    }
    SQLFreeStmt(statement.get(), SQL_CLOSE);
    if (!execute("SELECT " + list + from)) {
      *error = statement.Error();
      return nullptr;
    }
  }
  auto table = std::make_unique<COTableDef>(name);
  std::vector<COField*> fields;
  const std::vector<CString> names = CleanHeadingNames(headings);
  CFieldNameIndex fieldIndex(table.get());
  for (std::size_t c = 0; c < names.size(); ++c) {
    COField* field = fieldIndex.Add(names[c], kinds[c] == Kind::number ? kFieldDouble
                                              : kinds[c] == Kind::date ? kFieldDateTime
                                                                       : kFieldText);
    if (kinds[c] == Kind::date) field->m_editStyle = 3;
    fields.push_back(field);
  }

  std::string bytes;
  CProgressTicker ticker(progress, 0);
  try {
    for (int r = 0;; ++r) {
      if (!ticker.Tick(static_cast<std::uint64_t>(r))) return nullptr;
      const SQLRETURN rc = SQLFetch(statement.get());
      if (rc == SQL_NO_DATA) break;
      if (!Ok(rc)) throw statement.Error();
      table->AppendRow(-1);
      for (std::size_t c = 0; c < fields.size(); ++c) {
        const auto column = static_cast<SQLUSMALLINT>(c + 1);
        // The row is there: each cell goes to its field directly, as a setter naming
        // the field would look at every field of the table for each cell, and a wide
        // table's rows would cost the square of its columns.
        COField& field = *fields[c];
        switch (kinds[c]) {
          case Kind::number: {
            double value = 0;
            SQLLEN indicator = 0;
            if (!Ok(SQLGetData(statement.get(), column, SQL_C_DOUBLE, &value, 0, &indicator)))
              throw statement.Error();
            if (indicator != SQL_NULL_DATA) field.SetCellNumberText(r, value);
            break;
          }
          case Kind::date: {
            // Read as text and converted here: SQLite's driver reads past its own buffer
            // when it converts a text such as "1-2" into a timestamp. Fractions of a
            // second are dropped; a date the calendar cannot hold stays empty.
            double date = 0;
            if (statement.GetText(column, &bytes) && ParseSourceDate(bytes, &date))
              field.SetCellNumberText(r, date);
            break;
          }
          case Kind::text: {
            if (!statement.GetText(column, &bytes)) break;
            CString text = FromSource(bytes);
            text.Trim();
            field.SetCellText(r, text);
            break;
          }
        }
      }
    }
  } catch (const CString& message) {
    *error = message;
    return nullptr;
  }
  return table;
}

BOOL ImportOdbcDatabase(COdbcSource& source, CODatabase* target, CString* error) {
  target->Clear();
  target->SetName(source.GetDatabaseName());
  std::vector<CTableCatalogRow> rows;
  if (!source.ListTables(&rows, error)) return FALSE;
  for (const CTableCatalogRow& row : rows) {
    const CString name = CatalogTableName(row);
    if (target->FindTable(name) != nullptr) continue;
    auto table = source.ReadTable(row, name, error);
    if (!table) return FALSE;
    target->AddTable(std::move(table));
  }
  return TRUE;
}
