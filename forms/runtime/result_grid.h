#pragma once
// The live grid of a grid object: a table's rows in a virtual grid (no cell object per
// data cell), one column per field the user may see. Bound to the window's own table it
// is the query windows' result grid, whose row condition hides the rows that fail it.

#include <vector>

#include "forms/model/wnd_runtime.h"
#include "grid/database_grid_ctrl.h"

class CWndResultGrid : public CODatabaseGridCtrl {
  Q_OBJECT
 public:
  explicit CWndResultGrid(QWidget* parent = nullptr);

  // Shows table (nullptr: nothing); rows flagged filtered out stay hidden, and with a row
  // condition the rows failing it are flagged filtered out too, the condition parsed once
  // for all rows. The condition is used up.
  void SetTableDef(COTableDef* table, short refreshMode = 0, const CString& viewName = CString()) override;
  void RefreshGrid() override;

  CString m_rowCondition;
  // Rows listed only when related to this record of the master table (related tables).
  CString m_masterTable;
  int m_masterRecord = -1;

 private:
  BOOL FetchText(GridDispInfo* info) const;
  std::vector<COField*> m_fields;
};

// The grid object's control as the window-free logic sees it.
class CResultGridControl : public CWndGridControl {
 public:
  explicit CResultGridControl(CWndResultGrid* grid);
  ~CResultGridControl() override;
  CWndResultGrid* Grid() const { return m_grid; }

  BOOL IsEnabled() const override;
  void Enable(BOOL enable) override;
  void SetTableDef(COTableDef* table, const CString& view) override;
  COTableDef* GetTableDef() const override;
  void SetRowCondition(const CString& condition) override;
  void SetMaster(const CString& masterTable, int record) override;
  void RefreshGrid() override;
  std::vector<int> GetRowRecordIndexes() const override;
  int GetFocusRecord() const override;
  void SyncFocus(const CString& move) override;

 private:
  QPointer<CWndResultGrid> m_grid;
};
