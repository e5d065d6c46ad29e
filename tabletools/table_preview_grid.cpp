/*
 * Shows a table through two index lists instead of a copy of its text. SetTable builds the lists
 * and sizes the grid, and the callback installed by the constructor reads them when the grid asks
 * for a cell. The lists are a snapshot: after a change of rows, fields or rights the grid follows
 * only when SetTable runs again.
 */
#include "tabletools/table_preview_grid.h"

#include "model/field.h"
#include "model/table_def.h"

CTablePreviewGrid::CTablePreviewGrid(QWidget* parent) : CGridCtrl(0, 0, 0, 0, parent) {
  SetVirtualMode(TRUE);
  SetEditable(FALSE);
  SetCallbackFunc(
      [this](GridDispInfo* info, LPARAM) {
        const int row = info->item.row, col = info->item.col;
        if (m_pTable == nullptr || row < 1 || row > m_rowCount || col < 0 ||
            col >= static_cast<int>(m_columns.size()))
          return FALSE;
        COField* field = m_pTable->GetField(m_columns[static_cast<std::size_t>(col)]);
        if (field == nullptr) return FALSE;
        // With no barred rows, grid row 5 reads table row 4; with m_rows {0, 2}, grid row 2 reads
        // table row 2.
        const int at = m_rows.empty() ? row - 1 : m_rows[static_cast<std::size_t>(row - 1)];
        m_pTable->FormatCellText(field->GetName(), at, &info->item.strText);
        return TRUE;
      },
      0);
}

void CTablePreviewGrid::SetTable(COTableDef* table) {
  m_pTable = table;
  m_rows.clear();
  m_columns.clear();
  m_rowCount = 0;
  if (table != nullptr) {
    const int rows = table->GetRowCount(FALSE);
    table->UpdateBarredRows();
    m_rowCount = rows;
    // If every row is barred, m_rows stays empty but m_rowCount becomes 0, so the callback's range
    // check stops before the empty list could be taken for "none barred".
    if (table->HasBarredRows()) {
      for (int row = 0; row < rows; ++row) {
        if (!table->IsRowBarred(row)) m_rows.push_back(row);
      }
      m_rowCount = static_cast<int>(m_rows.size());
    }
    for (int c = 0; c < table->GetFieldCount(); ++c) {
      const COField* field = table->GetField(c);
      if (field != nullptr && table->CanUserReadField(field)) m_columns.push_back(c);
    }
  }
  const int cols = static_cast<int>(m_columns.size());
  // Without a readable column the heading row goes too.
  SetRowCount(cols > 0 ? m_rowCount + 1 : 0);
  SetColumnCount(cols);
  SetFixedRowCount(cols > 0 ? 1 : 0);
  // The heading row is fixed and keeps cells of its own.
  for (int c = 0; c < cols; ++c) {
    SetItemText(0, c, table->GetField(m_columns[static_cast<std::size_t>(c)])->GetName());
    SetColumnWidth(c, 90, FALSE);
  }
  Refresh();
}
