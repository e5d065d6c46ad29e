#pragma once
// CTableCandidateDlg (dialog 401, "表候选值"): the rows of another table in a read-only
// table grid (1186), shown through a saved view; "选择" (or a double click in the grid)
// hands back the focus cell's record and field, which the caller reads the shown text
// of. Binding puts the focus on the first cell; without a focus cell (a table without
// rows) the record is -1 and the field name empty.

#include "grid/grid_defs.h"
#include "platform/ui/dialog.h"

class COTableDef;
class COTableDefCtrl;

class CTableCandidateDlg : public CDialog, public IGridOwner {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 401;
  static constexpr UINT kGrid = 1186;

  explicit CTableCandidateDlg(QWidget* parent = nullptr);
  ~CTableCandidateDlg() override;

  COTableDef* m_pTable = nullptr;  // the table whose rows are offered; not owned
  CString m_strViewName;           // the saved view to show it through; empty: as it stands
  int m_nRecord = -1;              // out
  CString m_strFieldName;          // out

  COTableDefCtrl* Grid() const { return m_pGrid; }

  LRESULT OnGridNotify(CGridCtrl* grid, NMHDR* hdr) override;

 protected:
  BOOL OnInitDialog() override;
  // "选择": takes the focus cell and closes with IDOK.
  void OnOK() override;

 private:
  COTableDefCtrl* m_pGrid = nullptr;
};
