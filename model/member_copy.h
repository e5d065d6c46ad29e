#pragma once
// A member's copy of a table: what the current user may read of it, and nothing else. The
// rows its row-rights formula bars to him are gone (every row of a table he may not open,
// or of a sub-table he may not see into), so are the columns his rights hide, and a
// sub-table column whose contents are not his to see (his right on it, or its
// content-viewer lists, at any level of sub-tables down) carries no contents. Every road
// that hands him a table's data outside the grid takes it from here: his SQL (the tables
// of his own database, user_query.h), exports, imports from another document as him, the
// table engines (set operations, joins, statistics, pivot, cascade, merges), so no
// result, and nothing a result is built from, holds what he may not read. Common fields
// and keys are looked for in the copy.

#include <memory>
#include <vector>

#include "platform/base/collections.h"

class COTableDef;

// A copy of `table` for the current user to store in another document, owned by the
// caller and in no database: the rows he may see, in order, the columns he may read and
// only the sub-table contents he may see, with what a save of the table keeps (CloneForSave: the query text
// and the refresh formulas). Its column and cell formulas hold the values the table computes for him now
// (never a result stored by another user's session, which may have read rows or columns
// barred to him), and keep their formulas unless a column is hidden from him (a formula
// might read it); then the hidden columns' cell formulas go with them, as do the refresh
// formulas naming a hidden column and the query text. nullptr for nullptr or when memory
// runs out.
std::unique_ptr<COTableDef> CloneForUser(COTableDef* table);

class CUserTableView {
 public:
  // `table` itself when nothing of it is barred, hidden or refused to the current user
  // (nothing is copied), else a copy owned by the view: the rows he may see, in order, the
  // columns he may read, and sub-table columns without the contents he may not see. Where a column is hidden,
  // the copy's formula columns hold the values the table computes for him instead of their formulas, which
  // might read the hidden column. The copy knows the table's database (for the look-ups of its formulas) but
  // is not one of its tables. nullptr for nullptr.
  explicit CUserTableView(COTableDef* table);
  // The view for an engine that reads only the fields `reads` names, each as its stored
  // cells. When the table has every one of them, none is hidden from the current user and
  // none computes its cells (no column formula, no sub-table, no cell formulas in the
  // table), the view is `table` itself and Rows() lists the rows he may see: copying every
  // column of his rows would cost more than the engine's own read of them. Otherwise as
  // the constructor above. nullptr for nullptr.
  CUserTableView(COTableDef* table, const CStringArray& reads);
  ~CUserTableView();
  CUserTableView(const CUserTableView&) = delete;
  CUserTableView& operator=(const CUserTableView&) = delete;

  COTableDef* get() const { return m_table; }
  // Whether the view is a copy (something was left out).
  bool IsRestricted() const { return m_copy != nullptr; }
  // Whether the table is one the current user may not open (COTableDef::IsClosedToUser):
  // get() is then a copy without a row or a column, and an engine given the table
  // refuses it rather than make something of nothing.
  bool IsClosed() const { return m_closed; }
  // The rows of get() the current user may see, in order, when the view reads its table in
  // place with rows barred; nullptr when every row of get() is his. An engine given a list
  // reads no other row of get() and no field but those it named.
  const std::vector<int>* Rows() const { return m_inPlace ? &m_rows : nullptr; }

 private:
  // The constructors' work on m_table, reading in place only with `reads`.
  void Open(const CStringArray* reads);
  // Makes the view the copy the first constructor describes, once `table`'s barred marks
  // are current.
  void Restrict(COTableDef* table, const std::vector<int>& hidden);

  std::vector<int> m_rows;
  bool m_inPlace = false;
  bool m_closed = false;
  std::unique_ptr<COTableDef> m_copy;
  COTableDef* m_table = nullptr;
};

// Empties, in `copy` (a copy made of `source` for the current user, its fields named as
// the source's), the cells of every sub-table column whose contents `source` keeps from
// him (COTableDef::MayViewFieldContent) and, level by level down through the sub-tables he
// may see, those whose content-viewer lists or his right on them keep from him. The copy
// keeps the columns and the sub-table templates (the design).
void EmptyRefusedContents(COTableDef& copy, const COTableDef& source);

// Whether some sub-table contents of `table` are not the current user's to see: a cell
// holding something in a sub-table column he may not see into, or in one inside a
// sub-table of a column he may.
bool HoldsRefusedContents(const COTableDef& table);
