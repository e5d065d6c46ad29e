/*
 * Draws and handles two kinds of grid cell. The check cell keeps the rectangle of its last drawing
 * in m_Rect, and its clicks and repaints work from that, so it has to be drawn before a click can
 * be placed. The combo cell hands its editing to a CCellComboList, held in m_pEditWnd, and passes
 * later characters and the request to end on to it.
 */
#include "grid/check_cell.h"

#include "grid/cell_combo_list.h"
#include "grid/drop_button.h"
#include "grid/grid_ctrl.h"
#include "platform/ui/dc.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/system_metrics.h"

IMPLEMENT_DYNCREATE(CCheckCell, CGridCell)
IMPLEMENT_DYNCREATE(CComboCell, CGridCell)

// ---- CCheckCell ------------------------------------------------------------------------

CCheckCell::CCheckCell() = default;

BOOL CCheckCell::SetCheck(BOOL checked) {
  const BOOL previous = m_bChecked;
  m_bChecked = checked;
  if (!m_Rect.IsRectEmpty() && m_pGrid) m_pGrid->viewport()->update(m_Rect.left, m_Rect.top, m_Rect.Width() + 1, m_Rect.Height() + 1);
  return previous;
}

// Drawing and hit testing both use this, so they agree. With a scroll bar width of 16 the side is
// 12 and half is 6: in a cell from 100,20 to 160,40 the box spans x 103 to 116, or 123 to 137 when
// centred, and y 24 to 37.
CRect CCheckCell::GetCheckBoxRect(const CRect& cell) const {
  const int side = std::min<int>(GetSystemMetrics(SM_CXHSCROLL) * 3 / 4, cell.Width());
  const int half = side / 2;
  const int mid = (cell.top + cell.bottom) / 2;
  if (m_bCentred) {
    const int centre = (cell.left + cell.right) / 2;
    return CRect(centre - half - 1, mid - half, centre + half + 1, mid + half + 1);
  }
  return CRect(cell.left + 3, mid - half, cell.left + side + 4, mid + half + 1);
}

BOOL CCheckCell::Draw(CDC* dc, int row, int col, CRect rect, BOOL erase) {
  const BOOL result = CGridCell::Draw(dc, row, col, rect, erase);
  m_Rect = rect;
  CRect box = GetCheckBoxRect(rect);
  dc->DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_MONO | (m_bChecked ? DFCS_CHECKED : 0));
  return result;
}

void CCheckCell::OnClick(CPoint point) {
  // The click point is relative to the cell; the box is tested where it was drawn.
  point.Offset(m_Rect.left, m_Rect.top);
  if (!GetCheckBoxRect(m_Rect).PtInRect(point)) return;
  m_bChecked = !m_bChecked;
  if (m_pGrid) m_pGrid->viewport()->update(m_Rect.left, m_Rect.top, m_Rect.Width() + 1, m_Rect.Height() + 1);
}

BOOL CCheckCell::GetTextRect(CRect* rect) {
  const BOOL result = CGridCell::GetTextRect(rect);
  rect->left = std::min<LONG>(rect->left + GetSystemMetrics(SM_CXHSCROLL), rect->right);
  return result;
}

CSize CCheckCell::GetCellExtent(CDC* dc) {
  CSize size = CGridCell::GetCellExtent(dc);
  const int extra = GetSystemMetrics(SM_CXHSCROLL) + 2 * static_cast<int>(GetMargin());
  size.cx += extra;
  size.cy += extra;
  return size;
}

// ---- CComboCell ------------------------------------------------------------------------

BOOL CComboCell::Draw(CDC* dc, int row, int col, CRect rect, BOOL erase) {
  CGridCtrl* grid = GetGrid();
  CRect textArea = rect;
  CRect button;
  bool showButton = false;
  // A heading is never chosen from a list: it keeps its whole width for its text.
  if (grid && !IsFixed() && grid->IsCellEditable(row, col) && !IsEditing()) {
    const int h = GetSystemMetrics(SM_CYHSCROLL), w = GetSystemMetrics(SM_CXVSCROLL);
    // Room is measured with 2 pixels of grace: with h at 16 a cell 14 high can have a button,
    // while one 13 high has none and keeps its full width for the text.
    if (rect.Width() + 2 >= h && rect.Height() + 2 >= h) {
      button = CRect(rect.right - w, rect.top, rect.right, rect.top + h);
      // Narrowed whether or not the cell is selected, so the text does not shift when the button
      // appears.
      textArea.right -= w;
      showButton = IsSelected() != 0;
    }
  }
  // While the list is open over the cell, the cell's text is not drawn beneath it.
  const CString text = m_strText;
  // The text is blanked only for the base drawing and put back right after it; a return in between
  // would lose it.
  if (IsEditing()) m_strText.Empty();
  const BOOL result = CGridCell::Draw(dc, row, col, textArea, erase);
  m_strText = text;
  if (showButton) dc->DrawFrameControl(&button, DFC_SCROLL, DFCS_SCROLLDOWN);
  return result;
}

// A pick-only list is not given out as an edit window; Edit and EndEdit go to m_pEditWnd directly
// and still reach it.
QWidget* CComboCell::GetEditWnd() const { return m_dwStyle == CBS_DROPDOWNLIST ? nullptr : m_pEditWnd.data(); }

CSize CComboCell::GetCellExtent(CDC* dc) {
  CSize size = CGridCell::GetCellExtent(dc);
  size.cx += GetSystemMetrics(SM_CXVSCROLL);
  size.cy += GetSystemMetrics(SM_CYHSCROLL);
  return size;
}

BOOL CComboCell::Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) {
  if (m_bEditing) {
    if (auto* editor = dynamic_cast<IInPlaceEditor*>(m_pEditWnd.data())) editor->SendChar(ch);
    return TRUE;
  }
  if (!m_pGrid) return FALSE;
  // Set before the list exists: its constructor takes the focus and may act on ch, and a call
  // coming back here must find the edit under way.
  m_bEditing = TRUE;
  // A click on the button opens the list at once, as in the table's combo cells.
  m_pEditWnd = MakeQtChild<CCellComboList>(m_pGrid, rect, m_dwStyle, id, row, col, GetTextClr(), GetBackClr(),
                                           m_Strings, GetText(), ch, StartedOnDropButton(point, rect));
  return TRUE;
}

void CComboCell::EndEdit() {
  if (auto* editor = dynamic_cast<IInPlaceEditor*>(m_pEditWnd.data())) editor->EndEdit();
}
