// CGridCtrl: the focus cell, the selection, and the mouse and keyboard.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include "grid/grid_cell_base.h"
#include "grid/grid_ctrl.h"
#include "grid/title_tip.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/win_app.h"
#include "platform/ui/xor_overlay.h"

namespace {

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// Fractions are cut toward zero: 10.9 becomes 10, and -0.5 becomes 0, which still counts as inside
// the grid.
CPoint ToCPoint(const QPointF& p) { return CPoint(static_cast<LONG>(p.x()), static_cast<LONG>(p.y())); }

// The virtual key of a Qt key; 0 for keys the grid does not handle.
UINT VirtualKey(int key) {
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt gives Shift+Tab a key of its own. Both become VK_TAB, and the direction is read from the
    // Shift state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_F2: return VK_F2;
    default: break;
  }
  // Qt's codes for these keys are the ASCII capitals and digits, the same values as the virtual
  // keys, so OnKeyDown can compare with 'C' or 'V'.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<UINT>(key);
  return 0;
}

// The character a key press types (a Unicode code point), or 0 when it types none. The
// control characters the grid reacts to are Backspace, Tab, Enter and Esc.
UINT TypedChar(const QKeyEvent* event) {
  // These keys are answered from the key code and not from the event's text, so both Enter keys,
  // and Tab with or without Shift, give one value each.
  switch (event->key()) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: break;
  }
  const QString text = event->text();
  if (text.isEmpty()) return 0;
  // Whole code points: a character that takes two UTF-16 units stays one value. The first one
  // counts.
  const QList<uint> codes = text.toUcs4();
  // Control characters, and 0x7F with them, type nothing.
  if (codes.isEmpty() || codes[0] < 0x20 || codes[0] == 0x7F) return 0;
  return codes[0];
}

}  // namespace

// ---- Focus and selection ---------------------------------------------------------------

CCellID CGridCtrl::SetFocusCell(CCellID cell) {
  // The return value is the cell that held the focus before the call, not a sign of success. A
  // caller learns of a refused move through KeepRefusedFocus.
  if (!IsValid(cell)) return m_idCurrentCell;
  // A click on the focus cell is still reported, though nothing moves and no row is left.
  if (cell == m_idCurrentCell) {
    SendMessageToParent(cell.row, cell.col, NM_CLICK);
    return cell;
  }
  const CCellID prev = m_idCurrentCell;
  // Fixed cells cannot take the focus: with one fixed row, (0,3) becomes (1,3). In a grid that has
  // no unfixed rows this leads past the end, hence the second validity test.
  if (cell.row != -1 && cell.row < m_nFixedRows) cell.row = m_nFixedRows;
  if (cell.col != -1 && cell.col < m_nFixedCols) cell.col = m_nFixedCols;
  if (!IsValid(cell)) return prev;
  // The question whether the row may be left is asked when the row changes, not for moves along
  // it. The answer is kept for KeepRefusedFocus, and a refusal returns before any state has
  // changed.
  m_bLeaveRefused = IsValid(prev) && cell.row != prev.row && !MayLeaveRow(prev.row, cell.row);
  if (m_bLeaveRefused) return prev;
  // Set before the notification, so that a handler that asks for the focus cell gets the new one.
  m_idCurrentCell = cell;
  SendMessageToParent(cell.row, cell.col, NM_CLICK);
  if (m_bListMode && cell.row < m_nRows && cell.col >= 0)
    PostMessageToOwner(WM_GRID_FOCUSRECORD, static_cast<WPARAM>(GetColumnData(cell.col)),
                       GetRowRecordIndex(cell.row));
  // Repaints the headings that belong to `from`. It runs twice with the cells swapped, once for
  // the headings losing the mark and once for those gaining it; a move within a column leaves the
  // column headings alone.
  auto redrawHeaders = [this](const CCellID& from, const CCellID& to) {
    if (!m_bTrackFocusCell) return;
    if (from.col != to.col) {
      for (int row = 0; row < m_nFixedRows; ++row) RedrawCell(row, from.col);
    }
    if (from.row != to.row) {
      for (int col = 0; col < m_nFixedCols; ++col) RedrawCell(from.row, col);
    }
  };
  if (IsValid(prev)) {
    if (CGridCellBase* old = StoredCell(prev.row, prev.col)) old->SetState(old->GetState() & ~GCS_FOCUSED);
    RedrawCell(prev);
    redrawHeaders(prev, cell);
  }
  if (CGridCellBase* now = StoredCell(cell.row, cell.col)) now->SetState(now->GetState() | GCS_FOCUSED);
  RedrawCell(cell);
  redrawHeaders(cell, prev);
  return prev;
}

// To be called right after SetFocusCell; true means that the caller must drop the gesture. The
// selection may already have moved on to the refused cell, so it is set back to the focus cell,
// and the mouse state is put at rest so that later moves do not go on selecting.
bool CGridCtrl::KeepRefusedFocus() {
  if (!m_bLeaveRefused) return false;
  m_bLeaveRefused = false;
  m_MouseMode = MOUSE_NOTHING;
  m_bLMouseButtonDown = FALSE;
  const CCellID focus = m_idCurrentCell;
  m_SelectionStartCell = focus;
  SetSelectedRange(focus.row, focus.col, focus.row, focus.col, TRUE);
  return true;
}

void CGridCtrl::SetSelectedRange(const CCellRange& range, BOOL forceRepaint, BOOL selectCells) {
  SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(), forceRepaint,
                   selectCells);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL forceRepaint,
                                 BOOL selectCells) {
  if (!m_bEnableSelection) return;
  // Bounds inside the fixed part move to the first unfixed line. Negative bounds are left alone,
  // because -1 stands for "nothing" in ResetSelectedRange.
  if (minRow >= 0 && minRow < m_nFixedRows) minRow = m_nFixedRows;
  if (maxRow >= 0 && maxRow < m_nFixedRows) maxRow = m_nFixedRows;
  if (minCol >= 0 && minCol < m_nFixedCols) minCol = m_nFixedCols;
  if (maxCol >= 0 && maxCol < m_nFixedCols) maxCol = m_nFixedCols;
  // With `selectCells` the selection is built anew from m_PrevSelection plus the range, so a drag
  // that shrinks gives back the cells it had passed. Without it the current selection stays and
  // Add gets FALSE, which is what a Ctrl click on a selected cell uses.
  if (selectCells) {
    m_Selection.Clear();
    // Ctrl keeps what was selected before the gesture.
    if (!(m_bSingleRowSelection && m_bListMode) && minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0)
      m_Selection = m_PrevSelection;
  }
  const CCellRange range(minRow, minCol, maxRow, maxCol);
  // A range of -1 bounds fails this test, so such a call just clears the selection.
  if (IsValidRange(range)) m_Selection.Add(range, selectCells != 0);
  if (forceRepaint) {
    viewport()->repaint();
  } else {
    Refresh();
  }
}

void CGridCtrl::ResetSelectedRange() {
  m_PrevSelection.Clear();
  SetSelectedRange(-1, -1, -1, -1);
  SetFocusCell(CCellID());
}

CCellRange CGridCtrl::GetSelectedCellRange() const {
  const CCellRange bounds = m_Selection.GetBounds(m_nRows, m_nCols);
  // An empty selection comes back as a reversed range, its minimum above its maximum; callers test
  // it with IsValidRange before they loop over it.
  return bounds.IsValid() ? bounds : CCellRange(m_nRows, m_nCols, -1, -1);
}

BOOL CGridCtrl::IsCellSelected(int row, int col) const {
  return m_bEnableSelection && m_Selection.IsSelected(row, col);
}

void CGridCtrl::SelectAllCells() {
  if (!m_bEnableSelection) return;
  CWaitCursor wait;
  SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

// Selects whole columns from the anchor m_SelectionStartCell to `cell`, in either direction:
// anchor 5 and cell 2 give columns 2 to 5. Single-column selection ignores the anchor.
void CGridCtrl::SelectColumns(CCellID cell, BOOL forceRepaint, BOOL selectCells) {
  if (!m_bEnableSelection || cell.col < m_nFixedCols || !IsValid(cell)) return;
  if (m_bSingleColSelection) {
    SetSelectedRange(m_nFixedRows, cell.col, m_nRows - 1, cell.col, forceRepaint, selectCells);
    return;
  }
  // A header spanning columns selects all of them.
  if (const CGridCellBase* source = GetMergeSource(cell.row, cell.col); source && source->m_ExtraCols > 0)
    cell.col += source->m_ExtraCols;
  SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, cell.col), m_nRows - 1,
                   std::max(m_SelectionStartCell.col, cell.col), forceRepaint, selectCells);
}

void CGridCtrl::SelectRows(CCellID cell, BOOL forceRepaint, BOOL selectCells) {
  if (!m_bEnableSelection || cell.row < m_nFixedRows || !IsValid(cell)) return;
  // One row at a time: the anchor is ignored, so a drag moves the selected row instead of
  // stretching a range.
  if (m_bSingleRowSelection && m_bListMode) {
    SetSelectedRange(cell.row, m_nFixedCols, cell.row, m_nCols - 1, forceRepaint, selectCells);
  } else {
    SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), m_nFixedCols,
                     std::max(m_SelectionStartCell.row, cell.row), m_nCols - 1, forceRepaint, selectCells);
  }
}

// Selects the rectangle with the anchor and `cell` as opposite corners. A fixed cell changes
// nothing, so a drag across the headings keeps the last rectangle.
void CGridCtrl::SelectCells(CCellID cell, BOOL forceRepaint, BOOL selectCells) {
  if (!m_bEnableSelection || !IsValid(cell) || IsCellFixed(cell.row, cell.col)) return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), std::min(m_SelectionStartCell.col, cell.col),
                   std::max(m_SelectionStartCell.row, cell.row), std::max(m_SelectionStartCell.col, cell.col),
                   forceRepaint, selectCells);
}

// m_MouseMode decides the shape, so it must be set before the call. OnKeyDown borrows a mode for
// just this reason.
void CGridCtrl::OnSelecting(const CCellID& cell) {
  switch (m_MouseMode) {
    case MOUSE_SELECT_ALL: SelectAllCells(); break;
    case MOUSE_SELECT_COL: SelectColumns(cell, FALSE); break;
    case MOUSE_SELECT_ROW: SelectRows(cell, FALSE); break;
    case MOUSE_SELECT_CELLS: SelectCells(cell, FALSE); break;
    default: break;
  }
}

// ---- Mouse -----------------------------------------------------------------------------

BOOL CGridCtrl::ClickInCellText(const CCellID& cell, const CPoint& point) {
  CGridCellBase* c = IsValid(cell) ? GetCell(cell.row, cell.col) : nullptr;
  CRect rect;
  // The rectangle starts as that of the whole merged block, and GetTextRect then changes it in
  // place to the part that holds text.
  if (!c || !GetMergedCellRect(cell.row, cell.col, &rect) || !c->GetTextRect(&rect)) return FALSE;
  return rect.PtInRect(point);
}

namespace {
// Takes the edge itself but not the far end: edge 100 and range 5 accept 100 to 104.
bool Within(LONG value, LONG edge, int range) { return value >= edge && value < edge + range; }
}  // namespace

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
  // Stored first, because code reached from here asks IsShiftKeyDown and IsCtrlKeyDown, not the
  // event.
  SetKeyState(event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
  if (m_pTitleTip) m_pTitleTip->Hide();
  const CPoint point = ToCPoint(event->position());
  if (event->button() == Qt::LeftButton) {
    // The second press of a double click arrives as the double click only.
    const int interval = QApplication::doubleClickInterval();
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const ulong time = event->timestamp();
    if (m_lastPressTime != 0 && time - m_lastPressTime < static_cast<ulong>(interval) &&
        std::abs(point.x - m_lastPressPoint.x) <= distance &&
        std::abs(point.y - m_lastPressPoint.y) <= distance) {
      // Forgotten, so that a third quick press counts as a first press again.
      m_lastPressTime = 0;
      return;
    }
    // 0 means that there is no earlier press, so a timestamp of 0 is stored as 1.
    m_lastPressTime = std::max<ulong>(time, 1);
    m_lastPressPoint = point;
    OnLButtonDown(MouseFlags(event->buttons(), event->modifiers()), point);
  } else if (event->button() == Qt::RightButton) {
    // The right button acts on release; until then the flag holds back title tips in
    // OfferTitleTip.
    m_bRMouseButtonDown = TRUE;
  }
  event->accept();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  SetKeyState(event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
  if (event->button() == Qt::LeftButton) {
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    const CPoint point = ToCPoint(event->position());
    // A first click made through the title tip let go while the tip, hidden by its press,
    // still held the pointer: the window system gave that release to no window. It is
    // taken as having come, so that the double click finds the grid at rest.
    if (m_bLMouseButtonDown) OnLButtonUp(flags, point);
    OnLButtonDblClk(flags, point);
  }
  event->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event) {
  SetKeyState(event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
  const CPoint point = ToCPoint(event->position());
  m_ptCursor = point;
  OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), point);
  event->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  SetKeyState(event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
  const CPoint point = ToCPoint(event->position());
  if (event->button() == Qt::LeftButton) {
    OnLButtonUp(MouseFlags(event->buttons(), event->modifiers()), point);
  } else if (event->button() == Qt::RightButton) {
    OnRButtonUp(MouseFlags(event->buttons(), event->modifiers()), point);
  }
  event->accept();
}

namespace {
// A click or a key in a grid may open a modal dialog (the 格中表 window, a text's editor,
// an input window) and go on with the grid, its cell and its table once it returns.
bool IsUserAction(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ContextMenu: return true;
    default: return false;
  }
}
}  // namespace

bool CGridCtrl::event(QEvent* event) {
  // A close asked while the action's dialog shows waits for the action (CCommandScope).
  if (IsUserAction(event)) {
    const CCommandScope running;
    return QAbstractScrollArea::event(event);
  }
  return QAbstractScrollArea::event(event);
}

bool CGridCtrl::viewportEvent(QEvent* event) {
  // A divider mode left over from hovering must not outlive the pointer, or the next press could
  // start a resize away from the divider. With the left button down the gesture goes on.
  if (event->type() == QEvent::Leave && m_MouseMode != MOUSE_NOTHING && !m_bLMouseButtonDown) {
    m_MouseMode = MOUSE_NOTHING;
    viewport()->unsetCursor();
  }
  // Mouse events of the cell area arrive here and not in event(), so the scope is needed in both
  // places.
  if (IsUserAction(event)) {
    const CCommandScope running;
    return QAbstractScrollArea::viewportEvent(event);
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// Works within the fixed rows' height. A divider has two catching strips, one on each side: for a
// cell from 100 to 159 and a range of 5 they are 100 to 104 and 155 to 159. Which column is meant
// is settled later, in BeginSizing or OnLButtonDblClk.
bool CGridCtrl::MouseOverColumnDivider(const CPoint& point) {
  if (point.y >= GetFixedRowHeight()) return false;
  const CCellID cell = GetCellFromPt(point, TRUE);
  CRect rect;
  if (!IsValid(cell) || !GetMergedCellRect(cell.row, cell.col, &rect)) return false;
  if (cell.col > 0 && Within(point.x, rect.left, m_nResizeCaptureRange)) return true;
  return point.x > rect.right - m_nResizeCaptureRange && point.x <= rect.right;
}

bool CGridCtrl::MouseOverRowDivider(const CPoint& point) {
  // Points in the fixed columns or in the fixed rows are considered; a point among the unfixed
  // cells is not.
  if (point.x >= GetFixedColumnWidth() && point.y >= GetFixedRowHeight()) return false;
  const CCellID cell = GetCellFromPt(point, TRUE);
  CRect rect;
  if (!IsValid(cell) || !GetMergedCellRect(cell.row, cell.col, &rect)) return false;
  if (cell.row > 0 && Within(point.y, rect.top, m_nResizeCaptureRange)) return true;
  return point.y > rect.bottom - m_nResizeCaptureRange && point.y <= rect.bottom;
}

// Chooses the mode that OnMouseMove and OnLButtonUp carry on with: preparing an edit, preparing a
// drag, sizing or selecting. The order of the tests is the order of precedence, and a refused
// focus change ends the gesture on the spot.
void CGridCtrl::OnLButtonDown(UINT flags, CPoint point) {
  setFocus(Qt::MouseFocusReason);
  m_LeftClickDownPoint = point;
  m_bLMouseButtonDown = TRUE;
  m_LeftClickDownCell = GetCellFromPt(point);
  if (!IsValid(m_LeftClickDownCell)) return;
  // A plain press sets the selection's anchor. Shift keeps the old one, so that the range grows
  // from there, and falls back on the focus cell when there is none.
  if (!(flags & MK_SHIFT)) {
    m_SelectionStartCell = m_LeftClickDownCell;
  } else if (!IsValid(m_SelectionStartCell)) {
    m_SelectionStartCell = m_idCurrentCell;
  }
  // Must come before the focus moves, since EndEditing works on the focus cell.
  EndEditing();
  CallCell(m_LeftClickDownCell.row, m_LeftClickDownCell.col, [&](CGridCellBase* cell) {
    cell->OnClickDown(GetPointClicked(m_LeftClickDownCell.row, m_LeftClickDownCell.col, point));
  });

  const bool inText = ClickInCellText(m_LeftClickDownCell, point);
  // A press on the text of the cell that already has the focus. The editor opens on release, so a
  // pointer that moves far enough in between can still turn this into a drag.
  if (m_LeftClickDownCell == m_idCurrentCell && !(flags & MK_CONTROL) && inText &&
      IsCellEditable(m_LeftClickDownCell)) {
    m_MouseMode = MOUSE_PREPARE_EDIT;
    return;
  }
  if (IsCellSelected(m_LeftClickDownCell)) {
    // Ctrl on a selected cell takes it out of the selection, the whole row in list mode. The mode
    // stays as it was, so the moves that follow do not select.
    if (flags & MK_CONTROL) {
      SetFocusCell(m_LeftClickDownCell);
      if (KeepRefusedFocus()) return;
      if (m_bListMode) {
        SetSelectedRange(m_LeftClickDownCell.row, m_nFixedCols, m_LeftClickDownCell.row, m_nCols - 1, FALSE,
                         FALSE);
      } else {
        SetSelectedRange(m_LeftClickDownCell.row, m_LeftClickDownCell.col, m_LeftClickDownCell.row,
                         m_LeftClickDownCell.col, FALSE, FALSE);
      }
      return;
    }
    // The selection is left as it is while a drag of it may follow. If none does, OnLButtonUp
    // treats the press as a click and resets the selection.
    if (m_bAllowDragAndDrop) m_MouseMode = MOUSE_PREPARE_DRAG;
  }
  // A press on a divider found by an earlier move must not shift the focus. A press on a heading
  // focuses the nearest unfixed cell, (0,4) giving (1,4) with one fixed row, which needs at least
  // one unfixed cell to exist.
  if (m_MouseMode != MOUSE_PREPARE_DRAG && m_MouseMode != MOUSE_OVER_COL_DIVIDE &&
      m_MouseMode != MOUSE_OVER_ROW_DIVIDE && m_nRows > m_nFixedRows && m_nCols > m_nFixedCols) {
    SetFocusCell(CCellID(std::max(m_LeftClickDownCell.row, m_nFixedRows),
                         std::max(m_LeftClickDownCell.col, m_nFixedCols)));
    if (KeepRefusedFocus()) return;
  }
  // A press may come with no move before it, so the dividers are tested here as well.
  if (m_MouseMode == MOUSE_NOTHING) {
    if (m_bAllowColumnResize && MouseOverColumnDivider(point)) {
      viewport()->setCursor(Qt::SizeHorCursor);
      m_MouseMode = MOUSE_OVER_COL_DIVIDE;
    } else if (m_bAllowRowResize && MouseOverRowDivider(point)) {
      viewport()->setCursor(Qt::SizeVerCursor);
      m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
    }
  }
  if (m_MouseMode == MOUSE_OVER_COL_DIVIDE || m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
    const bool rows = m_MouseMode == MOUSE_OVER_ROW_DIVIDE;
    m_MouseMode = rows ? MOUSE_SIZING_ROW : MOUSE_SIZING_COL;
    BeginSizing(rows, point);
  } else if (m_MouseMode != MOUSE_PREPARE_DRAG) {
    SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, LVN_ITEMCHANGING);
    m_PrevSelection.Clear();
    // With Ctrl the present selection is saved, and SetSelectedRange adds each stage of the new
    // drag to it. Without Ctrl the saved one stays empty.
    if (flags & MK_CONTROL) m_PrevSelection = m_Selection;
    // Rows are tested before columns, so the corner cell goes to OnFixedRowClick, which takes it
    // as "select all".
    if (m_LeftClickDownCell.row < m_nFixedRows) {
      OnFixedRowClick(m_LeftClickDownCell);
    } else if (m_LeftClickDownCell.col < m_nFixedCols) {
      OnFixedColumnClick(m_LeftClickDownCell);
    } else {
      m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
      OnSelecting(m_LeftClickDownCell);
      // Started once per gesture and stopped in OnLButtonUp. Without the test for 0 a second timer
      // would overwrite the id of the first, which could then not be stopped.
      if (m_nTimerID == 0) m_nTimerID = startTimer(m_nTimerInterval);
    }
  }
  // The sizing line was just drawn at this point; the next move inverts it here again to remove
  // it.
  m_LastMousePoint = point;
}

// Settles which column or row a press on a divider sizes, and draws the first sizing line.
void CGridCtrl::BeginSizing(bool rows, const CPoint& point) {
  // The same steps for a column (x, widths) and a row (y, heights).
  int& item = rows ? m_LeftClickDownCell.row : m_LeftClickDownCell.col;
  const int last = (rows ? m_nRows : m_nCols) - 1;
  const LONG pos = rows ? point.y : point.x;
  auto size = [&](int i) { return rows ? GetRowHeight(i) : GetColumnWidth(i); };
  auto origin = [&](int i, LONG* at) {
    CPoint p;
    if (!GetCellOrigin(rows ? i : 0, rows ? 0 : i, &p)) return false;
    *at = rows ? p.y : p.x;
    return true;
  };
  CRect visible;
  GetVisibleCellRange(FALSE, &visible);
  // A last column narrower than the catching range can hardly be hit. A press near the end of the
  // visible cells therefore means that column: with range 5, width 0 and the end at 300, a press
  // at 298 takes it.
  if (size(last) < m_nResizeCaptureRange &&
      std::abs(pos - (rows ? visible.bottom : visible.right)) < m_nResizeCaptureRange)
    item = last;
  LONG start = 0;
  if (!origin(item, &start)) return;
  if (!(rows ? m_bHiddenRowUnhide : m_bHiddenColUnhide)) {
    // Hidden items stay hidden: the border dragged is that of the nearest shown item, from
    // the item itself (its right border) or from the one before it (its left border).
    const bool leftBorder = pos - start < m_nResizeCaptureRange;
    if (!(item == last && !leftBorder)) {
      // Example: column 2 starts at 100 and is 50 wide, column 3 is hidden, and the press is at
      // 151 on column 4. This is a left border, so the search starts at 3 and stops at 2. `start`
      // becomes 100, and 151 - 100 lies outside the range, so the last step below does not go back
      // once more.
      int shown = leftBorder ? item - 1 : item;
      while (shown >= 0 && size(shown) == 0) --shown;
      if (shown < 0) return;
      item = shown;
      if (!origin(item, &start)) return;
    }
  }
  const CRect client = GetClientRect();
  // Inverting the same strip twice restores it, which is how OnMouseMove wipes the old line.
  m_pOverlay->InvertRect(rows ? CRect(0, point.y, client.right, point.y + 2)
                              : CRect(point.x, 0, point.x + 2, client.bottom));
  // On an item's left border the item before it is sized.
  if (pos - start < m_nResizeCaptureRange && !(item == last && size(last) < m_nResizeCaptureRange) &&
      item > 0)
    --item;
}

void CGridCtrl::OnFixedRowClick(CCellID& cell) {
  if (!IsValid(cell)) return;
  if (m_bSortOnClick) {
    CWaitCursor wait;
    // A click on the column already sorted by turns the order round; another column starts
    // ascending.
    const BOOL ascending = cell.col == m_nSortColumn ? !m_bAscending : TRUE;
    SortTextItems(cell.col, ascending);
    Refresh();
  }
  if (m_bFixedRowSelection) {
    // A heading inside the fixed columns is the corner and selects the whole grid.
    m_MouseMode = cell.col < m_nFixedCols ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
    OnSelecting(cell);
  }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell) {
  if (!IsValid(cell) || !m_bFixedColumnSelection) return;
  m_MouseMode = cell.row < m_nFixedRows ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
  OnSelecting(cell);
}

// Has two halves. With the button up, or with no gesture under way, it follows the hovering
// pointer: dividers, cursor and tips. With the button down it continues the mode that
// OnLButtonDown chose.
void CGridCtrl::OnMouseMove(UINT flags, CPoint point) {
  (void)flags;
  const CRect client = GetClientRect();
  if (m_pTitleTip && m_pTitleTip->isVisible()) {
    // While the tip is shown over a cell, moves inside its area belong to the tip.
    if (m_pTitleTip->HoverRect().PtInRect(point)) return;
    m_pTitleTip->Hide();
  }
  // Returns without touching m_LastMousePoint, so during sizing that point remains where the line
  // was last drawn and can still be wiped there.
  if (!client.PtInRect(point) && m_MouseMode != MOUSE_DRAGGING) return;

  if (!m_bLMouseButtonDown || m_MouseMode == MOUSE_NOTHING) {
    if (m_bAllowColumnResize && MouseOverColumnDivider(point)) {
      // The cursor is set on entering the divider, not again on each move along it.
      if (m_MouseMode != MOUSE_OVER_COL_DIVIDE) {
        viewport()->setCursor(Qt::SizeHorCursor);
        m_MouseMode = MOUSE_OVER_COL_DIVIDE;
      }
    } else if (m_bAllowRowResize && MouseOverRowDivider(point)) {
      if (m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
        viewport()->setCursor(Qt::SizeVerCursor);
        m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
      }
    } else if (m_MouseMode != MOUSE_NOTHING) {
      viewport()->setCursor(Qt::ArrowCursor);
      m_MouseMode = MOUSE_NOTHING;
    }
    // Tips and cell cursors belong to a pointer at rest, not to one on a divider. A heading in row
    // 0 posts its own message when the cell showed no title tip; column 0 does not take part.
    if (m_MouseMode == MOUSE_NOTHING && (!m_bVirtualMode || m_bTitleTips)) {
      const CCellID cell = GetCellFromPt(point);
      if (IsValid(cell)) {
        if (!m_bVirtualMode) {
          if (CGridCellBase* c = GetCell(cell.row, cell.col)) c->OnSetCursor();
        }
        const bool shown = OfferTitleTip(cell);
        if (!shown && cell.row == 0 && cell.col > 0)
          PostGridMessage(WM_GRID_HEADERTIP, static_cast<WPARAM>(cell.col), 0);
      }
    }
    m_LastMousePoint = point;
    return;
  }

  if (!IsValid(m_LeftClickDownCell)) {
    m_LastMousePoint = point;
    return;
  }
  switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
    case MOUSE_SELECT_COL:
    case MOUSE_SELECT_ROW:
    case MOUSE_SELECT_CELLS: {
      const CCellID cell = GetCellFromPt(point);
      if (!IsValid(cell)) return;
      // Acts when the pointer is over a cell other than the focus cell, so small moves inside that
      // cell cost nothing.
      if (cell != m_idCurrentCell) {
        OnSelecting(cell);
        // The selection grows before the focus follows; if the focus is refused, KeepRefusedFocus
        // undoes both. While cells are being selected, a heading under the pointer does not pull
        // the focus along.
        if (!(m_MouseMode == MOUSE_SELECT_CELLS && IsCellFixed(cell.row, cell.col))) SetFocusCell(cell);
        if (KeepRefusedFocus()) return;
      }
      break;
    }
    case MOUSE_SIZING_ROW:
      // The first call wipes the line at the old place, the second draws it at the new one. With
      // an unchanged position the two cancel out and the line stays.
      m_pOverlay->InvertRect(CRect(0, m_LastMousePoint.y, client.right, m_LastMousePoint.y + 2));
      m_pOverlay->InvertRect(CRect(0, point.y, client.right, point.y + 2));
      break;
    case MOUSE_SIZING_COL:
      m_pOverlay->InvertRect(CRect(m_LastMousePoint.x, 0, m_LastMousePoint.x + 2, client.bottom));
      m_pOverlay->InvertRect(CRect(point.x, 0, point.x + 2, client.bottom));
      break;
    case MOUSE_PREPARE_EDIT:
    case MOUSE_PREPARE_DRAG: {
      // A drag starts once the pointer has really moved, not on the jitter of a click.
      const int distance = QApplication::startDragDistance();
      // Both axes are added up: with a distance of 10, a move of 6 across and 4 down is enough.
      if (std::abs(point.x - m_LeftClickDownPoint.x) + std::abs(point.y - m_LeftClickDownPoint.y) < distance)
        return;
      // Also reached from a prepared edit; the change of mode keeps the release from opening the
      // editor.
      m_MouseMode = MOUSE_PREPARE_DRAG;
      OnBeginDrag();
      break;
    }
    default: break;
  }
  m_LastMousePoint = point;
}

// Completes what the mode stands for and puts the grid at rest. Cases that give up halfway use
// break and not return, so that the reset of mode and cursor below the switch still runs.
void CGridCtrl::OnLButtonUp(UINT flags, CPoint point) {
  (void)flags;
  m_bLMouseButtonDown = FALSE;
  if (m_nTimerID != 0) {
    killTimer(m_nTimerID);
    m_nTimerID = 0;
  }
  const CCellID focus = m_idCurrentCell;
  switch (m_MouseMode) {
    case MOUSE_PREPARE_EDIT:
      // The editor opens with the place of the click inside the cell and VK_LBUTTON as the key
      // that opened it.
      OnEditCell(focus.row, focus.col, GetPointClicked(focus.row, focus.col, point), VK_LBUTTON);
      break;
    // A press on a selected cell that ended with the mode still at "prepare": it counts as a
    // click, and the selection that was spared for a drag is now reset.
    case MOUSE_PREPARE_DRAG: {
      CallCell(focus.row, focus.col,
               [&](CGridCellBase* cell) { cell->OnClick(GetPointClicked(focus.row, focus.col, point)); });
      SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, NM_CLICK);
      SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, LVN_ITEMCHANGING);
      ResetSelectedRange();
      SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, LVN_ITEMCHANGED);
      break;
    }
    case MOUSE_SIZING_COL: {
      m_pOverlay->Clear();
      // A release at the very point of the press changes no width.
      if (point != m_LeftClickDownPoint && point != CPoint(0, 0)) {
        int col = m_LeftClickDownCell.col;
        CPoint start;
        if (!GetCellOrigin(0, col, &start)) break;
        if (const CGridCellBase* source = GetMergeSource(m_LeftClickDownCell.row, col);
            source && source->m_ExtraCols > 0) {
          // Under a heading that spans columns the last of them is sized, as its right border is
          // the one dragged: a heading on column 2 with two extra columns sizes column 4, provided
          // it is on show.
          const int lastCol = col + source->m_ExtraCols;
          CPoint lastStart;
          if (IsCellVisible(0, lastCol) && GetCellOrigin(0, lastCol, &lastStart)) {
            col = lastCol;
            start = lastStart;
          }
        }
        // Measured from the column's start: start 100 and release at 180 give 80. A release left
        // of the start would give a negative width, so it ends at 0, which hides the column, or at
        // 1 where hiding is not allowed.
        int width = point.x - start.x;
        if (!m_bAllowColHide) width = std::max(width, 1);
        width = std::max(width, 0);
        const CCellRange sel = GetSelectedCellRange();
        // When the sized column lies within the selection's bounds, each column between them gets
        // the same width.
        if (IsValidRange(sel) && col >= sel.GetMinCol() && col <= sel.GetMaxCol()) {
          for (int c = sel.GetMinCol(); c <= sel.GetMaxCol(); ++c) SetColumnWidth(c, width, TRUE);
        } else {
          SetColumnWidth(col, width, TRUE);
        }
        PostGridMessage(WM_GRID_COLUMNSIZED, static_cast<WPARAM>(col), 0);
        ResetScrollBars();
        Refresh();
      }
      break;
    }
    case MOUSE_SIZING_ROW: {
      m_pOverlay->Clear();
      if (point != m_LeftClickDownPoint && point != CPoint(0, 0)) {
        const int row = m_LeftClickDownCell.row;
        CPoint start;
        if (!GetCellOrigin(row, 0, &start)) break;
        int height = point.y - start.y;
        if (!m_bAllowRowHide) height = std::max(height, 1);
        height = std::max(height, 0);
        const CCellRange sel = GetSelectedCellRange();
        LPARAM record = 0;
        if (IsValidRange(sel) && row >= sel.GetMinRow() && row <= sel.GetMaxRow()) {
          for (int r = sel.GetMinRow(); r <= sel.GetMaxRow(); ++r) SetRowHeight(r, height);
          // -1 tells the receiver that a range of rows was sized; a single row sends its record
          // index.
          record = -1;
        } else {
          SetRowHeight(row, height);
          record = GetRowRecordIndex(row);
        }
        PostGridMessage(WM_GRID_ROWINFOCHANGED, 0, record);
        ResetScrollBars();
        Refresh();
      }
      break;
    }
    // The end of a selection or a plain click: the owner is told first, then the cell itself.
    default: {
      SendMessageToParent(focus.row, focus.col, LVN_ITEMCHANGED);
      if (IsValid(focus))
        CallCell(focus.row, focus.col,
                 [&](CGridCellBase* cell) { cell->OnClick(GetPointClicked(focus.row, focus.col, point)); });
      break;
    }
  }
  m_MouseMode = MOUSE_NOTHING;
  viewport()->setCursor(Qt::ArrowCursor);
  if (IsValid(m_LeftClickDownCell))
    PostMessageToOwner(WM_COMMAND, m_nID, reinterpret_cast<LPARAM>(static_cast<QWidget*>(this)));
}

// A double click on a divider fits the column or row to its content; one on a cell may open its
// editor.
void CGridCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  (void)flags;
  const CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) return;
  // The first click's release left the mode at rest, and the window system sends no move
  // when the pointer stays put: the dividers are tested here as a move would.
  if (m_MouseMode == MOUSE_NOTHING) {
    if (m_bAllowColumnResize && MouseOverColumnDivider(point)) {
      m_MouseMode = MOUSE_OVER_COL_DIVIDE;
    } else if (m_bAllowRowResize && MouseOverRowDivider(point)) {
      m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
    }
  }
  if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
    CPoint start;
    if (!GetCellOrigin(0, cell.col, &start)) return;
    int col = cell.col;
    // On a left border the column before it is meant, passing over hidden ones: with column 3
    // hidden, the left border of column 4 fits column 2. With no shown column before it there is
    // nothing to fit.
    if (point.x - start.x < m_nResizeCaptureRange) {
      --col;
      while (col >= 0 && GetColumnWidth(col) == 0) --col;
      if (col < 0) return;
    }
    const int before = GetColumnWidth(col);
    AutoSizeColumn(col, m_nAutoSizeColumnStyle, TRUE);
    // A new width is reported as a dragged one is: the owner has a change to store.
    if (GetColumnWidth(col) != before) PostGridMessage(WM_GRID_COLUMNSIZED, static_cast<WPARAM>(col), 0);
    Refresh();
  } else if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
    CPoint start;
    if (!GetCellOrigin(cell.row, 0, &start)) return;
    int row = cell.row;
    // Same rule as for columns: the upper border belongs to the nearest shown row above.
    if (point.y - start.y < m_nResizeCaptureRange) {
      --row;
      while (row >= 0 && GetRowHeight(row) == 0) --row;
      if (row < 0) return;
    }
    const int before = GetRowHeight(row);
    AutoSizeRow(row, TRUE);
    if (GetRowHeight(row) != before) PostGridMessage(WM_GRID_ROWINFOCHANGED, 0, GetRowRecordIndex(row));
    Refresh();
  } else if (m_MouseMode == MOUSE_NOTHING) {
    const CPoint relative = GetPointClicked(cell.row, cell.col, point);
    const bool inText = ClickInCellText(cell, point);
    // The click must be on the cell's text, in an unfixed row, after a first press that hit a
    // cell. Column 0 is left out here; list mode takes it in the next branch when it is not fixed.
    if (cell.row >= m_nFixedRows && IsValid(m_LeftClickDownCell) && cell.col >= 1 && inText) {
      OnEditCell(cell.row, cell.col, relative, VK_LBUTTON);
    } else if (m_bListMode && !IsCellFixed(cell.row, cell.col) && inText) {
      OnEditCell(cell.row, cell.col, relative, VK_LBUTTON);
    }
    // The cell and then the owner hear of the double click whether or not an editor opened.
    CallCell(cell.row, cell.col, [&](CGridCellBase* c) { c->OnDblClick(relative); });
    SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
  }
}

void CGridCtrl::OnRButtonUp(UINT flags, CPoint point) {
  (void)flags;
  m_bRMouseButtonDown = FALSE;
  // Before the focus moves, since EndEditing works on the focus cell.
  EndEditing();
  const CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) {
    // A right click beside the cells is still reported, with -1 for row and column.
    SendMessageToParent(-1, -1, NM_RCLICK);
    return;
  }
  // The focus goes to the nearest unfixed cell, while the cell and the owner are told of the cell
  // really clicked, which may be a heading.
  SetFocusCell(CCellID(std::max(cell.row, m_nFixedRows), std::max(cell.col, m_nFixedCols)));
  CallCell(cell.row, cell.col,
           [&](CGridCellBase* c) { c->OnRClick(GetPointClicked(cell.row, cell.col, point)); });
  SendMessageToParent(cell.row, cell.col, NM_RCLICK);
}

void CGridCtrl::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (m_pTitleTip) m_pTitleTip->Hide();
}

// ---- Keyboard --------------------------------------------------------------------------

bool CGridCtrl::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab move between cells while the grid handles them.
  if (m_bHandleTabKey) return false;
  // The refusal above makes Qt hand Tab to keyPressEvent as an ordinary key; here Qt moves the
  // focus between widgets.
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
  // Backtab counts as Shift, since VirtualKey turns it into a plain VK_TAB.
  const bool shift = event->modifiers() & Qt::ShiftModifier || event->key() == Qt::Key_Backtab;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  SetKeyState(shift, ctrl);
  if (m_pTitleTip) m_pTitleTip->Hide();
  // Escape means nothing to a grid that is not editing (an editor takes its own): it goes
  // on to the window that holds the grid, so that a dialog closes.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->ignore();
    return;
  }
  // Combinations with Alt go to the base class, so that they neither move the focus cell nor start
  // an edit.
  if (event->modifiers() & Qt::AltModifier) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // Escape means nothing to a grid that is not editing (an editor takes its own) or
  // dragging: it goes on to the window around the grid, and a dialog closes.
  if (event->key() == Qt::Key_Escape && !ctrl && !shift && m_MouseMode == MOUSE_NOTHING) {
    event->ignore();
    return;
  }
  // One press can run both steps, first as a key and then as a character. Backspace thus clears
  // the selection in OnKeyDown and goes on to OnChar, which may open the editor. Enter runs both
  // too, but OnChar drops it.
  if (const UINT key = VirtualKey(event->key())) OnKeyDown(key);
  if (const UINT ch = TypedChar(event); ch && !ctrl) OnChar(ch);
  event->accept();
}

void CGridCtrl::inputMethodEvent(QInputMethodEvent* event) {
  // The string is empty while a composition is still in progress, and then nothing happens.
  for (const uint code : event->commitString().toUcs4()) OnImeChar(code);
  event->accept();
}

// Looks for a row of non-zero height, starting with `row` itself. With rows 4 and 5 hidden, a
// search down from 4 gives 6. `stop` is returned without a look at its height, so callers pass
// either an index outside the usable rows and test for it, or a last resort inside the grid.
int CGridCtrl::NextVisibleRow(int row, int step, int stop) const {
  while (row != stop && row >= 0 && row < m_nRows && GetRowHeight(row) == 0) row += step;
  return row;
}

int CGridCtrl::NextVisibleCol(int col, int step, int stop) const {
  while (col != stop && col >= 0 && col < m_nCols && GetColumnWidth(col) == 0) col += step;
  return col;
}

// Works in three stages: shortcuts and Enter are handled or translated, the key then picks the
// cell `next`, and finally selection, focus and scroll position follow it. Editors reach this as
// well, through OnEndInPlaceEdit.
void CGridCtrl::OnKeyDown(UINT key) {
  if (!IsValid(m_idCurrentCell)) {
    // With no focus cell, as in a grid without rows, Enter can still ask for a row.
    if (key == VK_RETURN) RequestNewRow();
    return;
  }
  const CCellID focus = m_idCurrentCell;
  CCellID next = focus;
  bool lineChange = false;

  // There is no return after a shortcut: the letters end at the default of the switch below, while
  // Home and End go on and read Ctrl again there.
  if (IsCtrlKeyDown()) {
    switch (key) {
      case VK_INSERT:
      case 'C': OnEditCopy(); break;
      case 'A': OnEditSelectAll(); break;
      case 'D': CopyCellAbove(); break;
      case 'V': OnEditPaste(); break;
      case 'X': OnEditCut(); break;
      default: break;
    }
  }
  if (IsShiftKeyDown() && key == VK_INSERT) {
    OnEditPaste();
    return;
  }
  // Enter becomes a movement key. Direction 0 goes down and asks for a new row on the last one.
  // Otherwise it goes right, and on the very last cell it becomes Tab, whose change of line asks
  // for the new row.
  if (key == VK_RETURN) {
    if (GetEnterDirection() == 0) {
      if (focus.row == m_nRows - 1) RequestNewRow();
      key = VK_DOWN;
    } else if (focus.row == m_nRows - 1 && focus.col == m_nCols - 1) {
      key = VK_TAB;
    } else {
      key = VK_RIGHT;
    }
  }

  switch (key) {
    case VK_DELETE:
    case VK_BACK: ClearSelection(); break;
    // Leaves from the lower edge of a merged block: with the master in row 3 and two extra rows,
    // Down leads from any cell of the block to row 6.
    case VK_DOWN: {
      int row = focus.row;
      if (const CGridCellBase* source = GetMergeSource(focus.row, focus.col)) {
        if (source->m_Covered) {
          const CGridCellBase* master = GetMergeSource(source->m_MasterRow, source->m_MasterCol);
          row = source->m_MasterRow + (master ? master->m_ExtraRows : 0);
        } else {
          row += source->m_ExtraRows;
        }
      }
      row = NextVisibleRow(row + 1, 1, m_nRows);
      if (row < m_nRows) next.row = row;
      break;
    }
    case VK_UP: {
      int row = focus.row - 1;
      if (row >= m_nFixedRows) {
        // Going up into a block lands on its master's row, not on a covered cell.
        if (const CGridCellBase* source = GetMergeSource(row, focus.col); source && source->m_Covered)
          row = source->m_MasterRow;
        row = NextVisibleRow(row, -1, m_nFixedRows - 1);
        if (row >= m_nFixedRows) next.row = row;
      }
      break;
    }
    case VK_RIGHT: {
      const int col = NextVisibleCol(focus.col + 1, 1, m_nCols);
      if (col < m_nCols) next.col = col;
      break;
    }
    case VK_LEFT: {
      int col = focus.col - 1;
      if (col >= m_nFixedCols) {
        CCellID cell(focus.row, col);
        // Going left into a block takes over the master's row as well as its column, so the focus
        // may also move up.
        if (const CGridCellBase* source = GetMergeSource(cell.row, col); source && source->m_Covered)
          cell = CCellID(source->m_MasterRow, source->m_MasterCol);
        col = NextVisibleCol(cell.col, -1, m_nFixedCols - 1);
        if (col >= m_nFixedCols) next = CCellID(cell.row, col);
      }
      break;
    }
    case VK_TAB:
      if (!IsShiftKeyDown()) {
        const int col = NextVisibleCol(focus.col + 1, 1, m_nCols);
        if (col < m_nCols) {
          next.col = col;
        } else {
          lineChange = true;
          const int row = focus.row + 1;
          if (row >= m_nRows) RequestNewRow();
          // m_nRows is read again, because RequestNewRow may have added the row just asked for. If
          // it did not, `next` stays on the focus cell and the key has no further effect.
          if (row < m_nRows)
            next = CCellID(row, std::min(NextVisibleCol(m_nFixedCols, 1, m_nCols), m_nCols - 1));
        }
      } else {
        int col = focus.col - 1;
        CCellID cell(focus.row, col);
        if (col >= m_nFixedCols) {
          if (const CGridCellBase* source = GetMergeSource(cell.row, col); source && source->m_Covered)
            cell = CCellID(source->m_MasterRow, source->m_MasterCol);
          col = NextVisibleCol(cell.col, -1, m_nFixedCols - 1);
        }
        // Back within the row if a shown column is left, otherwise to the last shown column of the
        // row above. On the first unfixed row nothing moves.
        if (col >= m_nFixedCols) {
          next = CCellID(cell.row, col);
        } else if (focus.row > m_nFixedRows) {
          lineChange = true;
          next = CCellID(focus.row - 1,
                         std::max(NextVisibleCol(m_nCols - 1, -1, m_nFixedCols - 1), m_nFixedCols));
        }
      }
      break;
    case VK_NEXT:
    case VK_PRIOR: {
      // The grid scrolls first, and the focus then moves by as many rows as the top did: top 10 to
      // 25 takes the focus from 12 to 27. If the top cannot move, the focus goes to the last or
      // the first unfixed row.
      const int oldTop = GetTopLeftCell().row;
      OnVScroll(key == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP);
      // TRUE makes the top-left cell be worked out from the new scroll position.
      const int newTop = GetTopLeftCell(TRUE).row;
      if (newTop != oldTop) {
        next.row = std::clamp(focus.row + (newTop - oldTop), m_nFixedRows, m_nRows - 1);
      } else {
        next.row = key == VK_NEXT ? m_nRows - 1 : m_nFixedRows;
      }
      break;
    }
    case VK_HOME: {
      OnHScroll(SB_LEFT);
      if (IsCtrlKeyDown()) {
        OnVScroll(SB_TOP);
        next.row = m_nFixedRows;
      }
      // The search stops at the last column, not past it, so the result is a column of the grid
      // even when the others are hidden.
      next.col = std::min(NextVisibleCol(m_nFixedCols, 1, m_nCols - 1), m_nCols - 1);
      next.row = std::min(NextVisibleRow(next.row, 1, m_nRows - 1), m_nRows - 1);
      break;
    }
    case VK_END: {
      OnHScroll(SB_RIGHT);
      if (IsCtrlKeyDown()) {
        OnVScroll(SB_BOTTOM);
        next.row = m_nRows - 1;
      }
      next.col = std::max(NextVisibleCol(m_nCols - 1, -1, m_nFixedCols), m_nFixedCols);
      next.row = std::max(NextVisibleRow(next.row, -1, m_nFixedRows), m_nFixedRows);
      break;
    }
    // Opened by key: (-1, -1) stands for no click position. `next` stays equal to the focus cell,
    // so the method ends just below.
    case VK_F2: OnEditCell(focus.row, focus.col, CPoint(-1, -1), VK_END); break;
    default: return;
  }

  // Nothing moved, so selection and scroll position stay. Delete and Backspace end here too.
  if (next == focus) return;
  // Borrows a mouse mode for OnSelecting and gives it back at once; left standing, it would make
  // OnChar ignore typing. The saved Ctrl selection is dropped first, so the keys start a new one.
  if (m_MouseMode == MOUSE_NOTHING) {
    m_PrevSelection.Clear();
    m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    // The anchor follows the focus unless Shift holds it to stretch the range. Shift+Tab just goes
    // backwards, so Tab moves the anchor in both directions.
    if (!IsShiftKeyDown() || key == VK_TAB) m_SelectionStartCell = next;
    OnSelecting(next);
    m_MouseMode = MOUSE_NOTHING;
  }
  SetFocusCell(next);
  // A refusal also undoes the selection made above.
  if (KeepRefusedFocus()) return;
  // Scrolls one step in the key's direction first and leaves the rest to EnsureVisible. When Tab
  // changes the line, the horizontal position jumps to the start, or going backwards to the end,
  // where the new focus cell lies.
  if (!IsCellVisible(next)) {
    switch (key) {
      case VK_TAB:
        if (!IsShiftKeyDown()) {
          if (lineChange) {
            OnVScroll(SB_LINEDOWN);
            SetScrollPos32(SB_HORZ, 0, FALSE);
          } else {
            OnHScroll(SB_LINERIGHT);
          }
        } else if (lineChange) {
          OnVScroll(SB_LINEUP);
          SetScrollPos32(SB_HORZ, GetScrollLimit(SB_HORZ), FALSE);
        } else {
          OnHScroll(SB_LINELEFT);
        }
        break;
      case VK_LEFT: OnHScroll(SB_LINELEFT); break;
      case VK_RIGHT: OnHScroll(SB_LINERIGHT); break;
      case VK_UP: OnVScroll(SB_LINEUP); break;
      case VK_DOWN: OnVScroll(SB_LINEDOWN); break;
      default: break;
    }
    EnsureVisible(next);
    Refresh();
  }
  // Also needed when the block above was skipped: IsCellVisible accepts a cell that the window's
  // edge cuts off.
  EnsureVisible(next);
}

void CGridCtrl::OnChar(UINT ch) {
  // Ctrl combinations are commands, and during a mouse gesture no editor may open.
  if (IsCtrlKeyDown() || m_MouseMode != MOUSE_NOTHING) return;
  // OnKeyDown has already acted on Enter and Tab; here they must not open an editor in the cell
  // just reached.
  if (ch == VK_ESCAPE || ch == VK_RETURN || (ch == VK_TAB && m_bHandleTabKey)) return;
  if (ch == VK_SPACE) {
    const CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
    // For a cell that does not take Space as text, the key stands in for a mouse click.
    if (!cell || !cell->TakesSpaceKey()) ch = VK_LBUTTON;
  } else if (ch > VK_SPACE && ch <= VK_DOWN) {
    // The codes collide: "%" is 0x25, and so is VK_LEFT. The added bit lets the receiver tell the
    // typed character from the key.
    ch |= EDIT_TYPED_CHAR;  // "!" to "(" type themselves, unlike the paging and arrow keys
  }
  OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), ch);
}

// Text committed by an input method does not pass through OnKeyDown or OnChar, so the tests for
// Ctrl and for a running gesture are repeated here.
void CGridCtrl::OnImeChar(UINT ch) {
  if (IsCtrlKeyDown() || m_MouseMode != MOUSE_NOTHING || ch == VK_ESCAPE) return;
  OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), ch);
}
