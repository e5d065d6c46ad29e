#pragma once
// The live grids of grid objects as the window-free logic sees them (CWndGridControl):
// what every table-bound grid answers alike, and the grid of a sub-table or of a related
// table, a table grid the user edits in place as the table's rights allow.

#include <QPointer>

#include "forms/model/wnd_runtime.h"

class CODatabaseGridCtrl;
class CORelationDefCtrl;

// A control whose grid is owned by the window: once the window has deleted it, every
// operation does nothing (getters answer empty, -1 or FALSE).
class CBoundGridControl : public CWndGridControl {
 public:
  ~CBoundGridControl() override;

  BOOL IsEnabled() const override;
  void Enable(BOOL enable) override;
  // Binds the table with the saved view (the grid's own SetTableDef, mode 0).
  void SetTableDef(COTableDef* table, const CString& view) override;
  COTableDef* GetTableDef() const override;
  void RefreshGrid() override;
  std::vector<int> GetRowRecordIndexes() const override;
  int GetFocusRecord() const override;
  void SyncFocus(const CString& move) override;

 protected:
  explicit CBoundGridControl(CODatabaseGridCtrl* grid);
  CODatabaseGridCtrl* BoundGrid() const;

 private:
  QPointer<CODatabaseGridCtrl> m_grid;
};

// The grid of a sub-table field or of a related table: the table grid, embedded in a
// business window (it opens no input window by itself), which writes what the user
// types through the table's own operations.
class CRelationGridControl : public CBoundGridControl {
 public:
  explicit CRelationGridControl(CORelationDefCtrl* grid);
  CORelationDefCtrl* Grid() const;

  // Rows are chosen by the master record, never by a row condition.
  void SetRowCondition(const CString& /*condition*/) override {}
  void SetMaster(const CString& masterTable, int record) override;
  // The grid's editing flag (binding a table of the database sets it from the user's
  // right to modify that table); allowed, every cell is still judged by the table grid.
  BOOL IsReadOnly() const override;
  void SetReadOnly(BOOL readOnly) override;
};
