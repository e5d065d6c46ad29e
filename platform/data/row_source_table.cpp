#include "platform/data/row_source_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/data/backend.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_exception.h"
#include "platform/data/statement_reads.h"
#include "platform/data/value_convert.h"

namespace {

constexpr char kModule[] = "tv_row_source";

// A table made or about to be made, by the token its CREATE VIRTUAL TABLE names. The
// token is bound to the connection that made the table: a schema elsewhere naming the
// module (a database file anyone may have written) finds nothing under it.
struct Registered {
  std::weak_ptr<CRowSource> source;
  std::vector<CDbColumnSpec> columns;
  std::string declaration;  // the table's columns as sqlite3_declare_vtab takes them
  sqlite3* db = nullptr;    // the connection that made it; null until made
};

std::mutex g_lock;
std::map<std::string, Registered> g_registry;
std::uint64_t g_nextToken = 0;

struct Table : sqlite3_vtab {
  std::shared_ptr<CRowSource> source;
  std::vector<CDbColumnSpec> columns;
  std::string token;
};

struct Cursor : sqlite3_vtab_cursor {
  std::shared_ptr<CRowScan> scan;  // held while the engine reads: the rows stay whole
  bool lookup = false;             // false: every row of the scan, else those in `matches`
  std::vector<std::uint32_t> matches;
  std::size_t position = 0;
  std::size_t end = 0;

  std::size_t Row() const { return lookup ? matches[position] : position; }
};

// Writes a cell's value as the result of the engine's call.
class ResultOut : public CCellOut {
 public:
  ResultOut(sqlite3_context* context, int adoType) : m_context(context), m_adoType(adoType) {}
  void Null() override { sqlite3_result_null(m_context); }
  void Integer(LONGLONG value) override { sqlite3_result_int64(m_context, value); }
  void Real(double value) override { sqlite3_result_double(m_context, value); }
  void Text(std::string_view utf8) override {
    sqlite3_result_text64(m_context, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void Variant(const CVariant& value) override {
    const std::optional<tvdb::Value> stored = tvdb::ValueFromVariant(value, m_adoType, tvdb::Dialect::sqlite);
    if (!stored) {
      sqlite3_result_null(m_context);
      return;
    }
    switch (stored->kind) {
      case tvdb::Value::integer: sqlite3_result_int64(m_context, stored->i); break;
      case tvdb::Value::real: sqlite3_result_double(m_context, stored->r); break;
      case tvdb::Value::text:
        sqlite3_result_text64(m_context, stored->s.data(), stored->s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      case tvdb::Value::blob:
        sqlite3_result_blob64(m_context, stored->s.data(), stored->s.size(), SQLITE_TRANSIENT);
        break;
      default: sqlite3_result_null(m_context); break;
    }
  }

 private:
  sqlite3_context* m_context;
  int m_adoType;
};

int Fail(char** error, const std::string& text) {
  *error = sqlite3_mprintf("%s", text.c_str());
  return SQLITE_ERROR;
}

// The table of `token` on `db`: made by xCreate (`creating`), found again by xConnect.
int Attach(sqlite3* db, int argc, const char* const* argv, sqlite3_vtab** out, char** error, bool creating) {
  if (argc < 4) return Fail(error, "no row source named");
  const std::string token = argv[3];
  std::shared_ptr<CRowSource> source;
  std::vector<CDbColumnSpec> columns;
  std::string declaration;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_registry.find(token);
    if (it == g_registry.end() || (creating ? it->second.db != nullptr : it->second.db != db))
      return Fail(error, "no row source " + token);
    source = it->second.source.lock();
    if (!source) return Fail(error, "no row source " + token);
    it->second.db = db;
    columns = it->second.columns;
    declaration = it->second.declaration;
  }
  int rc = sqlite3_declare_vtab(db, declaration.c_str());
  if (rc != SQLITE_OK) return rc;
  // Read by the statements that name it, never from a view or trigger of a schema.
  sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
  auto* table = new (std::nothrow) Table();
  if (table == nullptr) return SQLITE_NOMEM;
  table->source = std::move(source);
  table->columns = std::move(columns);
  table->token = token;
  *out = table;
  return SQLITE_OK;
}

int Create(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
  try {
    return Attach(db, argc, argv, out, error, true);
  } catch (...) {
    return SQLITE_NOMEM;
  }
}

int Connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
  try {
    return Attach(db, argc, argv, out, error, false);
  } catch (...) {
    return SQLITE_NOMEM;
  }
}

int Disconnect(sqlite3_vtab* vtab) {
  delete static_cast<Table*>(vtab);
  return SQLITE_OK;
}

int Destroy(sqlite3_vtab* vtab) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_registry.erase(static_cast<Table*>(vtab)->token);
  }
  return Disconnect(vtab);
}

int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
  auto* table = static_cast<Table*>(vtab);
  const double rows = std::max(1.0, table->source->EstimatedRows());
  int lookup = -1;
  for (int i = 0; i < info->nConstraint && lookup < 0; ++i) {
    const auto& c = info->aConstraint[i];
    if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < 0) continue;
    // A look-up finds values equal byte for byte; another collation compares otherwise.
    const char* collation = sqlite3_vtab_collation(info, i);
    if (collation != nullptr && sqlite3_stricmp(collation, "BINARY") != 0) continue;
    if (!table->source->CanLookUp(c.iColumn)) continue;
    lookup = i;
  }
  if (lookup >= 0) {
    // The engine tests each row found again (omit stays 0): a look-up may find more.
    info->aConstraintUsage[lookup].argvIndex = 1;
    info->idxNum = info->aConstraint[lookup].iColumn + 1;
    info->estimatedCost = 10 + std::log2(rows);
    info->estimatedRows = 10;
  } else {
    info->idxNum = 0;
    info->estimatedCost = 10 + rows;
    info->estimatedRows = static_cast<sqlite3_int64>(rows);
  }
  // The statement being prepared reads these columns of the table: its first snapshot of
  // the table takes them all (statement_reads.h).
  if (tvdb::StatementReads* reads = tvdb::StatementReads::Current())
    reads->Plan(table->source.get(), info->colUsed);
  info->idxStr = sqlite3_mprintf("%llx", static_cast<unsigned long long>(info->colUsed));
  info->needToFreeIdxStr = 1;
  return info->idxStr != nullptr ? SQLITE_OK : SQLITE_NOMEM;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* cursor = new (std::nothrow) Cursor();
  if (cursor == nullptr) return SQLITE_NOMEM;
  *out = cursor;
  return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
  delete static_cast<Cursor*>(cursor);
  return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* base, int idxNum, const char* idxStr, int argc, sqlite3_value** argv) {
  auto* cursor = static_cast<Cursor*>(base);
  auto* table = static_cast<Table*>(base->pVtab);
  try {
    cursor->lookup = false;
    cursor->position = cursor->end = 0;
    const std::uint64_t used = idxStr != nullptr ? std::strtoull(idxStr, nullptr, 16) : ~std::uint64_t{0};
    std::string error;
    // The statement's first reading of the table takes its snapshot, with every column the
    // statement reads of it; its later readings read that snapshot again (one statement,
    // one snapshot). A statement run anew takes a new one, the source checking again that
    // the rows may be read.
    tvdb::StatementReads* reads = tvdb::StatementReads::Current();
    const void* key = table->source.get();
    cursor->scan = reads != nullptr ? reads->Taken(key, used) : nullptr;
    if (!cursor->scan) {
      const std::uint64_t columns = reads != nullptr ? used | reads->Planned(key) : used;
      cursor->scan = table->source->Scan(columns, error);
      if (cursor->scan && reads != nullptr) reads->Keep(key, columns, cursor->scan);
    }
    if (!cursor->scan) {
      sqlite3_free(table->zErrMsg);
      table->zErrMsg = sqlite3_mprintf("%s", error.c_str());
      return SQLITE_ERROR;
    }
    if (idxNum > 0 && argc >= 1) {
      CLookupValue value;
      switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER:
          value.kind = CLookupValue::integer;
          value.integer_ = sqlite3_value_int64(argv[0]);
          break;
        case SQLITE_FLOAT:
          value.kind = CLookupValue::real;
          value.real_ = sqlite3_value_double(argv[0]);
          break;
        case SQLITE_TEXT: value.kind = CLookupValue::text; break;
        default: break;
      }
      if (value.kind != CLookupValue::other) {
        // The text, or the number as the engine writes it when it compares it as a text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        value.text_ = std::string_view(text != nullptr ? text : "",
                                       static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
      }
      cursor->matches.clear();
      cursor->lookup = cursor->scan->Matches(idxNum - 1, value, cursor->matches);
    }
    cursor->end = cursor->lookup ? cursor->matches.size() : cursor->scan->Count();
    return SQLITE_OK;
  } catch (...) {
    cursor->scan.reset();
    return SQLITE_NOMEM;
  }
}

int Next(sqlite3_vtab_cursor* base) {
  ++static_cast<Cursor*>(base)->position;
  return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* base) {
  const auto* cursor = static_cast<Cursor*>(base);
  return cursor->position >= cursor->end ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
  auto* cursor = static_cast<Cursor*>(base);
  const auto* table = static_cast<Table*>(base->pVtab);
  if (column < 0 || static_cast<std::size_t>(column) >= table->columns.size() || !cursor->scan) {
    sqlite3_result_null(context);
    return SQLITE_OK;
  }
  ResultOut out(context, table->columns[static_cast<std::size_t>(column)].adoType);
  cursor->scan->Cell(cursor->Row(), column, out);
  return SQLITE_OK;
}

// The rows are the source's alone. A table with no way to write at all would be refused a
// write before a user's statement is judged, and told otherwise than any other write.
int Update(sqlite3_vtab* vtab, int, sqlite3_value**, sqlite3_int64*) {
  sqlite3_free(vtab->zErrMsg);
  vtab->zErrMsg = sqlite3_mprintf("%s", "read only");
  return SQLITE_READONLY;
}

int Rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(static_cast<Cursor*>(base)->Row()) + 1;
  return SQLITE_OK;
}

// xCreate differs from xConnect: no table of the module exists until a statement makes
// one, so naming the module finds nothing (it is no table of the engine's own).
sqlite3_module MakeModule() {
  sqlite3_module module{};
  module.iVersion = 1;
  module.xCreate = Create;
  module.xConnect = Connect;
  module.xBestIndex = BestIndex;
  module.xDisconnect = Disconnect;
  module.xDestroy = Destroy;
  module.xOpen = Open;
  module.xClose = Close;
  module.xFilter = Filter;
  module.xNext = Next;
  module.xEof = Eof;
  module.xColumn = Column;
  module.xRowid = Rowid;
  module.xUpdate = Update;
  return module;
}

const sqlite3_module kRowSourceModule = MakeModule();

int RegisterModule(sqlite3* db, char**, const sqlite3_api_routines*) {
  return sqlite3_create_module_v2(db, kModule, &kRowSourceModule, nullptr, nullptr);
}

}  // namespace

void EnableRowSourceTables() {
  static const int registered =
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(reinterpret_cast<void*>(RegisterModule)));
  (void)registered;
}

void CreateRowSourceTable(CDbConnection& connection, const CString& name,
                          const std::vector<CDbColumnSpec>& columns, std::shared_ptr<CRowSource> source) {
  tvdb::Backend& engine = connection.Engine();
  const tvdb::Dialect& dialect = engine.dialect();
  if (dialect.kind != tvdb::Dialect::sqlite || !connection.ConnectionText().IsEmpty() || !source)
    tvdb::ThrowDbText(kResultFail, engine.SourceName(), IDS_DATA_NOT_SUPPORTED);
  if (columns.empty()) tvdb::ThrowDbText(kResultFail, engine.SourceName(), IDS_DATA_NO_COLUMNS);
  std::string declaration = "CREATE TABLE x(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    declaration += (i == 0 ? "" : ", ") + dialect.Quote(columns[i].name.ToUtf8()) + " " +
                   dialect.TypeName(columns[i].adoType, static_cast<int>(columns[i].size));
  }
  declaration += ")";
  std::string token;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    // Tables whose source went (their database closed) leave their entries behind.
    for (auto it = g_registry.begin(); it != g_registry.end();)
      it = it->second.source.expired() ? g_registry.erase(it) : std::next(it);
    token = "s" + std::to_string(++g_nextToken);
    g_registry[token] = Registered{source, columns, declaration, nullptr};
  }
  try {
    connection.BeforeChange();
    engine.Execute("CREATE VIRTUAL TABLE " + dialect.Quote(name.ToUtf8()) + " USING " + kModule + "(" +
                   token + ")");
  } catch (...) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_registry.erase(token);
    throw;
  }
}
