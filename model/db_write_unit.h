#pragma once
// CDbWriteUnit: the writes one model operation makes to the database of a table in a
// database-backed document, kept together. Inside the command that runs the operation
// they join the command's transaction (platform/base/command_unit.h); outside any command
// they are one transaction of their own, so that a road that runs the operation without a
// command is still whole, and pays one commit, not one per row. Undone (by the operation,
// the command's end, 取消, a failed write or a refused commit), every table the unit
// named reads its rows again from the database, the file being the truth.
//
// Long operations report each step through GoesOn: the program's progress window shows
// once the work has kept the window away for half a second, and its 取消 stops it; the
// caller then stops, and the unit undoes everything written.
//
//   CDbWriteUnit unit(table, IDS_WRITING_DATABASE);
//   for (...) {
//     if (!unit.GoesOn()) return;   // stopped: nothing of it stays
//     ... write ...
//   }
//   unit.Commit();
//
// For a table of no database (an archive document, a sub-table, a copy) it does nothing.

#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CDbTransaction;
class CODatabase;
class COTableDef;

// 正在写入数据库......: the progress window's text while a long write runs.
constexpr UINT IDS_WRITING_DATABASE = 40831;

class CDbWriteUnit {
 public:
  // The writes to `table`'s database from now on; `what` is the progress window's text
  // (0: the operation reports no progress).
  explicit CDbWriteUnit(COTableDef* table, UINT what = IDS_WRITING_DATABASE);
  // Undoes unless Commit was called.
  ~CDbWriteUnit();
  CDbWriteUnit(const CDbWriteUnit&) = delete;
  CDbWriteUnit& operator=(const CDbWriteUnit&) = delete;

  // Whether a database is written (the table's document is database-backed).
  bool Active() const { return m_transaction != nullptr; }
  // `table` is written too (a transfer's source, a cascade's detail table): its rows are
  // read again as well when the writes are undone.
  void AlsoWrites(COTableDef* table);
  // The operation goes on to its next step: FALSE once the user stopped it (every step
  // after answers FALSE too). Asks the progress window every few steps.
  bool GoesOn();
  bool Stopped() const { return m_stopped; }
  // Keeps the writes (at the command's end when one runs). FALSE when they were undone or
  // could not be kept (told to the user), or the user stopped the work.
  bool Commit();
  // Undoes the writes (at the command's end, the whole command's, when one runs).
  void Rollback();

 private:
  std::unique_ptr<CDbTransaction> m_transaction;
  CODatabase* m_database = nullptr;
  CString m_what;
  unsigned m_steps = 0;
  bool m_stopped = false;
};

// Reads the rows of `name` in `database` again from the database (its record set opened
// afresh), when they were loaded: what a transaction that was undone leaves.
void ReloadTableRows(CODatabase* database, const CString& name);
