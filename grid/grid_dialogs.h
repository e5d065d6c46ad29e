#pragma once
// The dialogs the table-bound grids and their cells open: they belong to the table tools
// above the grid, so the grid asks through this interface, which the program installs
// and tests script. Without one installed, the input confirmation and the copy-or-move
// prompt are the window layer's dialogs, and every other dialog answers as if cancelled.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

class CDibmap;
class CODatabase;
class COField;
class COTableDef;
class COTableDefCtrl;
class CWndDesignDataBase;
class QWidget;

class IGridDialogs {
 public:
  virtual ~IGridDialogs() = default;

  // The confirmation before changing a field locked after input (IDD 306): IDOK to go on.
  virtual int ConfirmInput(QWidget* parent, COTableDef* table, const CString& field);
  // The formula builder (IDD 165) on `table`: a cell formula of `field`, or with an empty
  // field a formula of the table (a filter condition, the fill formula). True and the
  // text on OK.
  virtual bool EditCellFormula(QWidget* parent, COTableDef* table, const CString& field,
                               const CString& prompt, CString& formula);
  // The picture browser (IDD 214), starting from `picture` (null: none): true on OK, with
  // the chosen picture (null: none) in `picture`.
  virtual bool BrowsePicture(QWidget* parent, std::unique_ptr<CDibmap>& picture);
  // The table design dialog (IDD 166) on `table` with `caption`: true on OK. For the
  // template of a sub-table field, `owner` and `subTableField` name the field, whose
  // sub-tables take the new structure on OK (else null and empty).
  virtual bool DesignTable(QWidget* parent, COTableDef* table, const CString& caption, COTableDef* owner,
                           const CString& subTableField);
  // The sub-table window (IDD 275) on the sub-table of a cell.
  struct SubTableResult {
    bool changed = false;          // its editing commands changed the sub-table
    CString name;                  // the sub-table's name as the window hands it back
    bool designRequested = false;  // closed through its "design" button (1659)
  };
  virtual SubTableResult ShowSubTable(QWidget* parent, COTableDef* table, COField* field,
                                      COTableDef* subTable, bool canModify);
  // The text editor (IDD 215): true and the text on OK.
  virtual bool EditText(QWidget* parent, CString& text);
  // The input-window chooser (IDD 400) for `table`: true and the window's name on OK.
  virtual bool ChooseInputWindow(QWidget* parent, COTableDef* table, CString& name);
  // The copy-or-move prompt (IDD 239) for `source` into `target`: IDOK or IDCANCEL;
  // `move` tells which option was chosen.
  virtual int CopyOrMoveFile(QWidget* parent, const CString& source, const CString& target, bool& move);
  // The table-rights dialog (IDD 407) on `table`: true when the rights were changed.
  virtual bool EditTableRights(QWidget* parent, COTableDef* table);

  // ---- The table grid's commands ----
  // The number of rows to add or insert; `databaseBacked` tells whether the document keeps
  // its tables in a database. True and the count on OK.
  virtual bool AskRowCount(QWidget* parent, bool databaseBacked, int& count);
  // The name of the first field of a table that has none: true and the name on OK.
  virtual bool AskFieldName(QWidget* parent, CString& name);
  // The fuzzy filter: the text and the mode (0 contains, 1 does not contain).
  virtual bool AskFuzzyFilter(QWidget* parent, CString& text, int& mode);
  // Up to three sort keys of `table` (an empty name ends the list) and their directions.
  virtual bool AskSortKeys(QWidget* parent, COTableDef* table, CString keys[3], BOOL ascending[3]);
  // The view management dialog (IDD of 7.118) starting from `current`: true and the view
  // to show on OK.
  virtual bool ChooseView(QWidget* parent, COTableDef* table, const CString& current, CString& chosen);
  // The logic style dialog: `text` is "true text/false text" (or one text, or empty).
  virtual bool EditLogicStyle(QWidget* parent, CString& text);
  // The column width dialog: true and the width on OK.
  virtual bool AskColumnWidth(QWidget* parent, int& width);
  // Runs the input window `design` of `table` on `record` (the run-time host), modally.
  virtual void RunInputWindow(QWidget* parent, CODatabase* database, COTableDef* table,
                              CWndDesignDataBase* design, int record);
  // The statistics dialogs on `table`: one-dimensional (33176), two-dimensional (33177)
  // and universal (33178); modal.
  virtual void ShowStatistics(QWidget* parent, COTableDef* table, UINT command);
  // The related tables to show beside `table` (IDD 363), which the dialog sets in the
  // table: true on OK.
  virtual bool ShowRelatedTables(QWidget* parent, COTableDef* table);
  // The column rights dialog (IDD 338) over the users of `database` for the column key
  // "table@field": true when a user's right was changed.
  virtual bool EditColumnRights(QWidget* parent, CODatabase* database, const CString& columnKey);
  // The named filter conditions (IDD 226) of `table`, which the dialog edits in place:
  // true when it ended by filtering the table (its "筛选"), after which the grid shows the
  // rows again; closed without filtering, the rows are as they were.
  virtual bool EditNamedFilters(QWidget* parent, COTableDef* table);
  // The SQL statement dialog (IDD 371): true and the query text on OK.
  virtual bool EditQueryText(QWidget* parent, CODatabase* database, CString& text);

  // ---- Find, export, and the table, column and formula commands of the table grid ----
  // Shows the find-and-replace window of `grid` (kept by the grid: GetFindWindow), made
  // on first use, pointed at the grid's table with `field` preselected.
  virtual void ShowFindReplace(COTableDefCtrl* grid, const CString& field);
  // The separator of a text export (IDD 323), starting from `separator`: true on OK.
  virtual bool AskSeparator(QWidget* parent, CString& separator);
  // The trigger list (IDD 393) of `database`.
  virtual void EditTriggers(QWidget* parent, CODatabase* database);
  // The row-rights formula (IDD 391) of `table`, starting from `formula`: true on OK.
  virtual bool EditRowRightsFormula(QWidget* parent, COTableDef* table, CString& formula);
  // The frozen-column count (IDD 175): true and the count on OK.
  virtual bool AskFrozenColumns(QWidget* parent, int& count);
  // The group statistics settings (IDD 189) of `table`, starting from `settings`: true
  // on OK.
  struct GroupStatSettings {
    CStringArray groupFields;
    CIntArray dateUnits;
    CStringArray statFields;
    CStringArray statKinds;
    int sort = 1;
    CString totalLabel, subtotalLabel;
  };
  virtual bool EditGroupStatistics(QWidget* parent, COTableDef* table, GroupStatSettings& settings);
  // The summary mode dialog (IDD 171) on `table`: true on OK (the dialog stores itself).
  virtual bool EditSummaryMode(QWidget* parent, COTableDef* table);
  // The formula builder (IDD 165) for the column formula (cellMode false) or the cell
  // formula of `field`, with `prompt`: true and the text on OK.
  virtual bool EditFieldFormula(QWidget* parent, COTableDefCtrl* grid, COTableDef* table,
                                const CString& field, bool cellMode, const CString& prompt, CString& formula);
  // The query window (IDD 276) on `table`, modal.
  virtual void ShowQueryWindow(QWidget* parent, COTableDef* table);
  // The record window (IDD 173) on `table` from position `start` (from 1), modal.
  virtual void ShowRecordWindow(COTableDefCtrl* grid, COTableDef* table, int start);
  // The refresh-column dialog (IDD 205) on `field`: true on OK with the answers.
  struct RefreshColumnAnswer {
    CString formula;  // in: "[field]"; out: the formula
    int scope = 0;    // 0 all rows, 1 the selected rows, 2 where the condition holds
    CString condition;
    BOOL includeHidden = TRUE;
  };
  virtual bool AskRefreshColumn(COTableDefCtrl* grid, COTableDef* table, const CString& field,
                                const CString& prompt, RefreshColumnAnswer& answer);
};

// The installed dialogs (never null: the cancelling default while none is installed).
IGridDialogs& GridDialogs();
// Installs `dialogs` (not owned; null goes back to the default).
void SetGridDialogs(IGridDialogs* dialogs);
