#pragma once
// The live grid of the grid object "this": the window's own table in a virtual grid (no
// cell object per data cell), one column per field the user may see, rows listed, never
// edited. It is the query windows' result grid, whose row condition hides the rows that
// fail it.

#include <vector>

#include "forms/runtime/bound_grid_control.h"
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

 private:
  BOOL FetchText(GridDispInfo* info) const;
  std::vector<COField*> m_fields;
};

// The result grid's control: rows chosen by the query commands, never typed into.
class CResultGridControl : public CBoundGridControl {
 public:
  explicit CResultGridControl(CWndResultGrid* grid);
  CWndResultGrid* Grid() const;

  void SetRowCondition(const CString& condition) override;
  // The window's own table has no master record.
  void SetMaster(const CString& /*masterTable*/, int /*record*/) override {}
  BOOL IsReadOnly() const override { return TRUE; }
  void SetReadOnly(BOOL /*readOnly*/) override {}
};
