#include "tabletools/table_preview_grid.h"

#include "model/field.h"
#include "model/table_def.h"

CTablePreviewGrid::CTablePreviewGrid(QWidget* parent) : CGridCtrl(0, 0, 0, 0, parent) {
  SetVirtualMode(TRUE);
  SetEditable(FALSE);
  SetCallbackFunc(
      [this](GridDispInfo* info, LPARAM) {
        const int row = info->item.row, col = info->item.col;
        COField* field = m_pTable != nullptr ? m_pTable->GetField(col) : nullptr;
        if (field == nullptr || row < 1) return FALSE;
        m_pTable->FormatCellText(field->GetName(), row - 1, &info->item.strText);
        return TRUE;
      },
      0);
}

void CTablePreviewGrid::SetTable(COTableDef* table) {
  m_pTable = table;
  const int rows = table != nullptr ? table->GetRowCount(FALSE) : 0;
  const int cols = table != nullptr ? table->GetFieldCount() : 0;
  SetRowCount(cols > 0 ? rows + 1 : 0);
  SetColumnCount(cols);
  SetFixedRowCount(cols > 0 ? 1 : 0);
  // The heading row is fixed and keeps cells of its own.
  for (int c = 0; c < cols; ++c) {
    SetItemText(0, c, table->GetField(c)->GetName());
    SetColumnWidth(c, 90, FALSE);
  }
  Refresh();
}
