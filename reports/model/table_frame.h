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
  // Rectangle, flags, outline and the 32-bit value; replaces the cells with clones of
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
  int m_reserved16 = 0;   // stored as 16 bits; not copied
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
