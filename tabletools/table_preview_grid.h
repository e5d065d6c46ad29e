#pragma once
// CTablePreviewGrid: a read-only grid that shows a table as the current user may see it:
// a heading row of field names, then one row per record with each cell's display text;
// the rows his row-rights formula bars and the columns his rights hide are left out (a
// table of another document is judged by that document's login). Cells are fetched when
// drawn (virtual mode), so a table of a million rows costs the grid 16 bytes a row. The
// import dialogs show their sources in it; the statistics dialogs show their results in a
// table grid, which draws the summary rows.

#include <vector>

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
  int m_rowCount = 0;          // the rows shown below the heading
  std::vector<int> m_rows;     // their rows in the table where some are barred; else empty
  std::vector<int> m_columns;  // the table's field of each grid column
};
