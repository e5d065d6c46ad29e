#pragma once
// The table pick cell: a field of edit style 8 takes its values from another table. The
// cell (CTableDefCombo) draws a drop button at its right edge; a click on it opens a
// drop-down (TableDropDownWnd) under or above the cell that lists the other table's rows
// in a read-only grid (CWaitGridCtrl). A double click on a cell of the list puts its text
// into the cell, or, with the field's "匹配输入" on, lets the table grid fill the row from
// the picked record. Losing the focus closes the list without a change.
//
// Each way of closing (pick, focus loss, the grid ending the edit) reports exactly once
// to the grid and deletes the drop-down once: a message box that takes the focus while
// the grid handles the report does not end the drop-down a second time.

#include <QPointer>
#include <QWidget>

#include "grid/data_cell.h"
#include "grid/inplace_editor.h"
#include "grid/table_def_ctrl.h"
#include "tableview/table_pick_register.h"

class CGridCtrl;
class COTableDef;

// The child id of the drop-down's list grid.
constexpr UINT ID_PICK_LIST_GRID = 1005;
// The report of a pick that fills the row from the picked record.
constexpr int GVN_PICKROWFILL = -176;

// The list grid of a drop-down: a table grid that ends its drop-down when it loses the
// focus. A double click reports the cell to the drop-down and does nothing else (the list
// is never edited).
class CWaitGridCtrl : public COTableDefCtrl {
  Q_OBJECT

 public:
  explicit CWaitGridCtrl(QWidget* parent = nullptr);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TableDropDownWnd : public QWidget, public IGridOwner, public IInPlaceEditor {
  Q_OBJECT

 public:
  // Rows the height is measured for, and the least height of the list.
  static constexpr int kMaxRows = 15;
  static constexpr int kMinHeight = 200;
  // Fields the width is measured for, a field's width when it has none, and the room
  // beside them.
  static constexpr int kMaxFields = 10;
  static constexpr int kDefaultFieldWidth = 88;
  static constexpr int kExtraWidth = 25;

  // A child of `parent`; Create makes it visible.
  explicit TableDropDownWnd(CGridCtrl* parent);
  ~TableDropDownWnd() override;

  // Sizes the window for `lookup` under the cell rectangle `rect` of the parent grid
  // (above it when the room below is short), creates the list grid over it and binds the
  // table read-only in list mode; without a table the window covers the cell and is
  // empty. FALSE when the list grid cannot be made.
  BOOL Create(const CRect& rect, UINT id, int row, int col, COLORREF textColor, COLORREF backColor,
              COTableDef* lookup, const CString& text, BOOL matchInput, UINT ch);

  // The rectangle Create gives the window for `lookup` under `cell`, in a grid whose
  // client area is `client`.
  static CRect DropDownRect(const CRect& cell, const CRect& client, COTableDef* lookup);

  // The list's double click: reports the list's focus cell's text and record (or "" and
  // -1) with code -176 and the list's table when the field matches input, else as the
  // end of the edit; then closes.
  void OnPick();
  // Ends without a pick: the cell's current text goes back as the end of the edit.
  void EndDropDown();

  // IInPlaceEditor.
  void EndEdit() override { EndDropDown(); }
  void SendChar(UINT ch) override;
  // IGridOwner: the list grid's double click.
  LRESULT OnGridNotify(CGridCtrl* grid, NMHDR* hdr) override;

  CWaitGridCtrl* GetListGrid() const { return m_pListGrid.data(); }
  int GetRow() const { return m_nRow; }
  int GetColumn() const { return m_nCol; }
  BOOL IsEnded() const { return m_bEnded; }

  // The open drop-down of `grid`'s cell (row, col); null when none is open there.
  static TableDropDownWnd* FindOpen(const CGridCtrl* grid, int row, int col);

 private:
  // Sends the one report of this drop-down to the grid and closes it.
  void Finish(int code, const CString& text, LPARAM data, int record);

  QPointer<CGridCtrl> m_pGrid;
  QPointer<CWaitGridCtrl> m_pListGrid;  // child widget
  COLORREF m_crText = 0;
  COLORREF m_crBack = 0;
  BOOL m_bMatchInput = FALSE;
  int m_nMaxRows = kMaxRows;
  CString m_strInitText;
  int m_nRow = -1;
  int m_nCol = -1;
  UINT m_nID = 0;
  LPARAM m_nData = 0;
  BOOL m_bEnded = FALSE;
};

// The cell of a field of edit style 8.
class CTableDefCombo : public CDataCell {
  DECLARE_DYNCREATE(CTableDefCombo)

 public:
  // The drop-down is no edit window to the grid.
  QWidget* GetEditWnd() const override { return nullptr; }
  BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL erase = TRUE) override;
  // The data cell's extent, at least a scroll bar high.
  CSize GetCellExtent(CDC* dc) override;
  // Left of the button (and from the keyboard) the text is edited in place; on the
  // button the drop-down opens, or takes the character when it is open already.
  BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
  // Ends an open drop-down without a pick.
  void EndEdit() override;

 private:
  TableDropDownWnd* OpenDropDown() const;
};
