/*
 * Wraps a database grid widget for forms: it passes calls on to the grid and keeps the grid's
 * focus in step with record moves. Each call tolerates a missing grid by doing nothing or giving
 * an empty answer. Rows here are grid rows, with the fixed rows counted first, and GetFocusRecord
 * turns a row into a record index. The relation grid variant adds the master record and the
 * read-only switch on the same stored pointer.
 */
#include "forms/runtime/bound_grid_control.h"

#include <algorithm>

#include "grid/relation_def_ctrl.h"

// ---- CBoundGridControl ---------------------------------------------------------------

CBoundGridControl::CBoundGridControl(CODatabaseGridCtrl* grid) : m_grid(grid) {}

CODatabaseGridCtrl* CBoundGridControl::BoundGrid() const { return m_grid; }

CBoundGridControl::~CBoundGridControl() {
  if (m_grid) {
    // deleteLater waits for the Qt event loop, so hiding takes the grid off the screen at once.
    m_grid->hide();
    m_grid->deleteLater();
  }
}

BOOL CBoundGridControl::IsEnabled() const { return m_grid && m_grid->isEnabled(); }

void CBoundGridControl::Enable(BOOL enable) {
  if (m_grid) m_grid->setEnabled(enable);
}

void CBoundGridControl::SetTableDef(COTableDef* table, const CString& view) {
  if (m_grid) m_grid->SetTableDef(table, 0, view);
}

COTableDef* CBoundGridControl::GetTableDef() const { return m_grid ? m_grid->GetTableDef() : nullptr; }

void CBoundGridControl::RefreshGrid() {
  if (m_grid) m_grid->RefreshGrid();
}

std::vector<int> CBoundGridControl::GetRowRecordIndexes() const {
  std::vector<int> rows;
  if (m_grid) m_grid->GetRowRecordIndexes(rows);
  return rows;
}

int CBoundGridControl::GetFocusRecord() const {
  if (!m_grid) return -1;
  const CCellID cell = m_grid->GetFocusCell();
  // With one fixed row and five rows in all, rows 1 to 4 lead to a record; the heading row or a
  // focus outside the grid gives -1.
  if (cell.row < m_grid->GetFixedRowCount() || cell.row >= m_grid->GetRowCount()) return -1;
  return m_grid->GetRecordIndex(cell.row);
}

void CBoundGridControl::SyncFocus(const CString& move) {
  CODatabaseGridCtrl* grid = m_grid;
  if (!grid) return;
  // Both limits are read before any refresh, so `last` serves only the moves that do not reload
  // the rows.
  const int first = grid->GetFixedRowCount();
  const int last = grid->GetRowCount() - 1;
  CCellID focus = grid->GetFocusCell();
  // The focus stays in its column unless that is a fixed or missing one; then the first data
  // column is used.
  const int col = focus.col >= grid->GetFixedColumnCount() && focus.col < grid->GetColumnCount()
                      ? focus.col
                      : grid->GetFixedColumnCount();
  int row = focus.row;
  if (move == "NextRecord") {
    row = std::min(row + 1, last);
  } else if (move == "PrevRecord") {
    row = std::max(row - 1, first);
  } else if (move == "HeadRecord") {
    row = first;
  } else if (move == "EndRecord") {
    row = last;
  } else if (move == "NewRecord") {
    // Refreshed first, so that the row count below is that of the reloaded grid.
    grid->RefreshGrid();
    row = grid->GetRowCount() - 1;
  } else if (move == "DeleteRecord") {
    grid->RefreshGrid();
    // Deleting at row 3 puts the focus on row 2; at the first data row it stays there.
    row = std::max(row - 1, first);
  } else if (move == "InsertRecord") {
    grid->RefreshGrid();
    // An insertion reloads the rows and leaves focus and selection alone.
    return;
  }
  // The count is read again because a refresh may have changed it. With one fixed row and no
  // records, first is 1 and the count is 1, so nothing is focused. An unknown move keeps the
  // present row and selects it again.
  if (row < first || row >= grid->GetRowCount()) return;
  grid->SetFocusCell(CCellID(row, col));
  grid->SetSelectedRange(row, col, row, col);
  grid->EnsureVisible(row, col);
}

// ---- CRelationGridControl ------------------------------------------------------------

CRelationGridControl::CRelationGridControl(CORelationDefCtrl* grid) : CBoundGridControl(grid) {}

// The cast holds because the constructor accepts only a CORelationDefCtrl.
CORelationDefCtrl* CRelationGridControl::Grid() const { return static_cast<CORelationDefCtrl*>(BoundGrid()); }

void CRelationGridControl::SetMaster(const CString& masterTable, int record) {
  if (CORelationDefCtrl* grid = Grid()) grid->SetMaster(masterTable, record);
}

BOOL CRelationGridControl::IsReadOnly() const {
  CORelationDefCtrl* grid = Grid();
  // A missing grid counts as read-only.
  return !grid || !grid->IsEditable();
}

void CRelationGridControl::SetReadOnly(BOOL readOnly) {
  if (CORelationDefCtrl* grid = Grid()) grid->SetEditable(!readOnly);
}
