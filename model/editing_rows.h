#pragma once
// Rows of a table one operation changes for the current user, judged together by his
// row-rights formula once they are changed, as a row policy checks every row an update
// writes (WITH CHECK): a row he may see stays his after his edit, or the edit is not
// made. A single cell's write is judged before it is written by the cell setters
// themselves (COTableDef::MayEditCell); an operation changing many cells (a paste, a
// fill) holds them in one of these, so that a row is judged by all its new values at
// once and a refusal of one row takes back every change of the operation:
//
//   CEditingRows editing(table);
//   ... set cells ...
//   if (!editing.Keep()) return;  // refused, told 40802, every changed cell as it was
//
// An operation that ends without Keep is judged as Keep judges it. Rows being added
// (COTableDef::RowAddedBy) are not its to judge: their adder's road judges them.
//
// In a database-backed document the cells are written inside one transaction
// (CDbWriteUnit) that Keep ends: kept when no row is barred, undone when one is, so the
// file never holds a change the formula bars, whatever happens before Keep (a killed
// program included).

#include <memory>
#include <utility>
#include <vector>

#include "model/db_write_unit.h"
#include "platform/base/cstring.h"

class COField;
class COTableDef;

class CEditingRows {
 public:
  // Holds the cells of `table` (not owned; it outlives this) the current user's writes
  // change from now on. Inside another one of the same table it holds nothing: the
  // outer one judges.
  explicit CEditingRows(COTableDef* table);
  // Keep, unless it was asked.
  ~CEditingRows();
  CEditingRows(const CEditingRows&) = delete;
  CEditingRows& operator=(const CEditingRows&) = delete;

  // Judges every row whose cells changed by the current user's row-rights formula, all
  // in one table of their own (COTableDef::RowsBarredAsEdited). True when none is barred
  // or none changed; else every cell changed is given back what it held, in the record
  // too, and 40802 is told once per formula operation or CWriteRefusals scope (false).
  // Once only; later calls answer the first one's answer.
  bool Keep();
  // The operation stopped and its transaction undoes what it wrote (the table then reads
  // its rows again): nothing is judged, nothing told, nothing given back here.
  void Drop();

 private:
  friend class COTableDef;
  // Keeps what the cell of `field` in `row` holds, before its first change.
  void Note(COField* field, int row);

  struct Before {
    COField* field;
    int row;
    CString text;
  };
  COTableDef* m_table;
  std::unique_ptr<CDbWriteUnit> m_writes;  // a database's table: the cells' transaction
  std::vector<Before> m_before;
  // Per field changed, which rows are noted (a few fields, many rows).
  std::vector<std::pair<const COField*, std::vector<bool>>> m_noted;
  bool m_done = false;
  bool m_kept = true;
};
