// Mouse and keyboard editing of a report table that needs no window: moving lines and
// parts of lines, the current cell and the keys of the editing mode.

#include <algorithm>
#include <cstdlib>

#include "reports/model/table_frame.h"

namespace {

// Another line within this distance of a moved part's new place takes it there.
constexpr int kSnapDistance = 6;

}  // namespace

// The checks run before the first write, so a refusal leaves each rectangle as it was. Both sides
// of the part need at least one cell, and x = 0 is refused because no cell lies to its left.
// Rebuild must follow the writes, since a changed left edge can put a cell on a different column
// line.
BOOL CTableFrame::MoveVerticalSegment(int x, int y1, int y2, int d) {
  if (d == 0) return FALSE;
  const CTableRC* column = nullptr;
  for (const auto& c : m_columns) {
    if (c->GetLeft() == x) column = c.get();
  }
  if (!column || x == 0) return FALSE;
  if (y1 > y2) std::swap(y1, y2);
  std::vector<CTableCell*> left = CellsCrossingColumnLine(x, y1, y2);
  std::vector<CTableCell*> right;
  for (CTableCell* cell : column->GetCells()) {
    if (cell->GetTop() <= y2 && cell->GetBottom() > y1) right.push_back(cell);
  }
  if (left.empty() || right.empty()) return FALSE;
  LONGLONG leftHeight = 0, rightHeight = 0;
  for (const CTableCell* cell : left) {
    // The crossing test also returns cells that reach past x (left < x <= right). Such a cell has
    // no edge here to move, so one of them refuses the whole move.
    if (cell->GetRight() != x) return FALSE;
    leftHeight += cell->GetRect().Height();
  }
  for (const CTableCell* cell : right) rightHeight += cell->GetRect().Height();
  // Whole cell heights are compared, not just the portion between y1 and y2. Two left cells of 40
  // match one right cell of 80; one left cell of 40 against that 80 is refused, because the move
  // would leave a gap or an overlap beside the other 40.
  if (leftHeight != rightHeight) return FALSE;
  if (left.size() == 1 && right.size() == 1) {
    for (const auto& c : m_columns) {
      int line = c->GetLeft();
      // With x = 100, d = 47 and another line at 150, the distance is 3, so d becomes 50. Leaving
      // out x itself keeps d from turning into 0. The first line in range wins, not the nearest,
      // and the width tests below judge the adjusted d.
      if (line != x && line != x + d && std::abs(line - (x + d)) <= kSnapDistance) {
        d = line - x;
        break;
      }
    }
  }
  for (const CTableCell* cell : left) {
    if (static_cast<LONGLONG>(x) + d - cell->GetLeft() < CTableCell::kMinWidth) return FALSE;
  }
  for (const CTableCell* cell : right) {
    if (static_cast<LONGLONG>(cell->GetRight()) - x - d < CTableCell::kMinWidth) return FALSE;
  }
  for (CTableCell* cell : left) cell->MutableRect().right = x + d;
  for (CTableCell* cell : right) cell->MutableRect().left = x + d;
  Rebuild();
  return TRUE;
}

// Works like MoveVerticalSegment with rows for columns: the cells ending at y and those starting
// there must have equal total widths, and the limit is kMinRowHeight.
BOOL CTableFrame::MoveHorizontalSegment(int y, int x1, int x2, int d) {
  if (d == 0) return FALSE;
  const CTableRC* row = nullptr;
  for (const auto& r : m_rows) {
    if (r->GetTop() == y) row = r.get();
  }
  if (!row || y == 0) return FALSE;
  if (x1 > x2) std::swap(x1, x2);
  std::vector<CTableCell*> upper = CellsCrossingRowLine(y, x1, x2);
  std::vector<CTableCell*> lower;
  for (CTableCell* cell : row->GetCells()) {
    if (cell->GetLeft() <= x2 && cell->GetRight() > x1) lower.push_back(cell);
  }
  if (upper.empty() || lower.empty()) return FALSE;
  LONGLONG upperWidth = 0, lowerWidth = 0;
  for (const CTableCell* cell : upper) {
    if (cell->GetBottom() != y) return FALSE;
    upperWidth += cell->GetRect().Width();
  }
  for (const CTableCell* cell : lower) lowerWidth += cell->GetRect().Width();
  if (upperWidth != lowerWidth) return FALSE;
  if (upper.size() == 1 && lower.size() == 1) {
    for (const auto& r : m_rows) {
      int line = r->GetTop();
      if (line != y && line != y + d && std::abs(line - (y + d)) <= kSnapDistance) {
        d = line - y;
        break;
      }
    }
  }
  for (const CTableCell* cell : upper) {
    // Measured with the snapped d: for y = 40, a cell top of 0 and d = -30, the upper cell would
    // be 10 high, below the minimum of 12, so nothing moves.
    if (static_cast<LONGLONG>(y) + d - cell->GetTop() < kMinRowHeight) return FALSE;
  }
  for (const CTableCell* cell : lower) {
    if (static_cast<LONGLONG>(cell->GetBottom()) - y - d < kMinRowHeight) return FALSE;
  }
  for (CTableCell* cell : upper) cell->MutableRect().bottom = y + d;
  for (CTableCell* cell : lower) cell->MutableRect().top = y + d;
  Rebuild();
  return TRUE;
}

// Looks at every cell rather than one part of the line, so it needs no comparison of heights and
// does not snap. A merged cell reaching across x has neither edge on the line and keeps its
// rectangle.
BOOL CTableFrame::MoveColumnLine(int x, int d) {
  if (d == 0 || x <= 0 || x >= GetWidth()) return FALSE;
  std::vector<CTableCell*> ending, starting;
  for (const auto& owned : m_cells) {
    CTableCell* cell = owned.get();
    if (cell->GetRight() == x) ending.push_back(cell);
    if (cell->GetLeft() == x) starting.push_back(cell);
  }
  if (ending.empty() && starting.empty()) return FALSE;
  for (const CTableCell* cell : ending) {
    if (static_cast<LONGLONG>(x) + d - cell->GetLeft() < CTableCell::kMinWidth) return FALSE;
  }
  for (const CTableCell* cell : starting) {
    if (static_cast<LONGLONG>(cell->GetRight()) - x - d < CTableCell::kMinWidth) return FALSE;
  }
  for (CTableCell* cell : ending) cell->MutableRect().right = x + d;
  for (CTableCell* cell : starting) cell->MutableRect().left = x + d;
  Rebuild();
  return TRUE;
}

// The cell's parent must be this table, since the selection and the current cell are plain
// pointers to cells the table owns. When the cell is already current and the only one selected,
// the call returns before touching anything.
BOOL CTableFrame::SelectCellObject(CReportCanvas& canvas, CReportObj* object) {
  CTableCell* cell = DynamicDowncast<CTableCell>(object);
  if (!cell || cell->GetParent() != this) return FALSE;
  if (m_selection.size() == 1 && m_selection.front() == cell && m_currentCell == cell) return TRUE;
  ClearSelection(canvas);
  m_currentCell = cell;
  if (!IsEditing()) BeginEditing();
  SelectCell(canvas, cell);
  return TRUE;
}

// Needs a cell that starts at column 0. Where a merged cell from a row above covers that place,
// GetCellAt finds none and the current cell stays.
void CTableFrame::GoToRowStart(CReportCanvas& canvas) {
  if (!m_currentCell) return;
  CTableCell* target = GetCellAt(GetCellPosition(m_currentCell).first, 0);
  if (!target) return;
  // Inside an existing selection only the current cell moves, so a selection of several cells
  // survives; MakeCurrent would reduce it to the target.
  if (std::find(m_selection.begin(), m_selection.end(), target) != m_selection.end()) {
    m_currentCell = target;
    return;
  }
  MakeCurrent(canvas, target);
}

// Takes the last cell listed in the row's own record, so a merged cell that reaches in from above
// is not a target.
void CTableFrame::GoToRowEnd(CReportCanvas& canvas) {
  if (!m_currentCell || !m_currentCell->GetRowRecord()) return;
  CTableCell* target = m_currentCell->GetRowRecord()->Last();
  if (!target) return;
  if (std::find(m_selection.begin(), m_selection.end(), target) != m_selection.end()) {
    m_currentCell = target;
    return;
  }
  MakeCurrent(canvas, target);
}

void CTableFrame::GoToFirstCell(CReportCanvas& canvas) { MakeCurrent(canvas, GetCellAt(0, 0)); }

void CTableFrame::GoToLastCell(CReportCanvas& canvas) {
  MakeCurrent(canvas, m_rows.empty() ? nullptr : m_rows.back()->Last());
}

// Follows the records, which list a cell only where it starts. At the end of a record the step
// goes on to the next or previous one: in a 2 x 2 table Down from the bottom left cell leads to
// the top right one. GetRow and GetColumn return nullptr out of range, which ends the walk.
CTableCell* CTableFrame::StepFrom(CTableCell* cell, UINT key) const {
  CTableRC* row = cell->GetRowRecord();
  CTableRC* column = cell->GetColumnRecord();
  if (!row || !column) return nullptr;
  auto [rowIndex, columnIndex] = GetCellPosition(cell);
  switch (key) {
    case kKeyTab:
    case kKeyRight:
      if (CTableCell* next = row->Next(cell)) return next;
      return GetRow(rowIndex + 1) ? GetRow(rowIndex + 1)->First() : nullptr;
    case kKeyLeft:
      if (CTableCell* prev = row->Prev(cell)) return prev;
      if (columnIndex != 0) return nullptr;  // a row that does not start at column 0
      return GetRow(rowIndex - 1) ? GetRow(rowIndex - 1)->Last() : nullptr;
    case kKeyDown:
      if (CTableCell* next = column->Next(cell)) return next;
      return GetColumn(columnIndex + 1) ? GetColumn(columnIndex + 1)->First() : nullptr;
    case kKeyUp:
      if (CTableCell* prev = column->Prev(cell)) return prev;
      return GetColumn(columnIndex - 1) ? GetColumn(columnIndex - 1)->Last() : nullptr;
    default: return nullptr;
  }
}

// Needs the table in editing mode and a current cell. TRUE means the key was taken, even when
// nothing moved, for instance Home while the cell itself is editing or an arrow at the table's
// end.
BOOL CTableFrame::OnKeyDown(CReportCanvas& canvas, UINT key, BOOL jumpToNextCell) {
  CTableCell* current = m_currentCell;
  if (!IsEditing() || !current) return FALSE;
  switch (key) {
    case kKeyHome:
      if (!current->IsEditing()) GoToRowStart(canvas);
      return TRUE;
    case kKeyEnd:
      if (!current->IsEditing()) GoToRowEnd(canvas);
      return TRUE;
    case kKeyReturn:
      if (!current->IsEditing()) {
        current->BeginEditing();
        current->Invalidate(canvas, false);
        return TRUE;
      }
      if (!jumpToNextCell) return TRUE;
      // The cell has to leave its own editing before the move; from here Enter takes the same path
      // as Down.
      current->OnDeselect(canvas);
      key = kKeyDown;
      break;
    case kKeyTab:
    case kKeyRight:
    case kKeyLeft:
    case kKeyDown:
    case kKeyUp: break;
    default: return FALSE;
  }
  CTableCell* target = StepFrom(current, key);
  while (target && target->IsLocked()) target = StepFrom(target, key);
  // Tab adds a row only from the very last cell. When the step failed because the remaining cells
  // are locked, IsLast is false and the table does not grow. After the insertion back() is the new
  // row, so its first cell becomes the target.
  if (!target && key == kKeyTab && !IsLocked() && !m_rows.empty() && m_rows.back()->IsLast(current)) {
    if (InsertRowAfter(canvas, GetRowCount() - 1) > 0) target = m_rows.back()->First();
  }
  if (!target) return TRUE;
  current->Invalidate(canvas, false);
  MakeCurrent(canvas, target);
  return TRUE;
}
