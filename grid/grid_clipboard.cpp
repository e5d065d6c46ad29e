// CGridCtrl: the Edit commands, the clipboard text, clearing, and drag and drop.

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

#include "grid/grid_cell.h"
#include "grid/grid_ctrl.h"
#include "grid/inplace_editor.h"
#include "platform/base/codepage.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/clipboard_read.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dc.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/paste_gate.h"
#include "platform/ui/qt_text.h"

namespace {

// Only Ctrl and Shift are carried over. Of the two, OnDragEnter and OnDragOver test MK_CONTROL
// alone, to choose copy over move.
UINT KeyState(Qt::KeyboardModifiers modifiers) {
  UINT state = 0;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  return state;
}

// The effect is compared as one exact value, so DROPEFFECT_NONE or a combination of bits ends up
// as Qt::IgnoreAction.
Qt::DropAction ToDropAction(int effect) {
  return effect == DROPEFFECT_COPY ? Qt::CopyAction : effect == DROPEFFECT_MOVE ? Qt::MoveAction : Qt::IgnoreAction;
}

// The casts cut the fraction toward zero: (10.9, 4.2) becomes (10, 4).
CPoint ToCPoint(const QPointF& p) { return CPoint(static_cast<LONG>(p.x()), static_cast<LONG>(p.y())); }

}  // namespace

// Each command gets a handler, and an update handler that greys it. The handlers test their
// conditions again themselves, because they are also reached without the update handler:
// CopyCellAbove calls OnEditPaste directly.
void CGridCtrl::MapEditCommands() {
  CGridCtrl* grid = this;
  grid->MapCommand(ID_EDIT_COPY, [grid] { grid->OnEditCopy(); });
  grid->MapCommand(ID_EDIT_CUT, [grid] { grid->OnEditCut(); });
  grid->MapCommand(ID_EDIT_PASTE, [grid] { grid->OnEditPaste(); });
  grid->MapCommand(ID_EDIT_SELECT_ALL, [grid] { grid->OnEditSelectAll(); });
  // Copying needs no editable grid, just a valid selected range; cutting needs both.
  grid->MapUpdate(ID_EDIT_COPY, [grid](CCmdUI* ui) { ui->Enable(grid->IsValidRange(grid->GetSelectedCellRange())); });
  grid->MapUpdate(ID_EDIT_CUT, [grid](CCmdUI* ui) {
    ui->Enable(grid->IsEditable() && grid->IsValidRange(grid->GetSelectedCellRange()));
  });
  // Enabling goes by the focus cell, though OnEditPaste later writes from the top left of the
  // selection.
  grid->MapUpdate(ID_EDIT_PASTE, [grid](CCmdUI* ui) {
    const CCellID focus = grid->GetFocusCell();
    ui->Enable(grid->IsValid(focus) && grid->IsCellEditable(focus) && ClipboardMayOfferText());
  });
  grid->MapUpdate(ID_EDIT_SELECT_ALL, [grid](CCmdUI* ui) { ui->Enable(grid->IsSelectable()); });
}

// ---- Copying ---------------------------------------------------------------------------

void CGridCtrl::WriteSelectionText(const std::function<void(std::string_view)>& write, std::size_t* firstRowBytes) {
  // The bounding range of the selection sets the shape of the text. Cells inside it that are not
  // selected still take their place between the tabs, with no text, so the columns stay aligned.
  const CCellRange sel = GetSelectedCellRange();
  if (!IsValidRange(sel)) return;
  // In virtual mode the owner hears which rows are about to be fetched; the empty range sent at
  // the end tells it that the run is over.
  if (m_bVirtualMode) SendCacheHint(sel);
  std::vector<int> cols;
  for (int col = sel.GetMinCol(); col <= sel.GetMaxCol(); ++col) {
    // Hidden columns are sorted out once here rather than once per row.
    if (GetColumnWidth(col) > 0) cols.push_back(col);
  }
  bool firstLine = true;
  std::size_t bytes = 0;
  for (int row = sel.GetMinRow(); row <= sel.GetMaxRow(); ++row) {
    if (GetRowHeight(row) <= 0) continue;
    // The line break goes before a row and not after it, so the text has no trailing newline and
    // hidden rows leave no blank lines.
    if (!firstLine) write("\n");
    for (int col : cols) {
      if (m_Selection.IsSelected(row, col)) {
        if (const CGridCellBase* cell = GetCell(row, col)) {
          // The text is copied out before the next GetCell: in virtual mode that call refills the
          // same cell object.
          const CString text = cell->GetText();
          write(text.view());
          bytes += static_cast<std::size_t>(text.GetLength());
        }
      }
      if (col != sel.GetMaxCol()) {
        write("\t");
        ++bytes;
      }
    }
    // The first row tells the writer how long the text will be.
    if (firstLine && firstRowBytes) *firstRowBytes = (bytes + 1) * static_cast<std::size_t>(sel.GetRowSpan());
    // The estimate has just been set from the first visible row. With "ab" and "cde" in two
    // columns the count is 2 + 1 + 3 = 6, and over 10 rows the estimate is (6 + 1) * 10 = 70, the
    // extra one standing for the newline.
    firstLine = false;
  }
  if (m_bVirtualMode) SendCacheHint(CCellRange());
}

CString CGridCtrl::GetSelectionText() {
  std::string out;
  std::size_t estimate = 0;
  WriteSelectionText([&](std::string_view piece) {
    out += piece;
    // The estimate is still zero while the first row is written. It is seen on the next piece, the
    // newline before the second row, and zeroed so that the reserve happens once. An estimate of
    // 70 reserves 70 + 8 = 78 bytes.
    if (estimate) {
      out.reserve(estimate + estimate / 8);
      estimate = 0;
    }
  }, &estimate);
  return CString(std::move(out));
}

// Returns null when nothing valid is selected, which OnEditCopy, OnEditCut and OnBeginDrag take as
// the sign to stop. A valid selection of blank cells still gives a data object.
std::unique_ptr<QMimeData> CGridCtrl::CopySelectionText() {
  if (!IsValidRange(GetSelectedCellRange())) return nullptr;
  // Decoded cell by cell into the clipboard's string, without a copy of the whole text
  // in between.
  QString text;
  std::size_t estimate = 0;
  WriteSelectionText([&](std::string_view piece) {
    const qsizetype used = text.size();
    // Room is doubled ahead of need, so many small pieces do not each reallocate: with 100 units
    // used and a piece of 10, the new capacity is 2 * 110 + 64 = 284.
    if (text.capacity() < used + static_cast<qsizetype>(piece.size())) text.reserve(2 * (used + piece.size()) + 64);
    // The string is first grown by one unit per byte, to give the decoder room to write, and then
    // cut to the number of units it returned. If 4 bytes decode to 2 units after 10 used ones, the
    // size goes from 10 to 14 to 12.
    text.resize(used + static_cast<qsizetype>(piece.size()));
    const std::size_t units = cp936::ToUtf16(piece, reinterpret_cast<char16_t*>(text.data()) + used);
    text.resize(used + static_cast<qsizetype>(units));
    if (estimate) {
      text.reserve(static_cast<qsizetype>(estimate + estimate / 8));
      estimate = 0;
    }
  }, &estimate);
  auto data = std::make_unique<QMimeData>();
  data->setText(text);
  return data;
}

void CGridCtrl::OnEditCopy() {
  CWaitCursor wait;
  // The clipboard takes ownership of the data, hence the release. With no selection the clipboard
  // keeps what it had.
  if (std::unique_ptr<QMimeData> data = CopySelectionText()) QApplication::clipboard()->setMimeData(data.release());
}

void CGridCtrl::OnEditCut() {
  if (!m_bEditable) return;
  CWaitCursor wait;
  // The text must be taken before ClearSelection empties the cells. If there is none, neither the
  // clipboard nor the grid is touched.
  std::unique_ptr<QMimeData> data = CopySelectionText();
  if (!data) return;
  QApplication::clipboard()->setMimeData(data.release());
  ClearSelection();
}

// Returns FALSE without touching a cell when the grid is not editable or has no valid selection.
// ClearCells passes over hidden rows and columns.
BOOL CGridCtrl::ClearSelection() {
  if (!m_bEditable) return FALSE;
  const CCellRange sel = GetSelectedCellRange();
  if (!IsValidRange(sel)) return FALSE;
  {
    const CBlockEdit block(this);
    ClearCells(sel.GetMinRow(), sel.GetMinCol(), sel.GetMaxRow(), sel.GetMaxCol());
  }
  Refresh();
  return TRUE;
}

void CGridCtrl::OnEditSelectAll() {
  // The owner is told before and after the change: first with the cell where the left button went
  // down, then with the current cell. Its answer to the first message is not used.
  SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, LVN_ITEMCHANGING);
  SelectAllCells();
  SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, LVN_ITEMCHANGED);
}

// ---- Pasting ---------------------------------------------------------------------------

void CGridCtrl::OnEditPaste() {
  if (!m_bEditable) return;
  CCellID cell = m_idCurrentCell;
  // Without a focus cell the top left cell stands in; an empty grid has neither, and the paste
  // ends.
  if (!IsValid(cell)) cell = GetTopLeftCell();
  if (!IsValid(cell)) return;
  if (IsCellEditing(cell.row, cell.col)) {
    // The text goes into the open edit box.
    if (CGridCellBase* c = GetCell(cell.row, cell.col)) {
      if (auto* editor = dynamic_cast<IInPlaceEditor*>(c->GetEditWnd())) {
        // If the editor did not take the paste, the text goes on to the cells below.
        if (editor->PasteClipboard()) return;
      }
    }
  }
  const CCellRange sel = GetSelectedCellRange();
  if (!IsValidRange(sel)) return;
  // Another program's clipboard is read without waiting for it: the text goes to the
  // cell that asked, when it arrives, if the cell can still take it.
  const CCellID target = sel.GetTopLeft();
  ReadClipboardFor(this, QClipboard::Clipboard, {QStringLiteral("text/plain")},
                   [this, target](const QMimeData& data) {
                     // The grid may have changed while the text was on its way: the editable flag
                     // is tested again here, and PasteTextToGrid tests that the target still
                     // exists and is not read-only.
                     if (!m_bEditable) return;
                     CWaitCursor wait;
                     PasteTextToGrid(target, &data);
                   });
}

// Works through the clipboard, so its former content is replaced. In row 0, or without a current
// cell, the row above is negative and nothing happens. The text lands where OnEditPaste puts it.
void CGridCtrl::CopyCellAbove() {
  const CCellID above(m_idCurrentCell.row - 1, m_idCurrentCell.col);
  if (!IsValid(above)) return;
  const CGridCellBase* cell = GetCell(above.row, above.col);
  if (!cell) return;
  QApplication::clipboard()->setText(ToQString(cell->GetText()));
  OnEditPaste();
}

BOOL CGridCtrl::PasteTextToGrid(CCellID target, const QMimeData* data) {
  // IsValid has to come first: IsCellEditable does not refuse a cell outside the grid.
  if (!IsValid(target) || !IsCellEditable(target) || !data || !data->hasText()) return FALSE;
  PasteTextCells(target, FromQString(data->text()).str(),
                 [this](int row, int col, const CString& field) { SetCellTextAsEdited(row, col, field); });
  Refresh();
  // The command goes out after the cells hold their new text, so a handler that reads the grid
  // sees the pasted values.
  SendCommand(ID_FILL_GRID_DATA);
  return TRUE;
}

// Lays the text out from the target cell, one line per row and one field per column, stepping over
// hidden rows and columns. From (3, 2), "a\tb\nc" sets (3, 2) to a, (3, 3) to b and (4, 2) to c.
// What setCell does with a field is the caller's choice.
void CGridCtrl::PasteTextCells(CCellID target, const std::string& text,
                               const std::function<void(int, int, const CString&)>& setCell) {
  const CBlockEdit block(this);
  int row = target.row;
  std::vector<CCellRange> pasted;
  std::size_t lineStart = 0;
  // The comparison includes the end of the text, so a last line after a final newline is still
  // visited; it is empty and sets nothing.
  while (lineStart <= text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string_view line(text.data() + lineStart, lineEnd - lineStart);
    while (row < m_nRows && GetRowHeight(row) == 0) ++row;
    int col = target.col;
    int firstSet = -1, lastSet = -1;
    // An empty field between separators is written and blanks its cell, but one after the last
    // separator is not: "a\t\tb" sets three cells, "a\t" sets one.
    while (!line.empty()) {
      // A comma separates just as a tab does, so "1,234" fills two cells.
      const std::size_t sep = line.find_first_of("\t,");
      CString field(std::string(line.substr(0, sep)));
      while (col < m_nCols && GetColumnWidth(col) == 0) ++col;
      // Fields that run past the last row or column are dropped.
      if (IsValid(row, col)) {
        field.Trim();
        setCell(row, col, field);
        if (firstSet < 0) firstSet = col;
        lastSet = col;
      }
      line = sep == std::string_view::npos ? std::string_view() : line.substr(sep + 1);
      ++col;
    }
    // One range per row, from the first to the last column set; hidden columns stepped over in
    // between are part of it.
    if (firstSet >= 0) pasted.emplace_back(row, firstSet, row, lastSet);
    ++row;
    if (lineEnd == text.size()) break;
    lineStart = lineEnd + 1;
  }
  // Pasted cells leave the selection, so a move within the grid does not empty them.
  m_Selection.AddRows(pasted, false);
}

// ---- Dragging out ----------------------------------------------------------------------

int CGridCtrl::DoDragDrop(std::unique_ptr<QMimeData> data) {
  auto* drag = new QDrag(this);  // Qt deletes the drag when it is over
  // The drag takes ownership of the data.
  drag->setMimeData(data.release());
  const Qt::DropAction action = RunDrag(*drag, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  return action == Qt::MoveAction ? DROPEFFECT_MOVE : action == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CGridCtrl::OnBeginDrag() {
  if (!m_bAllowDragAndDrop) return;
  // The text is taken before the drag starts, since a drop on this same grid changes cells while
  // DoDragDrop is still running.
  std::unique_ptr<QMimeData> data = CopySelectionText();
  if (!data) return;
  const CCellRange source = GetSelectedCellRange();
  SendMessageToParent(source.GetMinRow(), source.GetMinCol(), LVN_BEGINDRAG);
  m_MouseMode = MOUSE_DRAGGING;
  m_bLMouseButtonDown = FALSE;
  const int effect = DoDragDrop(std::move(data));
  // A move leaves the source alone if the grid is not editable; the drag then works as a copy.
  if (effect == DROPEFFECT_MOVE && m_bEditable) {
    // Only the cells still selected are emptied: cells the drop has just pasted into
    // (source and target may overlap) left the selection, and cells inside the range
    // that were never selected keep their text.
    const CCellRange range = GetSelectedCellRange();
    if (IsValidRange(range)) {
      const CBlockEdit block(this);
      for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row) {
        if (GetRowHeight(row) <= 0) continue;
        for (int col = range.GetMinCol(); col <= range.GetMaxCol(); ++col) {
          if (GetColumnWidth(col) > 0 && m_Selection.IsSelected(row, col)) SetCellTextAsEdited(row, col, CString());
        }
      }
      Refresh();
    }
  }
  m_MouseMode = MOUSE_NOTHING;
}

std::unique_ptr<QImage> CGridCtrl::CreateDragImage(CPoint* hotSpot) {
  if (!IsValid(m_idCurrentCell) || !IsCellVisible(m_idCurrentCell)) return nullptr;
  CRect rect;
  if (!GetCellRect(m_idCurrentCell, &rect)) return nullptr;
  CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
  if (!cell) return nullptr;
  // The image is one pixel larger than the rectangle each way: a cell of 80 by 20 gives 81 by 21.
  const int w = rect.Width() + 1, h = rect.Height() + 1;
  auto image = std::make_unique<QImage>(w, h, QImage::Format_ARGB32);
  image->fill(Qt::transparent);
  {
    QPainter painter(image.get());
    CDC dc(&painter);
    // The cell draws at its place in the grid; moving the origin brings that place to (0, 0) of
    // the image.
    dc.SetWindowOrg(rect.left, rect.top);
    dc.FillSolidRect(CRect(rect.left, rect.top, rect.left + w, rect.top + h), m_cellDefault->GetBackClr());
    cell->Draw(&dc, m_idCurrentCell.row, m_idCurrentCell.col, rect, TRUE);
  }
  // The normal cell's background is the mask colour: it shows through.
  const QRgb mask = QColor(GetRValue(m_cellDefault->GetBackClr()), GetGValue(m_cellDefault->GetBackClr()),
                           GetBValue(m_cellDefault->GetBackClr()))
                        .rgb();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Alpha is left out of the comparison. A pixel of the cell's own drawing that happens to
      // have the background colour turns transparent too.
      if ((line[x] & 0x00FFFFFF) == (mask & 0x00FFFFFF)) line[x] = 0;
    }
  }
  // The hot spot is the bottom right corner, so the image hangs above and to the left of the
  // pointer.
  if (hotSpot) *hotSpot = CPoint(w, h);
  return image;
}

// ---- Dropping in -----------------------------------------------------------------------

int CGridCtrl::OnDragEnter(const QMimeData* data, UINT keyState, CPoint point) {
  if (!m_bAllowDragAndDrop || !data || !data->hasText()) return DROPEFFECT_NONE;
  m_LastDragOverCell = GetCellFromPt(point, FALSE);
  if (!IsValid(m_LastDragOverCell) || !IsCellEditable(m_LastDragOverCell)) return DROPEFFECT_NONE;
  m_bDropHighlight = true;
  // In virtual mode a data row has no stored cell. There GetCell derives the highlight from
  // m_bDropHighlight and m_LastDragOverCell, so both are set before the redraw.
  if (CGridCellBase* cell = StoredCell(m_LastDragOverCell.row, m_LastDragOverCell.col))
    cell->SetState(cell->GetState() | GCS_DROPHILITED);
  RedrawCell(m_LastDragOverCell);
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

int CGridCtrl::OnDragOver(const QMimeData* data, UINT keyState, CPoint point) {
  if (!m_bAllowDragAndDrop || !m_bEditable || !data || !data->hasText()) return DROPEFFECT_NONE;
  const CCellID cell = GetCellFromPt(point, FALSE);
  if (!IsValid(cell)) {
    // The highlight must be taken off before m_LastDragOverCell is reset, as OnDragLeave finds the
    // cell through it.
    OnDragLeave();
    m_LastDragOverCell = CCellID();
    return DROPEFFECT_NONE;
  }
  if (!IsCellEditable(cell)) return DROPEFFECT_NONE;
  // The second test matters when the pointer comes back to the cell it left: the cell is the same,
  // but its highlight is gone.
  if (cell != m_LastDragOverCell || !m_bDropHighlight) {
    OnDragLeave();
    m_LastDragOverCell = cell;
    m_bDropHighlight = true;
    if (CGridCellBase* c = StoredCell(cell.row, cell.col)) c->SetState(c->GetState() | GCS_DROPHILITED);
    RedrawCell(cell);
  }
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Takes the highlight off but keeps m_LastDragOverCell, which OnDrop still needs after calling
// this.
void CGridCtrl::OnDragLeave() {
  if (!IsValid(m_LastDragOverCell)) return;
  m_bDropHighlight = false;
  if (CGridCellBase* cell = StoredCell(m_LastDragOverCell.row, m_LastDragOverCell.col))
    cell->SetState(cell->GetState() & ~GCS_DROPHILITED);
  RedrawCell(m_LastDragOverCell);
}

BOOL CGridCtrl::OnDrop(const QMimeData* data, int dropEffect, CPoint point) {
  (void)dropEffect, (void)point;
  // The drop goes to the cell last recorded during the drag, not to the point of the drop.
  m_MouseMode = MOUSE_NOTHING;
  if (!m_bAllowDragAndDrop || !IsValid(m_LastDragOverCell) || !IsCellEditable(m_LastDragOverCell)) return FALSE;
  OnDragLeave();
  // Read once: a drop whose source went before its text came pastes nothing, not an
  // empty cell.
  return PasteTextToGrid(m_LastDragOverCell, TextDataOf(data).get());
}

void CGridCtrl::dragEnterEvent(QDragEnterEvent* event) {
  if (!m_bAllowDragAndDrop || event->mimeData() == nullptr || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  // Accepted even over a cell that takes nothing, so that moves keep coming.
  const int effect = OnDragEnter(event->mimeData(), KeyState(event->modifiers()), ToCPoint(event->position()));
  event->setDropAction(ToDropAction(effect));
  event->accept();
}

void CGridCtrl::dragMoveEvent(QDragMoveEvent* event) {
  // The highlight follows the pointer through this call, even when the event is then ignored.
  const int effect = OnDragOver(event->mimeData(), KeyState(event->modifiers()), ToCPoint(event->position()));
  if (effect == DROPEFFECT_NONE) {
    event->ignore();
  } else {
    event->setDropAction(ToDropAction(effect));
    event->accept();
  }
}

void CGridCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
  OnDragLeave();
  event->accept();
}

void CGridCtrl::dropEvent(QDropEvent* event) {
  const int effect = (event->modifiers() & Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  // The accepted action is what the source's drag returns. For a drag within the grid,
  // Qt::MoveAction makes OnBeginDrag empty the cells still selected, while a refused drop leaves
  // them as they were.
  if (OnDrop(event->mimeData(), effect, ToCPoint(event->position()))) {
    event->setDropAction(ToDropAction(effect));
    event->accept();
  } else {
    event->ignore();
  }
}
