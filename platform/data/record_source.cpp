/*
 * Presents a table or the result of a statement as records to move through, edit, add and delete.
 * A streaming statement delivers rows as they are wanted, and the key of each record found goes
 * into a snapshot, m_keys, in which m_pos is the current place. The current row is read from the
 * stream while that stands on it, and otherwise fetched by its key. Changes wait in m_pending
 * until Update or a move writes them. Without a key, records are merely counted, and a row is
 * reached again by rerunning the statement.
 */
#include "platform/data/record_source.h"

#include <algorithm>

#include "platform/base/large_arrays.h"
#include "platform/data/data_strings.h"
#include "platform/data/schema.h"
#include "platform/data/sql_text.h"
#include "platform/data/value_convert.h"

namespace tvdb {

// Chooses what identifies a record. On SQLite it is the built-in rowid, under the first of its
// three names that no real column has taken; elsewhere a row id column comes first. Failing these,
// the primary key columns are used together, and without them the plan stays at none.
KeyPlan PlanKey(Backend& backend, std::string_view table, const std::vector<ColumnInfo>& columns) {
  KeyPlan plan;
  auto hasColumn = [&](std::string_view name) {
    for (const ColumnInfo& c : columns) {
      if (EqualsNoCase(c.name, name)) return true;
    }
    return false;
  };
  const Dialect& dialect = backend.dialect();
  if (dialect.kind == Dialect::sqlite) {
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
      if (hasColumn(name)) continue;
      try {
        // Preparing is enough to make the engine resolve the name; the statement is dropped
        // without being run.
        backend.Prepare(std::string("SELECT ") + name + " FROM " + dialect.Quote(table) + " LIMIT 0");
      } catch (const CDbException&) {
        break;  // a table without rowid, or a view
      }
      plan.kind = KeyPlan::rowid;
      plan.rowidName = name;
      plan.generated = true;
      int keyCount = 0;
      for (const ColumnInfo& c : columns) keyCount += c.primaryKey ? 1 : 0;
      // In SQLite a lone INTEGER PRIMARY KEY column is the rowid under another name, so writing it
      // changes the record's key. Write and IsKeyField look for this alias. A key of several
      // columns has none.
      for (const ColumnInfo& c : columns) {
        if (keyCount == 1 && c.primaryKey && c.adoType == adInteger) plan.rowidAlias = c.name;
      }
      return plan;
    }
  } else {
    for (const ColumnInfo& c : columns) {
      if (IsRowIdColumn(c.name)) {
        plan.kind = KeyPlan::byColumns;
        plan.columns = {c.name};
        plan.generated = true;
        return plan;
      }
    }
  }
  for (const ColumnInfo& c : columns) {
    if (c.primaryKey) plan.columns.push_back(c.name);
  }
  if (!plan.columns.empty()) plan.kind = KeyPlan::byColumns;
  return plan;
}

// --- KeyStore ---

void KeyStore::Reset(std::size_t width) {
  // One-column keys start packed as plain integers. Wider keys lie flat in m_keys, record i
  // beginning at i * width: with two columns, record 3 takes values 6 and 7.
  m_width = width;
  m_ints = width == 1;
  m_intKeys.clear();
  m_keys.clear();
}

namespace {

// Appends `key`, growing the keys of a large table as a large array (see large_arrays.h).
void AppendIntKey(std::vector<LONGLONG>& keys, LONGLONG key) {
  // Capacity goes 64, 128, 256 and so on, so appending stays cheap on average.
  if (keys.size() == keys.capacity()) ReserveLargeArray(keys, std::max<std::size_t>(64, keys.capacity() * 2));
  keys.push_back(key);
}

}  // namespace

// Adds a single value, so it fits one-column keys alone. In a store that a non-integer key has
// unpacked, the integer goes in as a Value like its neighbours.
void KeyStore::Append(LONGLONG key) {
  if (m_ints) {
    AppendIntKey(m_intKeys, key);
  } else {
    m_keys.push_back(Value::Int(key));
  }
}

// A packed store stays packed while integers arrive. With 5 and 7 held, a text key "A" turns it
// into the values 5, 7, "A" in the same order, and it stays unpacked until Reset.
void KeyStore::Append(const std::vector<Value>& key) {
  if (m_ints && key.size() == 1 && key[0].kind == Value::integer) {
    AppendIntKey(m_intKeys, key[0].i);
    return;
  }
  if (m_ints) {  // the first key that is no integer: unpack
    for (LONGLONG k : m_intKeys) m_keys.push_back(Value::Int(k));
    m_intKeys.clear();
    m_intKeys.shrink_to_fit();
    m_ints = false;
  }
  m_keys.insert(m_keys.end(), key.begin(), key.end());
}

// Returns a copy, which stays good when the store changes afterwards. The index must be below the
// number of records: the unpacked branch does not check it.
std::vector<Value> KeyStore::At(std::size_t index) const {
  if (m_ints) return {Value::Int(m_intKeys.at(index))};
  auto first = m_keys.begin() + static_cast<std::ptrdiff_t>(index * m_width);
  return std::vector<Value>(first, first + static_cast<std::ptrdiff_t>(m_width));
}

// Answers for a packed store alone: an unpacked one gives false even where the value is an
// integer. On false, *key keeps what it had.
bool KeyStore::IntAt(std::size_t index, LONGLONG* key) const {
  if (!m_ints || index >= m_intKeys.size()) return false;
  *key = m_intKeys[index];
  return true;
}

// In the unpacked form `key` must hold m_width values. In the packed form a value of another kind
// simply does not match.
bool KeyStore::Matches(std::size_t index, const std::vector<Value>& key) const {
  if (m_ints) return key.size() == 1 && key[0].kind == Value::integer && key[0].i == m_intKeys.at(index);
  for (std::size_t k = 0; k < m_width; ++k) {
    if (!(m_keys.at(index * m_width + k) == key[k])) return false;
  }
  return true;
}

void KeyStore::Set(std::size_t index, const std::vector<Value>& key) {
  if (m_ints && key.size() == 1 && key[0].kind == Value::integer) {
    m_intKeys.at(index) = key[0].i;
    return;
  }
  // The integers are unpacked before the new key is written, so index * m_width already points at
  // the right place below.
  if (m_ints) {
    std::vector<LONGLONG> ints = std::move(m_intKeys);
    m_intKeys.clear();
    m_ints = false;
    for (LONGLONG k : ints) m_keys.push_back(Value::Int(k));
  }
  for (std::size_t k = 0; k < m_width; ++k) m_keys.at(index * m_width + k) = key[k];
}

// Later keys move down one place, so an index held from before now names the following record.
// Remove relies on this.
void KeyStore::Erase(std::size_t index) {
  if (m_ints) {
    m_intKeys.erase(m_intKeys.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    auto first = m_keys.begin() + static_cast<std::ptrdiff_t>(index * m_width);
    m_keys.erase(first, first + static_cast<std::ptrdiff_t>(m_width));
  }
}

// Closes the gaps in one pass. With six keys and indexes 1 and 3, key 2 moves to place 1, key 4 to
// 2 and key 5 to 3, leaving four. The indexes must rise without duplicates: `next` would stall at
// one already passed, and those after it would stay in the store.
void KeyStore::EraseMany(const std::vector<LONGLONG>& indexes) {
  if (indexes.empty()) return;
  const std::size_t n = size();
  std::size_t to = static_cast<std::size_t>(indexes.front());
  std::size_t next = 0;
  for (std::size_t from = to; from < n; ++from) {
    if (next < indexes.size() && static_cast<std::size_t>(indexes[next]) == from) {
      ++next;
      continue;
    }
    if (m_ints) {
      m_intKeys[to] = m_intKeys[from];
    } else {
      for (std::size_t k = 0; k < m_width; ++k)
        m_keys[to * m_width + k] = std::move(m_keys[from * m_width + k]);
    }
    ++to;
  }
  if (m_ints) {
    m_intKeys.resize(to);
  } else {
    m_keys.resize(to * m_width);
  }
}

// Gives a key as one text for the set of seen keys. The kind comes first, so the integer 5 and the
// text "5" differ. Texts carry their length, so a "|" or a digit inside one cannot be taken for a
// boundary: "a|b" is written as 3:a|b after its kind.
std::string KeyStore::Encode(const std::vector<Value>& key) {
  std::string out;
  for (const Value& v : key) {
    out += static_cast<char>('0' + v.kind);
    switch (v.kind) {
      case Value::integer: out += std::to_string(v.i); break;
      case Value::real: out += std::to_string(v.r); break;
      default: out += std::to_string(v.s.size()) + ":" + v.s; break;
    }
    out += '|';
  }
  return out;
}

// --- RecordSource ---

RecordSource::RecordSource(std::shared_ptr<CDbConnection> connection) : m_connection(std::move(connection)) {
  // The connection is handed this object's address, so the destructor has to take it back.
  m_connection->Register(this);
}

RecordSource::~RecordSource() {
  // The statements are released first, while m_connection still keeps the connection alive.
  Reset();
  m_connection->Unregister(this);
}

void RecordSource::Reset() {
  m_open = false;
  m_writers.clear();
  // m_update points at a statement owned by m_writers, so it is dropped together with them.
  m_update = nullptr;
  m_updateFields.clear();
  m_updateSql.clear();
  m_point.reset();
  m_stream.reset();
  m_streamRunning = false;
  m_streamAligned = true;
  m_streamRowStale = false;
  m_streamPos = -1;
  m_complete = false;
  m_keys.Reset(1);
  m_count = 0;
  m_seen.clear();
  m_pos = -1;
  m_currentDeleted = false;
  m_rowFrom = RowFrom::none;
  m_rowPos = -1;
  m_mode = Mode::none;
  m_pending.clear();
  m_appended.clear();
  m_fields.clear();
  m_visible.clear();
  m_keyColumns.clear();
  m_table.clear();
  m_plan = KeyPlan();
}

void RecordSource::Close() { Reset(); }

bool RecordSource::IsOpen() const {
  // Once the connection's generation has moved on, a source opened before it counts as closed
  // although m_open is still set.
  return m_open && m_connection->IsOpen() && m_connection->Generation() == m_generation;
}

void RecordSource::EnsureOpen() const {
  if (!IsOpen()) ThrowDbText(kResultObjectClosed, LayerSource(), IDS_DATA_CLOSED);
}

void RecordSource::Open(const std::string& source, bool isTable, const std::vector<Value>& params) {
  OpenSource(source, isTable, params, false);
}

void RecordSource::OpenWritten(const std::string& sql) { OpenSource(sql, false, {}, true); }

// Builds the SQL, runs it and hands the running statement to SetUp. A table is selected whole in
// key order. A statement is extended with its key if it parses as a select from one table that has
// a key; otherwise it runs as it was given, and its records have no identity. On SQLite "SELECT *
// FROM t" becomes "SELECT rowid, * FROM t ORDER BY rowid".
void RecordSource::OpenSource(const std::string& source, bool isTable, const std::vector<Value>& params,
                              bool written) {
  Reset();
  Backend& b = m_connection->Engine();
  const Dialect& d = b.dialect();
  std::string table;
  KeyPlan plan;
  std::string sql;
  auto keyList = [&](const KeyPlan& p) {
    if (p.kind == KeyPlan::rowid) return p.rowidName;
    std::string list;
    for (const std::string& c : p.columns) list += (list.empty() ? "" : ", ") + d.Quote(c);
    return list;
  };
  if (isTable) {
    std::vector<ColumnInfo> columns = b.ListColumns(source);
    table = source;
    plan = PlanKey(b, table, columns);
    sql = "SELECT " + (plan.kind == KeyPlan::rowid ? plan.rowidName + ", " : std::string()) + "* FROM " +
          d.Quote(table);
    if (plan.kind != KeyPlan::none) sql += " ORDER BY " + keyList(plan);
  } else {
    std::optional<SingleTableSelect> shape = ParseSingleTableSelect(source);
    if (shape) {
      try {
        std::vector<ColumnInfo> columns = b.ListColumns(shape->table);
        plan = PlanKey(b, shape->table, columns);
        table = shape->table;
      } catch (const CDbException&) {
        plan = KeyPlan();  // no table of that name: the statement says what is wrong
      }
    }
    if (plan.kind != KeyPlan::none) {
      // Tie the rows to their records: select the rowid, and order by the key where the
      // statement leaves the order open, so the same records come in the same order.
      std::string body = source.substr(0, shape->end);
      std::string keys = keyList(plan);
      if (!shape->hasOrderBy) {
        // ORDER BY has to stand before LIMIT, so here it is inserted and not appended.
        if (shape->limitBegin != std::string_view::npos) {
          body.insert(shape->limitBegin, "ORDER BY " + keys + " ");
        } else {
          body += " ORDER BY " + keys;
        }
      } else if (shape->orderByLast) {
        // The key becomes the last sort term and settles ties: "ORDER BY city" becomes "ORDER BY
        // city, rowid". Rows of the same city then keep their order when the statement is run
        // again, which RestartStream compares against.
        body += ", " + keys;
      }
      // This insertion comes after those further back in the text. Done first, it would shift
      // limitBegin, which was measured on the statement as given.
      if (plan.kind == KeyPlan::rowid) body.insert(shape->selectEnd, " " + plan.rowidName + ",");
      sql = body;
    } else {
      sql = source;
      table.clear();
    }
  }
  std::unique_ptr<Statement> stream = written ? b.PrepareWritten(sql) : b.Prepare(sql);
  // The rowid and the key order go in after the select list and at the end, never
  // before a "?" of the caller's, so the marks keep their numbers.
  for (std::size_t i = 0; i < params.size(); ++i) stream->Bind(static_cast<int>(i) + 1, params[i], nullptr);
  stream->Execute();
  SetUp(std::move(stream), table, plan, plan.kind == KeyPlan::rowid);
}

// The statement runs exactly as given, with no key added. Its records are therefore counted and
// not keyed, and going back to one reruns the statement.
void RecordSource::OpenGuarded(const std::string& sql, CReadGuard& guard) {
  Reset();
  std::unique_ptr<Statement> stream = m_connection->Engine().PrepareGuarded(sql, guard);
  stream->Execute();
  SetUp(std::move(stream), std::string(), KeyPlan(), false);
}

// Uses ODBC's call escape. SQLite has no stored procedures, so there it throws, after Reset has
// already closed the previous result.
void RecordSource::OpenProcedure(const std::string& name) {
  Reset();
  Backend& b = m_connection->Engine();
  if (b.dialect().kind == Dialect::sqlite) {
    ThrowDbText(kResultFail, b.SourceName(), IDS_DATA_NOT_SUPPORTED);
  }
  std::unique_ptr<Statement> stream = b.Prepare("{CALL " + b.dialect().Quote(name) + "}");
  stream->Execute();
  SetUp(std::move(stream), std::string(), KeyPlan(), false);
}

// Takes over a statement that has been executed but not yet read. Its columns are sorted into
// fields the caller sees and columns that make the key, and m_visible maps a field to its stream
// column: for the columns rowid, name, age the fields are name and age, and m_visible is {1, 2}.
void RecordSource::SetUp(std::unique_ptr<Statement> stream, std::string table, KeyPlan plan,
                         bool hasRowidPrefix) {
  m_stream = std::move(stream);
  m_streamRunning = true;
  m_streamPos = -1;
  m_table = std::move(table);
  m_plan = std::move(plan);
  int n = m_stream->ColumnCount();
  for (int i = 0; i < n; ++i) {
    const ColumnInfo& c = m_stream->Column(i);
    // A hidden row id column can still serve as the key, because the search below goes through the
    // stream's columns and not through m_fields.
    if ((hasRowidPrefix && i == 0) || IsRowIdColumn(c.name)) continue;
    m_fields.push_back(c);
    m_visible.push_back(i);
  }
  if (m_plan.kind == KeyPlan::rowid) {
    m_keyColumns = {0};
  } else if (m_plan.kind == KeyPlan::byColumns) {
    for (const std::string& key : m_plan.columns) {
      // An exact match of the name wins; one that differs in case is taken when there is no exact
      // one.
      int found = -1;
      for (int i = 0; i < n && found < 0; ++i) {
        if (m_stream->Column(i).name == key) found = i;
      }
      for (int i = 0; i < n && found < 0; ++i) {
        if (EqualsNoCase(m_stream->Column(i).name, key)) found = i;
      }
      // Part of a key could match several records, so one missing column gives up the whole key
      // and the source goes on without one.
      if (found < 0) {
        m_plan = KeyPlan();
        m_keyColumns.clear();
        break;
      }
      m_keyColumns.push_back(found);
    }
  }
  if (m_plan.kind == KeyPlan::none) m_table.clear();
  std::string select;
  if (m_plan.kind == KeyPlan::rowid) select = m_plan.rowidName + ", ";
  // m_visible is used on the stream and on the by-key statement alike, so the rowid has to lead in
  // this list as it does in the stream.
  m_selectList = select + "*";
  m_keys.Reset(m_keyColumns.empty() ? 1 : m_keyColumns.size());
  m_pending.assign(m_fields.size(), std::nullopt);
  m_appended.assign(m_fields.size(), false);
  m_generation = m_connection->Generation();
  m_open = true;
  m_pos = 0;
  // Reading the first row now puts the source on a record at once, or shows it to be empty.
  Collect(0);
}

// A column for which the engine gives no type takes the type of its value in the current row, so
// the answer can change from record to record. Where no row can be read it is adVarWChar.
int RecordSource::FieldType(int index) {
  int type = m_fields.at(index).adoType;
  if (type != adEmpty) return type;
  try {
    if (m_pos < 0 || !IsEOF()) {
      Statement& row = CurrentRow();
      return AdoTypeOfValue(row.KindAt(m_visible[index]));
    }
  } catch (const CDbException&) {
  }
  return adVarWChar;
}

std::vector<Value> RecordSource::KeyFromStream() {
  std::vector<Value> key;
  key.reserve(m_keyColumns.size());
  for (int c : m_keyColumns) key.push_back(m_stream->ValueAt(c));
  return key;
}

// m_streamPos is the index of the row the stream stands on, -1 before the first. A step overwrites
// that row, so it stops being the current one, and the stale mark, which belonged to it, is
// cleared. At the end m_streamPos stays on the last row.
bool RecordSource::StreamFetch() {
  if (!m_streamRunning) return false;
  if (m_rowFrom == RowFrom::stream) m_rowFrom = RowFrom::none;
  m_streamRowStale = false;
  if (m_stream->Fetch()) {
    ++m_streamPos;
    return true;
  }
  m_streamRunning = false;
  return false;
}

// Runs the statement again and reads up to `target`, comparing keys with the snapshot on the way.
// If the snapshot holds 1, 2, 3 and the rows now begin 1, 3, the second one differs: the stream is
// no longer aligned, and the snapshot's keys go into m_seen. Key 3 is among them, so it is not
// added twice. With a target of -1 no row is read.
void RecordSource::RestartStream(LONGLONG target) {
  if (m_rowFrom == RowFrom::stream) m_rowFrom = RowFrom::none;
  m_stream->Execute();
  m_streamRunning = true;
  m_streamPos = -1;
  bool keyed = m_plan.kind != KeyPlan::none;
  while (m_streamPos < target) {
    if (!StreamFetch()) {
      m_complete = true;  // fewer rows than before: records went away meanwhile
      return;
    }
    // Without keys, or once alignment is lost, there is nothing to compare by position, and rows
    // are merely passed over.
    if (!keyed || !m_streamAligned) continue;
    std::vector<Value> key = KeyFromStream();
    if (m_keys.Matches(static_cast<std::size_t>(m_streamPos), key)) continue;
    // The rows changed under the snapshot: from here on the stream only finds records
    // not seen yet, and rows are fetched by key.
    m_streamAligned = false;
    for (std::size_t i = 0; i < m_keys.size(); ++i) m_seen.insert(KeyStore::Encode(m_keys.At(i)));
    if (m_seen.insert(KeyStore::Encode(key)).second) m_keys.Append(key);
    return;
  }
}

// Reads on until the record at index `target` is known or the rows run out; -2 means to the end.
// With three records known, target 2 reads nothing and target 3 fetches one more. The snapshot
// grows at its end, so known records keep their places.
void RecordSource::Collect(LONGLONG target) {
  bool keyed = m_plan.kind != KeyPlan::none;
  while (!m_complete && (target == -2 || static_cast<LONGLONG>(Known()) <= target)) {
    if (!m_streamRunning) {
      // An aligned stream resumes on the last known row. An unaligned one starts over from the
      // first, and m_seen filters out what is already held.
      RestartStream(m_streamAligned ? static_cast<LONGLONG>(Known()) - 1 : -1);
      if (m_complete) break;
    }
    // A source without keys may have been read back behind its frontier.
    while (!keyed && m_streamRunning && m_streamPos < static_cast<LONGLONG>(Known()) - 1) StreamFetch();
    if (!StreamFetch()) {
      m_complete = true;
      break;
    }
    if (!keyed) {
      ++m_count;
      continue;
    }
    if (m_streamAligned) {
      // A single integer key, the common case, goes in without building a vector for it.
      if (m_keyColumns.size() == 1 && m_stream->KindAt(m_keyColumns[0]) == Value::integer) {
        m_keys.Append(m_stream->IntAt(m_keyColumns[0]));
      } else {
        m_keys.Append(KeyFromStream());
      }
    } else {
      std::vector<Value> key = KeyFromStream();
      // A key already seen leaves Known() as it was, so the loop goes on until a new one turns up.
      if (m_seen.insert(KeyStore::Encode(key)).second) m_keys.Append(key);
    }
  }
}

// The deleted mark is tested first because, after a deletion, m_pos already names the following
// record and would pass the range test.
void RecordSource::CheckCurrent() {
  EnsureOpen();
  if (m_currentDeleted) ThrowDbText(kResultRowNotFound, Engine().SourceName(), IDS_DATA_ROW_GONE);
  if (m_pos >= 0) Collect(m_pos);
  if (m_pos < 0 || m_pos >= static_cast<LONGLONG>(Known())) {
    ThrowDbText(kResultNoCurrentRecord, Engine().SourceName(), IDS_DATA_NO_CURRENT_RECORD);
  }
}

// Gives the statement that holds the current record's values, throwing when there is none. The row
// handed out last is reused while m_rowFrom and m_rowPos still describe it, so reading several
// fields of a record costs one fetch. Code that moves a statement or changes the record has to set
// m_rowFrom to none.
Statement& RecordSource::CurrentRow() {
  if (m_rowFrom != RowFrom::none && m_rowPos == m_pos && !m_currentDeleted && IsOpen()) {
    return m_rowFrom == RowFrom::stream ? *m_stream : *m_point;
  }
  CheckCurrent();
  if (m_plan.kind == KeyPlan::none) {
    // A stream runs forward only. Going from row 5 back to row 3 reruns the statement and reads
    // rows 0 to 3 again.
    if (!m_streamRunning || m_streamPos > m_pos) {
      RestartStream(m_pos);
    } else {
      while (m_streamPos < m_pos && StreamFetch()) {
      }
    }
    if (!m_streamRunning || m_streamPos != m_pos) {
      ThrowDbText(kResultRowNotFound, Engine().SourceName(), IDS_DATA_ROW_GONE);
    }
    m_rowFrom = RowFrom::stream;
    m_rowPos = m_pos;
    return *m_stream;
  }
  // The stream's row serves while its place agrees with the snapshot and no write has made it
  // stale. Otherwise the record is read by its key.
  if (m_streamRunning && m_streamAligned && m_streamPos == m_pos && !m_streamRowStale) {
    m_rowFrom = RowFrom::stream;
    m_rowPos = m_pos;
    return *m_stream;
  }
  // Table and key columns are fixed while the source is open, so this statement is prepared once
  // and bound afresh for each record.
  if (!m_point) {
    m_point = Engine().Prepare("SELECT " + m_selectList + " FROM " + dialect().Quote(m_table) + " WHERE " +
                               WhereKey());
  }
  m_point->Reset();
  BindKey(*m_point, 1, m_keys.At(static_cast<std::size_t>(m_pos)));
  m_point->Execute();
  // The snapshot keeps the key of a record that has gone from the table. Its place stays taken,
  // and reading it reports the record as gone.
  if (!m_point->Fetch()) {
    m_point->Reset();
    ThrowDbText(kResultRowNotFound, Engine().SourceName(), IDS_DATA_ROW_GONE);
  }
  m_rowFrom = RowFrom::point;
  m_rowPos = m_pos;
  return *m_point;
}

// The marks follow the order of the key columns, which is the order in which BindKey binds them:
// columns a and b give "a = ? AND b = ?", with the names quoted.
std::string RecordSource::WhereKey() const {
  if (m_plan.kind == KeyPlan::rowid) return m_plan.rowidName + " = ?";
  std::string where;
  for (const std::string& c : m_plan.columns) {
    where += (where.empty() ? "" : " AND ") + m_connection->Engine().dialect().Quote(c) + " = ?";
  }
  return where;
}

void RecordSource::BindKey(Statement& st, int firstParam, const std::vector<Value>& key) {
  for (std::size_t k = 0; k < key.size(); ++k) {
    // The column's description goes along with the value. A rowid is no listed column of the
    // table, so it is bound without one.
    const ColumnInfo* dest = m_plan.kind == KeyPlan::byColumns ? &m_stream->Column(m_keyColumns[k]) : nullptr;
    st.Bind(firstParam + static_cast<int>(k), key[k], dest);
  }
}

void RecordSource::FinishMove() {
  m_currentDeleted = false;
  if (m_pos >= 0) Collect(m_pos);
}

// May fetch, because the end is known only once the record at m_pos could not be found. Before the
// first record it is false.
bool RecordSource::IsEOF() {
  EnsureOpen();
  if (m_pos >= 0) Collect(m_pos);
  return m_pos >= static_cast<LONGLONG>(Known());
}

// An empty source is at its beginning and at its end together.
bool RecordSource::IsBOF() {
  EnsureOpen();
  if (m_pos < 0) return true;
  Collect(0);
  return Known() == 0;
}

// Like the other moves, writes a change under way first; when that is refused it throws before the
// position has moved.
void RecordSource::MoveFirst() {
  EnsureOpen();
  if (IsChanging()) Update();
  m_pos = 0;
  FinishMove();
}

void RecordSource::MoveLast() {
  EnsureOpen();
  if (IsChanging()) Update();
  CollectAll();
  // With no records the position is 0, which IsEOF reports as the end.
  m_pos = Known() == 0 ? 0 : static_cast<LONGLONG>(Known()) - 1;
  FinishMove();
}

void RecordSource::MoveNext() {
  EnsureOpen();
  if (IsChanging()) Update();
  if (m_currentDeleted) {  // the next record has taken the deleted one's place
    FinishMove();
    return;
  }
  if (m_pos >= 0) Collect(m_pos);
  // With three records a move from 2 goes to 3, the end, and a further one throws. From -1 it goes
  // to the first record.
  if (m_pos >= static_cast<LONGLONG>(Known())) {
    ThrowDbText(kResultNoCurrentRecord, Engine().SourceName(), IDS_DATA_NO_CURRENT_RECORD);
  }
  ++m_pos;
  FinishMove();
}

void RecordSource::MovePrevious() {
  EnsureOpen();
  if (IsChanging()) Update();
  if (m_pos < 0) ThrowDbText(kResultNoCurrentRecord, Engine().SourceName(), IDS_DATA_NO_CURRENT_RECORD);
  m_currentDeleted = false;
  Collect(m_pos);
  // From the end of three records this gives 2, and from the first or from an empty source -1.
  // After a deletion m_pos names the record that followed, so one less is the record before the
  // deleted one.
  m_pos = std::min<LONGLONG>(m_pos, static_cast<LONGLONG>(Known())) - 1;
  FinishMove();
}

// A place outside the records leaves the source at an edge and returns false: below zero at -1,
// beyond the last at the end, so MoveTo(50) among ten records stands at 10.
bool RecordSource::MoveTo(LONGLONG index) {
  EnsureOpen();
  if (IsChanging()) Update();
  m_currentDeleted = false;
  if (index < 0) {
    m_pos = -1;
    return false;
  }
  m_pos = index;
  Collect(index);
  if (index >= static_cast<LONGLONG>(Known())) {
    m_pos = static_cast<LONGLONG>(Known());
    return false;
  }
  return true;
}

// Reads the result to its end the first time, which can take long for a large table.
LONGLONG RecordSource::RecordCount() {
  EnsureOpen();
  CollectAll();
  return static_cast<LONGLONG>(Known());
}

// The text follows the record and not its place, so it can recognise a record after others have
// been deleted. It is empty for a source without keys and for an index outside the records.
std::string RecordSource::KeyText(LONGLONG index) {
  EnsureOpen();
  if (m_plan.kind == KeyPlan::none || index < 0) return {};
  Collect(index);
  if (index >= static_cast<LONGLONG>(m_keys.size())) return {};
  return KeyStore::Encode(m_keys.At(static_cast<std::size_t>(index)));
}

// The snapshot may still list a record that has since been deleted, so the table itself is asked.
bool RecordSource::RecordExists(LONGLONG index) {
  EnsureOpen();
  if (m_plan.kind == KeyPlan::none || index < 0) return false;
  Collect(index);
  if (index >= static_cast<LONGLONG>(m_keys.size())) return false;
  m_connection->BeforeChange();  // a read still streaming would answer from before
  std::unique_ptr<Statement> st =
      Engine().Prepare("SELECT 1 FROM " + dialect().Quote(m_table) + " WHERE " + WhereKey());
  BindKey(*st, 1, m_keys.At(static_cast<std::size_t>(index)));
  st->Execute();
  const bool found = st->Fetch();
  st->Reset();
  return found;
}

// PostgreSQL holds a row lock until the transaction ends, so without a transaction there would be
// nothing to hold and the call returns. On other engines, without a key or for an index outside
// the records it does nothing either. A record already gone is not reported.
void RecordSource::LockRecord(LONGLONG index) {
  EnsureOpen();
  if (dialect().kind != Dialect::postgres || m_plan.kind == KeyPlan::none || index < 0) return;
  Collect(index);
  if (index >= static_cast<LONGLONG>(m_keys.size())) return;
  // Before the test: where the engine's transaction begins with its first write, taking
  // the lock is that first write.
  m_connection->BeforeChange();
  if (!Engine().InTransaction()) return;
  std::unique_ptr<Statement> st =
      Engine().Prepare("SELECT 1 FROM " + dialect().Quote(m_table) + " WHERE " + WhereKey() + " FOR UPDATE");
  BindKey(*st, 1, m_keys.At(static_cast<std::size_t>(index)));
  st->Execute();
  while (st->Fetch()) {
  }
  st->Reset();
}

void RecordSource::LockTable() {
  EnsureOpen();
  if (dialect().kind != Dialect::postgres || m_table.empty()) return;
  m_connection->BeforeChange();  // before the test, as for LockRecord
  if (!Engine().InTransaction()) return;
  // This mode keeps other sessions from writing to the table, or taking the same lock, until the
  // transaction ends, while plain reads go on.
  Engine().Execute("LOCK TABLE " + dialect().Quote(m_table) + " IN SHARE ROW EXCLUSIVE MODE");
}

void RecordSource::BeginAdd() {
  EnsureOpen();
  if (!IsUpdatable()) ThrowDbText(kResultReadOnly, Engine().SourceName(), IDS_DATA_READ_ONLY);
  // Values set for an earlier edit or addition are dropped here, not written.
  CancelChanges();
  m_mode = Mode::adding;
}

void RecordSource::BeginEdit() {
  EnsureOpen();
  if (!IsUpdatable()) ThrowDbText(kResultReadOnly, Engine().SourceName(), IDS_DATA_READ_ONLY);
  // A record being added stays one: calling this after BeginAdd goes on filling the new record.
  if (m_mode == Mode::none) m_mode = Mode::editing;
}

// Stores the value and nothing more. The mode comes from BeginAdd or BeginEdit, and without it
// Update writes nothing.
void RecordSource::SetPending(int field, Value value) { m_pending.at(field) = std::move(value); }

// Chunks gather in memory and are written as one value: "ab" and then "cd" store "abcd". An edit
// is begun when none is under way.
void RecordSource::AppendPending(int field, std::string_view bytes) {
  if (m_mode == Mode::none) BeginEdit();
  std::optional<Value>& p = m_pending.at(field);
  if (!m_appended[field] || !p) {
    p = Value::Blob(std::string(bytes));  // the first chunk of a change replaces the value
    m_appended[field] = true;
  } else {
    p->s.append(bytes.data(), bytes.size());
  }
}

// A null pointer means the field is unchanged; a field set to null gives a pointer to a null
// value. The pointer serves until the field is set again or the changes are cancelled.
const Value* RecordSource::Pending(int field) const {
  const std::optional<Value>& p = m_pending.at(field);
  return p ? &*p : nullptr;
}

void RecordSource::CancelChanges() {
  m_mode = Mode::none;
  for (auto& p : m_pending) p.reset();
  m_appended.assign(m_appended.size(), false);
}

// Keeps one prepared statement per SQL text. The map owns them through pointers, so a reference
// given out survives later additions, though not an erase or Reset. When Prepare throws, the empty
// entry is tried again at the next call.
Statement& RecordSource::Cached(const std::string& sql) {
  std::unique_ptr<Statement>& st = m_writers[sql];
  if (!st) st = Engine().Prepare(sql);
  return *st;
}

void RecordSource::Update() {
  if (m_mode == Mode::none) return;
  EnsureOpen();
  Writing([this] { Write(); });
}

// Inserts or updates with the changed fields alone, so the other columns take their defaults in a
// new record and keep their values in an old one. It then brings the snapshot's key into line with
// what was written.
void RecordSource::Write() {
  Backend& b = Engine();
  const Dialect& d = b.dialect();
  std::vector<int> fields;
  for (int f = 0; f < FieldCount(); ++f) {
    if (m_pending[f]) fields.push_back(f);
  }
  if (m_mode == Mode::adding) {
    CollectAll();  // the new record goes after every record the snapshot will hold
    m_connection->BeforeChange();
    // These two engines can return the new record's key from the INSERT itself, including values
    // the database generated. SQL Server wants it as OUTPUT before VALUES, PostgreSQL as RETURNING
    // at the end.
    bool returning =
        m_plan.kind == KeyPlan::byColumns && (d.kind == Dialect::postgres || d.kind == Dialect::sqlserver);
    std::string keys;
    for (const std::string& c : m_plan.columns) keys += (keys.empty() ? "" : ", ") + d.Quote(c);
    std::string output;
    if (returning && d.kind == Dialect::sqlserver) {
      for (const std::string& c : m_plan.columns)
        output += (output.empty() ? " OUTPUT " : ", ") + ("INSERTED." + d.Quote(c));
    }
    std::string sql = "INSERT INTO " + d.Quote(m_table);
    // An INSERT cannot have an empty column list, so a record with nothing set is made of
    // defaults.
    if (fields.empty()) {
      sql += output + " DEFAULT VALUES";
    } else {
      std::string names, marks;
      for (int f : fields) {
        names += (names.empty() ? "" : ", ") + d.Quote(m_fields[f].name);
        marks += marks.empty() ? "?" : ", ?";
      }
      sql += " (" + names + ")" + output + " VALUES (" + marks + ")";
    }
    if (returning && d.kind == Dialect::postgres) sql += " RETURNING " + keys;
    Statement& st = Cached(sql);
    int param = 1;
    for (int f : fields) st.Bind(param++, *m_pending[f], &m_fields[f]);
    st.Execute();
    std::vector<Value> key;
    // Has to be read before another insert on this connection replaces it.
    if (m_plan.kind == KeyPlan::rowid) {
      key = {Value::Int(b.LastInsertRowid())};
    } else if (returning && st.Fetch()) {
      for (std::size_t k = 0; k < m_plan.columns.size(); ++k) key.push_back(st.ValueAt(static_cast<int>(k)));
    } else {
      // With nothing returned, the key is put together from the values just written. A part that
      // was not set, or that has no visible field, is taken as null.
      for (int c : m_keyColumns) {
        int field = -1;
        for (int f = 0; f < FieldCount(); ++f) {
          if (m_visible[f] == c) field = f;
        }
        key.push_back(field >= 0 && m_pending[field] ? *m_pending[field] : Value::Null());
      }
    }
    st.Reset();
    // Once alignment is lost, m_seen has to hold the keys that m_keys holds, so the new one joins
    // both.
    if (!m_streamAligned) m_seen.insert(KeyStore::Encode(key));
    m_keys.Append(key);
    // The new record becomes the current one, at the end of the snapshot wherever the sort order
    // would put it.
    m_pos = static_cast<LONGLONG>(m_keys.size()) - 1;
    m_currentDeleted = false;
  } else {
    CheckCurrent();
    if (!fields.empty()) {
      std::vector<Value> key = m_keys.At(static_cast<std::size_t>(m_pos));
      m_connection->BeforeChange();
      // A loop writing the same fields of many records builds its statement once.
      if (m_update == nullptr || fields != m_updateFields) {
        std::string sets;
        for (int f : fields) sets += (sets.empty() ? "" : ", ") + d.Quote(m_fields[f].name) + " = ?";
        m_updateSql = "UPDATE " + d.Quote(m_table) + " SET " + sets + " WHERE " + WhereKey();
        m_update = &Cached(m_updateSql);
        m_updateFields = fields;
      }
      Statement& st = *m_update;
      int param = 1;
      for (int f : fields) st.Bind(param++, *m_pending[f], &m_fields[f]);
      // The marks of WHERE follow those of SET: with two fields changed, the key starts at
      // parameter 3.
      BindKey(st, param, key);
      try {
        st.Execute();
      } catch (const CDbException&) {
        // A statement the engine refused (a column another session renamed) is prepared
        // afresh when it is wanted again, not run again as it stands.
        m_writers.erase(m_updateSql);
        m_update = nullptr;
        m_updateFields.clear();
        throw;
      }
      LONGLONG changed = st.RowsAffected();
      st.Reset();
      // No row matched the old key. The throw leaves snapshot and pending values as they were.
      if (changed == 0) ThrowDbText(kResultRowNotFound, b.SourceName(), IDS_DATA_ROW_GONE);
      // A changed key moves the record's identity with it.
      std::vector<Value> newKey = key;
      bool keyChanged = false;
      for (int f : fields) {
        // Writing the alias has changed the rowid. If the record's id went from 5 to 9, the
        // snapshot must hold 9, or the next read by key would look for 5.
        if (m_plan.kind == KeyPlan::rowid && !m_plan.rowidAlias.empty() &&
            m_fields[f].name == m_plan.rowidAlias) {
          newKey = {*m_pending[f]};
          keyChanged = true;
        }
        for (std::size_t k = 0; m_plan.kind == KeyPlan::byColumns && k < m_keyColumns.size(); ++k) {
          if (m_visible[f] == m_keyColumns[k]) {
            newKey[k] = *m_pending[f];
            keyChanged = true;
          }
        }
      }
      if (keyChanged) m_keys.Set(static_cast<std::size_t>(m_pos), newKey);
      // Engines that fetched the rows at open still hold the old values of this one.
      if (m_streamRunning && m_streamPos == m_pos) m_streamRowStale = true;
    }
  }
  // Reached only after success. When the write throws, mode and pending values remain, to be tried
  // again or cancelled.
  m_rowFrom = RowFrom::none;
  CancelChanges();
}

void RecordSource::Delete() {
  EnsureOpen();
  Writing([this] { Remove(); });
}

void RecordSource::Remove() {
  if (!IsUpdatable()) ThrowDbText(kResultReadOnly, Engine().SourceName(), IDS_DATA_READ_ONLY);
  CheckCurrent();
  std::vector<Value> key = m_keys.At(static_cast<std::size_t>(m_pos));
  m_connection->BeforeChange();
  Statement& st = Cached("DELETE FROM " + dialect().Quote(m_table) + " WHERE " + WhereKey());
  BindKey(st, 1, key);
  st.Execute();
  LONGLONG changed = st.RowsAffected();
  st.Reset();
  if (changed == 0) ThrowDbText(kResultRowNotFound, Engine().SourceName(), IDS_DATA_ROW_GONE);
  // The next record moves into this place, and the mark keeps it from being read as the current
  // one. With keys 10, 20, 30 and 20 deleted, m_pos stays 1; MoveNext clears the mark and stands
  // on 30.
  m_keys.Erase(static_cast<std::size_t>(m_pos));
  m_currentDeleted = true;
  m_rowFrom = RowFrom::none;
  CancelChanges();
}

namespace {

// Asks `goesOn` once for each of `count` records just written (the progress window hears
// of every record, a few at a time): FALSE once it says stop.
bool AskEach(const std::function<bool()>& goesOn, std::size_t count) {
  // An empty function means go on. After a stop the rest of the run is not asked about, though it
  // has been written.
  for (std::size_t i = 0; goesOn && i < count; ++i) {
    if (!goesOn()) return false;
  }
  return true;
}

}  // namespace

bool RecordSource::DeleteMany(const std::vector<LONGLONG>& indexes, const std::function<bool()>& goesOn) {
  EnsureOpen();
  bool done = false;
  Writing([this, &indexes, &goesOn, &done] { done = RemoveMany(indexes, goesOn); });
  return done;
}

// The indexes must rise without duplicates: the range test looks at the first and last alone, and
// EraseMany needs the order. A throw partway leaves m_keys untouched, because keys are taken out
// only at the end.
bool RecordSource::RemoveMany(const std::vector<LONGLONG>& indexes, const std::function<bool()>& goesOn) {
  if (!IsUpdatable()) ThrowDbText(kResultReadOnly, Engine().SourceName(), IDS_DATA_READ_ONLY);
  CancelChanges();
  if (indexes.empty()) return true;
  m_connection->BeforeChange();  // the snapshot holds every key from here on
  Collect(indexes.back());
  if (indexes.back() >= static_cast<LONGLONG>(m_keys.size()) || indexes.front() < 0)
    ThrowDbText(kResultRowNotFound, Engine().SourceName(), IDS_DATA_ROW_GONE);
  const std::string from = "DELETE FROM " + dialect().Quote(m_table) + " WHERE ";
  Statement& one = Cached(from + WhereKey());
  // Asked before each record; the keys go in one pass at the end, since a pass per step
  // would move the snapshot's tail once a step. Records whose rowids follow one another
  // go a range at a time: a statement a record costs more than the deletion itself.
  std::size_t deleted = 0;
  bool stopped = false;
  while (deleted < indexes.size() && !stopped) {
    // For the rowids 4, 5, 6 and 9 this gives a run of three, deleted as BETWEEN 4 AND 6, and then
    // 9 by itself.
    const std::size_t run = RowidRun(indexes, deleted, kRunRecords);
    Statement* st = &one;
    if (run == 1) {
      BindKey(one, 1, m_keys.At(static_cast<std::size_t>(indexes[deleted])));
    } else {
      st = &Cached(from + m_plan.rowidName + " BETWEEN ? AND ?");
      BindRowidRange(*st, indexes[deleted], indexes[deleted + run - 1]);
    }
    st->Execute();
    const LONGLONG changed = st->RowsAffected();
    st->Reset();
    // A range of consecutive rowids has room for exactly `run` records, so a smaller number means
    // one had already gone.
    if (changed != static_cast<LONGLONG>(run))
      ThrowDbText(kResultRowNotFound, Engine().SourceName(), IDS_DATA_ROW_GONE);
    deleted += run;
    stopped = !AskEach(goesOn, run);
  }
  m_keys.EraseMany(
      stopped ? std::vector<LONGLONG>(indexes.begin(), indexes.begin() + static_cast<std::ptrdiff_t>(deleted))
              : indexes);
  // The old position may now name another record, so the source stands before the first and the
  // caller has to move.
  m_pos = -1;
  m_currentDeleted = false;
  m_rowFrom = RowFrom::none;
  return !stopped;
}

// Counts how many records from `from` on have rowids rising by one, up to `limit`. Their places in
// the snapshot need not be neighbours. Other kinds of key give 1, which sends the caller to the
// statement for a single record.
std::size_t RecordSource::RowidRun(const std::vector<LONGLONG>& indexes, std::size_t from,
                                   std::size_t limit) const {
  LONGLONG key = 0;
  if (m_plan.kind != KeyPlan::rowid || !m_keys.IntAt(static_cast<std::size_t>(indexes[from]), &key)) return 1;
  std::size_t end = from + 1;
  for (LONGLONG next = 0; end < indexes.size() && end - from < limit &&
                          m_keys.IntAt(static_cast<std::size_t>(indexes[end]), &next) && next == key + 1;
       ++end)
    key = next;
  return end - from;
}

void RecordSource::BindRowidRange(Statement& st, LONGLONG firstIndex, LONGLONG lastIndex) {
  LONGLONG first = 0;
  LONGLONG last = 0;
  // The results need no test: RowidRun has already read both ends as integers.
  m_keys.IntAt(static_cast<std::size_t>(firstIndex), &first);
  m_keys.IntAt(static_cast<std::size_t>(lastIndex), &last);
  st.Bind(1, Value::Int(first), nullptr);
  st.Bind(2, Value::Int(last), nullptr);
}

// Tells whether writing the field changes which record the snapshot's key finds. RewriteMany then
// gives up the bulk path.
bool RecordSource::IsKeyField(int field) const {
  if (m_plan.kind == KeyPlan::rowid)
    return !m_plan.rowidAlias.empty() && m_fields[field].name == m_plan.rowidAlias;
  return std::find(m_keyColumns.begin(), m_keyColumns.end(), m_visible[field]) != m_keyColumns.end();
}

bool RecordSource::UpdateMany(int field, const std::vector<LONGLONG>& indexes,
                              const std::vector<Value>& values, const std::function<bool()>& goesOn) {
  EnsureOpen();
  bool done = false;
  Writing([&] { done = RewriteMany(field, indexes, values, goesOn); });
  return done;
}

// values[i] goes to the record at indexes[i], and the indexes must rise, since the range test
// looks at the first and last. When `goesOn` stops it, the records written so far stay written and
// false is returned.
bool RecordSource::RewriteMany(int field, const std::vector<LONGLONG>& indexes,
                               const std::vector<Value>& values, const std::function<bool()>& goesOn) {
  if (!IsUpdatable()) ThrowDbText(kResultReadOnly, Engine().SourceName(), IDS_DATA_READ_ONLY);
  CancelChanges();
  if (field < 0 || field >= FieldCount() || values.size() != indexes.size())
    ThrowDbText(kResultItemNotFound, Engine().SourceName(), IDS_DATA_NO_FIELD, FormatString("%d", field));
  if (indexes.empty()) return true;
  if (IsKeyField(field)) {
    // A key written moves the record's identity: Update keeps the snapshot's key with it.
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      if (!MoveTo(indexes[i])) ThrowDbText(kResultRowNotFound, Engine().SourceName(), IDS_DATA_ROW_GONE);
      BeginEdit();
      SetPending(field, values[i]);
      // Write is called directly because UpdateMany already runs this inside Writing. It also ends
      // the edit, so the next MoveTo has nothing left to write.
      Write();
      if (!AskEach(goesOn, 1)) return false;
    }
    return true;
  }
  m_connection->BeforeChange();  // the snapshot holds every key from here on
  Collect(indexes.back());
  if (indexes.back() >= static_cast<LONGLONG>(m_keys.size()) || indexes.front() < 0)
    ThrowDbText(kResultRowNotFound, Engine().SourceName(), IDS_DATA_ROW_GONE);
  // The current row may be among those rewritten, so its values are fetched again when next read.
  m_rowFrom = RowFrom::none;
  const Dialect& d = dialect();
  const std::string head = "UPDATE " + d.Quote(m_table) + " SET " + d.Quote(m_fields[field].name) + " = ";
  Statement& one = Cached(head + "? WHERE " + WhereKey());
  // Null where the engine cannot supply values by rowid; the records are then written one at a
  // time.
  Backend::RowValues* held = Engine().BulkRowValues();
  std::size_t written = 0;
  while (written < indexes.size()) {
    const std::size_t run = held != nullptr ? RowidRun(indexes, written, kRunRecords) : 1;
    Statement* st = &one;
    if (run == 1) {
      one.Bind(1, values[written], &m_fields[field]);
      BindKey(one, 2, m_keys.At(static_cast<std::size_t>(indexes[written])));
    } else {
      // One statement writes a whole run, calling a function with the rowid of each row for its
      // value. For rowids 7 to 9, *held carries the first rowid 7, where the run's values begin
      // and the count 3.
      st = &Cached(head + std::string(Backend::kRowValueFunction) + "(" + m_plan.rowidName + ") WHERE " +
                   m_plan.rowidName + " BETWEEN ? AND ?");
      BindRowidRange(*st, indexes[written], indexes[written + run - 1]);
      LONGLONG first = 0;
      m_keys.IntAt(static_cast<std::size_t>(indexes[written]), &first);
      *held = Backend::RowValues{first, values.data() + written, run};
    }
    LONGLONG changed = 0;
    try {
      st->Execute();
      changed = st->RowsAffected();
      st->Reset();
    } catch (...) {
      // *held points into the caller's vector, so it is emptied after success and failure alike,
      // before that vector can go away.
      if (held != nullptr) *held = Backend::RowValues();
      throw;
    }
    if (held != nullptr) *held = Backend::RowValues();
    if (changed != static_cast<LONGLONG>(run))
      ThrowDbText(kResultRowNotFound, Engine().SourceName(), IDS_DATA_ROW_GONE);
    written += run;
    if (!AskEach(goesOn, run)) return false;
  }
  return true;
}

// Ends the reads still open on the connection. Keys and position stay, so the source can be used
// afterwards: Collect restarts the stream if it needs more, and CurrentRow fetches the row again.
void RecordSource::Quiesce() {
  if (m_streamRunning && m_stream->IsReading()) {
    // Finish the snapshot now: resuming later would run the query again and skip what is
    // known, and a loop that writes every record as it goes would pay that per record.
    try {
      CollectAll();
    } catch (const CDbException&) {
      // the snapshot resumes when it is next needed
    }
    // Collecting to the end has already stopped the stream. It is still running here when an error
    // cut the reading short.
    if (m_streamRunning) m_stream->Reset();
    m_streamRunning = false;
  }
  // Resetting the statement gives up its row, so the next read has to fetch the record by key
  // again.
  if (m_point && m_point->IsReading()) {
    m_point->Reset();
    if (m_rowFrom == RowFrom::point) m_rowFrom = RowFrom::none;
  }
  if (m_rowFrom == RowFrom::stream && !m_streamRunning) m_rowFrom = RowFrom::none;
}

// Frees the statements and leaves the source closed, so later calls report that. It stays
// registered with the connection until destroyed.
void RecordSource::ConnectionClosing() { Reset(); }

}  // namespace tvdb
