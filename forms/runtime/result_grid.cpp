#include "forms/runtime/result_grid.h"

#include <memory>

#include "model/field.h"
#include "model/formula_hook.h"
#include "model/table_def.h"

CWndResultGrid::CWndResultGrid(QWidget* parent) : CODatabaseGridCtrl(0, 0, 0, 0, parent) {
  SetVirtualMode(TRUE);
  SetCallbackFunc([this](GridDispInfo* info, LPARAM) { return FetchText(info); }, 0);
  SetInBusinessWindow(TRUE);
  SetEditable(FALSE);
}

void CWndResultGrid::SetTableDef(COTableDef* table, short refreshMode, const CString& viewName) {
  if (table == m_pTableDef) {
    RefreshGrid();
    return;
  }
  CODatabaseGridCtrl::SetTableDef(table, refreshMode, viewName);
  // Binding a table of a database gives the grid the user's right to edit it; the
  // result grid only lists, whoever runs the query.
  SetEditable(FALSE);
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
  // The rows are drawn in the viewport: a query with as many rows as the last one
  // changes no size that would repaint it.
  Refresh();
  NoteTableShown();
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

CResultGridControl::CResultGridControl(CWndResultGrid* grid) : CBoundGridControl(grid) {}

CWndResultGrid* CResultGridControl::Grid() const { return static_cast<CWndResultGrid*>(BoundGrid()); }

void CResultGridControl::SetRowCondition(const CString& condition) {
  if (CWndResultGrid* grid = Grid()) grid->m_rowCondition = condition;
}
