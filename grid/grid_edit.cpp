// CGridCtrl: the editing flow around the cells' in-place editors, and the title tip.

#include <utility>

#include "grid/grid_cell_base.h"
#include "grid/grid_ctrl.h"
#include "grid/inplace_editor.h"
#include "grid/title_tip.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dc.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/win_app.h"

// Starts an in-place edit through a chain of tests, where each failure ends the attempt. The cell
// is scrolled into view first and must then be visible, because the editor is placed on its
// rectangle. The owner is asked after those tests, so it hears of no edit that the geometry rules
// out; a negative answer refuses the edit.
void CGridCtrl::OnEditCell(int row, int col, CPoint point, UINT ch) {
  if (m_pTitleTip) m_pTitleTip->Hide();
  if (!IsValid(row, col) || !IsCellEditable(row, col)) return;
  EnsureVisible(row, col);
  if (!IsCellVisible(row, col)) return;
  CRect rect;
  if (!GetMergedCellRect(row, col, &rect)) return;
  if (SendMessageToParent(row, col, LVN_BEGINLABELEDIT) < 0) return;
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return;
  cell->Edit(row, col, rect, point, IDC_INPLACE_CONTROL, ch);
}

// The way back from an editor to the grid. `initial` is the text to compare with: when the entered
// text equals it, the grid's own current text is reported instead, so OnEndEditCell finds no
// difference and stores nothing. A null `initial` makes the entered text count as it is.
void ReportEndEdit(CGridCtrl* grid, QWidget* editor, UINT id, int row, int col, UINT key, const CString& text,
                   const CString* initial) {
  if (!grid) return;
  const bool unchanged = initial != nullptr && text == *initial && grid->IsValid(row, col);
  GridDispInfo info;
  info.hdr.hwndFrom = editor;
  info.hdr.idFrom = id;
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.row = row;
  info.item.col = col;
  info.item.mask = GI_TEXT | GI_PARAM;
  // The key that ended the edit travels here; OnEndInPlaceEdit replays it.
  info.item.lParam = static_cast<LPARAM>(key);
  info.item.strText = unchanged ? grid->GetItemText(row, col) : text;
  grid->OnEndInPlaceEdit(&info);
}

// Stores the text before it replays the key, because OnKeyDown may move the focus to another row,
// and the owner may refuse that move. Keys outside the list, Enter among them, end the edit
// without a move here.
LRESULT CGridCtrl::OnEndInPlaceEdit(GridDispInfo* info) {
  if (!info || info->hdr.code != LVN_ENDLABELEDIT) return 0;
  OnEndEditCell(info->item.row, info->item.col, info->item.strText);
  switch (static_cast<UINT>(info->item.lParam)) {
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: OnKeyDown(static_cast<UINT>(info->item.lParam)); break;
    default: break;
  }
  return 0;
}

namespace {
// The end-of-edit notification with the new text, so that an owner of a virtual grid
// (which stores no text) can take it.
LRESULT SendEndEdit(const CGridCtrl* grid, IGridOwner* owner, int row, int col, const CString& text) {
  // With no owner nobody can refuse: 0 passes the ">= 0" test in ApplyEditedText.
  if (!owner) return 0;
  GridDispInfo info;
  info.hdr.hwndFrom = const_cast<CGridCtrl*>(grid);
  info.hdr.idFrom = grid->GetDlgCtrlID();
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.row = row;
  info.item.col = col;
  info.item.mask = GI_TEXT;
  info.item.strText = text;
  info.recordIndex = grid->GetRowRecordIndex(row);
  return owner->OnGridNotify(const_cast<CGridCtrl*>(grid), &info.hdr);
}
}  // namespace

void CGridCtrl::OnEndEditCell(int row, int col, const CString& text) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return;
  const CString old = cell->GetText();
  if (text != old) {
    ApplyEditedText(row, col, text, old);
    SendCommand(ID_FILL_GRID_DATA);
  }
  // Looks the cell up again, since the notifications and the command above run other code that may
  // have replaced or removed it.
  if ((cell = GetCell(row, col)) != nullptr) cell->OnEndEdit();
}

// A text that passes also marks the data as modified. Inside a CBlockEdit that is just a flag, so
// that a paste of 500 cells posts one ID_SET_MODIFIED and not 500.
BOOL CGridCtrl::ValidateEdit(int row, int col, const CString& text) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return TRUE;
  if (!cell->ValidateEdit(text)) return FALSE;
  if (m_nBlockEdits > 0) {
    m_bBlockModified = true;
  } else if (CCmdTarget* main = AfxGetMainWnd()) {
    main->PostCommand(ID_SET_MODIFIED);
  }
  return TRUE;
}

// Blocks nest: the step from 0 to 1 announces the block, inner ones raise the count.
CGridCtrl::CBlockEdit::CBlockEdit(CGridCtrl* grid) : m_pGrid(grid) {
  if (m_pGrid->m_nBlockEdits++ == 0) m_pGrid->OnBlockEdit(true);
}

// An inner block leaves at the first line (2 to 1). The outermost one ends the block, then reads
// and resets the flag in one step, so that the next block starts with it false.
CGridCtrl::CBlockEdit::~CBlockEdit() {
  if (--m_pGrid->m_nBlockEdits > 0) return;
  m_pGrid->OnBlockEdit(false);
  if (!std::exchange(m_pGrid->m_bBlockModified, false)) return;
  if (CCmdTarget* main = AfxGetMainWnd()) main->PostCommand(ID_SET_MODIFIED);
}

void CGridCtrl::EndEditing() {
  if (!IsValid(m_idCurrentCell)) return;
  if (CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col)) cell->EndEdit();
}

// Sets a text without opening an editor but under the same rules: the owner may refuse the start,
// then ApplyEditedText checks the text. Unlike OnEndEditCell it sends no ID_FILL_GRID_DATA.
void CGridCtrl::SetCellTextAsEdited(int row, int col, const CString& text) {
  if (!IsCellWritable(row, col) || SendMessageToParent(row, col, LVN_BEGINLABELEDIT) < 0) return;
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return;
  const CString old = cell->GetText();
  if (text != old) ApplyEditedText(row, col, text, old);
}

// The new text is stored before it is checked, so the checks see the grid as it would be. `old`
// must be the text from before the call: it is put back when the cell or the owner refuses.
BOOL CGridCtrl::ApplyEditedText(int row, int col, const CString& text, const CString& old) {
  SetItemText(row, col, text);
  if (ValidateEdit(row, col, text) && SendEndEdit(this, GetOwner(), row, col, text) >= 0) {
    SetModified(TRUE, row, col);
    RedrawCell(row, col);
    return TRUE;
  }
  SetItemText(row, col, old);
  return FALSE;
}

// True means that a tip came up; on false OnMouseMove may offer a heading's tip instead.
bool CGridCtrl::OfferTitleTip(const CCellID& cell) {
  if (!m_bTitleTips || m_bRMouseButtonDown) return false;
  CGridCellBase* c = GetCell(cell.row, cell.col);
  if (!c) return false;
  const CString tip = c->GetTipText();
  if (tip.IsEmpty() || c->IsEditing()) return false;
  CRect rect;
  if (!GetMergedCellRect(cell.row, cell.col, &rect)) return false;
  CRect textRect = rect;
  if (!c->GetTipTextRect(&textRect)) return false;
  if (!(c->GetFormat() & DT_SINGLELINE)) return false;
  if (!m_pTitleTip) m_pTitleTip = MakeQtChild<CGridTitleTip>(this);
  return m_pTitleTip->Show(textRect, tip, 0, &rect, c->GetFont(), m_crTTipTextClr, m_crTTipBackClr, FALSE);
}

CGridTitleTip* CGridCtrl::GetTitleTip() const { return m_pTitleTip.data(); }
