#include "model/table_db_held_writes.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "model/database.h"
#include "model/database_columns.h"
#include "model/table_def.h"
#include "model/write_failures.h"
#include "platform/data/db_exception.h"

namespace {

// Records held before they are written: a few runs of records at a time keeps memory
// small on a large table and costs nothing in statements.
constexpr std::size_t kHeldRecords = 16384;

}  // namespace

CHeldColumnWrites::CHeldColumnWrites(COTableDef* table, const CString& field, std::function<bool()> goesOn)
    : m_goesOn(std::move(goesOn)) {
  if (table == nullptr || table->m_heldWrites != nullptr || !table->IsDatabaseBacked() ||
      !table->m_queryText.IsEmpty())
    return;
  const COField* f = table->FindField(field);
  if (f == nullptr || f->GetType() == kFieldSubTable || !table->OpenRecordset(FALSE)) return;
  try {
    m_column = FindColumn(table->m_recordset, ColumnNameOf(f->GetName()));
    if (m_column.IsEmpty()) return;
    const int index = table->m_recordset.GetFieldIndex(m_column);
    m_booleanColumn = index >= 0 && table->m_recordset.GetFieldType(index) == adBoolean;
  } catch (const CDbException&) {
    return;  // the setters' own writes find and tell what is wrong
  }
  m_table = table;
  m_field = f;
  table->m_heldWrites = this;
}

CHeldColumnWrites::~CHeldColumnWrites() {
  Flush();
  if (m_table != nullptr) m_table->m_heldWrites = nullptr;
}

void CHeldColumnWrites::Drop() {
  m_records.clear();
  m_values.clear();
}

bool CHeldColumnWrites::Hold(const COField* field, int record, const FieldValue& value) {
  if (m_table == nullptr || field != m_field || m_flushing || WriteFailures().FoundBusy()) return false;
  bool written = false;
  std::optional<CVariant> put = ColumnValueOf(value, &written);
  if (!put) return false;
  // A boolean column holds no nulls.
  if (m_booleanColumn && value.m_null) put = CVariant::FromBool(false);
  m_records.push_back(record);
  m_values.push_back(std::move(*put));
  if (m_records.size() >= kHeldRecords) Flush();
  return true;
}

bool CHeldColumnWrites::Flush() {
  if (m_table == nullptr || m_flushing || m_records.empty()) return true;
  CODatabase* database = m_table->m_owner;
  CDbConnection* connection = database != nullptr && database->m_connection.IsOpen()
                                  ? database->m_connection.GetActiveConnection().get()
                                  : nullptr;
  if (m_stopped || (connection != nullptr && connection->TransactionGaveUp())) {
    Drop();  // undone at the transaction's end: nothing more is worth writing
    return false;
  }
  m_flushing = true;
  // In record order, a record written twice taking its last value.
  std::vector<std::size_t> order(m_records.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return m_records[a] < m_records[b]; });
  std::vector<LONG> records;
  std::vector<CVariant> values;
  records.reserve(order.size());
  values.reserve(order.size());
  for (const std::size_t at : order) {
    if (!records.empty() && records.back() == m_records[at]) {
      values.back() = std::move(m_values[at]);
      continue;
    }
    records.push_back(m_records[at]);
    values.push_back(std::move(m_values[at]));
  }
  Drop();
  bool written = false;
  try {
    if (!m_table->OpenRecordset(FALSE)) {
      m_table->NoteRecordWriteFailure(m_field, WriteFailure::other, CString());
    } else {
      written = m_table->m_recordset.UpdateRecords(m_column, records, values, m_goesOn) != FALSE;
      m_stopped = !written;  // stopped by the user: his operation undoes what went
    }
  } catch (const CDbException& e) {
    m_table->NoteRecordWriteFailure(m_field, m_table->WhyWriteFailed(e.m_code, m_column, -1),
                                    e.m_description);
  }
  // A write refused outside the record set's own statements fails the transaction too.
  if (!written && !m_stopped && connection != nullptr) connection->NoteWriteFailed();
  m_flushing = false;
  return written;
}
