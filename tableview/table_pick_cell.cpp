#include "tableview/table_pick_cell.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "grid/drop_button.h"
#include "grid/grid_ctrl.h"
#include "model/field.h"
#include "model/row_info.h"
#include "model/table_def.h"
#include "platform/ui/dc.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/system_metrics.h"

IMPLEMENT_DYNCREATE(CTableDefCombo, CDataCell)

// ---- CWaitGridCtrl ---------------------------------------------------------------------

CWaitGridCtrl::CWaitGridCtrl(QWidget* parent) : COTableDefCtrl(0, 0, 0, 0, parent) {}

void CWaitGridCtrl::focusOutEvent(QFocusEvent* event) {
  COTableDefCtrl::focusOutEvent(event);
  // A focus that moves into the list itself (its title tip) is no loss.
  if (QWidget* now = QApplication::focusWidget(); now != nullptr && isAncestorOf(now)) return;
  if (auto* dropDown = qobject_cast<TableDropDownWnd*>(parentWidget())) dropDown->EndDropDown();
}

void CWaitGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const CCellID cell =
      GetCellFromPt(CPoint(static_cast<int>(event->position().x()), static_cast<int>(event->position().y())));
  if (!IsValid(cell) || cell.row < GetFixedRowCount()) return;
  SetFocusCell(cell);
  SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
}

// ---- TableDropDownWnd ------------------------------------------------------------------

TableDropDownWnd::TableDropDownWnd(CGridCtrl* parent) : QWidget(parent), m_pGrid(parent) {}

TableDropDownWnd::~TableDropDownWnd() {
  // The looked-up table belongs to the database: the list lets go of it first.
  if (m_pListGrid) m_pListGrid->SetTableDef(nullptr);
}

CRect TableDropDownWnd::DropDownRect(const CRect& cell, const CRect& client, COTableDef* lookup) {
  if (lookup == nullptr) return cell;
  int height = kMinHeight;
  const int rows = std::min(lookup->GetRowCount(TRUE), kMaxRows);
  if (rows > 0) {
    int sum = 0;
    for (int row = 0; row < rows; ++row) {
      const CORowInfo* info = lookup->PeekRowInfo(row);
      sum += info != nullptr ? info->m_height : COTableDef::kDefaultRowHeight;
    }
    height = std::max(sum, kMinHeight);
  }
  CRect rect = cell;
  if (client.bottom - cell.bottom - client.top < height) {
    rect.bottom = cell.top;
    rect.top = cell.top - height;
  } else {
    rect.top = cell.bottom;
    rect.bottom = cell.bottom + height;
  }
  int width = kExtraWidth;
  const int fields = std::min(lookup->GetFieldCount(), kMaxFields);
  for (int i = 0; i < fields; ++i) {
    const int w = lookup->GetField(i)->m_columnWidth;
    width += w > 0 ? w : kDefaultFieldWidth;
  }
  width = std::min(width, client.right - cell.left - client.left);
  rect.right = rect.left + width;
  return rect;
}

BOOL TableDropDownWnd::Create(const CRect& rect, UINT id, int row, int col, COLORREF textColor,
                              COLORREF backColor, COTableDef* lookup, const CString& text, BOOL matchInput,
                              UINT ch) {
  (void)ch;
  m_crText = textColor;
  m_crBack = backColor;
  m_bMatchInput = matchInput;
  m_nMaxRows = kMaxRows;
  m_strInitText = text;
  m_nRow = row;
  m_nCol = col;
  m_nID = id;
  m_nData = 0;
  const CRect place = m_pGrid != nullptr ? DropDownRect(rect, m_pGrid->GetClientRect(), lookup) : rect;
  setGeometry(place.left, place.top, place.Width(), place.Height());
  m_pListGrid = MakeQtChild<CWaitGridCtrl>(this);
  if (!m_pListGrid->Create(CRect(0, 0, place.Width(), place.Height()), this, ID_PICK_LIST_GRID)) return FALSE;
  if (lookup != nullptr) {
    m_pListGrid->SetTableDef(lookup);
    m_pListGrid->SetEditable(FALSE);
    m_pListGrid->SetListMode(TRUE);
    m_pListGrid->SetSingleRowSelection(TRUE);
    m_pListGrid->SetCellMenuId(0);
  }
  show();
  raise();
  m_pListGrid->show();
  m_pListGrid->setFocus(Qt::PopupFocusReason);
  // The cell draws blank while its list is open: what it drew before must go now.
  if (m_pGrid != nullptr) m_pGrid->InvalidateCellRect(row, col);
  return TRUE;
}

TableDropDownWnd* TableDropDownWnd::FindOpen(const CGridCtrl* grid, int row, int col) {
  if (grid == nullptr) return nullptr;
  for (auto* dropDown : grid->findChildren<TableDropDownWnd*>(Qt::FindDirectChildrenOnly)) {
    if (!dropDown->m_bEnded && dropDown->m_nRow == row && dropDown->m_nCol == col) return dropDown;
  }
  return nullptr;
}

LRESULT TableDropDownWnd::OnGridNotify(CGridCtrl* grid, NMHDR* hdr) {
  if (grid == m_pListGrid && hdr->idFrom == ID_PICK_LIST_GRID && hdr->code == NM_DBLCLK) OnPick();
  return 0;
}

void TableDropDownWnd::SendChar(UINT ch) {
  if (m_pListGrid == nullptr || m_bEnded) return;
  const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
  QCoreApplication::postEvent(
      m_pListGrid, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, text));  // posted: the queue owns it
}

void TableDropDownWnd::OnPick() {
  if (m_bEnded || m_pListGrid == nullptr) return;
  CString text;
  int record = -1;
  const CCellID focus = m_pListGrid->GetFocusCell();
  if (m_pListGrid->IsValid(focus) && focus.row >= m_pListGrid->GetFixedRowCount()) {
    text = m_pListGrid->GetItemText(focus.row, focus.col);
    record = m_pListGrid->GetRowRecordIndex(focus.row);
  }
  if (m_bMatchInput) {
    Finish(GVN_PICKROWFILL, text, reinterpret_cast<LPARAM>(m_pListGrid->GetTableDef()), record);
  } else {
    Finish(LVN_ENDLABELEDIT, text, 0, record);
  }
}

void TableDropDownWnd::EndDropDown() {
  if (m_bEnded) return;
  CString text;
  if (m_pGrid != nullptr && m_pGrid->IsValid(m_nRow, m_nCol)) text = m_pGrid->GetItemText(m_nRow, m_nCol);
  Finish(LVN_ENDLABELEDIT, text, 0, -1);
}

void TableDropDownWnd::Finish(int code, const CString& text, LPARAM data, int record) {
  // Ended before the report goes out: a message box the grid shows for it takes the
  // focus from the list, and that loss must not report a second time.
  m_bEnded = TRUE;
  QPointer<TableDropDownWnd> alive(this);
  COTableDef* source = m_pListGrid != nullptr ? m_pListGrid->GetTableDef() : nullptr;
  if (CGridCtrl* grid = m_pGrid.data()) {
    grid->setFocus(Qt::OtherFocusReason);
    auto* tableGrid = qobject_cast<COTableDefCtrl*>(grid);
    if (code == GVN_PICKROWFILL && tableGrid != nullptr && data != 0) {
      tableGrid->OnPickRowFill(m_nRow, m_nCol, source, record);
    } else {
      // A grid that fills no rows still takes the picked text.
      ReportEndEdit(grid, this, m_nID, m_nRow, m_nCol, 0, text);
    }
  }
  if (!alive) return;
  if (m_pListGrid != nullptr) m_pListGrid->SetTableDef(nullptr);
  // And shows its text and button again once the list has gone.
  if (CGridCtrl* grid = m_pGrid.data()) grid->InvalidateCellRect(m_nRow, m_nCol);
  hide();
  deleteLater();  // the list grid, a child, goes with the window
}

// ---- CTableDefCombo --------------------------------------------------------------------

TableDropDownWnd* CTableDefCombo::OpenDropDown() const {
  if (auto* open = qobject_cast<TableDropDownWnd*>(m_pEditWnd.data()); open != nullptr && !open->IsEnded())
    return open;
  // A table grid composes its cells afresh for each use: the grid's children know.
  return TableDropDownWnd::FindOpen(m_pGrid, m_nRow, m_nCol);
}

CSize CTableDefCombo::GetCellExtent(CDC* dc) {
  CSize size = CDataCell::GetCellExtent(dc);
  size.cy = std::max<LONG>(size.cy, GetSystemMetrics(SM_CYHSCROLL));
  return size;
}

BOOL CTableDefCombo::Draw(CDC* dc, int row, int col, CRect rect, BOOL erase) {
  // A grid that composes its cells afresh for each paint draws a cell that never opened
  // the list: the open list of this cell counts as editing all the same.
  const bool editing = IsEditing() || TableDropDownWnd::FindOpen(GetGrid(), row, col) != nullptr;
  const DropButtonPlace place = PlaceDropButton(GetGrid(), row, col, rect, editing, IsFocused());
  const CString kept = m_strText;
  if (editing) m_strText.Empty();  // the open list or editor covers the text
  const BOOL result = CDataCell::Draw(dc, row, col, place.text, erase);
  m_strText = kept;
  DrawDropButton(dc, place);
  return result;
}

BOOL CTableDefCombo::Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) {
  const int w = std::max(0, rect.Width() - GetSystemMetrics(SM_CXVSCROLL));
  rect.right = rect.left + w;
  if (point.x < w) return CDataCell::Edit(row, col, rect, point, id, ch);
  if (TableDropDownWnd* open = OpenDropDown()) {
    open->SendChar(ch);
    return TRUE;
  }
  if (m_pGrid == nullptr) return FALSE;
  m_bEditing = TRUE;
  CString text = GetText();
  COField* field = GetField();
  COTableDef* lookup = field != nullptr ? field->GetLookupTable(m_nRecordIndex) : nullptr;
  auto* dropDown = MakeQtChild<TableDropDownWnd>(m_pGrid);
  m_pEditWnd = dropDown;
  if (!dropDown->Create(rect, id, row, col, GetTextClr(), GetBackClr(), lookup, text,
                        field != nullptr && field->m_matchInput != 0, ch)) {
    dropDown->deleteLater();
    m_bEditing = FALSE;
    m_pEditWnd = nullptr;
    return FALSE;
  }
  return TRUE;
}

void CTableDefCombo::EndEdit() {
  if (TableDropDownWnd* open = OpenDropDown()) {
    open->EndDropDown();
    return;
  }
  CDataCell::EndEdit();
}

void RegisterTablePickCell(bool on) { SetTablePickCellClass(on ? RUNTIME_CLASS(CTableDefCombo) : nullptr); }
