/*
 * Builds a CREATE TABLE and an INSERT with one parameter per column, then sends the rows through
 * that one prepared statement inside a transaction. The setters bind a value and mark its column;
 * AddRow nulls what is stale, runs the insert and clears the marks. Finish commits, and
 * destruction without it rolls back.
 */
#include "platform/data/table_fill.h"

#include <optional>
#include <string>

#include "platform/data/backend.h"
#include "platform/data/data_strings.h"
#include "platform/data/value_convert.h"

std::vector<CDbColumnSpec> ListTableColumns(CDbConnection& connection, const CString& table) {
  std::vector<CDbColumnSpec> columns;
  for (const tvdb::ColumnInfo& info : connection.Engine().ListColumns(table.ToUtf8()))
    columns.push_back({CString::FromUtf8(info.name), info.adoType, info.definedSize});
  return columns;
}

CDbTableFill::CDbTableFill(CDbConnection& connection, const CString& table,
                           const std::vector<CDbColumnSpec>& columns)
    : m_connection(connection),
      m_columns(columns),
      m_set(columns.size(), false),
      m_bound(columns.size(), false) {
  tvdb::Backend& engine = connection.Engine();
  const tvdb::Dialect& dialect = engine.dialect();
  if (columns.empty()) tvdb::ThrowDbText(kResultFail, engine.SourceName(), IDS_DATA_NO_COLUMNS);
  std::string create = "CREATE TABLE " + dialect.Quote(table.ToUtf8()) + " (";
  std::string insert = "INSERT INTO " + dialect.Quote(table.ToUtf8()) + " VALUES (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const char* comma = i == 0 ? "" : ", ";
    create += comma + dialect.Quote(columns[i].name.ToUtf8()) + " " +
              dialect.TypeName(columns[i].adoType, static_cast<int>(columns[i].size));
    insert += comma + std::string("?");
  }
  // Begun before the CREATE TABLE, so that a rollback takes the table away as well as its rows.
  m_transaction = std::make_unique<CDbTransaction>(&connection);
  try {
    connection.BeforeChange();
    engine.Execute(create + ")");
    m_insert = engine.Prepare(insert + ")");
    // Starts the parameters as null to match m_bound, which is all false; AddRow relies on this
    // and leaves a column never set alone.
    for (std::size_t i = 0; i < columns.size(); ++i)
      m_insert->Bind(static_cast<int>(i) + 1, tvdb::Value::Null(), nullptr);
  } catch (const CDbException&) {
    // The destructor does not run when a constructor throws, and the members would go in reverse
    // order, the transaction before the statement. Here the statement goes first.
    m_insert.reset();
    m_transaction.reset();
    throw;
  }
}

CDbTableFill::~CDbTableFill() {
  m_insert.reset();
  m_transaction.reset();  // rolls back what Finish did not keep
}

void CDbTableFill::Set(int index, const CVariant& value) {
  tvdb::Backend& engine = m_connection.Engine();
  const CDbColumnSpec& column = m_columns.at(static_cast<std::size_t>(index));
  std::optional<tvdb::Value> stored = tvdb::ValueFromVariant(value, column.adoType, engine.dialect().kind);
  if (!stored)
    tvdb::ThrowDbText(kResultTypeMismatch, engine.SourceName(), IDS_DATA_TYPE_MISMATCH, column.name);
  m_insert->Bind(index + 1, *stored, nullptr);
  m_set[static_cast<std::size_t>(index)] = true;
}

void CDbTableFill::SetText(int index, std::string_view utf8) {
  m_insert->BindText(index + 1, utf8);
  m_set.at(static_cast<std::size_t>(index)) = true;
}

void CDbTableFill::SetNumber(int index, double number) {
  m_insert->Bind(index + 1, tvdb::Value::Real(number), nullptr);
  m_set.at(static_cast<std::size_t>(index)) = true;
}

void CDbTableFill::SetInteger(int index, LONGLONG number) {
  m_insert->Bind(index + 1, tvdb::Value::Int(number), nullptr);
  m_set.at(static_cast<std::size_t>(index)) = true;
}

void CDbTableFill::AddRow() {
  // A column keeps its binding from row to row: one that held a value and was not set for
  // this row is made null again, one that stayed null costs nothing.
  for (std::size_t i = 0; i < m_set.size(); ++i) {
    // A column set for row 1 but not for row 2 is bound to null once here; m_bound then turns
    // false, and row 3 skips it.
    if (!m_set[i] && m_bound[i]) m_insert->Bind(static_cast<int>(i) + 1, tvdb::Value::Null(), nullptr);
    m_bound[i] = m_set[i];
    m_set[i] = false;
  }
  m_insert->Execute();  // ends the run, so it holds nothing
}

void CDbTableFill::Finish() {
  m_insert.reset();
  // Moved to a local, so the member is empty even when Commit fails and this throws; a second call
  // finds no transaction and does nothing.
  std::unique_ptr<CDbTransaction> transaction = std::move(m_transaction);
  if (transaction && !transaction->Commit())
    tvdb::ThrowDbText(kResultFail, m_connection.Engine().SourceName(), IDS_DATA_MEANING_FAIL);
}
