#pragma once
// CTablePreviewGrid: a read-only grid that shows a table as it stands: a heading row of
// field names, then one row per record with each cell's display text. Cells are fetched
// when drawn (virtual mode), so a table of a million rows costs the grid 16 bytes a row.
// The import, query and statistics dialogs show their sources and results in it.

#include "grid/grid_ctrl.h"

class COTableDef;

class CTablePreviewGrid : public CGridCtrl {
  Q_OBJECT
 public:
  explicit CTablePreviewGrid(QWidget* parent = nullptr);

  // Shows `table` (not owned; it must outlive the grid or be replaced first); null empties
  // the grid.
  void SetTable(COTableDef* table);
  COTableDef* GetTable() const { return m_pTable; }

 private:
  COTableDef* m_pTable = nullptr;
};
