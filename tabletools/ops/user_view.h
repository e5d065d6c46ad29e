#pragma once
// What an engine that reads a whole table may read of it for the current user: the table
// without the rows its row-rights formula bars to him and without the columns his rights
// hide. The engines (set operations, statistics, pivot, cascade, merges) read their input
// through it, so no result, and nothing a result is built from, holds a barred value.

#include <memory>

class COTableDef;

// A copy of `table` for the current user to store in another document, owned by the
// caller and in no database: the rows he may see, in order, and the columns he may read,
// with what a save of the table keeps (CloneForSave: the query text and the refresh
// formulas). Its column and cell formulas hold the values the table computes for him now
// (never a result stored by another user's session, which may have read rows or columns
// barred to him), and keep their formulas unless a column is hidden from him (a formula
// might read it); then the hidden columns' cell formulas go with them, as do the refresh
// formulas naming a hidden column and the query text. nullptr for nullptr or when memory
// runs out.
std::unique_ptr<COTableDef> CloneForUser(COTableDef* table);

class CUserTableView {
 public:
  // `table` itself when nothing of it is barred or hidden from the current user (nothing
  // is copied), else a copy owned by the view: the rows he may see, in order, and the
  // columns he may read. Where a column is hidden, the copy's formula columns hold the
  // values the table computes for him instead of their formulas, which might read the
  // hidden column. The copy knows the table's database (for the look-ups of its
  // formulas) but is not one of its tables. nullptr for nullptr.
  explicit CUserTableView(COTableDef* table);
  ~CUserTableView();
  CUserTableView(const CUserTableView&) = delete;
  CUserTableView& operator=(const CUserTableView&) = delete;

  COTableDef* get() const { return m_table; }
  // Whether the view is a copy (something was left out).
  bool IsRestricted() const { return m_copy != nullptr; }

 private:
  std::unique_ptr<COTableDef> m_copy;
  COTableDef* m_table = nullptr;
};
