#pragma once
// CGridCtrl: the grid window in which every table of the program is shown. A scrolling
// table of rows and columns with fixed (header) rows at the top and fixed columns at the
// left, one cell object per cell, merged cells, in-place editing, selection, clipboard,
// drag and drop, sorting, auto-sizing and delimited text files.
//
// Large tables use virtual mode: no cell object exists for a non-fixed row; the owner
// (or a display callback) fills a reused cell each time a cell is drawn, measured,
// edited or copied, so a grid of a million rows keeps per row only its height and record
// index. Row heights and column widths keep running sums (CPositionIndex), so scrolling,
// hit tests and keeping a cell in view cost O(log n); the selection is a list of ranges
// (CCellSelection).
//
// The window is a QAbstractScrollArea whose viewport is the client area ("client
// coordinates" below) and paints through CDC. Notifications go to the owner
// (IGridOwner, grid_defs.h) with the codes and in the order of the system's list views:
// sent ones as direct calls, posted ones as queued calls. Commands the grid handles
// (copy, cut, paste, select all) are in its message map (CCmdTarget); commands it sends
// itself (fill data, add row) reach the handlers subclasses map.
//
// Files: grid_ctrl.cpp (model and layout), grid_geometry.cpp (geometry and merges),
// grid_draw.cpp (drawing and scrolling), grid_input.cpp (selection, mouse, keys),
// grid_edit.cpp (in-place editing), grid_clipboard.cpp (clipboard, drag and drop),
// grid_file.cpp (save and load), grid_sort.cpp (sorting and auto-sizing).

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "grid/cell_selection.h"
#include "grid/grid_defs.h"
#include "grid/page_plan.h"
#include "grid/position_index.h"
#include "platform/base/geometry.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/font.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/shared_ids.h"

class CDC;
class CGridCell;
class CGridCellBase;
class CGridDefaultCell;
class CGridTitleTip;
class CXorOverlay;
class QMimeData;
class QPrinter;
struct CRuntimeClass;

// Fills a virtual cell's contents (the display request); the second argument is the
// user data given with it. The answer is ignored.
using GridCallback = std::function<BOOL(GridDispInfo*, LPARAM)>;
// A user comparison for sorting: negative, 0 or positive for two cells and a data word.
using GridCompare = std::function<int(const CGridCellBase*, const CGridCellBase*, LPARAM)>;

// Scroll bars.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_BOTH = 3;
// Scroll codes.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

// Drop effects.
constexpr int DROPEFFECT_NONE = 0;
constexpr int DROPEFFECT_COPY = 1;
constexpr int DROPEFFECT_MOVE = 2;

class CGridCtrl : public QAbstractScrollArea, public CCmdTarget, public IPrintSource {
  Q_OBJECT

 public:
  // Mouse modes (what a gesture is doing).
  enum MouseMode {
    MOUSE_NOTHING = 0,
    MOUSE_SELECT_ALL = 1,
    MOUSE_SELECT_COL = 2,
    MOUSE_SELECT_ROW = 3,
    MOUSE_SELECT_CELLS = 4,
    MOUSE_OVER_ROW_DIVIDE = 6,
    MOUSE_SIZING_ROW = 7,
    MOUSE_OVER_COL_DIVIDE = 8,
    MOUSE_SIZING_COL = 9,
    MOUSE_PREPARE_EDIT = 10,
    MOUSE_PREPARE_DRAG = 11,
    MOUSE_DRAGGING = 12,
  };
  static constexpr int kAutoScrollTimerId = 513;

  CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0, QWidget* parent = nullptr);
  ~CGridCtrl() override;

  // Places the grid in `parent` (which owns it from then on) at `rect` with control id
  // `id`, and sizes the row and column arrays with the normal default cell's size. FALSE
  // without a parent.
  BOOL Create(const CRect& rect, QWidget* parent, UINT id, DWORD style = 0);
  UINT GetDlgCtrlID() const { return m_nID; }
  void SetDlgCtrlID(UINT id);
  // The window notifications go to (not owned); null: the nearest ancestor that is an
  // IGridOwner.
  void SetOwner(IGridOwner* owner) { m_pOwner = owner; }
  IGridOwner* GetOwner() const;
  // The client area (viewport) in client coordinates.
  CRect GetClientRect() const;

  // ---- Dimensions (grid_ctrl.cpp) ----
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  BOOL SetRowCount(int count = 10, BOOL resetScrollBars = TRUE);
  BOOL SetColumnCount(int count = 10, BOOL resetScrollBars = TRUE);
  BOOL SetFixedRowCount(int count = 1);
  virtual BOOL SetFixedColumnCount(int count = 1);
  // Inserts a row before `row` (a non-fixed row) or appends it (-1); its column-0 text
  // is `heading`. The new row's index, or -1 for a row outside the non-fixed rows.
  int InsertRow(const CString& heading, int row = -1, BOOL resetScrollBars = TRUE);
  // Inserts a column before `col` (a non-fixed column, or the column count to append, or
  // -1); its row-0 text is `heading` and every cell gets `format`. The new column's
  // index, or -1.
  int InsertColumn(const CString& heading, UINT format = 0x25, int col = -1);
  BOOL DeleteRow(int row);
  void DeleteAllItems();

  // ---- Sizes ----
  int GetRowHeight(int row) const;    // -1 outside the grid
  int GetColumnWidth(int col) const;  // -1 outside the grid
  virtual BOOL SetRowHeight(int row, int height);
  virtual BOOL SetColumnWidth(int col, int width, BOOL resetScrollBars = TRUE);
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  // Sums over all rows (columns); 0 for an empty grid. 64-bit: a large table can be
  // taller than 2^31 pixels.
  std::int64_t GetVirtualHeight() const { return m_arRowHeights.GetTotal(); }
  std::int64_t GetVirtualWidth() const { return m_arColWidths.GetTotal(); }
  // Top of `row` (left of `col`) counted from row (column) 0, all rows included.
  std::int64_t GetRowTop(int row) const { return m_arRowHeights.GetStart(row); }
  std::int64_t GetColumnLeft(int col) const { return m_arColWidths.GetStart(col); }

  // ---- Rows and columns ----
  // The record a row shows; negative for summary and group rows; 0 outside the grid.
  int GetRowRecordIndex(int row) const;
  virtual BOOL SetRowRecordIndex(int row, int index);
  int GetColumnData(int col) const;                // -1 outside the grid
  virtual BOOL SetColumnData(int col, int value);  // FALSE for a negative value

  // ---- Cells ----
  // The cell at (row, col): the stored cell (its coordinates set first), or in virtual
  // mode for a non-fixed row a reused cell filled by the display request, valid until
  // the next fetch. Null outside the grid or for a row without cells. Not owned.
  virtual CGridCellBase* GetCell(int row, int col) const;
  BOOL SetItemText(int row, int col, const CString& text);
  BOOL SetItemData(int row, int col, LPARAM data);
  BOOL SetItemImage(int row, int col, int image);
  BOOL SetItemState(int row, int col, UINT state);
  UINT GetItemState(int row, int col) const;
  BOOL SetItemFormat(int row, int col, UINT format);
  UINT GetItemFormat(int row, int col) const;
  BOOL SetItemBkColour(int row, int col, COLORREF color = CLR_DEFAULT);
  BOOL SetItemFgColour(int row, int col, COLORREF color = CLR_DEFAULT);
  BOOL SetItemFont(int row, int col, const LOGFONT* font);
  CString GetItemText(int row, int col) const;
  LPARAM GetItemData(int row, int col) const;
  CSize GetTextExtent(int row, int col, const CString& text);
  BOOL IsCellEditing(int row, int col) const;
  BOOL IsCellFixed(int row, int col) const { return row < m_nFixedRows || col < m_nFixedCols; }
  virtual BOOL IsCellEditable(int row, int col) const;
  BOOL IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
  // Whether a command may write a value into the cell without an in-place editor (clear,
  // cut): what IsCellEditable allows, and also a cell that only refuses the in-place
  // editor (a long text that its own editor takes). By default IsCellEditable.
  virtual BOOL IsCellWritable(int row, int col) const { return IsCellEditable(row, col); }
  // Replaces a cell by one of `cls` (derived from CGridCellBase) with the old contents
  // and merge words.
  BOOL SetCellType(int row, int col, const CRuntimeClass* cls);
  BOOL SetDefaultCellType(const CRuntimeClass* cls);
  const CRuntimeClass* GetDefaultCellType() const { return m_pRtcDefault; }
  // The default cell of a cell with these fixed flags (row fixed, column fixed).
  CGridDefaultCell* GetDefaultCell(BOOL fixedRow, BOOL fixedCol) const;
  // Sets the font of the four default cells (as the window's font) and repaints.
  void SetFont(const LOGFONT& font);
  const LOGFONT* GetFont() const;
  virtual void ClearCells(int minRow, int minCol, int maxRow, int maxCol);

  // ---- Geometry (grid_geometry.cpp) ----
  CCellID GetCellFromPt(CPoint point, BOOL allowFixed = TRUE);
  BOOL GetCellOrigin(int row, int col, CPoint* point);
  BOOL GetCellOrigin(const CCellID& cell, CPoint* point) { return GetCellOrigin(cell.row, cell.col, point); }
  BOOL GetCellRect(int row, int col, CRect* rect);
  BOOL GetCellRect(const CCellID& cell, CRect* rect) { return GetCellRect(cell.row, cell.col, rect); }
  BOOL GetMergedCellRect(int row, int col, CRect* rect);
  BOOL GetTextRect(int row, int col, CRect* rect);
  CCellID GetTopLeftCell(BOOL force = FALSE);
  CCellRange GetVisibleCellRange(BOOL force = FALSE, CRect* rect = nullptr);
  BOOL IsCellVisible(int row, int col);
  BOOL IsCellVisible(const CCellID& cell) { return IsCellVisible(cell.row, cell.col); }
  CPoint GetPointClicked(int row, int col, const CPoint& point);
  BOOL IsValid(int row, int col) const { return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols; }
  BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  BOOL IsValidCell(const CCellID& cell) const { return IsValid(cell); }
  BOOL IsValidRange(const CCellRange& range) const;
  // The cell that carries the merge words of (row, col): the stored cell; null for a
  // cell without one (a virtual row), which is never merged. Grids that compose their
  // cells keep merges their own way and answer here.
  virtual CGridCellBase* GetMergeSource(int row, int col) const { return StoredCell(row, col); }
  // The master of the block a cell lies in (the cell itself when it is not covered).
  CCellID GetMergeMaster(int row, int col) const;
  // Merges a block of header cells (the last cell must be fixed).
  BOOL MergeCells(int row, int col, int extraRows, int extraCols);
  // Merges a block of data cells (the master must not be fixed), tagging every cell.
  BOOL MergeCellsEx(int row, int col, int extraRows, int extraCols, int tag);

  // ---- Focus and selection (grid_input.cpp) ----
  // Moves the focus to a cell of the grid (fixed rows and columns raised to the first
  // non-fixed ones); a cell outside the grid, or another row when MayLeaveRow refuses,
  // changes nothing. The previous focus cell.
  CCellID SetFocusCell(CCellID cell);
  CCellID SetFocusCellAt(int row, int col) { return SetFocusCell(CCellID(row, col)); }
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  void SetSelectedRange(const CCellRange& range, BOOL forceRepaint = FALSE, BOOL selectCells = TRUE);
  void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL forceRepaint = FALSE,
                        BOOL selectCells = TRUE);
  void ResetSelectedRange();
  // The smallest range holding every selected cell; (rows, cols, -1, -1) when none.
  CCellRange GetSelectedCellRange() const;
  BOOL IsCellSelected(int row, int col) const;
  BOOL IsCellSelected(const CCellID& cell) const { return IsCellSelected(cell.row, cell.col); }
  void SelectAllCells();
  void SelectColumns(CCellID cell, BOOL forceRepaint = FALSE, BOOL selectCells = TRUE);
  void SelectRows(CCellID cell, BOOL forceRepaint = FALSE, BOOL selectCells = TRUE);
  void SelectCells(CCellID cell, BOOL forceRepaint = FALSE, BOOL selectCells = TRUE);
  void OnSelecting(const CCellID& cell);
  // The selection as ranges (for owners that walk the selected rows).
  const CCellSelection& GetSelection() const { return m_Selection; }

  // ---- Modes and settings ----
  void SetVirtualMode(BOOL virtualMode);
  BOOL GetVirtualMode() const { return m_bVirtualMode; }
  void SetCallbackFunc(GridCallback callback, LPARAM data) {
    m_pfnCallback = std::move(callback);
    m_lParam = data;
  }
  void SetListMode(BOOL enable = TRUE);
  BOOL GetListMode() const { return m_bListMode; }
  void SetGridLines(int lines = GRIDLINES_BOTH);
  int GetGridLines() const { return m_nGridLines; }
  void SetEditable(BOOL editable = TRUE) { m_bEditable = editable; }
  BOOL IsEditable() const { return m_bEditable; }
  // Marks the grid (row or column negative) or one cell modified. A negative column or
  // the sort column drops the sort column.
  void SetModified(BOOL modified = TRUE, int row = -1, int col = -1);
  BOOL GetModified(int row = -1, int col = -1) const;
  void SetSortColumn(int col);
  int GetSortColumn() const { return m_nSortColumn; }
  void SetSortAscending(BOOL ascending) { m_bAscending = ascending; }
  BOOL GetSortAscending() const { return m_bAscending; }
  void SetCompareFunction(GridCompare compare) { m_pfnCompare = std::move(compare); }
  void SetHeaderSort(BOOL sort = TRUE) { m_bSortOnClick = sort; }
  BOOL GetHeaderSort() const { return m_bSortOnClick; }
  void SetSingleRowSelection(BOOL single = TRUE) { m_bSingleRowSelection = single; }
  void SetSingleColSelection(BOOL single = TRUE) { m_bSingleColSelection = single; }
  BOOL GetSingleRowSelection() const { return m_bSingleRowSelection; }
  BOOL GetSingleColSelection() const { return m_bSingleColSelection; }
  void EnableSelection(BOOL enable = TRUE);
  BOOL IsSelectable() const { return m_bEnableSelection; }
  void SetFixedRowSelection(BOOL select) { m_bFixedRowSelection = select; }
  void SetFixedColumnSelection(BOOL select) { m_bFixedColumnSelection = select; }
  BOOL GetFixedRowSelection() const { return m_bFixedRowSelection; }
  BOOL GetFixedColumnSelection() const { return m_bFixedColumnSelection; }
  void EnableDragAndDrop(BOOL allow = TRUE);
  BOOL GetDragAndDrop() const { return m_bAllowDragAndDrop; }
  void SetHandleTabKey(BOOL handle = TRUE) { m_bHandleTabKey = handle; }
  BOOL GetHandleTabKey() const { return m_bHandleTabKey; }
  void SetDoubleBuffering(BOOL buffer = TRUE) { m_bDoubleBuffer = buffer; }
  BOOL GetDoubleBuffering() const { return m_bDoubleBuffer; }
  void EnableTitleTips(BOOL enable = TRUE) { m_bTitleTips = enable; }
  BOOL GetTitleTips() const { return m_bTitleTips; }
  void SetRowResize(BOOL resize = TRUE) { m_bAllowRowResize = resize; }
  void SetColumnResize(BOOL resize = TRUE) { m_bAllowColumnResize = resize; }
  BOOL GetRowResize() const { return m_bAllowRowResize; }
  BOOL GetColumnResize() const { return m_bAllowColumnResize; }
  void EnableHiddenColUnhide(BOOL enable = TRUE) { m_bHiddenColUnhide = enable; }
  void EnableHiddenRowUnhide(BOOL enable = TRUE) { m_bHiddenRowUnhide = enable; }
  void EnableColumnHide(BOOL enable = TRUE) { m_bAllowColHide = enable; }
  void EnableRowHide(BOOL enable = TRUE) { m_bAllowRowHide = enable; }
  void SetTrackFocusCell(BOOL track) { m_bTrackFocusCell = track; }
  BOOL GetTrackFocusCell() const { return m_bTrackFocusCell; }
  void SetFrameFocusCell(BOOL frame) { m_bFrameFocus = frame; }
  BOOL GetFrameFocusCell() const { return m_bFrameFocus; }
  void SetAutoSizeStyle(UINT style = AUTOSIZE_BOTH) { m_nAutoSizeColumnStyle = style; }
  UINT GetAutoSizeStyle() const { return m_nAutoSizeColumnStyle; }
  void EnableWysiwygPrinting(BOOL enable = TRUE) { m_bWysiwygPrinting = enable; }
  BOOL GetWysiwygPrinting() const { return m_bWysiwygPrinting; }
  void SetShadedPrintOut(BOOL shaded = TRUE) { m_bShadedPrintOut = shaded; }
  BOOL GetShadedPrintOut() const { return m_bShadedPrintOut; }
  // Each value of 0 or above replaces that print margin; a negative one keeps it.
  void SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap);
  // The printable rows: from max(fixed rows, first) up to but not including min(end,
  // rows). -1 as the end means every row.
  void SetPrintableRows(int first, int end) {
    m_nPrintFirstRow = first;
    m_nPrintEndRow = end;
  }
  int GetPrintFirstRow() const { return m_nPrintFirstRow; }
  int GetPrintEndRow() const { return m_nPrintEndRow; }
  void SetAllowDraw(BOOL allow) { m_bAllowDraw = allow; }
  BOOL GetAllowDraw() const { return m_bAllowDraw; }

  // Images that cells show by index (GetImage of a cell).
  void SetImageList(std::vector<QImage> images);
  // The image of an index; null without one.
  const QImage* GetImage(int index) const;

  // Colours.
  void SetGridBkColor(COLORREF color) { m_crGridBkColour = color; }
  COLORREF GetGridBkColor() const { return m_crGridBkColour; }
  void SetGridLineColor(COLORREF color) { m_crGridLineColour = color; }
  COLORREF GetGridLineColor() const { return m_crGridLineColour; }
  void SetTitleTipBackClr(COLORREF color = CLR_DEFAULT) { m_crTTipBackClr = color; }
  COLORREF GetTitleTipBackClr() const { return m_crTTipBackClr; }
  void SetTitleTipTextClr(COLORREF color = CLR_DEFAULT) { m_crTTipTextClr = color; }
  COLORREF GetTitleTipTextClr() const { return m_crTTipTextClr; }

  // ---- Drawing and scrolling (grid_draw.cpp) ----
  virtual void OnDraw(CDC* dc);
  // Repaints one cell at once (its block's grid lines too). FALSE when it is not visible.
  BOOL RedrawCell(int row, int col, CDC* dc = nullptr);
  BOOL RedrawCell(const CCellID& cell, CDC* dc = nullptr) { return RedrawCell(cell.row, cell.col, dc); }
  BOOL RedrawRow(int row);
  BOOL RedrawColumn(int col);
  BOOL InvalidateCellRect(int row, int col);
  BOOL InvalidateCellRect(const CCellRange& range);
  void Refresh();
  void ResetScrollBars();
  void EnableScrollBars(int bar, BOOL show = TRUE);
  // Scroll positions in pixels of the non-fixed area.
  std::int64_t GetScrollPos32(int bar, BOOL getTrackPos = FALSE);
  BOOL SetScrollPos32(int bar, std::int64_t pos, BOOL redraw = TRUE);
  // The largest scroll position (0 when no scrolling is needed).
  std::int64_t GetScrollLimit(int bar) const;
  // Scrolls so that the cell is in view: a row above the view becomes the top row, a
  // row below it the bottom row; columns likewise.
  void EnsureVisible(int row, int col);
  void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }
  // The scroll messages. `code` is SB_*; `pos` the thumb position for SB_THUMB*.
  void OnVScroll(UINT code, std::int64_t pos = 0);
  void OnHScroll(UINT code, std::int64_t pos = 0);
  void OnMouseWheel(int delta);
  void OnTimer(int id);
  // Rows per wheel notch (-1: a page per notch).
  void SetWheelScrollLines(int lines) { m_nRowsPerWheelNotch = lines; }

  // ---- Editing (grid_edit.cpp) ----
  virtual void OnEditCell(int row, int col, CPoint point, UINT ch);
  virtual void OnEndEditCell(int row, int col, const CString& text);
  virtual BOOL ValidateEdit(int row, int col, const CString& text);
  virtual void EndEditing();
  // The outermost CBlockEdit begins (`begin`) or ends; the base does nothing.
  virtual void OnBlockEdit(bool begin) { (void)begin; }
  // Sets a cell's text as if the user had typed it (the owner may refuse, the cell
  // validates).
  void SetCellTextAsEdited(int row, int col, const CString& text);
  // While one lives, the cells its block edit (a clear, a paste) writes tell the
  // document once, when it ends, that it was modified, rather than once per cell, and
  // the owner sees the outermost begin and end (OnBlockEdit).
  class CBlockEdit {
   public:
    explicit CBlockEdit(CGridCtrl* grid);
    ~CBlockEdit();
    CBlockEdit(const CBlockEdit&) = delete;
    CBlockEdit& operator=(const CBlockEdit&) = delete;

   private:
    CGridCtrl* m_pGrid;
  };
  // The end of an in-place edit (WM_NOTIFY LVN_ENDLABELEDIT from the editor's id): the
  // text goes to OnEndEditCell, then a key that ended the edit moves the focus.
  LRESULT OnEndInPlaceEdit(GridDispInfo* info);
  // The title tip (null until first shown).
  CGridTitleTip* GetTitleTip() const;

  // ---- Clipboard, drag and drop (grid_clipboard.cpp) ----
  virtual BOOL ClearSelection();
  // The selection as clipboard data (text in a QMimeData, owned by the caller); null
  // when nothing is selected.
  virtual std::unique_ptr<QMimeData> CopySelectionText();
  // The text the selection gives, code page 936 (cells by tab, rows by line feed).
  CString GetSelectionText();
  virtual BOOL PasteTextToGrid(CCellID cell, const QMimeData* data);
  // Lays clipboard text (rows by line feed, cells by tab or comma) over the grid from
  // `target`, skipping hidden rows and columns, and hands each cell that exists to
  // `setCell` with its trimmed text; each row's pasted cells leave the selection.
  void PasteTextCells(CCellID target, const std::string& text,
                      const std::function<void(int row, int col, const CString& text)>& setCell);
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void CopyCellAbove();
  virtual void OnEditPaste();
  virtual void OnEditSelectAll();
  virtual void OnBeginDrag();
  virtual int OnDragEnter(const QMimeData* data, UINT keyState, CPoint point);
  virtual int OnDragOver(const QMimeData* data, UINT keyState, CPoint point);
  virtual void OnDragLeave();
  virtual BOOL OnDrop(const QMimeData* data, int dropEffect, CPoint point);
  // The focus cell painted into an image with a mask colour (the normal default cell's
  // back colour); null when the focus cell is not visible. `hotSpot` gets its size.
  virtual std::unique_ptr<QImage> CreateDragImage(CPoint* hotSpot);

  // ---- Files (grid_file.cpp) ----
  virtual BOOL Save(const CString& fileName, char separator = ',');
  virtual BOOL Load(const CString& fileName, char separator = ',');

  // ---- Sorting and auto-sizing (grid_sort.cpp) ----
  BOOL SortTextItems(int col, BOOL ascending, LPARAM data = 0);
  BOOL SortItems(GridCompare compare, int col, BOOL ascending, LPARAM data = 0);
  BOOL AutoSizeColumn(int col, UINT style = AUTOSIZE_DEFAULT, BOOL resetScrollBars = TRUE);
  BOOL AutoSizeRow(int row, BOOL resetScrollBars = TRUE);
  void AutoSizeColumns(UINT style = AUTOSIZE_DEFAULT);
  virtual void AutoSize(UINT style = AUTOSIZE_DEFAULT, BOOL resetScrollBars = TRUE);

  // ---- Printing and preview (grid_print.cpp) ----
  // Prints the grid on `printer`, or, without one, on the printer the print dialog gives
  // (the name of a PDF file when no printer is installed). FALSE when the dialog was
  // cancelled or the job failed (the user was told).
  virtual BOOL Print(QPrinter* printer = nullptr);
  // The page loop's calls (print_source.h). OnBeginPrinting lays the printout out on
  // `dc`: the paper in grid units, scaled so that the whole width fits unless WYSIWYG
  // printing is on (then at the screen's size, split over pages across), and one page
  // plan; OnPrint draws page info->m_nCurPage of that plan.
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // The preview's print button: Print with the print dialog.
  void OnFilePrint() override;
  void OnPreviewClosed() override;
  // Moves whenever rows or columns came or went, or the grid was built anew: a running
  // preview lays its pages out again before it draws one.
  std::uint64_t GetLayoutStamp() const override { return m_nLayoutStamp; }
  // The grid was built anew from what it shows (same counts perhaps, other rows).
  void NoteLayoutChanged() { ++m_nLayoutStamp; }
  // The parts of a page, in logical units of the page (grid pixels), the origin at the
  // part's top-left corner. Fixed cells of `row` from `firstCol` while below `endCol`,
  // each to the right of `rect` (whose right edge moves along); `firstCell` asks for a
  // left line on the first cell and is cleared by it.
  virtual void PrintHeaderRowCells(int firstCol, int endCol, int row, CRect& rect, CDC* dc, BOOL& firstCell);
  virtual void PrintColumnHeadings(CDC* dc, CPrintInfo* info);
  virtual void PrintHeader(CDC* dc, CPrintInfo* info);
  virtual void PrintFooter(CDC* dc, CPrintInfo* info);
  virtual void PrintRowHeadings(CDC* dc, CPrintInfo* info);
  // The pages of the last layout.
  const CGridPagePlan& GetPagePlan() const { return m_PagePlan; }
  // Opens the preview of the grid in a window of its own, or brings the open one forward.
  // `fromGridView`: a data-table view starts it, so the preview offers the grid's own
  // split-across option and print settings.
  void StartPreview(bool fromGridView = false);
  BOOL IsPreviewRunning() const { return m_pPreview != nullptr; }
  // The grid no longer shows what its preview shows (another table, none): the preview
  // lets go of the grid at once and closes (CPrintPreviewWnd::SourceChanged). Safe while a
  // table is being destroyed; the grid's own destruction lets go touching no window.
  void DropPreview();

  // ---- Messages to the owner ----
  LRESULT SendMessageToParent(int row, int col, int code) const;
  LRESULT SendDisplayRequest(GridDispInfo* info) const;
  LRESULT SendCacheHint(const CCellRange& range) const;
  // Posts a message to the owner (WM_COMMAND, WM_GRID_FOCUSRECORD).
  void PostMessageToOwner(UINT message, WPARAM wParam, LPARAM lParam);
  // Posts one of the grid's messages to itself (OnGridMessage runs later).
  void PostGridMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Sends a command to the parent: the nearest ancestor that is a command target.
  bool SendCommandToParent(UINT id);
  // Asks for a new row at the end of this grid (Tab past the last cell, Enter in the last
  // row) with the add-row command 33450 offered to the grid's own handlers alone: a table
  // grid adds to its own table, a detail grid with its master's link values, and a window
  // that adds rows for a grid of its own maps the command on that grid. Never the windows
  // above the grid, whose routes lead to another table (the active view's). True when a
  // handler ran; a grid nobody answers for adds nothing.
  bool RequestNewRow();
  // The grid's own posted messages (WM_GRID_HEADERTIP, WM_GRID_ROWINFOCHANGED); the
  // table grids answer them. The base does nothing.
  virtual void OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Whether the focus may go from row `row` to row `to` (both valid): a grid whose row
  // cannot be left yet answers false and says why itself. The base always may.
  virtual bool MayLeaveRow(int row, int to) {
    (void)row, (void)to;
    return true;
  }

  // ---- Handlers of the window messages (public for tests and subclasses) ----
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT key);
  void OnChar(UINT ch);
  void OnImeChar(UINT ch);
  void OnSize();
  void OnSysColorChange();
  int GetMouseMode() const { return m_MouseMode; }
  // Whether Shift / Ctrl were down at the current message (set from each event).
  bool IsShiftKeyDown() const { return m_bShiftDown; }
  bool IsCtrlKeyDown() const { return m_bCtrlDown; }
  void SetKeyState(bool shift, bool ctrl) {
    m_bShiftDown = shift;
    m_bCtrlDown = ctrl;
  }
  // Virtual fetches so far (tests and benchmarks count them).
  long long GetFetchCount() const { return m_nFetchCount; }
  // Bytes the grid keeps per row for its rows (heights, record indexes, cells of rows
  // that have them); for the benchmarks.
  std::size_t RowMemoryBytes() const;

 protected:
  // One past the last printable row.
  int GetPrintEndRowClamped() const;
  // Runs `call(cell)` on the cell at (row, col), when there is one, with the cells held: a
  // cell's handler may open a dialog and keeps using its cell after it, so while the handler
  // runs nothing that follows the table from the event loop may rebuild the cells.
  template <class Call>
  void CallCell(int row, int col, Call&& call) {
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr) return;
    ++m_cellsHeld;
    struct Release {
      int& held;
      ~Release() { --held; }
    } release{m_cellsHeld};
    call(cell);
  }
  // Whether a cell's handler is running (see CallCell): a refill from an idle moment waits.
  bool CellsHeld() const { return m_cellsHeld > 0; }
  // Fixed-cell and fixed-row clicks (sorting, selecting whole columns or rows).
  virtual void OnFixedColumnClick(CCellID& cell);
  virtual void OnFixedRowClick(CCellID& cell);
  virtual CGridCellBase* CreateCell(int row, int col);
  virtual void DestroyCell(int row, int col);
  // Default cells and settings of the constructor.
  void SetupDefaultCells();

  // Qt events.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

  using GridRow = std::vector<std::unique_ptr<CGridCellBase>>;

  // Forgets the selection of cells that no longer exist.
  void ClipSelection();
  // The cell array of a row; null when the row has none (virtual mode).
  GridRow* RowCells(int row) const;
  // The stored cell, without setting its coordinates; null without one.
  CGridCellBase* StoredCell(int row, int col) const;
  // Whether a row keeps cells: every row outside virtual mode, the fixed rows in it.
  bool RowHasCells(int row) const { return RowCells(row) != nullptr; }
  // Drops the cached top-left cell.
  void ResetTopLeft() { m_idTopLeftCell = CCellID(); }
  // The in-text test of a click: the cell exists and the point lies in its text area.
  BOOL ClickInCellText(const CCellID& cell, const CPoint& point);
  // Shows the title tip for the cell under the pointer when its text does not fit;
  // true when it was shown.
  bool OfferTitleTip(const CCellID& cell);
  // The rows an auto-size of `style` measures.
  void MeasuredRows(UINT style, int* startRow, int* endRow) const;
  // Whether every cell of the block has merge words and none is merged yet.
  bool IsBlockFree(int row, int col, int lastRow, int lastCol) const;
  // Sets an edited text: the cell validates it and the owner may refuse it (the old
  // text comes back); TRUE when it stands.
  BOOL ApplyEditedText(int row, int col, const CString& text, const CString& old);
  // Starts a drag of the divider at `point`: which row (column) it sizes.
  void BeginSizing(bool rows, const CPoint& point);
  // Whether the point lies on a column (row) divider that a drag can move.
  bool MouseOverColumnDivider(const CPoint& point);
  bool MouseOverRowDivider(const CPoint& point);
  // Runs the drag of the selection with `data`; returns the drop effect
  // (DROPEFFECT_*). Tests replace it to drop without a mouse.
  virtual int DoDragDrop(std::unique_ptr<QMimeData> data);
  // Which rows and columns a move of the focus passes over.
  int NextVisibleRow(int row, int step, int stop) const;
  int NextVisibleCol(int col, int step, int stop) const;

  // Dimensions.
  int m_nRows = 0;
  int m_nFixedRows = 0;
  int m_nCols = 0;
  int m_nFixedCols = 0;
  CPositionIndex m_arRowHeights;
  CPositionIndex m_arColWidths;
  std::vector<int> m_arRowRecordIndex;
  std::vector<int> m_arColumnData;
  // Cells: one array per row outside virtual mode; the fixed rows only in it.
  std::vector<std::unique_ptr<GridRow>> m_RowData;
  const CRuntimeClass* m_pRtcDefault = nullptr;
  std::unique_ptr<CGridDefaultCell> m_cellDefault;
  std::unique_ptr<CGridDefaultCell> m_cellFixedColDef;
  std::unique_ptr<CGridDefaultCell> m_cellFixedRowDef;
  std::unique_ptr<CGridDefaultCell> m_cellFixedRowColDef;
  // The reused cell of virtual fetches and its request record.
  std::unique_ptr<CGridCell> m_pVirtualCell;
  mutable GridDispInfo m_dispInfo;
  mutable long long m_nFetchCount = 0;

  // Window.
  UINT m_nID = 0;
  IGridOwner* m_pOwner = nullptr;
  QPointer<CGridTitleTip> m_pTitleTip;
  CXorOverlay* m_pOverlay = nullptr;
  std::vector<QImage> m_ImageList;

  // Settings.
  COLORREF m_crGridBkColour;
  COLORREF m_crGridLineColour = RGB(192, 192, 192);
  COLORREF m_crWindowText = 0;
  COLORREF m_crWindowColour = 0;
  COLORREF m_cr3DFace = 0;
  COLORREF m_crShadow = 0;
  COLORREF m_crTTipBackClr = CLR_DEFAULT;
  COLORREF m_crTTipTextClr = CLR_DEFAULT;
  BOOL m_bVirtualMode = FALSE;
  GridCallback m_pfnCallback;
  LPARAM m_lParam = 0;
  int m_nGridLines = GRIDLINES_BOTH;
  BOOL m_bEditable = TRUE;
  BOOL m_bModified = FALSE;
  int m_nBlockEdits = 0;          // CBlockEdit scopes open
  bool m_bBlockModified = false;  // a cell of the open block edit was written
  BOOL m_bAllowDragAndDrop = FALSE;
  BOOL m_bListMode = FALSE;
  BOOL m_bSingleRowSelection = FALSE;
  BOOL m_bSingleColSelection = FALSE;
  BOOL m_bAllowDraw = TRUE;
  BOOL m_bEnableSelection = TRUE;
  BOOL m_bFixedRowSelection = TRUE;
  BOOL m_bFixedColumnSelection = TRUE;
  BOOL m_bSortOnClick = FALSE;
  BOOL m_bHandleTabKey = TRUE;
  BOOL m_bDoubleBuffer = TRUE;
  BOOL m_bTitleTips = TRUE;
  BOOL m_bWysiwygPrinting = FALSE;
  BOOL m_bHiddenColUnhide = TRUE;
  BOOL m_bHiddenRowUnhide = TRUE;
  BOOL m_bAllowColHide = TRUE;
  BOOL m_bAllowRowHide = TRUE;
  BOOL m_bTrackFocusCell = TRUE;
  BOOL m_bFrameFocus = TRUE;
  UINT m_nAutoSizeColumnStyle = AUTOSIZE_BOTH;
  int m_nResizeCaptureRange = 3;
  BOOL m_bAllowRowResize = TRUE;
  BOOL m_bAllowColumnResize = TRUE;
  int m_nRowsPerWheelNotch = 3;
  int m_nTimerInterval = 25;
  int m_nSortColumn = -1;
  BOOL m_bAscending = TRUE;
  GridCompare m_pfnCompare;
  BOOL m_bShadedPrintOut = TRUE;
  int m_nHeaderHeight = 2;
  int m_nFooterHeight = 2;
  int m_nLeftMargin = 4;
  int m_nRightMargin = 4;
  int m_nTopMargin = 1;
  int m_nBottomMargin = 1;
  int m_nGap = 1;
  // The initial end means every row (a printout of more than 99,999 rows loses none).
  int m_nPrintFirstRow = 1;
  int m_nPrintEndRow = -1;

  // Printing: the printer font (created by the first layout), the average character of
  // it in printer pixels, the printable area in printer pixels and the page in grid
  // units, the room for the non-fixed rows and columns of one page, and the page plan.
  CFont m_PrinterFont;
  CSize m_CharSize;
  CSize m_PaperSize;
  CSize m_LogicalPageSize;
  int m_nPageHeight = 0;
  int m_nPageWidth = 0;
  int m_nPageMultiplier = 1;
  CGridPagePlan m_PagePlan;
  // The page being printed: its first row and column, and where its rows and columns end.
  int m_nCurrPrintRow = 0;
  int m_nPrintColumn = 0;
  int m_nPrintBandEnd = 0;
  int m_nPrintEndColumn = 0;
  QPointer<CPrintPreviewWnd> m_pPreview;
  std::uint64_t m_nLayoutStamp = 0;

  // Focus and selection.
  CCellID m_idCurrentCell;
  // The last SetFocusCell was refused by MayLeaveRow.
  bool m_bLeaveRefused = false;
  // After a move of the mouse or the keyboard whose SetFocusCell MayLeaveRow refused: the
  // focus cell alone selected, the mouse's selecting ended; true then.
  bool KeepRefusedFocus();
  CCellID m_SelectionStartCell;
  CCellID m_LeftClickDownCell;
  CPoint m_LeftClickDownPoint;
  CPoint m_LastMousePoint;
  CCellID m_LastDragOverCell;
  CCellID m_idTopLeftCell;
  CCellSelection m_Selection;
  CCellSelection m_PrevSelection;
  int m_MouseMode = MOUSE_NOTHING;
  BOOL m_bLMouseButtonDown = FALSE;
  BOOL m_bRMouseButtonDown = FALSE;
  bool m_bShiftDown = false;
  bool m_bCtrlDown = false;
  // Windows-style double clicks: the second press of a double click is not a press.
  ulong m_lastPressTime = 0;  // event time of the last left press, 0 after a double click
  CPoint m_lastPressPoint;
  CPoint m_ptCursor;  // where the pointer is, also outside the window while dragging

  // Scrolling: positions in pixels of the non-fixed area.
  std::int64_t m_nVScrollPos = 0;
  std::int64_t m_nHScrollPos = 0;
  std::int64_t m_nVScrollMax = 0;  // the last position the bar's range allows + page - 1
  std::int64_t m_nHScrollMax = 0;
  std::int64_t m_nVPage = 0;
  std::int64_t m_nHPage = 0;
  int m_nBarState = 0;  // bit 1 horizontal shown, bit 2 vertical shown
  BOOL m_bAllowResetOnResize = TRUE;
  int m_nTimerID = 0;  // the running auto-scroll timer, 0 when none
  bool m_bSyncingBars = false;

  bool m_bDropHighlight = false;  // the last drag-over cell shows the drop highlight

 private:
  int m_cellsHeld = 0;  // cell handlers running, see CallCell
  void SyncScrollBar(int bar);
  void OnScrollBarAction(int bar, int action);
  std::int64_t ClampScrollPos(int bar, std::int64_t pos) const;
  // The Edit commands (copy, cut, paste, select all) and their update handlers.
  void MapEditCommands();
  // Writes the selection's clipboard text in pieces (cell texts, tabs, line feeds);
  // after the first row `firstRowBytes` (when given) gets an estimate of the whole size.
  void WriteSelectionText(const std::function<void(std::string_view)>& write, std::size_t* firstRowBytes);
  // Moves the non-fixed rows into `order` (order[i] goes to the first non-fixed row + i)
  // with their cells, heights and record indexes.
  void ApplyRowOrder(const std::vector<int>& order);
  // The grid lines of a printed cell: bottom and right edges by the setting, the top and
  // left edges where asked; `extendLeft` and `extendUp` join them to the cells before.
  void PrintCellLines(CDC* dc, const CRect& rect, bool top, bool left, bool extendLeft, bool extendUp);
  friend class CGridTitleTip;
};
