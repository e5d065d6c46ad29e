#pragma once
// Rows one operation adds to a table for the current user, kept or refused together, as a
// row policy checks every row an insert writes: an operation that adds many rows (a
// transfer, a merge, the rows a join appends, a formula appending a row) holds them in one
// of these while it writes them, and then asks Keep. Meanwhile his row-rights formula does
// not bar them for their empty or partial values (COTableDef::ClaimNewRows), so no cell of
// his is refused half way; Keep judges them as they stand, and a row his formula bars
// takes every row of the operation with it, told once.
//
//   CAddingRows adding(table);
//   ... append and fill rows ...
//   if (!adding.Keep()) return;  // refused, told, nothing of the rows left
//
// An operation that ends without Keep (it stopped, failed or was refused half way) leaves
// none of its rows behind. Operations that change more than rows judge the rows first
// (COTableDef::RowsBarredAsNew), so that a refusal changes nothing at all.
//
// In a database-backed document the rows are written inside one transaction
// (CDbWriteUnit) that Keep ends: kept when no row is barred, undone when one is, so the
// file never holds a row the formula bars, whatever happens before Keep (a killed program
// included).

#include <memory>
#include <vector>

#include "model/db_write_unit.h"

class CODatabase;
class COTableDef;

class CAddingRows {
 public:
  // Holds the rows appended to `table` (not owned; it outlives this) from now on, inside
  // the scope's life; an outer one holds them again afterwards.
  explicit CAddingRows(COTableDef* table);
  // Withdraws the rows still held (none after Keep).
  ~CAddingRows();
  CAddingRows(const CAddingRows&) = delete;
  CAddingRows& operator=(const CAddingRows&) = delete;

  // Judges every row held as the table's row-rights formula judges the current user's
  // new rows (COTableDef::RowsBarredAsNew). When none is barred they become rows like any
  // other (true); else every one is withdrawn with its record (no trigger, no cascade) and
  // 40802 is told once per formula operation or CWriteRefusals scope (false). True when
  // no row was added or the formula does not apply. Once only; later calls answer the
  // first one's answer.
  bool Keep();
  // The rows held now, in order.
  std::vector<int> Rows() const;
  // The operation goes on to its next row: FALSE once the user stopped it in the program's
  // progress window (a database-backed table's long work); the caller stops and leaves
  // without Keep, and none of the rows stays.
  bool GoesOn() { return !m_writes || m_writes->GoesOn(); }

 private:
  COTableDef* m_table;
  std::unique_ptr<CDbWriteUnit> m_writes;  // a database's table: the rows' transaction
  const void* m_outer;
  bool m_done = false;
  bool m_kept = true;
};

// Whether the user lets go of the rows being added for `owner` (for anyone with nullptr)
// in the tables of `database` that he filled in with values his row-rights formula bars
// (COTableDef::FilledBarredAddedRows), as the window or document holding them closes:
// such a row is not kept, so he is told why (40802) and asked once whether to close
// without it. Yes withdraws them (true); no keeps them, and the close is to stop
// (false). True, asking nothing, when there are none.
bool LetGoOfBarredNewRows(CODatabase* database, const void* owner);

// Whether rows being added in `database` hold values the user's row-rights formula bars,
// rows a save leaves out.
bool HasBarredNewRows(CODatabase* database);
