#pragma once
// COTableDefCtrl: the table grid, the grid that shows one table in the table view, the
// query dialog and the sub-table window. One column per visible field, the header rows
// ("A-B" stacks A above B, equal neighbours merged), one row per record not filtered out,
// the group rows of display mode 2 and the summary rows.
//
// No cell object exists for a body row at any table size: GetCell composes the cell of
// (row, col) from the table (grid/core: the layout, the statistics of the last
// recalculation, the cell's text) into a scratch cell of the class the field's edit style
// asks for, so a table looks the same at 999 and at 1,001 rows and a million rows cost
// their row heights and record indexes only. Header rows are fixed rows with real
// cells. Cells handed to a handler that can show a window (validation, the end of an
// edit) are pinned until it returns: a repaint meanwhile composes into other objects.
//
// Records and grid rows are mapped both ways (CTableLayout), so finds, jumps and change
// notices cost O(1). Summary and group rows are computed once per recalculation
// (command 105), which also brings formula columns up to date.

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "grid/core/fill_series.h"
#include "grid/core/merge_blocks.h"
#include "grid/core/table_layout.h"
#include "grid/core/table_statistics.h"
#include "grid/database_grid_ctrl.h"
#include "model/grid_print_data.h"

class CODatabase;
class COTableDef;
class CWndDesignDataBase;
struct FieldValue;

// Commands of the table grid.
constexpr UINT ID_INSERT_ROW = 33492;
constexpr UINT ID_DELETE_ROWS = 33451;
constexpr UINT ID_ADD_ROWS = 33524;
constexpr UINT ID_INSERT_ROWS = 33532;
constexpr UINT ID_FILTER_EQUAL = 33494;  // 33494 .. 33499: kinds 1 .. 6
constexpr UINT ID_FILTER_NOT_LESS = 33499;
constexpr UINT ID_FILTER_MAX = 33616;
constexpr UINT ID_FILTER_MIN = 33615;
constexpr UINT ID_FILTER_SAME_YEAR = 33617;
constexpr UINT ID_FILTER_SAME_QUARTER = 33112;
constexpr UINT ID_FILTER_SAME_MONTH = 33618;
constexpr UINT ID_FILTER_SAME_WEEK = 33113;
constexpr UINT ID_FILTER_SAME_DAY = 33619;
constexpr UINT ID_FILTER_FUZZY = 32903;
constexpr UINT ID_FILTER_BLANK = 33620;
constexpr UINT ID_FILTER_NOT_BLANK = 33621;
constexpr UINT ID_FILTER_CONDITION = 33588;
constexpr UINT ID_FILTER_NAMED = 33589;
constexpr UINT ID_CANCEL_FILTER = 33485;
constexpr UINT ID_SORT_ASCENDING = 33444;
constexpr UINT ID_SORT_DESCENDING = 33445;
constexpr UINT ID_CANCEL_SORT = 33199;
constexpr UINT ID_ADVANCED_SORT = 33612;
constexpr UINT ID_MANAGE_VIEWS = 33502;
constexpr UINT ID_MERGE_MODE = 32895;
constexpr UINT ID_HIDE_SELECTED_ROWS = 33484;
constexpr UINT ID_HIDE_OTHER_ROWS = 33486;
constexpr UINT ID_SHOW_HIDDEN_FIELDS = 33488;
constexpr UINT ID_COLUMN_WIDTH = 33503;
constexpr UINT ID_LOCK_COLUMN = 33504;
constexpr UINT ID_SHOW_INPUT_WINDOW = 32791;
constexpr UINT ID_ONE_DIM_STATISTICS = 33176;
constexpr UINT ID_TWO_DIM_STATISTICS = 33177;
constexpr UINT ID_UNIVERSAL_STATISTICS = 33178;
constexpr UINT ID_COLUMN_RIGHTS = 33197;
constexpr UINT ID_FILL_FORMULA = 33229;
constexpr UINT ID_SHOW_RELATED_TABLES = 33234;
constexpr UINT ID_QUERY_TEXT = 33245;
constexpr UINT ID_PRINT_SETTINGS = 33600;
constexpr UINT ID_FIND_REPLACE = 33550;
constexpr UINT ID_EXPORT_TO_FILE = 33623;
constexpr UINT ID_UNIQUE_INPUT = 33539;
constexpr UINT ID_TRIGGERS = 33428;
constexpr UINT ID_TABLE_ROW_RIGHTS = 33426;
constexpr UINT ID_FREEZE_COLUMNS = 33534;
constexpr UINT ID_GROUP_STAT_MODE = 33107;
constexpr UINT ID_SUMMARY_MODE = 33506;
constexpr UINT ID_COLUMN_FORMULA = 33508;
constexpr UINT ID_CELL_FORMULA = 33174;
constexpr UINT ID_AUTO_COLUMN_WIDTH = 32846;
constexpr UINT ID_QUERY_WINDOW = 33745;
constexpr UINT ID_RECORD_WINDOW = 33478;
constexpr UINT ID_REFRESH_COLUMN = 32823;

class COTableDefCtrl : public CODatabaseGridCtrl {
  Q_OBJECT

 public:
  // Greatest width a column takes when sized to its contents: the widest extent a data
  // cell gives (CDataCell::kMaxExtentWidth), held for the heading too, whose text is
  // measured as it stands, so that a long field name sizes its column no wider than the
  // cells beneath it could.
  static constexpr int kMaxAutoWidth = 460;
  static constexpr int kAutoWidthRows = 1000;  // body rows an auto width measures
  // Above this many records a database-backed table (not in merge mode) is shown on
  // demand: recalculation then costs one repaint.
  static constexpr int kOnDemandRecords = 1000;

  COTableDefCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0, QWidget* parent = nullptr);
  ~COTableDefCtrl() override;

  // ---- Binding and building ----
  // Binds `table` (nullptr unbinds and empties the grid). Mode 0 (and 2) builds
  // everything, mode 1 only the header rows and columns; binding the bound table again
  // with mode 1 only clears the pause flag. `viewName` selects a saved view; empty: the
  // current user's view of a database table.
  void SetTableDef(COTableDef* table, short mode = 0, const CString& viewName = CString()) override;
  // Rebuilds the grid from the bound table (reloading a database-backed table's rows
  // first while the reload flag is set, which the build sets again).
  void RefreshGrid() override;
  // Rebuilds the grid showing exactly `records` of the bound table (in that order) and
  // its summary rows, without reading or clearing the rows' filter flags or applying a
  // master record's filter: the caller found the rows. For a table without a fill
  // formula, a query, group rows or a row-rights formula in force.
  void RefreshShowingRecords(const std::vector<int>& records);
  // Recalculation (command 105): formula columns written through, cell formulas, the
  // hidden rows' formulas, then the summary and group statistics, once each.
  void RecalcGrid() override;
  void LayoutColumns();
  // Appends one row showing `record` (the query dialog).
  void AppendRecordRow(int record);
  bool NumbersRows() const override { return !m_bListedRows; }
  // The table bound by SetTableDef (resolved by name in its database), not a table its
  // fill formula put in its place; null without one.
  COTableDef* GetSourceTable() const;
  // TRUE while the grid shows the table the source table's fill formula gave.
  BOOL IsFillSubstituted() const { return m_pTableDef && m_pTableDef != GetSourceTable(); }
  void SetReloadFlag(BOOL reload) { m_bReload = reload; }
  BOOL GetReloadFlag() const { return m_bReload; }
  // A condition formula the next RefreshGrid applies once.
  void SetPendingCondition(const CString& condition) { m_strPendingCondition = condition; }
  BOOL IsOnDemand() const { return m_bOnDemand; }
  int GetFilteredOutCount() const { return m_layout.FilteredOutCount(); }
  int GetHiddenFieldCount() const { return m_layout.HiddenFieldCount(); }
  const CTableLayout& GetLayout() const { return m_layout; }
  const CTableStatistics& GetStatistics() const { return m_statistics; }
  // Scratch and pinned cell objects alive now (body rows own none): a test hook.
  int GetComposedCellObjectCount() const;

  // ---- Cells ----
  CGridCellBase* GetCell(int row, int col) const override;
  // Header cells keep their own merge words; in merge mode a body cell's words come from
  // the runs of equal texts found at the last refresh (valid until the next call).
  CGridCellBase* GetMergeSource(int row, int col) const override;
  BOOL IsCellEditable(int row, int col) const override;
  // As IsCellEditable, without the length limit of the in-place editor.
  BOOL IsCellWritable(int row, int col) const override;
  BOOL ValidateEdit(int row, int col, const CString& text) override;
  void OnEditCell(int row, int col, CPoint point, UINT ch) override;
  void OnEndEditCell(int row, int col, const CString& text) override;
  BOOL SetRowHeight(int row, int height) override;
  // The field of a data column keeps the width, 0 for a column narrowed to nothing (a drag
  // to width 0): laid out again (reopened) it stays hidden, where the default width would
  // bring it back.
  BOOL SetColumnWidth(int col, int width, BOOL resetScrollBars = TRUE) override;
  BOOL SetFixedColumnCount(int count = 1) override;
  void AutoSize(UINT style = AUTOSIZE_DEFAULT, BOOL resetScrollBars = TRUE) override;
  // Sizes a column to its texts (the first 1,000 rows of a large table), at most 460
  // pixels, and stores the width in the field.
  BOOL AutoSizeTableColumn(int col);

  // ---- Rows, records and fields ----
  int GetFocusRecordIndex() const;
  COField* GetFocusField() const;
  int FindRowOfRecord(int record, int col = 1) const;
  int FindColumnByFieldName(const CString& name) const;
  int GetFieldCount() const;
  BOOL AddFieldAndRefresh(const CString& name, short type);
  BOOL AppendRecord();
  void InsertRecord(int record);
  void InsertRecords(int record, int count);
  void DeleteGridRows(int first, int last);
  void HideField(const CString& name);
  // Whether the bound table has a hidden column: a hidden field or one narrowed to nothing.
  bool HasHiddenColumns() const;
  // Shows every hidden column again: the hidden fields, and the columns narrowed to nothing
  // at the default width.
  void ShowHiddenFields();
  void HideSelectedRows();
  // Flags filtered out every record whose row lies outside first .. last.
  void HideRowsOutside(int first, int last);
  void CancelFilter();
  // How many filters the grid has applied or cancelled so far: a filter command that was
  // cancelled or refused leaves it, so its caller can tell a change from a look.
  int GetFilterChanges() const { return m_filterChanges; }
  BOOL HasDataFocus() const;
  // Removes field `index` from the table ("操作失败！" when the table refuses); FALSE for
  // an index outside the fields.
  BOOL DeleteField(int index);
  // The field index of a cell; 0 without one.
  int GetCellFieldIndex(int row, int col) const;
  // The bound table's row count (0 without one); the grid's own is GetRowCount().
  using CODatabaseGridCtrl::GetRowCount;
  int GetRowCount(BOOL load) const;

  // ---- Typed access, forwarded to the bound table (setters do not write through) ----
  void SetCellByte(const CString& field, int row, BYTE value);
  void SetCellNumber(const CString& field, int row, double value);
  void SetCellFloat(const CString& field, int row, float value);
  void SetCellLong(const CString& field, int row, LONG value);
  void SetCellInt(const CString& field, int row, short value);
  void SetCellText(const CString& field, int row, const CString& text);
  // Getters leave `out` unchanged without a table.
  void GetCellByte(const CString& field, int row, BYTE* out) const;
  void GetCellNumber(const CString& field, int row, double* out) const;
  void GetCellFloat(const CString& field, int row, float* out) const;
  void GetCellLong(const CString& field, int row, LONG* out) const;
  void GetCellInt(const CString& field, int row, short* out) const;
  // The text with formulas evaluated.
  void GetCellText(const CString& field, int row, CString* out) const;

  // ---- Messages ----
  void OnCellChanged(int field, int record);
  void OnGotoRecord(int record);
  // Shows the column formula over header cell (0, col) while the pointer is still on it.
  void OnHeaderTip(int col);
  // A table pick list in (row, col) picked `pickedRecord` of `source`: the cells from col
  // rightwards whose fields `source` has take its texts as typed; one undo restores them.
  void OnPickRowFill(int row, int col, COTableDef* source, int pickedRecord);
  void OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ---- Commands (public for the table view and tests) ----
  void OnAddRow();
  void OnInsertRow();
  void OnDeleteRows();
  void OnAddRows();
  void OnInsertRows();
  void OnValueFilter(UINT id);
  void OnExtremeFilter(UINT id);
  void OnPeriodFilter(UINT id);
  void OnFuzzyFilter();
  void OnConditionFilter();
  void OnNamedFilter();
  void OnSort(UINT id);
  void OnCancelSort();
  void OnAdvancedSort();
  void OnManageViews();
  void OnMergeMode();
  void OnColumnWidth();
  void OnLockColumn();
  void OnShowInputWindow();
  // TRUE when a user's right for the column was changed.
  BOOL OnColumnRights();
  void OnFillFormula();
  void OnQueryText();
  // Table, column and formula commands (table_grid_formulas.cpp).
  void OnUniqueInput();
  void OnTriggers();
  void OnRowRightsFormula();
  void OnFreezeColumns();
  void OnGroupStatMode();
  void OnSummaryMode();
  void OnColumnFormula();
  void OnCellFormula();
  void OnAutoColumnWidth();
  void OnQueryWindow();
  void OnRecordWindow();
  void OnRefreshColumn();

  // ---- Styles of the focus column (the table view's menu calls them) ----
  // TRUE when something changed. Without the design right a message, FALSE.
  BOOL SetLogicStyle();
  BOOL ToggleThousandsStyle();
  BOOL ToggleCurrencyStyle();
  BOOL TogglePercentStyle();
  BOOL DecreaseDecimals();
  BOOL IncreaseDecimals();
  BOOL IsFocusColumnLocked() const;

  // ---- Input windows ----
  // Runs input window `index` (the database's windows first, then the table's) or the
  // table's window named exactly `name` on the focus record, then refreshes. FALSE when
  // none, or while input windows are off.
  BOOL ShowInputWindow(int index) override;
  BOOL ShowInputWindowByName(const CString& name) override;
  // Runs `design` (a window of the table or its database) on the focus record, then
  // refreshes; FALSE for none, or while input windows are off.
  BOOL ShowInputWindowDesign(CWndDesignDataBase* design);
  void SetInputWindowsOff(BOOL off) { m_bInputWindowsOff = off; }
  // Takes editing away when a trigger of the table's database now watches the table, so a
  // trigger added while the table is shown locks its grids at once. Never gives editing
  // back: a grid made read-only for another reason stays so.
  void ApplyTriggerLock();

  // ---- Printing (table_grid_print.cpp) ----
  // The settings a printout uses: paper, texts, fonts and title area, taken from the
  // table's stored print settings when a table is bound; margins, header and footer
  // heights and the gap are the grid's own (SetPrintMarginInfo).
  CGridPrintData& GetPrintSettings() { return m_printSettings; }
  // Prints the rows the grid shows on `printer`; without one, the application's printer
  // takes the grid's paper and the print dialog asks where to print. FALSE when nothing
  // was printed (no table, cancelled, or the job failed and the user was told).
  BOOL PrintGrid(QPrinter* printer = nullptr);
  BOOL Print(QPrinter* printer = nullptr) override { return PrintGrid(printer); }
  // Command 33600: the three print-settings pages; OK stores what the table keeps.
  void OnPrintSettings();
  // The page loop's calls: the title area on the first page, the heading rows and frozen
  // columns on every page, header and footer texts with their placeholders replaced.
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  // The preview lays the pages out on the grid's paper.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  // `text` with %D (date), %T (time), %P (page), %S (pages) and %N (table name) replaced.
  CString ExpandPrintText(const CString& text, int page, int pages) const;

  // ---- Find and replace (table_grid_find.cpp) ----
  // Command 33550: the grid's find-and-replace window (made on first use through the
  // grid dialogs, kept until another table is bound) pointed at the focus column's field.
  void OnFindReplace();
  // The window the grid keeps; it becomes a child window of the grid, deleted with it.
  QWidget* GetFindWindow() const { return m_pFindWindow; }
  void SetFindWindow(QWidget* window);
  // FALSE without a focus row; else TRUE with the record of the focus row (-1 for a
  // summary or group row).
  BOOL GetFocusRecord(int* record) const;
  // Makes (row, col) the focus cell and the only selected cell, scrolled into view.
  void ShowFoundCell(int row, int col);
  // A replacement wrote into `field` of `record` (through to the records already):
  // `before` becomes one undo action and the document is marked modified.
  void OnCellReplaced(const CString& field, int record, const FieldValue& before);

  // The window that follows the clicked grid (the main frame's find bar) observes the
  // left clicks of every table grid: called after a click with the focus cell. Null
  // removes it.
  using CellClickObserver = std::function<void(COTableDefCtrl* grid, int row, int col)>;
  static void SetCellClickObserver(CellClickObserver observer);
  // Tells the observer about a click on the focus cell (the mouse does it on release).
  void NotifyCellClicked();

  // ---- Export (table_grid_find.cpp) ----
  // Command 33623: the bound table written into a file whose type the name's extension
  // chooses (ignoring case): .dbf, .xls/.xlsx workbook, .txt delimited text with the
  // separator asked, .csv, anything else an HTML page. Text files and pages hold what
  // the grid shows; the workbook every row the user may see. A failure says so and
  // leaves no partial file. A long export shows a progress window whose Cancel stops
  // it: no file is left (or the old one) and nothing is said.
  void ExportToFile();
  // The export of `path` without the file dialog; `separator` is the .txt separator.
  // TRUE when the file was written; FALSE when it failed or was cancelled.
  BOOL ExportToPath(const CString& path, const CString& separator);

  // ---- Fill series (the fill engine writes through this grid) ----
  // The grid the fill engine works on; valid while this grid lives.
  IFillGrid& FillGrid();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The bound table, and the source table a fill formula's table stands in for.
  bool HoldsTable(const COTableDef* table) const override {
    return m_pTableDef == table || m_pSourceTable == table;
  }
  // As unbinding does, but the find window goes at the next turn of the event loop: it
  // may be what deleted the table.
  void LetGoOfTable() override;
  // Another window changed the table: a grid laid out from the table's rows lays them
  // out again when rows came or went (from memory, keeping the focus cell); otherwise the
  // rows stay and their values, formulas and totals are computed again.
  void ShowTableChange(bool rowsChanged) override;
  // A row the grid added for its user (COTableDef::AddRowFor) is left as the row-rights
  // formula judges it (COTableDef::LeaveAddedRow): refused while it bars the values he
  // gave it (he is told); one he left as it came is withdrawn once the focus stands
  // elsewhere. A move the grid makes itself as it lays its rows out is no leaving.
  bool MayLeaveRow(int row, int to) override;

 private:
  // The editability rules; `inPlace` adds the in-place editor's length limit.
  BOOL CanChangeCell(int row, int col, bool inPlace) const;
  void MapTableCommands();
  void MapFormulaCommands();
  // Without a table: one row and one column, the header corner.
  void EmptyGrid();
  void BuildHeaderRows();
  void ApplyFont();
  void ApplyRowLayout();
  int RowHeaderWidth(int records) const;
  // Fills `cell` for (row, col) of a body row.
  void Compose(CGridCellBase* cell, int row, int col) const;
  CGridCellBase* ScratchCell(const CRuntimeClass* cls) const;
  const CRuntimeClass* CellClassFor(int row, int col) const;
  // Runs `fn` with (row, col) pinned to a cell of its own.
  template <class Fn>
  auto WithPinnedCell(int row, int col, Fn fn);
  // The gate of the four adding commands; false when the command ends. The focus row,
  // when the grid is adding it, is left first (LeaveFocusRow).
  bool PassAddGate();
  // Leaves the focus row as MayLeaveRow does, one the user left as it came withdrawn at
  // once and the rows laid out again; false when the leaving is refused.
  bool LeaveFocusRow();
  // `count` rows added for the user (COTableDef::AddRowFor) before `record`, or at the
  // end for -1, the rows laid out again; the last one added, -1 for none.
  int AddRecords(int record, int count);
  // Withdraws the rows the user left as they came (COTableDef::WithdrawLeftRows) and
  // lays the rows out again, the focus staying on its record.
  void WithdrawLeftRows();
  // Lets go of the rows the grid added (COTableDef::EndRowsAddedBy) as it shows
  // another table or closes.
  void LetGoOfAddedRows();
  bool EnsureFirstField();
  bool CanChangeRows(bool deleting);
  void RefreshKeepingFilters();
  bool FocusField(COField** field, int* record);
  // The focus column's field for a style command; null (after `noRightMessage` when the
  // design right is missing) when there is none.
  COField* StyleColumnField(UINT noRightMessage);
  void AfterStyleChange(bool saveDefinition);
  BOOL ToggleNumberStyle(UINT noRightMessage, short typeCode);
  BOOL StepDecimals(bool more);
  BOOL RunInputWindow(CWndDesignDataBase* design);
  // Merge mode: the merge words of a body cell, from the runs of equal texts.
  void BuildMergeRuns();

  // Printing: the page's parts and the cells of one block of rows and columns, with the
  // merged cells drawn over the part of their block that the block holds.
  void PrintPageHeader(CDC* dc, const CRect& rect, int page, int pages);
  void PrintPageFooter(CDC* dc, const CRect& rect, int page, int pages);
  void PrintTitleArea(CDC* dc);
  void PrintBlock(CDC* dc, int firstRow, int endRow, const std::vector<int>& cols, int x, int y, int maxWidth,
                  int maxHeight);

  CTableLayout m_layout;
  CTableStatistics m_statistics;
  CGridPrintData m_printSettings;
  QPointer<QWidget> m_pFindWindow;
  // The table SetTableDef bound: by name in its database, or itself without one.
  CODatabase* m_pSourceDatabase = nullptr;
  CHeldTable m_pSourceTable;
  int m_nPrintGridLines = GRIDLINES_BOTH;
  int m_nFirstPageArea = 0;  // the rows area of page 1 (the title area taken off)
  BOOL m_bReload = TRUE;
  // Above 0 while the grid places the focus itself as it lays its rows out: no leaving.
  int m_placingFocus = 0;
  class CPlacingFocus {
   public:
    explicit CPlacingFocus(COTableDefCtrl* grid) : m_grid(grid) { ++grid->m_placingFocus; }
    ~CPlacingFocus() { --m_grid->m_placingFocus; }
    CPlacingFocus(const CPlacingFocus&) = delete;
    CPlacingFocus& operator=(const CPlacingFocus&) = delete;

   private:
    COTableDefCtrl* m_grid;
  };
  // The focus on the last row the grid added for its user, else on the last body row,
  // scrolled into view.
  void FocusAddedRow();
  // The body rows are the table's records not filtered out (RefreshGrid), not records a
  // caller listed (RefreshShowingRecords, AppendRecordRow).
  bool m_bRowsFromTable = false;
  // The rows are appended one by one after LayoutColumns (AppendRecordRow): their headings
  // and the corner stay empty.
  bool m_bListedRows = false;
  int m_filterChanges = 0;  // see GetFilterChanges
  BOOL m_bOnDemand = FALSE;
  BOOL m_bMoneyColumn = FALSE;
  BOOL m_bInputWindowsOff = FALSE;
  CString m_strPendingCondition;
  const std::vector<int>* m_pShownRecords = nullptr;  // during RefreshShowingRecords only
  // Composed cells: one scratch cell per class for painting, and the pinned cells of
  // handlers under way.
  mutable std::map<const CRuntimeClass*, std::unique_ptr<CGridCellBase>> m_scratch;
  std::map<std::pair<int, int>, std::unique_ptr<CGridCellBase>> m_pinned;
  // The pinned cell whose edit box is open, while it is.
  std::optional<std::pair<int, int>> m_editPin;
  // Merge mode: per column, the blocks of equal texts in row order; and two cells that
  // carry the words GetMergeSource answers (callers compare a cell with its master).
  std::vector<std::vector<MergeBlock>> m_mergeRuns;
  mutable std::unique_ptr<CGridCellBase> m_mergeWords[2];
  mutable int m_nMergeWords = 0;
  class FillAdapter;
  friend class FillAdapter;
  std::unique_ptr<IFillGrid> m_fill;  // a FillAdapter, made on first use
};
