#pragma once
// RecordSource: the rows of a query as a record set sees them. Internal to platform/data.
//
// On open the rows are streamed, not copied: the query runs once and, as the caller moves
// forward, each row's record key (SQLite's rowid, the hidden osysRowID column or the
// table's primary key) is appended to a snapshot. Positions index that snapshot, so a
// move is O(1) and an update or delete names exactly the record of its row, whatever
// the order and whatever others did meanwhile. The row under the stream is read in
// place; any other row is fetched by its key. Queries whose rows are no table's records
// (joins, groups, expressions) have no keys: they can be read, not changed.
//
// A connection is told before data or structure change (CDbConnection::BeforeChange):
// the stream then collects the remaining keys and ends, and rows are fetched by key from
// then on. (Should that fail, the stream resumes later by running the query again and
// skipping the rows it knows, checking their keys.)

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/data/backend.h"
#include "platform/data/db_connection.h"

namespace tvdb {

// How the rows of a query are tied to records.
struct KeyPlan {
  enum Kind { none, rowid, byColumns };
  Kind kind = none;
  std::string rowidName;             // rowid: the name that selects it
  std::string rowidAlias;            // rowid: the INTEGER PRIMARY KEY column, if any
  std::vector<std::string> columns;  // columns: the key columns
  bool generated = false;            // the engine makes the key of a new record
};

// The key plan of a table (its columns as ListColumns gives them).
KeyPlan PlanKey(Backend& backend, std::string_view table, const std::vector<ColumnInfo>& columns);

// The snapshot: one key per record, in order. Single integer keys are kept packed.
class KeyStore {
 public:
  void Reset(std::size_t width);
  std::size_t size() const { return m_ints ? m_intKeys.size() : m_keys.size() / (m_width ? m_width : 1); }
  void Append(const std::vector<Value>& key);
  void Append(LONGLONG key);
  std::vector<Value> At(std::size_t index) const;
  // The key at `index` when keys are single integers (a rowid): FALSE otherwise.
  bool IntAt(std::size_t index, LONGLONG* key) const;
  bool Matches(std::size_t index, const std::vector<Value>& key) const;
  void Set(std::size_t index, const std::vector<Value>& key);
  void Erase(std::size_t index);
  // Erases the keys at `indexes` (ascending, each once) in one pass.
  void EraseMany(const std::vector<LONGLONG>& indexes);
  // A text that identifies the key, for the set of keys already seen.
  static std::string Encode(const std::vector<Value>& key);

 private:
  std::size_t m_width = 1;
  bool m_ints = true;
  std::vector<LONGLONG> m_intKeys;
  std::vector<Value> m_keys;  // m_width values per record once a key is no integer
};

class RecordSource : public ConnectionParticipant {
 public:
  explicit RecordSource(std::shared_ptr<CDbConnection> connection);
  RecordSource(const RecordSource&) = delete;
  RecordSource& operator=(const RecordSource&) = delete;
  virtual ~RecordSource();

  // Runs a query (`isTable`: `source` is a table name) with `params` bound to its "?"
  // marks in order (they stay bound when the query runs again). Throws CDbException.
  void Open(const std::string& source, bool isTable, const std::vector<Value>& params = {});
  // Runs `sql`, a statement a user wrote, as Open runs a query, prepared by
  // Backend::PrepareWritten: refused unless it only reads, and the user can stop its runs
  // (kResultCancelled). Throws CDbException.
  void OpenWritten(const std::string& sql);
  // Runs `sql`, a statement a user wrote, prepared under `guard` (Backend::PrepareGuarded):
  // its rows are read from that statement alone, never read again by key through another
  // one, and cannot be changed. Throws CDbException.
  void OpenGuarded(const std::string& sql, CReadGuard& guard);
  // Calls a stored procedure; its rows are read-only. Throws.
  void OpenProcedure(const std::string& name);
  void Close();
  bool IsOpen() const;
  bool IsUpdatable() const { return m_plan.kind != KeyPlan::none && !m_table.empty(); }
  // The connection text the rows come through.
  CString ConnectionText() const { return m_connection ? m_connection->ConnectionText() : CString(); }

  // Visible fields (the key columns the layer adds are hidden).
  int FieldCount() const { return static_cast<int>(m_fields.size()); }
  const ColumnInfo& Field(int index) const { return m_fields.at(index); }
  // The field's type; a column without one reports the type of its value in the current
  // (or else the first) record.
  int FieldType(int index);

  // Navigation. Positions count from 0; -1 is before the first record, RecordCount()
  // past the last. Moves throw kResultNoCurrentRecord where the platform does.
  bool IsBOF();
  bool IsEOF();
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  // To record `index`; false (standing at the end) when there is no such record.
  bool MoveTo(LONGLONG index);
  LONGLONG RecordCount();
  LONGLONG Position() const { return m_pos; }
  // A text naming the record at `index` by its key, equal for the same record in any
  // record set of the table; empty for a source without keys or no such record.
  std::string KeyText(LONGLONG index);

  // Whether record `index` is still in the table, asked of the table itself (not of rows
  // read before): false for a record another session deleted, or no such record. Throws.
  bool RecordExists(LONGLONG index);
  // Keeps other sessions from changing record `index` until the running transaction ends,
  // so that what is read of it now is what a write later in the transaction replaces.
  // Engines that lock the whole file for a writer (SQLite) need nothing. Throws
  // (kResultLocked when another session holds the record past the busy timeout).
  void LockRecord(LONGLONG index);
  // The same for the whole table against writes of other sessions (their reads go on).
  void LockTable();

  // The current record's statement and the result column of a field: valid until the
  // next move or change. Throws kResultNoCurrentRecord, or kResultRowNotFound when the
  // record is gone.
  Statement& CurrentRow();
  int ResultColumn(int field) const { return m_visible[field]; }

  // Changes: values are collected per field and written by Update.
  void BeginAdd();
  void BeginEdit();
  bool IsChanging() const { return m_mode != Mode::none; }
  bool IsAdding() const { return m_mode == Mode::adding; }
  void SetPending(int field, Value value);
  void AppendPending(int field, std::string_view bytes);
  const Value* Pending(int field) const;
  void CancelChanges();
  // Writes the pending values (INSERT or UPDATE); throws and keeps them on failure.
  void Update();
  // Deletes the current record; throws on failure.
  void Delete();
  // Deletes the records at `indexes` (ascending, each once) through one prepared statement,
  // then drops their keys in one pass: a bulk deletion costs a statement a record, not a
  // pass over the snapshot a record. Leaves no current record. Throws on failure (some
  // records may then be gone: callers run it inside a transaction they give up).
  // `goesOn`, asked for each record once it went, stops it: FALSE then, the records deleted
  // so far gone (their keys dropped too), to be undone with the transaction. Records whose
  // rowids follow one another go a range a statement.
  bool DeleteMany(const std::vector<LONGLONG>& indexes, const std::function<bool()>& goesOn = {});
  // Writes values[i] into field `field` of the record at indexes[i] (indexes ascending,
  // each once; as many values), as Update would write each, but a run of records whose
  // rowids follow one another goes in one statement where the engine can take values
  // from memory (Backend::BulkRowValues). Leaves no change pending. Throws on failure,
  // the records written so far kept for the caller's transaction to undo; `goesOn`, asked
  // for each record once written, stops it: FALSE then, as for DeleteMany.
  bool UpdateMany(int field, const std::vector<LONGLONG>& indexes, const std::vector<Value>& values,
                  const std::function<bool()>& goesOn = {});

  Backend& Engine() { return m_connection->Engine(); }
  const Dialect& dialect() { return m_connection->Engine().dialect(); }

  // ConnectionParticipant
  void Quiesce() override;
  void ConnectionClosing() override;

 private:
  enum class Mode { none, adding, editing };
  enum class RowFrom { none, stream, point };

  void Reset();
  // Runs `write`; a write that fails inside a transaction fails the whole of it.
  template <class Work>
  void Writing(Work write) {
    try {
      write();
    } catch (...) {
      if (m_connection) m_connection->NoteWriteFailed();
      throw;
    }
  }
  // Update and Delete, whose failures fail the transaction they run in.
  void Write();
  void Remove();
  bool RemoveMany(const std::vector<LONGLONG>& indexes, const std::function<bool()>& goesOn);
  bool RewriteMany(int field, const std::vector<LONGLONG>& indexes, const std::vector<Value>& values,
                   const std::function<bool()>& goesOn);
  // How many of the records at indexes[from..] (at most `limit`) have rowids that follow
  // one another: a run whose records a range of rowids names exactly, since no other
  // record can hold a rowid between two of them. 1 where keys are no rowids.
  std::size_t RowidRun(const std::vector<LONGLONG>& indexes, std::size_t from, std::size_t limit) const;
  bool IsKeyField(int field) const;
  // Binds the rowids of the records at `firstIndex` and `lastIndex` to marks 1 and 2.
  void BindRowidRange(Statement& st, LONGLONG firstIndex, LONGLONG lastIndex);
  // Records a statement of a bulk write names at most: the progress window is asked
  // between two (a few milliseconds), and the engine's values stay few.
  static constexpr std::size_t kRunRecords = 1024;
  void OpenSource(const std::string& source, bool isTable, const std::vector<Value>& params, bool written);
  void SetUp(std::unique_ptr<Statement> stream, std::string table, KeyPlan plan, bool hasRowidPrefix);
  std::vector<Value> KeyFromStream();
  std::size_t Known() const { return m_plan.kind == KeyPlan::none ? m_count : m_keys.size(); }
  void Collect(LONGLONG target);
  void CollectAll() { Collect(-2); }
  bool StreamFetch();
  void RestartStream(LONGLONG target);
  void CheckCurrent();
  void FinishMove();
  void EnsureOpen() const;
  // "key = ?" for each key column, joined with AND.
  std::string WhereKey() const;
  void BindKey(Statement& st, int firstParam, const std::vector<Value>& key);
  Statement& Cached(const std::string& sql);

  std::shared_ptr<CDbConnection> m_connection;
  unsigned m_generation = 0;
  bool m_open = false;

  std::string m_table;  // the table whose records the rows are; empty when none
  KeyPlan m_plan;
  std::vector<ColumnInfo> m_fields;
  std::vector<int> m_visible;     // field -> result column
  std::vector<int> m_keyColumns;  // key part -> result column
  std::string m_selectList;       // what the point query selects ("rowid, *" or "*")

  std::unique_ptr<Statement> m_stream;
  bool m_streamRunning = false;
  bool m_streamAligned = true;    // stream row n is snapshot record n
  bool m_streamRowStale = false;  // the row under the stream was written since it was read
  LONGLONG m_streamPos = -1;
  bool m_complete = false;
  KeyStore m_keys;
  std::size_t m_count = 0;                 // records of a source without keys
  std::unordered_set<std::string> m_seen;  // keys known, once the stream is not aligned

  LONGLONG m_pos = -1;
  bool m_currentDeleted = false;
  RowFrom m_rowFrom = RowFrom::none;
  LONGLONG m_rowPos = -1;
  std::unique_ptr<Statement> m_point;

  Mode m_mode = Mode::none;
  std::vector<std::optional<Value>> m_pending;
  std::vector<bool> m_appended;  // AppendChunk has written to the field in this change
  std::unordered_map<std::string, std::unique_ptr<Statement>> m_writers;
  Statement* m_update = nullptr;    // the last update's, one of m_writers
  std::vector<int> m_updateFields;  // the fields it sets
  std::string m_updateSql;          // its text, the key of m_writers
};

}  // namespace tvdb
