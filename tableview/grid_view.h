#pragma once
// CGridView: a view that owns one table grid and passes the grid's commands on to it.
// A view used on its own keeps a database of its own; the document's table view
// (app's CDataView) answers the database, the users and the modified flag from its
// document instead, through the virtual operations below.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "grid/grid_defs.h"
#include "platform/base/cstring.h"
#include "platform/ui/frame_route.h"

class CODatabase;
class COField;
class COTableDef;
class COTableDefCtrl;
class CUser;
class CWndDesignData;
class CWndDesignDataBase;

// The child id of the view's grid.
constexpr UINT ID_GRID_VIEW_GRID = 1000;

class CGridView : public QWidget, public CView, public IGridOwner {
  Q_OBJECT

 public:
  explicit CGridView(QWidget* parent = nullptr);
  ~CGridView() override;

  // The grid; lives as long as the view.
  COTableDefCtrl* GetGrid() const { return m_pGrid; }
  // Shows `table` in the grid (null empties it); the table must outlive the binding.
  void BindTable(COTableDef* table);
  // The folder the grid keeps the files of file fields in.
  void SetFilesFolder(const CString& path);

  // The view's own database, made on the first call with the current user as its first
  // user (its administrator, no password). Owned by the view.
  virtual CODatabase* GetDatabase();
  // A new table of GetDatabase() named `name` (empty: "数据表<count + 1>") with eight text
  // fields 列1..列8 and eight empty rows, bound to the grid. A taken name is asked again;
  // null when there is no database, the user cancels, or the database refuses the table.
  // The database owns the result. With `queryText` the table is a query table from the
  // start: stored with its statement, without rows of its own, and not bound (its
  // statement runs when it is shown).
  virtual COTableDef* NewTable(const CString& name, const CString& queryText = CString());
  // The user `name` of the grid table's database; null without one.
  virtual CUser* FindUser(const CString& name);
  // The first user of GetDatabase() (its administrator); empty without one.
  virtual CString GetOwnerName();
  virtual void SetModified(BOOL modified) { m_bModified = modified; }
  // The database's count of changes (0 without a database): a command that counted none
  // (cancelled, refused, or only looked) marks nothing.
  std::uint64_t ChangeCount();
  virtual CString GetCurrentUserName() { return m_strUserName; }
  virtual CUser* GetCurrentUser() { return FindUser(GetCurrentUserName()); }
  BOOL IsViewModified() const { return m_bModified; }

  // Binds the grid to the database's first table, else to a new table (left unmodified).
  virtual void OnInitialUpdate();

  // The view's own handlers, then the grid's (a command of the grid that changes the
  // table marks the view modified), then the document's.
  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;
  // The grid's cell menu goes along the view's route.
  CCmdTarget* GetCommandRoute() override { return this; }

  // ---- Command bodies ----
  // Each works on the grid's table and returns at once without one (the two-table
  // operations need only the database); a refused right shows its message and changes
  // nothing; a cancelled dialog changes nothing. The BOOL bodies return TRUE when they
  // added a new table to the database and the grid shows it.

  // Tables (table_view_tables.cpp).
  void OnDeleteColumn();
  void OnDesignTable();
  BOOL OnCopyTable();
  void OnSummaryMode();
  void OnDefaultData();
  void OnDesignSubTable();
  // TRUE when the relations were changed (OK).
  BOOL OnTableRelations();
  BOOL CanDeleteColumn() const;
  BOOL CanDesignSubTable() const;

  // Tables built from others (table_view_analysis.cpp).
  BOOL OnPivotTable();
  BOOL OnUnion();
  BOOL OnIntersection();
  BOOL OnDifference();
  BOOL OnCartesianProduct();
  BOOL OnProjection();
  BOOL OnCascade();
  void OnTransferData();
  void OnConditionDelete();

  // Summaries and queries of the shown table (table_view_query.cpp). Group statistics
  // without statistic fields only sorts the rows (FALSE).
  BOOL OnGroupStatistics();
  void OnQueryWindow();
  void OnDefineRecordWindow();
  // The grid's column and cell formula commands, after the design right (34016).
  void OnColumnFormula();
  void OnCellFormula();

  // Columns, rows, fill and appearance (table_view_columns.cpp).
  void OnAutoFill();
  void OnRepeatFill();
  void OnArithmeticFill();
  void OnGeometricFill();
  void OnHideColumn();
  void OnLockAfterInput();
  void OnCancelFreeze();
  void OnReverseFilter();
  void OnRowHeight();
  void SetGridLines(short mode);
  void OnMergeEqualRows();
  void OnInsertDate();
  void OnInsertTime();
  void OnCustomSort();
  void OnAlternateRowColour();
  void OnSummaryRowColour();
  void OnGroupRowColour();
  void OnBackgroundColour();
  void OnHeaderFont();
  void OnColumnFont();
  void SetColumnAlignment(int alignment);
  void SetTableFontSize(int size);
  void OnConditionFormat();
  // The grid's number style command `id` (32834 .. 32838) on the focus column; the
  // definition is saved when it changed something.
  void OnNumberStyle(UINT id);
  // Chinese numerals of `mode` (0 capital, 1 small, 2 Renminbi capital), toggled; the
  // money ledger cell; the plain edit box without a format. Numeric columns only.
  void SetChineseNumeral(short mode);
  void OnMoneyLedgerStyle();
  void OnNormalStyle();
  // Cells and column rules through a dialog (table_view_edits.cpp).
  void OnCodeFill();
  void OnInsertFolderName();
  void OnMergeTable();
  void OnNaturalJoin();
  void OnValidationFormula();
  void OnCandidateList();
  void OnDateTimeStyle();
  void OnLogicStyle();
  void OnPauseCalculation();
  // Focuses and selects `row` (clamped to the data rows) in the focus column, else the
  // first data column, and scrolls it into view.
  void GoToRow(int row);

  BOOL CanFill() const;
  BOOL CanUseFocusCell() const;
  BOOL IsLockAfterInput() const;
  BOOL CanInsertDateTime() const;
  int IsColumnAlignment() const;
  int IsTableFontSize() const;

  // The new-table steps shared by every command that builds a table from others: a
  // taken name is asked again (Cancel drops the table), the database adds it (a refusal
  // drops it), the current user may open it, the grid shows it (focused on its first
  // cell with `focusFirstCell`), the document is modified and rights are offered. TRUE
  // when the table was added; takes the table either way.
  BOOL AddNewTable(std::unique_ptr<COTableDef> table, bool focusFirstCell = false);
  // Where a command files the table it added: the folder of the tree's selection (with
  // its item inserted), the same folder with the tree rebuilt, or the tree's first folder.
  enum class Filing { selectedFolder, rebuiltTree, firstFolder };
  virtual void FileNewTable(COTableDef* table, Filing filing) {
    (void)table;
    (void)filing;
  }
  // Shows a table a command just added to the database (the document's view also names
  // its window after it).
  virtual void ShowNewTable(COTableDef* table);
  // Tells whoever else shows `table` that its rows (or, with `structure`, its fields)
  // changed under them; this view's own grid is already up to date.
  virtual void AnnounceTableChange(COTableDef* table, BOOL structure) {
    (void)table;
    (void)structure;
  }
  // The records of the grid's selected rows: data rows only (summary and group rows
  // left out), ascending and each once. FALSE when the selection is not usable.
  BOOL GetSelectedRecords(std::vector<UINT>& records) const;
  // For the rows of a condition (scope 4), whether `condition` can test every row of
  // `table`; one that does not parse or names a column he lacks is told as the filters
  // tell it (CheckFilterCondition) and FALSE comes back, before anything is asked or done.
  // TRUE for any other scope.
  static BOOL ScopeConditionUsable(COTableDef* table, int scope, const CString& condition);

  // ---- Other tables and subsystems (table_view_links.cpp, table_view_business.cpp,
  // table_view_imports.cpp) ----
  // Jump `index` (0 .. 9): the grid shows the index-th table related to the shown one
  // (RelationJumpTables order) and focuses the row related to the focus row; 34307 when
  // none is related. Nothing without a table of a database, a focus field or a data row.
  void JumpToRelated(int index);
  BOOL CanJumpToRelated() const;
  // Designs business window `window` (null: a new one of `kind`, see forms/designer's
  // BusinessWindowKind) of the grid's table or its database; the rights are tested there.
  // TRUE when the designer ran (the grid is refreshed and the view modified).
  BOOL DesignBusinessWindow(CWndDesignData* window, int kind);
  // One window of the run-time menus 设计业务窗口, 显示业务窗口 and 删除业务窗口.
  struct BusinessWindowItem {
    CWndDesignDataBase* window;  // not owned
    bool shared;                 // the database's (a navigation window), else the table's
    int index;                   // in the database's or the table's own list
  };
  // The one list those three menus show and their commands take by place k: the
  // database's windows first, then those of the grid's table, kMaxBusinessWindows at most;
  // empty without a table.
  std::vector<BusinessWindowItem> BusinessWindows() const;
  // Window k of the run-time menus (BusinessWindows); a place past the table's windows
  // designs a new input window.
  void OnDesignBusinessWindow(int index);
  // Shows window k of the run-time menus (BusinessWindows); FALSE when there is none.
  BOOL OnShowBusinessWindow(int index);
  // TRUE when a window was deleted (34145 / 34012 when the right is missing).
  BOOL OnDeleteBusinessWindow(int index);
  // The table's first input window (made and generated without asking when it has none)
  // in the designer; 34007 without the view right. TRUE when the designer ran.
  BOOL OnDesignInputWindow();
  // A new report named in a prompt (34293 with the count + 1 when left empty), with its
  // default bands, in the report designer; 34145 without the design right. TRUE when
  // the report was added.
  BOOL OnNewReport();
  // Report `index` of the table in the report designer over the grid's rows; the edited
  // copy is kept when the user may design the table and chose to save it.
  void OnOpenReport(int index);
  // The table's reports renamed and deleted in the report list (34012 without the design
  // right); TRUE when a report was renamed or deleted (the definition is saved then; a
  // list only looked at changes nothing).
  BOOL OnReportList();
  // The table's first report printed for the focus record; nothing without a report.
  void OnPrintRecordReport();
  // A table read from a text file (33622) or tables from a data source (33464), added to
  // the database under a free name (asked again when taken), allowed to the current user,
  // shown and filed; the text import then offers the table design (34284).
  void OnImportText();
  void OnImportDatabase();

  // What the document's view does around those bodies; a view on its own does nothing.
  // Shows a table a relation jump reached (with the table tree following it).
  virtual void ShowJumpTarget(COTableDef* table);
  // Rebuilds the table tree from the document's folders with the shown table selected.
  virtual void RebuildTableTree() {}
  // Stores the database information (navigation windows, folders) of a database-backed
  // document.
  virtual void StoreDatabaseInfo() {}
  // Writes the document's autosave file at once (before printing or a business window).
  virtual void AutoSaveNow() {}
  // Files an imported table in the tree's selected folder and selects it.
  virtual void FileImportedTable(COTableDef* table) { (void)table; }
  // The grid's notifications: a new focus cell (NM_CLICK, also when the keys move it)
  // goes to OnCellClick; every other notification is allowed unchanged (0).
  LRESULT OnGridNotify(CGridCtrl* grid, NMHDR* hdr) override;
  // The focus cell (row, col) of the grid; the document's view follows it.
  virtual void OnCellClick(int row, int col) {
    (void)row;
    (void)col;
  }
  // The fields of `table` are about to change (deleted, or retyped by the design): whoever
  // shows a sub-table of its cells lets go of it first.
  virtual void ReleaseSubTables(COTableDef* table) { (void)table; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Maps the command bodies and their update tests (table_view_map.cpp).
  void MapBodies();
  void MapQueryBodies();  // table_view_query_map.cpp
  // The same for the commands that reach other tables and subsystems
  // (table_view_link_map.cpp).
  void MapLinkBodies();
  // The grid's table when the current user holds the right `check` gives, else null
  // (after message `refusal`); null without a table.
  COTableDef* TableWithRight(BOOL (COTableDef::*check)(const CString&), UINT refusal) const;
  // The field of `table` the focus cell shows, found by the cell's field name; null when
  // there is no focus cell or the table has no such field.
  COField* FocusFieldOf(COTableDef* table) const;
  // The four operations on two tables chosen in `dialog` (a CTwoTableDlg): `engine` (the
  // two tables and a progress) runs under a progress window; `refuse`, when given, may
  // refuse the pair first (TRUE, having said why).
  template <class Dialog, class Engine, class Refuse = std::nullptr_t>
  BOOL RunTwoTableOperation(UINT refusal, UINT defaultName, Engine engine, Refuse refuse = nullptr);
  // Asks the colour of `member` of the grid's table; TRUE when it was changed.
  BOOL PickTableColour(COLORREF COTableDef::*member);
  // Clears both undo lists of the grid.
  void ClearUndo();

 private:
  COTableDefCtrl* m_pGrid = nullptr;  // child widget
  std::unique_ptr<CODatabase> m_pDatabase;
  CString m_strUserName;
  BOOL m_bModified = FALSE;
};
