#pragma once
// CHeldColumnWrites: while it lives, what one operation stores into a column of a
// database-backed table (the setters' WriteCellRecord) is held in memory and written
// together, a run of records a statement (CADORecordset::UpdateRecords), instead of a
// statement a cell: a column filled on a million rows costs seconds less.
//
// Held writes reach the file before anything else reads or writes the table's records:
// every road to them opens the record set first (COTableDef::OpenRecordset), and that
// writes what is held. Only an operation that reads nothing but the rows it writes, in
// memory, may hold (a formula of the row's own cells): a statement it ran would find the
// records as they were. A write that fails is told once and gives up the running
// transaction, whose undoing reads the rows again, as a failed cell write does.
//
//   CHeldColumnWrites held(table, column);
//   for (...) table->SetCellValue(column, row, &value, 1);
//   held.Flush();   // before the rows are judged and the transaction is kept

#include <functional>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/data/variant.h"

class COField;
class COTableDef;
struct FieldValue;

class CHeldColumnWrites {
 public:
  // Holds the writes into `field` of `table`; holds nothing for a table of no database, a
  // query table, a column with no record column, or while `table` holds writes already.
  // `goesOn` is asked for each record as it is written (the operation's progress): once
  // it says stop, nothing more is written.
  CHeldColumnWrites(COTableDef* table, const CString& field, std::function<bool()> goesOn = {});
  // Writes what is still held (Flush), unless dropped.
  ~CHeldColumnWrites();
  CHeldColumnWrites(const CHeldColumnWrites&) = delete;
  CHeldColumnWrites& operator=(const CHeldColumnWrites&) = delete;

  // Writes what is held; FALSE when the database refused (told; the running transaction
  // gives up), it had given up already, or `goesOn` said stop (nothing more written).
  bool Flush();
  // Forgets what is held: the transaction it belonged to is being undone.
  void Drop();

  // For COTableDef::WriteCellRecord: holds `value` for `record` of `field`; FALSE when it
  // is no write this one holds (another column, a sub-table, a type no record keeps).
  bool Hold(const COField* field, int record, const FieldValue& value);

 private:
  COTableDef* m_table = nullptr;  // null: holds nothing
  const COField* m_field = nullptr;
  CString m_column;
  bool m_booleanColumn = false;
  bool m_flushing = false;
  bool m_stopped = false;
  std::function<bool()> m_goesOn;
  std::vector<LONG> m_records;
  std::vector<CVariant> m_values;
};
