#include "model/db_write_unit.h"

#include <string>

#include "model/database.h"
#include "model/table_def.h"
#include "model/table_holders.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/base/work_progress.h"
#include "platform/data/db_transaction.h"

namespace {

// Steps between two questions to the progress window: it answers from a clock, but a
// step of a bulk write is a microsecond or two.
constexpr unsigned kStepsPerReport = 64;

}  // namespace

void ReloadTableRows(CODatabase* database, const CString& name) {
  COTableDef* table = database != nullptr ? database->FindTable(name) : nullptr;
  if (table == nullptr || !table->m_rowsLoaded || !table->m_queryText.IsEmpty()) return;
  // The record set's keys were the writes' (a deleted record's key went with it).
  table->m_recordset.Close();
  table->LoadRows();
  table->NoteRowsChange();
  if (table->IsHeld()) TellTableRefilled(table);
}

CDbWriteUnit::CDbWriteUnit(COTableDef* table, UINT what) {
  if (what != 0) m_what = LoadResString(what);
  if (table == nullptr || !table->IsDatabaseBacked()) return;
  CODatabase* database = table->m_owner;
  if (!database->EnsureConnection(FALSE)) return;
  CDbConnection* connection = database->m_connection.GetActiveConnection().get();
  m_transaction = std::make_unique<CDbTransaction>(connection);
  if (!m_transaction->Started()) {
    m_transaction.reset();
    return;
  }
  m_database = database;
  AlsoWrites(table);
}

CDbWriteUnit::~CDbWriteUnit() { Rollback(); }

void CDbWriteUnit::AlsoWrites(COTableDef* table) {
  // A table of the database's list: a sub-table or a copy has no rows of its own there.
  if (m_transaction == nullptr || table == nullptr || m_database->FindTable(table->GetName()) != table)
    return;
  CODatabase* database = m_database;
  const CString name = table->GetName();
  database->m_connection.GetActiveConnection()->AfterUndo(
      "rows\t" + name.str(), [database, name] { ReloadTableRows(database, name); });
}

bool CDbWriteUnit::GoesOn() {
  if (m_stopped) return false;
  if (m_what.IsEmpty() || m_transaction == nullptr || ++m_steps % kStepsPerReport != 0) return true;
  // The progress window lets events through, which no scope lifting the rights may
  // outlast (lifted_rights.h): work inside one (a trigger's, a table's own formula) runs
  // on to its end.
  if (LiftedRightsOpen()) return true;
  // A part of the transaction that gave up (the user stopped an inner operation, a write
  // failed) undoes all of it at its end: nothing more is worth writing.
  if (WorkGoesOn(m_what) && !m_database->m_connection.GetActiveConnection()->TransactionGaveUp()) return true;
  m_stopped = true;
  return false;
}

bool CDbWriteUnit::Commit() {
  if (m_stopped) {
    Rollback();
    return false;
  }
  if (m_transaction == nullptr) return true;
  const bool kept = m_transaction->Commit() != FALSE;
  m_transaction.reset();
  return kept;
}

void CDbWriteUnit::Rollback() {
  if (m_transaction == nullptr) return;
  m_transaction->Rollback();
  m_transaction.reset();
}
