#pragma once
// CTableFrame: a table object of a report band. Every cell is a CTableCell with its own
// rectangle relative to the table's top-left corner; the distinct top edges of the
// cells are the row lines and the distinct left edges the column lines. A merged cell
// spans several lines and belongs to the row of its top and the column of its left.
// The table owns its cells; row and column records list them (Rebuild keeps the records
// and the table's size in step with the cells).
//
// Archive form (schema 2002, no schema conditions): the CReportObj part; the rows as
// an object array of CTableRC (each writing its cells); the outline flags left, top,
// right, bottom; outline style, colour and width; a 16-bit and a 32-bit value that are
// carried along. Reading ends with Rebuild.

#include <memory>
#include <utility>
#include <vector>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "reports/model/report_obj.h"
#include "reports/model/table_cell.h"
#include "reports/model/table_rc.h"

class CTableFrame : public CReportObj {
  DECLARE_SERIAL(CTableFrame)
 public:
  // Cells with an edge at or beyond this do not count for the table's size.
  static constexpr int kSizeLimit = 30000;
  // Pen modes.
  static constexpr int kPenNone = 0;
  static constexpr int kPenDraw = 1;
  static constexpr int kPenErase = 2;

  CTableFrame() = default;
  // An empty table on the rectangle.
  CTableFrame(int left, int top, int right, int bottom);
  // A table on the rectangle with rows x columns equal cells (sizes rounded down); the
  // rectangle stays as given until the next Rebuild.
  CTableFrame(int left, int top, int right, int bottom, int rows, int columns);
  ~CTableFrame() override;

  void Serialize(CArchive& ar) override;
  // Rectangle, flags, outline and the 16- and 32-bit values; replaces the cells with clones of
  // the source's, row by row (a clone that fails ends the copy where it stands).
  void CopyFrom(const CReportObj& source) override;
  // With handles only the sizing handles 4 (bottom middle) and 6 (right middle): a
  // table grows only downwards and to the right.
  int HitTest(const CReportCanvas& canvas, const CPoint& point, bool handles) const override;
  // Leaves cell work: the selection is cleared, no current cell, pen mode 0.
  void OnDeselect(CReportCanvas& canvas) override;
  void SetRecord(int record) override;
  bool HasCellSelection() const override;
  // The current cell's device rectangle when there is one.
  CRect GetDeviceRect(const CReportCanvas& canvas) const override;
  void EndEditing() override;

  static CString GetTypeName() { return "Table"; }

  // Structure.
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  int GetCellCount() const { return static_cast<int>(m_cells.size()); }
  const COwnedArray<CTableCell>& GetCells() const { return m_cells; }
  CTableRC* GetRow(int index) const;     // nullptr out of range
  CTableRC* GetColumn(int index) const;  // nullptr out of range
  // From this line to the next; for the last one the record's own extent; 0 out of range.
  int GetRowHeight(int index) const;
  int GetColumnWidth(int index) const;
  // The cell that starts at both the row and the column; nullptr when none.
  CTableCell* GetCellAt(int row, int column) const;
  // (row index, column index) of the cell's records; -1 each when it has none.
  std::pair<int, int> GetCellPosition(const CTableCell* cell) const;
  // The first cell, rows in order and cells in row order, holding the table-relative
  // point (left and top edges in, right and bottom out); nullptr when none.
  CTableCell* CellFromPoint(int x, int y) const;
  // Takes the cell, makes the table its parent and files it into the rows and the
  // columns; returns it (owned by the table). Call Rebuild after a structural change.
  CTableCell* AddCell(std::unique_ptr<CTableCell> cell);
  // Builds the column and row records again from the cells the rows hold and sets
  // the table's width and height from the cells.
  void Rebuild();

  // Cell selection of the editing mode.
  void SelectCell(CReportCanvas& canvas, CTableCell* cell);
  void DeselectCell(CTableCell* cell);
  void ClearSelection(CReportCanvas& canvas);
  CTableCell* GetFirstSelectedCell() const { return m_selection.empty() ? nullptr : m_selection.front(); }
  const std::vector<CTableCell*>& GetSelection() const { return m_selection; }
  CTableCell* GetCurrentCell() const { return m_currentCell; }
  void SetCurrentCell(CTableCell* cell) { m_currentCell = cell; }

  // ---- structure editing (table_edit.cpp) -------------------------------------------
  // Every edit keeps the cell model: rows never become lower than kMinRowHeight and cells
  // never narrower than CTableCell::kMinWidth, except the whole-table resize, which keeps
  // the cells of the last column kMinRowHeight wide. An edit that cannot keep it is
  // refused and leaves the table as it was.
  static constexpr int kMinRowHeight = 12;
  static constexpr int kMaxEqualSize = 25000;  // equal heights and widths: 12 to 25000
  // The most cells a table may have: a table can never be higher or wider than a sheet
  // of paper, and every edit stays quick at this size.
  static constexpr int kMaxCells = 20000;
  // Whether a table of rows x columns cells on width x height units fits those limits.
  static bool CanHold(LONGLONG rows, LONGLONG columns, LONGLONG width, LONGLONG height);

  int GetWidth() const { return SaturateInt(static_cast<LONGLONG>(m_rect.right) - m_rect.left); }
  int GetHeight() const { return SaturateInt(static_cast<LONGLONG>(m_rect.bottom) - m_rect.top); }

  // The cells crossing the vertical line x between y1 and y2 (both taken in, the far end
  // no further than the table's height - 1): left < x <= right, so that a cell ending
  // exactly at x counts. Ordered by top, then left. Empty when y1 lies outside the table.
  std::vector<CTableCell*> CellsCrossingColumnLine(int x, int y1, int y2) const;
  // The same for the horizontal line y between x1 and x2: top < y <= bottom.
  std::vector<CTableCell*> CellsCrossingRowLine(int y, int x1, int x2) const;
  // Splits the cells crossing the vertical line x between y1 and y2 into a left part that
  // keeps the cell and a new, default cell on the right, where both parts are at least
  // the minimum width. Nothing at x = 0, at the table's width or when y1 = y2. TRUE when a
  // new column line came into being.
  BOOL SplitCellsAtColumn(CReportCanvas& canvas, int x, int y1, int y2);
  // The same with the horizontal line y and parts at least kMinRowHeight high.
  BOOL SplitCellsAtRow(CReportCanvas& canvas, int y, int x1, int x2);
  // Moves the line above row `row` (the table's bottom when `row` is past the last row)
  // by `amount`: the cells crossing it grow, everything below moves. The amount, or 0
  // when a cell would become lower than kMinRowHeight (nothing changes then).
  int InsertRowSpace(int row, int amount);
  // The same with the line left of column `column` and widths.
  int InsertColumnSpace(int column, int amount);
  // Rows first to last get `height` one after the other (a row whose cells would become
  // too low keeps its own); the total change of the table's height.
  int SetRowHeights(int first, int last, int height);
  int SetColumnWidths(int first, int last, int width);
  // A new, empty row (column) of the same height (width) below (right of) `row`
  // (`column`); the height (width) inserted, 0 when nothing was inserted.
  int InsertRowAfter(CReportCanvas& canvas, int row);
  int InsertColumnAfter(CReportCanvas& canvas, int column);
  // Removes the row (column); the cells reaching into other rows (columns) lose its part.
  // Nothing when the table has only one.
  void DeleteRow(int row);
  void DeleteColumn(int column);
  // The table commands on the current cell's row or column; nothing without a current
  // cell. Deleting leaves the cell at the same place (else the one before) current.
  void InsertRowBeforeCurrent(CReportCanvas& canvas);
  void InsertRowAfterCurrent(CReportCanvas& canvas);
  void InsertColumnBeforeCurrent(CReportCanvas& canvas);
  void InsertColumnAfterCurrent(CReportCanvas& canvas);
  void DeleteCurrentRow(CReportCanvas& canvas);
  void DeleteCurrentColumn(CReportCanvas& canvas);
  // Merges the block of whole rows and columns the selected cells span into its top-left
  // cell, which becomes current and selected. FALSE, and nothing changes, when a cell
  // crosses the block's outline.
  BOOL MergeSelectedCells(CReportCanvas& canvas);
  // Splits the current cell into `rows` x `columns` parts; a count of 0 follows the lines
  // of the neighbours on the left (top), -1 those on the right (bottom).
  void SplitCell(CReportCanvas& canvas, int rows, int columns);
  // The largest counts SplitCell accepts for the cell: its height / 12 rows and its
  // width / 13 columns.
  static int MaxSplitRows(const CTableCell& cell);
  static int MaxSplitColumns(const CTableCell& cell);
  // Results of the equal heights and widths commands.
  enum EqualResult { kEqualUnchanged = 0, kEqualDone = 1, kEqualOutOfRange = -1 };
  // Gives the selected rows (every row when no cell is selected) one height: their total
  // height / their count. kEqualOutOfRange (nothing changes) outside 12 to 25000.
  EqualResult EqualRowHeights(CReportCanvas& canvas);
  EqualResult EqualColumnWidths(CReportCanvas& canvas);
  // The smallest (largest) row and column index over the selected cells, each taken
  // separately; (-1, -1) without a selection.
  std::pair<int, int> GetSelectionStart() const;
  std::pair<int, int> GetSelectionEnd() const;
  // After the designer changed the table's rectangle: the last column and the bottom row
  // take up the change (the old rectangle comes back when there are none).
  void RectChanged(CReportCanvas& canvas, const CRect& oldRect) override;
  // Inserts `amount` after the cell's column when `status` is 0; returns `status`.
  int WidenAfterCell(CReportCanvas& canvas, CTableCell* cell, int status, int amount);

  // ---- mouse and keyboard editing (table_keys.cpp) -----------------------------------
  // Moves the part of the column line x from y1 to y2 by d: the cells left of it and the
  // cells of the column starting at x that meet the part must cover the same height, and
  // every cell keeps the minimum width. A move landing within 6 units of another column
  // line snaps to it when one cell lies on each side. FALSE (nothing changes) otherwise.
  BOOL MoveVerticalSegment(int x, int y1, int y2, int d);
  BOOL MoveHorizontalSegment(int y, int x1, int x2, int d);
  // Moves every cell edge on the column line x by d (the neighbours on both sides change
  // width; the table keeps its width). FALSE when a cell would become too narrow.
  BOOL MoveColumnLine(int x, int d);
  // An object that is no cell of this table is refused (FALSE). Otherwise it becomes the
  // current and only selected cell and the table begins editing.
  BOOL SelectCellObject(CReportCanvas& canvas, CReportObj* object);
  void GoToRowStart(CReportCanvas& canvas);
  void GoToRowEnd(CReportCanvas& canvas);
  void GoToFirstCell(CReportCanvas& canvas);
  void GoToLastCell(CReportCanvas& canvas);
  // Keys of the editing mode (virtual key codes: Tab, arrows, Home, End, Enter); Enter on
  // an editing cell moves down only with `jumpToNextCell`. TRUE when the key was used.
  BOOL OnKeyDown(CReportCanvas& canvas, UINT key, BOOL jumpToNextCell);

  // ---- the pen and the eraser (table_pen.cpp) ----------------------------------------
  // The pen's line from `start` to `end` (table coordinates) splits the cells it crosses.
  // TRUE when the table changed.
  BOOL DrawPenLine(CReportCanvas& canvas, CPoint start, CPoint end);
  // The eraser's stroke hides the cell borders along it. TRUE when a border changed.
  BOOL EraseLine(CReportCanvas& canvas, CPoint start, CPoint end);
  // Where an eraser press lands: the nearest corner of the cell under the point, kept one
  // unit inside the table; the point itself off the cells.
  CPoint SnapEraserPress(const CPoint& point) const;
  // The straightened stroke the pen or eraser preview shows (table coordinates).
  std::pair<CPoint, CPoint> ShapeStroke(CPoint start, CPoint end, bool eraser) const;

  // Outline.
  void SetOuterBorders(CReportCanvas& canvas, int left, int top, int right, int bottom);
  void SetBorderStyle(CReportCanvas& canvas, int style);
  int GetBorderStyle() const { return m_lineStyle; }
  // The outline colour and the right and bottom border colour of every cell.
  void SetBorderColor(CReportCanvas& canvas, COLORREF color);
  COLORREF GetBorderColor() const { return m_lineColor; }
  void SetBorderWidth(CReportCanvas& canvas, int width);
  int GetBorderWidth() const { return m_lineWidth; }

  int m_borderLeft = 1;
  int m_borderTop = 1;
  int m_borderRight = 1;
  int m_borderBottom = 1;
  int m_lineStyle = kPen2PixelSolid;
  COLORREF m_lineColor = 0;
  int m_lineWidth = 2;
  int m_reserved16 = 0;   // stored as 16 bits and copied
  int m_reserved32 = -1;  // stored and copied

  // Mouse state of the editing mode (not stored).
  int m_penMode = kPenNone;
  int m_dragKind = 0;
  int m_dragRow = 0;
  int m_dragColumn = 0;
  CPoint m_dragStart;

 private:
  void DeleteContents();
  // A new record of the table for the row line (top edge) or column line (left edge).
  std::unique_ptr<CTableRC> NewRecord(int edge, bool byColumn);
  // Takes the cell out of the records, the selection and the table, and deletes it.
  void DeleteCell(CTableCell* cell);
  // Recomputes every record's rectangle after cells moved without changing records.
  void RecalcRecords();
  // A new, default cell on the rectangle, filed into rows and columns.
  CTableCell* NewCell(const CRect& rect);
  // Splits `cell` at x (vertically) or y (horizontally): the cell keeps the first part,
  // a new default cell takes the rest.
  CTableCell* CutCell(CTableCell* cell, int at, bool vertical);
  // Makes `cell` the current and only selected cell (none: nothing).
  void MakeCurrent(CReportCanvas& canvas, CTableCell* cell);
  // One step of the keyboard from `cell`; nullptr at the end.
  CTableCell* StepFrom(CTableCell* cell, UINT key) const;
  // Files the cell into the record of its row (`byColumn` false) or column, a new record
  // when none has its edge: after the cells of that record that start before it or level
  // with it.
  void FileCell(COwnedArray<CTableRC>& records, CTableCell* cell, bool byColumn);

  // Declared first so that the records, which observe the cells, go before them.
  COwnedArray<CTableCell> m_cells;
  COwnedArray<CTableRC> m_rows;
  COwnedArray<CTableRC> m_columns;
  std::vector<CTableCell*> m_selection;
  CTableCell* m_currentCell = nullptr;
};
