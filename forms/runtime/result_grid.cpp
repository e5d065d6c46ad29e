#include "forms/runtime/result_grid.h"

#include <memory>

#include "model/database.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/related_rows.h"
#include "model/table_def.h"

CWndResultGrid::CWndResultGrid(QWidget* parent) : CODatabaseGridCtrl(0, 0, 0, 0, parent) {
  SetVirtualMode(TRUE);
  SetCallbackFunc([this](GridDispInfo* info, LPARAM) { return FetchText(info); }, 0);
  SetInBusinessWindow(TRUE);
}

void CWndResultGrid::SetTableDef(COTableDef* table, short refreshMode, const CString& viewName) {
  if (table == m_pTableDef) {
    RefreshGrid();
    return;
  }
  CODatabaseGridCtrl::SetTableDef(table, refreshMode, viewName);
}

void CWndResultGrid::RefreshGrid() {
  COTableDef* table = m_pTableDef;
  m_fields.clear();
  if (!table) {
    SetRowCount(0);
    SetColumnCount(0);
    m_rowCondition.Empty();
    return;
  }
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    COField* field = table->GetField(i);
    if (!field->IsHidden()) m_fields.push_back(field);
  }
  const int count = table->GetRowCount(FALSE);
  std::unique_ptr<IRowFormula> condition;
  if (!m_rowCondition.IsEmpty()) {
    if (IFormulaEngine* engine = GetFormulaEngine()) condition = engine->Compile(table, CString(), m_rowCondition);
  }
  const bool related = !m_masterTable.IsEmpty() && m_masterRecord >= 0;
  COTableDef* master = nullptr;
  if (related && table->GetDatabase()) master = table->GetDatabase()->FindTable(m_masterTable);
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(count));
  {
    CFormulaOperation operation;
    table->UpdateBarredRows();
    for (int row = 0; row < count; ++row) {
      if (table->IsRowFiltered(row) || table->IsRowBarred(row)) continue;
      if (!m_rowCondition.IsEmpty() && !(condition && condition->Holds(row))) {
        table->SetRowsFiltered(row, row, 1);
        continue;
      }
      rows.push_back(row);
    }
  }
  if (master) {
    // Only the rows related to the master record: the relation's n-th related rows; none
    // through a link column hidden from the user.
    std::vector<int> relatedRows;
    const bool follows = MayFollowRelation(table->GetDatabase(), master->GetName(), table->GetName());
    for (int nth = 1; follows; ++nth) {
      const int row = master->FindRelatedRow(table->GetName(), m_masterRecord, nth);
      if (row < 0) break;
      relatedRows.push_back(row);
    }
    rows = std::move(relatedRows);
  }
  m_rowCondition.Empty();
  SetColumnCount(static_cast<int>(m_fields.size()) + 1);
  SetRowCount(static_cast<int>(rows.size()) + 1);
  SetFixedRowCount(1);
  SetFixedColumnCount(1);
  // The header row is stored; the data rows are fetched as they are drawn.
  SetItemText(0, 0, CString());
  SetColumnWidth(0, 40, FALSE);
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    SetItemText(0, static_cast<int>(i) + 1, m_fields[i]->GetName());
    SetColumnWidth(static_cast<int>(i) + 1, m_fields[i]->m_columnWidth < 1 ? 88 : m_fields[i]->m_columnWidth, FALSE);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) SetRowRecordIndex(static_cast<int>(i) + 1, rows[i]);
  // The rows are drawn in the viewport: a record with as many related rows as the last
  // one changes no size that would repaint it.
  Refresh();
}

BOOL CWndResultGrid::FetchText(GridDispInfo* info) const {
  const int row = info->item.row;
  const int col = info->item.col;
  COTableDef* table = m_pTableDef;
  if (!table) return TRUE;
  if (row == 0) return TRUE;
  if (col == 0) {
    info->item.strText.Format("%d", row);
    return TRUE;
  }
  if (col > static_cast<int>(m_fields.size())) return TRUE;
  table->FormatCellText(m_fields[col - 1]->GetName(), GetRowRecordIndex(row), &info->item.strText);
  return TRUE;
}

// ---- CResultGridControl --------------------------------------------------------------

CResultGridControl::CResultGridControl(CWndResultGrid* grid) : m_grid(grid) {}

CResultGridControl::~CResultGridControl() {
  if (m_grid) {
    m_grid->hide();
    m_grid->deleteLater();
  }
}

BOOL CResultGridControl::IsEnabled() const { return m_grid && m_grid->isEnabled(); }
void CResultGridControl::Enable(BOOL enable) {
  if (m_grid) m_grid->setEnabled(enable);
}
void CResultGridControl::SetTableDef(COTableDef* table, const CString& view) {
  if (m_grid) m_grid->SetTableDef(table, 0, view);
}
COTableDef* CResultGridControl::GetTableDef() const { return m_grid ? m_grid->GetTableDef() : nullptr; }
void CResultGridControl::SetRowCondition(const CString& condition) {
  if (m_grid) m_grid->m_rowCondition = condition;
}
void CResultGridControl::SetMaster(const CString& masterTable, int record) {
  if (!m_grid) return;
  m_grid->m_masterTable = masterTable;
  m_grid->m_masterRecord = record;
}
void CResultGridControl::RefreshGrid() {
  if (m_grid) m_grid->RefreshGrid();
}

std::vector<int> CResultGridControl::GetRowRecordIndexes() const {
  std::vector<int> rows;
  if (m_grid) m_grid->GetRowRecordIndexes(rows);
  return rows;
}

int CResultGridControl::GetFocusRecord() const {
  if (!m_grid) return -1;
  const CCellID cell = m_grid->GetFocusCell();
  if (cell.row < m_grid->GetFixedRowCount() || cell.row >= m_grid->GetRowCount()) return -1;
  return m_grid->GetRecordIndex(cell.row);
}

void CResultGridControl::SyncFocus(const CString& move) {
  CWndResultGrid* grid = m_grid;
  if (!grid) return;
  const int first = grid->GetFixedRowCount();
  const int last = grid->GetRowCount() - 1;
  CCellID focus = grid->GetFocusCell();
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
    grid->RefreshGrid();
    row = grid->GetRowCount() - 1;
  } else if (move == "DeleteRecord") {
    grid->RefreshGrid();
    row = std::max(row - 1, first);
  } else if (move == "InsertRecord") {
    grid->RefreshGrid();
    return;
  }
  if (row < first || row >= grid->GetRowCount()) return;
  grid->SetFocusCell(CCellID(row, col));
  grid->SetSelectedRange(row, col, row, col);
  grid->EnsureVisible(row, col);
}
