#pragma once
// The find-and-replace window over a table grid: the grid side of IFindReplaceGrid, the
// grid's own modeless window (command 33550) and the find bar's form pointed at a grid.

#include <QPointer>

#include "grid/table_def_ctrl.h"
#include "tabletools/find_replace_dlg.h"

// IFindReplaceGrid over a table grid: the focus record, the found cell selected and
// scrolled into view, replacements recorded for undo. The grid may go first: the target
// then answers as a grid without a table.
class CTableGridFindTarget : public IFindReplaceGrid {
 public:
  explicit CTableGridFindTarget(COTableDefCtrl* grid) : m_grid(grid) {}
  COTableDefCtrl* GetGrid() const { return m_grid; }

  COTableDef* GetFindTable() override;
  int FindColumnByFieldName(const CString& name) override;
  BOOL GetFocusRecord(int col, int* record) override;
  int FindRowOfRecord(int record, int col) override;
  void ShowFoundCell(int row, int col) override;
  void RefreshGrid() override;
  void CancelFilter() override;
  void OnCellReplaced(const CString& field, int record, const FieldValue& before) override;

 private:
  QPointer<COTableDefCtrl> m_grid;
};

// Command 33550 of `grid`: its find-and-replace window (dialog 163), made the first time
// and kept by the grid, pointed at the grid's table with `field` preselected, its lists
// refilled, and shown.
void ShowTableGridFind(COTableDefCtrl* grid, const CString& field);

// Points the find bar's form (399) at `grid` (null: no grid, no table) with `field`
// preselected and refills its lists. The form owns the target it makes.
void PointFindForm(CFindReplaceDlg* form, COTableDefCtrl* grid, const CString& field);
