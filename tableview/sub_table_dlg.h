#pragma once
// CSubTableDlg (dialog 275, "格中表"): the sub-table held by one cell of a sub-table
// column, shown and edited in place in a table grid with two tool bars of data-table
// commands; a box under the grid edits the sub-table's name.
//
// The sub-tables of one column share one structure: a command that changes how a
// column or the table looks or computes is done by the grid on the shown sub-table and
// then copied into the column's other sub-tables that exist (none is created for it)
// and into the column's template; such a copy sets m_bStructureChanged, after which the
// caller stores the whole column and the owning table's definition. What the copy
// reaches is the model's to say (COTableDef::SubTablesFollowing): never a sub-table of a
// row barred to the user, nor a column of one he may only read; a command on a column
// of the shown sub-table he may only read changes nothing.
//
//   CSubTableDlg dlg(parent);
//   dlg.m_pSubTableField = field; dlg.m_pOwnerTable = table; dlg.m_pSubTable = sub;
//   dlg.m_columnName = field->GetName(); dlg.m_subTableName = sub->GetName();
//   dlg.DoModal();  // then read m_subTableName, m_bStructureChanged, m_bDesignRequested

#include <vector>

#include "controls/dialog_bar.h"
#include "model/table_holders.h"
#include "platform/ui/dialog.h"

class COField;
class COTableDef;
class COTableDefCtrl;

class CSubTableDlg : public CDialog, private CTableHolder {
  Q_OBJECT

 public:
  static constexpr UINT IDD = 275;
  enum : UINT { kGrid = 1064, kDesign = 1659, kName = 1079 };

  explicit CSubTableDlg(QWidget* parent = nullptr);
  ~CSubTableDlg() override;

  COTableDefCtrl* GetGrid() const { return m_pGrid; }
  COStarDialogBar& ToolBar(int index) { return m_bars[index]; }

  // Not owned; each is let go of (null) when its table goes while the window is open.
  COField* m_pSubTableField = nullptr;  // the owning table's column
  CHeldTable m_pOwnerTable;
  CHeldTable m_pSubTable;  // shown and edited in place
  CString m_columnName;
  CString m_subTableName;   // in and out
  BOOL m_bEditable = TRUE;  // the user may change the owning table's column
  BOOL m_bDesignRequested = FALSE;
  BOOL m_bStructureChanged = FALSE;

  // The tables a change of the shown sub-table follows into (COTableDef::
  // SubTablesFollowing): the column's other sub-tables that exist and are the user's to
  // write, `column` (when given) among them, then the template for a designer.
  std::vector<COTableDef*> Following(const CString& column) const;

  // The window's own commands, then the grid's, then the application's.
  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Closing ("关闭", Enter, Escape, the close box, the design button) is refused with
  // 33926 while the grid's print preview is open.
  void OnOK() override;
  void OnCancel() override;

 private:
  void TableGoing(COTableDef* table) override;
  void TableRefilled(COTableDef* /*table*/) override {}  // the grid fills itself again
  void MapCommands();
  // The commands that open a dialog or the window designer, then copy what they set.
  void MapDialogCommands();
  BOOL RefusedWhilePreviewing() const;
  // 34129: Yes the column formula, No the cell formula; the column formula follows into the
  // siblings and the template.
  void OnColumnFormula();
  // The cell formula of the focus row follows into the same row of the siblings and the
  // template (nothing on a summary row); the structure flag stays clear.
  void OnCellFormula();
  // The display mode and the group-statistics settings follow.
  void OnGroupStatMode();
  // The style follows whether or not the dialog was confirmed.
  void OnDateTimeStyle();
  // Edit boxes and drop-downs only (34288); the candidate settings and edit style follow.
  void OnCandidateList();
  // The shown table's first input window (made and generated when missing) in the
  // designer; then every row's sub-table (made when missing) and the template take a copy.
  void OnDesignInputWindow();
  // The field of the grid's focus column; null when none.
  COField* FocusedField() const;
  // FocusedField when the user may change that column of the shown sub-table; null,
  // after the gate has told him, when he may only read it.
  COField* WritableFocusedField() const;
  // Runs `copy` on the field named as the focused one in every sibling and in the
  // template (those without one are skipped); `copy` gets (target, focused). Sets the
  // structure flag when `structure`. FALSE (nothing done) without a shown table, a
  // focused field or an owning table.
  template <class Copy>
  BOOL CopyToSameNamedFields(Copy copy, bool structure = true);
  // Runs `copy` on every sibling and the template and sets the structure flag.
  template <class Copy>
  BOOL CopyToTables(Copy copy);
  // A number-style command of the grid, then its format copied.
  void OnNumberStyle(UINT id);
  void OnRenminbiCapital();
  void OnRenminbiLedger();

  COTableDefCtrl* m_pGrid = nullptr;  // child widget
  COStarDialogBar m_bars[2];
};
