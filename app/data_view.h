#pragma once
// CDataView: the table view of a document's child window. It shows one table of the
// document at a time in its table grid (CGridView) and titles its window with the
// table's name; the database, the users and the modified flag are the document's.
//
// It binds the table tree to its document when it is first shown, shows the database's
// first table, and answers the status panes (table name, number of records).

#include "platform/base/cstring.h"
#include "platform/ui/resource_data.h"
#include "tableview/grid_view.h"

class CDataDoc;
class QMenu;
class CODatabase;
class COField;
class COTableDef;
class CTableTreeView;
class CTabSizingBar;

class CDataView : public CGridView {
  Q_OBJECT

 public:
  // The name that stands for "no table" in m_firstTable.
  static constexpr const char* kNoTable = "NullTableDef";

  explicit CDataView(QWidget* parent = nullptr);
  ~CDataView() override;

  CDataDoc* GetDataDoc() const;

  // The first show: binds the table tree to the document and its folders, adds the
  // tables no folder holds, and shows m_firstTable, else the database's first table, else
  // its first table (message 34271 when the user may not view it).
  void OnInitialUpdate() override;
  // Shows `name` of `database`. Empty and "NullTableDef" show no table; FALSE (with
  // message 34271) when the user may not view it, FALSE when there is no such table.
  BOOL ShowTable(CODatabase* database, const CString& name);
  // The table shown; null when none.
  COTableDef* GetTableDef() const;
  const CString& GetTableName() const { return m_tableName; }
  // The database of the shown table, else the document's.
  CODatabase* GetDatabase() const;
  CODatabase* GetDatabase() override;
  // The document is marked (or unmarked) modified.
  void SetModified(BOOL modified) override;
  // The document database's current user.
  CString GetCurrentUserName() override;

  CString m_firstTable;               // shown first by OnInitialUpdate
  BOOL m_bEmptyTreeOnDestroy = TRUE;  // the tree is emptied when the view goes
  CTableTreeView* m_pTree = nullptr;  // not owned

  // The table tree, when it shows this view's document, builds again from the document's
  // folders (after another program's folders were read; the old ones are gone).
  void ShowFoldersAgain();
  // Titles the frame with the table's name (the document's title while no table is shown).
  void UpdateFrameTitle();
  // Status pane 0: how many rows and columns of the shown table are hidden, or the idle
  // message when none is.
  void ShowHiddenCounts();
  // The bars that follow the table shown: the note bar (its description when it is to be
  // shown, else hidden), status pane 0 (ShowHiddenCounts; empty without a table) and the
  // group bar and tree.
  void ShowTableBars();

  // The rights of the table shown (33449), its row-rights formula (33426) and the
  // departments' business menus (33405).
  void OnTableRights();
  void OnRowRightsFormula();
  void OnRoleMenu();
  // Command 33193: the sub-tables of a sub-table field merged into a new table of the
  // document, related to the shown table by the chosen fields, given its rights, filed in
  // the selected folder and shown.
  void OnMergeSubTables();

  // The focus cell of the table's grid: its field and record index. The grid reports it
  // as the focus moves (a negative record or an empty field: no focus cell); the status
  // panes read it. FALSE while there is none, or it was reported in another table than
  // the one shown now (a record of one table is no record of the next).
  void SetFocusCell(const CString& field, int record);
  BOOL GetFocusCell(CString& field, int& record) const;

  // What a click on (row, col) does (data_view_click.cpp): the row-number box, the table
  // and group trees, the record and picture bars, the sub-grid bar's tabs and the find bar
  // follow the record. A click in the row-number column only empties the sub-grid bar; a
  // click outside the data cells changes nothing.
  void FollowCell(int row, int col);
  // The sub-grid bar for the record of `row`: one tab per sub-table field and (with the
  // memo flag) per memo field the user may see, one per related table on the table's
  // display list showing the rows related to the record; the other tabs go.
  void HandleCell(int row, int col);
  // The record bar shows `record` of the grid's table (-1: none), its edits going to this
  // view's grid; shown or hidden as the table's auto-show setting says.
  void ShowRecord(int record);
  // The picture window for `record`: the picture of `field` when it is a picture field
  // the user may read, else the record's first such field, shown or hidden as the table's
  // auto-show setting says; no picture for a row that shows no record (-1 and below).
  void ShowPicture(int record, COField* field);
  // The sub-grid bar (HandleCell), the record bar and the picture window for the grid's
  // focus cell, each emptied and hidden without a focus data cell, and the find bar
  // pointed at this grid. What the bars show when this view's window becomes the active
  // one: never another document's data.
  void ShowBarsOfFocusCell();
  // At an idle moment: the bars that show a record of this grid's table (the 格中表
  // windows, the sub-grid bar's tabs, the record bar) and show another record than the
  // focus data cell's now (one shown again after the focus moved while it was hidden,
  // rows sorted or deleted under the focus, a move made elsewhere) take the focus
  // record (ShowBarsOfFocusCell). Nothing while a modal window runs, a cell is edited or
  // a click is being followed, without a focus data cell, or while the grid shows another
  // table than the one the bars were given a record of (they follow that table's record).
  void BarsFollowFocusRecord();
  // Points the find bar at the grid's table and focus column while the bar shows;
  // clears it otherwise.
  void FollowFindBar();

 protected:
  // A release of the left button over the row-number column is a click there (the grid
  // moves its focus into the data columns and reports that cell).
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // Adds the view's own items to a pop-up menu that is about to open (the main frame asks
  // after the menu's update pass), while a table is shown (data_view_links.cpp): the
  // relation jumps of the sub-menu "关联跳转", the business windows of the table and its
  // database in the design, show and delete sub-menus, and the table's reports at the end
  // of the menu that holds the design sub-menu.
  virtual void FillMenuPopup(QMenu* menu);

  // The items of the shown table's reports (at most ten, an unnamed one by its number),
  // as the modules menu and the report button's drop-down list them; empty without a
  // table.
  MenuData ReportMenuItems() const;
  // The drop-down of tool bar button `id` (33412, 32878, 32877, 33184, 33182, 33761)
  // opened under the button, its items sent to this view (data_view_drop_menus.cpp);
  // nothing without a main window. Returns once the menu has closed.
  void ShowDropMenu(UINT id);

  void ShowJumpTarget(COTableDef* table) override;
  void RebuildTableTree() override;
  void StoreDatabaseInfo() override;
  void AutoSaveNow() override;
  void FileImportedTable(COTableDef* table) override;

  // Commands of the view itself (data_view_commands.cpp).
  // The font character set of the program (and of the document when saved): 134, 136
  // or 1 for 33166, 33170, 33173; the grid rebuilds.
  void OnLanguage(UINT id);
  // Inverts the table's flag of 33188 .. 33192 and saves the definition.
  void OnAutoShowWindow(UINT id);
  // The grid's statistics command `id` (33176 .. 33178); a result saved as a table is
  // filed in the tree, which keeps showing the table the command started on.
  void OnDimensionStatistics(UINT id);
  // The table's description and whether its note window shows (32893).
  void OnDescription();
  // The table or folder selected in the table tree deleted (33440) or renamed (33441)
  // (data_view_tables.cpp); every window showing a deleted table lets go of it first.
  void OnDeleteTable();
  void OnRenameTable();
  // With no table or folder chosen in the tree, its item of the table shown is chosen
  // (without showing the table again), so that those two commands take that table.
  void SelectShownTableInTree();
  // Group display (33159): up to three grouping columns of the table, shown in the
  // main frame's group bar. The query window (33745): a query saved as a table is filed.
  // Command 1 from the row-number box: goes to the row of the record number typed
  // (data_view_query.cpp).
  void OnGroupDisplay();
  void OnQueryWindowCommand();
  void OnGoToTypedRow();

  void ShowNewTable(COTableDef* table) override;
  void AnnounceTableChange(COTableDef* table, BOOL structure) override;
  void ReleaseSubTables(COTableDef* table) override;
  // The grid's focus cell (a click, or the keys moving it): the view follows it
  // (FollowCell), once even when following moves the focus again.
  void OnCellClick(int row, int col) override;
  void FileNewTable(COTableDef* table, Filing filing) override;

 private:
  void MapViewCommands();
  void MapQueryCommands();
  void MapDropMenus();
  // Files the tables no folder holds and selects `shown` in the rebuilt tree.
  void FileAddedTables(const CString& shown);
  void FillBusinessMenus(QMenu* menu, QMenu* design, CCmdTarget* owner);

  // The main frame's windows no longer show this view's tables.
  void ReleaseAuxWindows();
  // Watches the grid's mouse for clicks on the row-number column.
  void FollowGridClicks();

  CString m_tableName;
  bool m_bFollowing = false;       // a click is being followed (a rebinding may click again)
  // The table whose record the bars were last given (HandleCell): while another table
  // shows, they keep following that one's record, and the focus here moves them not.
  CString m_barsTable;
  bool m_bRowHeaderPress = false;  // the left button went down on the row-number column
  CString m_focusField;
  int m_focusRecord = -1;
  CString m_focusTable;  // the table the focus cell was reported in
};
