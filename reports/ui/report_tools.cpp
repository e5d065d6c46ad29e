/*
 * Turns mouse presses, moves and releases inside a band into selecting, moving, resizing, object
 * creation and table editing. The Tool functions at the end pick a tool by the current shape; a
 * press records its kind of drag in one shared DragState, which the moves and the release then
 * read. While an object is moved or resized only outlines on the overlay change, and the object
 * itself is changed at the release. A creating tool adds an empty object at the press and then
 * runs as a resize, so it shares the selection tool's code. Calls must come as press, moves,
 * release.
 */
#include "reports/ui/report_tools.h"

#include <QWidget>
#include <algorithm>
#include <memory>

#include "model/desktop_services.h"
#include "platform/ui/xor_overlay.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/table_frame.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_ui_ids.h"
#include "reports/ui/table_line_drag.h"

namespace {

constexpr int kVirtualKeyShift = 0x10;

// Shift for a table line: held now on the keyboard, or carried by the mouse message.
bool TableShift(UINT flags) { return (flags & MK_SHIFT) != 0 || IsKeyDown(kVirtualKeyShift) != 0; }

// What a drag of the selection tool does, decided at the press. kSelectNone also stays set while a
// table handles the drag.
enum SelectMode { kSelectNone = 0, kSelectRubber = 1, kSelectMove = 2, kSelectResize = 3 };

// One drag at a time: the state the tools share.
struct DragState {
  // 0 is the selection tool, other values are the codes NewObject switches on; BaseButtonUp sets
  // it back to 0.
  int shape = 0;
  // The press point and the latest mouse point, in units relative to the current band.
  CPoint down;
  CPoint last;
  // Handle being dragged, 1 to 8 as in ResizedRect; 0 means none.
  int handle = 0;
  int mode = kSelectNone;
  // Set from press to release; a move without it is treated as hovering.
  bool captured = false;
  // The outlines drawn on the overlay (client pixels), erased by drawing them again.
  std::vector<CRect> outlines;
  // A table's cell drag or pen stroke, in table coordinates.
  CTableFrame* table = nullptr;
  // Tells whether `table` owns the running drag. `table` keeps its old value after the release, so
  // test this first.
  bool tableDrag = false;
  CPoint tableStart;
  CPoint tableLast;
  // A table line being dragged, and the marker line drawn for it (client pixels).
  TableLineHit line;
  CRect lineMark;
};

// A function-local static: the state is shared by every canvas and lives until the program ends,
// so nothing in it belongs to one canvas.
DragState& Drag() {
  static DragState state;
  return state;
}

// Goes from band units to canvas units by the band's top left corner, then to pixels, and last
// takes off the scroll position, which is in pixels. Normalizing first lets a drag up or to the
// left give a drawable rectangle. Without a current band the offset is zero.
CRect BandToClient(const CReporterCtrl& canvas, const CRect& rect) {
  const CReportRgn* band = canvas.GetCurrentBand();
  const CPoint offset = band ? CPoint(band->GetLeft(), band->GetTop()) : CPoint();
  CRect r = rect.Normalized();
  r.OffsetRect(offset.x, offset.y);
  CRect px = canvas.ToPixels(r);
  const CPoint scroll = canvas.GetScrollPosition();
  px.OffsetRect(-scroll.x, -scroll.y);
  return px;
}

// The old list is drawn before it is replaced and the new one is stored before it is drawn, so
// `outlines` matches what is on the overlay when this returns. An empty list only erases.
void ShowOutlines(CReporterCtrl& canvas, std::vector<CRect> outlines) {
  DragState& drag = Drag();
  for (const CRect& r : drag.outlines) canvas.GetOverlay()->DrawFocusRect(r);
  drag.outlines = std::move(outlines);
  for (const CRect& r : drag.outlines) canvas.GetOverlay()->DrawFocusRect(r);
}

void ClearOutlines(CReporterCtrl& canvas) { ShowOutlines(canvas, {}); }

// The rectangle an object would have after its handle moves to `p` (feedback only).
CRect ResizedRect(const CReportObj& object, int handle, const CPoint& p) {
  // Handles run clockwise from the top left: odd ones are corners and move two edges, even ones
  // move one. Dragging past the opposite edge leaves the rectangle inverted (handle 4 at x 50 with
  // left 100 gives right 50); BandToClient puts it in order for drawing.
  CRect r = object.GetRect();
  switch (handle) {
    case 1:
      r.left = p.x;
      r.top = p.y;
      break;
    case 2: r.top = p.y; break;
    case 3:
      r.right = p.x;
      r.top = p.y;
      break;
    case 4: r.right = p.x; break;
    case 5:
      r.right = p.x;
      r.bottom = p.y;
      break;
    case 6: r.bottom = p.y; break;
    case 7:
      r.left = p.x;
      r.bottom = p.y;
      break;
    case 8: r.left = p.x; break;
    default: break;
  }
  return r;
}

CPoint ToTable(const CTableFrame& table, const CPoint& bandPoint) {
  return CPoint(bandPoint.x - table.GetLeft(), bandPoint.y - table.GetTop());
}

// Right and bottom are exclusive: in a table 300 wide, x 299 is inside and 300 is not.
bool InsideTable(const CTableFrame& table, const CPoint& tablePoint) {
  return tablePoint.x >= 0 && tablePoint.y >= 0 && tablePoint.x < table.GetWidth() &&
         tablePoint.y < table.GetHeight();
}

// ---- the table's hooks -------------------------------------------------------------------

// The dotted line that marks where a dragged table line would go: across the whole
// canvas, at the table-relative position `at` (x of a vertical line, else y).
void ShowLineMark(CReporterCtrl& canvas, const CTableFrame& table, int at) {
  DragState& drag = Drag();
  // Inverting the old strip again removes it; the check covers the first call of a drag, when
  // there is no mark yet.
  if (!drag.lineMark.IsRectEmpty()) canvas.GetOverlay()->InvertRect(drag.lineMark);
  // Only the coordinate across the line matters. The other can be 0, since the mark runs the full
  // length of the viewport.
  const CPoint point = drag.line.Vertical() ? CPoint(at, 0) : CPoint(0, at);
  const CPoint client =
      table.ToClientPoint(canvas, CPoint(point.x + table.GetLeft(), point.y + table.GetTop()));
  const QSize size = canvas.viewport()->size();
  drag.lineMark = drag.line.Vertical() ? CRect(client.x, 0, client.x + 1, size.height())
                                       : CRect(0, client.y, size.width(), client.y + 1);
  canvas.GetOverlay()->InvertRect(drag.lineMark);
}

void ClearLineMark(CReporterCtrl& canvas) {
  DragState& drag = Drag();
  if (!drag.lineMark.IsRectEmpty()) canvas.GetOverlay()->InvertRect(drag.lineMark);
  drag.lineMark = CRect();
}

// Where the dragged line is (table coordinates along its axis) for the mouse at p,
// kept within the drag's room.
int LinePosition(const CPoint& p) {
  const TableLineHit& line = Drag().line;
  // std::clamp needs low <= high, so a room whose high lies below its low shrinks to the single
  // position `low`.
  return std::clamp(line.Vertical() ? p.x : p.y, line.low, std::max(line.low, line.high));
}

// A press on a table in its editing mode. TRUE when the table took it.
bool TableButtonDown(CReporterCtrl& canvas, CTableFrame& table, const CPoint& bandPoint, UINT flags) {
  // Returning false here or just below lets SelectButtonDown go on and treat the press as one on
  // an ordinary object.
  if (!table.IsEditing()) return false;
  const CPoint p = ToTable(table, bandPoint);
  if (!InsideTable(table, p) || !table.GetCurrentCell()) return false;
  DragState& drag = Drag();
  drag.table = &table;
  drag.tableDrag = true;
  // A line left from an earlier drag would otherwise win in TableDrag and TableButtonUp, which
  // test line.kind before the pen.
  drag.line = TableLineHit();
  if (table.m_penMode != CTableFrame::kPenNone) {
    drag.tableStart = table.m_penMode == CTableFrame::kPenErase ? table.SnapEraserPress(p) : p;
    drag.tableLast = drag.tableStart;
    return true;
  }
  drag.tableStart = drag.tableLast = p;
  // Uses the same reach of 3 pixels and the same Shift test as TableHover, so the cursor shown
  // there tells what this press will take.
  if (const TableLineHit hit = HitTableLine(table, p, canvas.ToUnits(3), TableShift(flags));
      hit.kind != 0) {
    drag.line = hit;
    // The table is told of the drag as well; TableButtonUp puts m_dragKind back to 0.
    table.m_dragKind = hit.kind;
    table.m_dragStart = p;
    const auto [row, column] = table.GetCellPosition(hit.cell);
    table.m_dragRow = row;
    table.m_dragColumn = column;
    // The line starts where it lies, not where the press fell.
    const CRect& r = hit.cell->GetRect();
    // Kinds 3 and 6 take the cell's left edge, 4 and 8 its right, 1 and 7 its top, the others its
    // bottom.
    const int at = hit.kind == 3 || hit.kind == 6   ? r.left
                   : hit.kind == 4 || hit.kind == 8 ? r.right
                   : hit.kind == 1 || hit.kind == 7 ? r.top
                                                    : r.bottom;
    // The release distance therefore counts from the edge: edge at 200, press at 202, release at
    // 250 gives 50, not 48.
    drag.tableStart = drag.tableLast = hit.Vertical() ? CPoint(at, p.y) : CPoint(p.x, at);
    ShowLineMark(canvas, table, at);
    return true;
  }
  // No pen is on and no line was hit, so the press chooses a cell, which becomes the fixed end of
  // the span in TableDrag.
  table.SelectCellObject(canvas, table.CellFromPoint(p.x, p.y));
  canvas.InvalidateAll();
  return true;
}

// Dragging in a table: the pen's or eraser's rubber line, or the cells from the
// current one to the mouse.
void TableDrag(CReporterCtrl& canvas, CTableFrame& table, const CPoint& bandPoint) {
  DragState& drag = Drag();
  CPoint p = ToTable(table, bandPoint);
  // The mouse can leave the table during a drag, so the point is held inside, e.g. 0 to 299 for a
  // width of 300. The inner max keeps the range valid when the width is 0.
  p.x = std::clamp(p.x, 0, std::max(0, table.GetWidth() - 1));
  p.y = std::clamp(p.y, 0, std::max(0, table.GetHeight() - 1));
  drag.tableLast = p;
  if (drag.line.kind != 0) {
    // The unclamped point goes in here, because LinePosition applies the line's own room instead
    // of the table's bounds.
    ShowLineMark(canvas, table, LinePosition(ToTable(table, bandPoint)));
    return;
  }
  if (table.m_penMode != CTableFrame::kPenNone) {
    const auto stroke = table.ShapeStroke(drag.tableStart, p, table.m_penMode == CTableFrame::kPenErase);
    // The stroke is in table coordinates; the table's corner is added because BandToClient expects
    // band coordinates.
    const CRect line(stroke.first.x + table.GetLeft(), stroke.first.y + table.GetTop(),
                     stroke.second.x + table.GetLeft(), stroke.second.y + table.GetTop());
    ShowOutlines(canvas, {BandToClient(canvas, line)});
    return;
  }
  CTableCell* current = table.GetCurrentCell();
  if (!current) return;
  const CRect& c = current->GetRect();
  // The box from the current cell to the mouse: with the cell at 100 to 200 across, a mouse at 350
  // gives 100 to 350 and a mouse at 40 gives 40 to 200.
  CRect span(std::min<int>(p.x, c.left), std::min<int>(p.y, c.top), std::max<int>(p.x, c.right),
             std::max<int>(p.y, c.bottom));
  for (int i = 0; i < table.GetRowCount(); ++i) {
    for (CTableCell* cell : table.GetRow(i)->GetCells()) {
      CRect meet;
      // The current cell stays selected whatever the intersection says. Cells outside the box are
      // deselected on each move, so the selection shrinks when the mouse comes back.
      const bool touches = meet.IntersectRect(cell->GetRect(), span) || cell == current;
      if (touches) {
        table.SelectCell(canvas, cell);
      } else {
        table.DeselectCell(cell);
      }
    }
  }
  canvas.InvalidateAll();
}

void TableButtonUp(CReporterCtrl& canvas, CTableFrame& table, const CPoint& bandPoint, UINT flags) {
  DragState& drag = Drag();
  ClearOutlines(canvas);
  ClearLineMark(canvas);
  if (drag.line.kind != 0) {
    const int from = drag.line.Vertical() ? drag.tableStart.x : drag.tableStart.y;
    // Distance from the line's edge, limited to the drag's room: edge at 200, room 150 to 400,
    // release at 450 gives 200.
    const int d = LinePosition(ToTable(table, bandPoint)) - from;
    if (FinishTableLineDrag(table, drag.line, d, TableShift(flags))) canvas.SetModified();
    drag.line = TableLineHit();
    table.m_dragKind = 0;
    canvas.InvalidateAll();
    return;
  }
  // A pen click without movement draws nothing, while the eraser also acts on a plain click, from
  // its snapped start.
  if (table.m_penMode == CTableFrame::kPenDraw && drag.tableLast != drag.tableStart) {
    if (table.DrawPenLine(canvas, drag.tableStart, drag.tableLast)) canvas.SetModified();
  } else if (table.m_penMode == CTableFrame::kPenErase) {
    if (table.EraseLine(canvas, drag.tableStart, drag.tableLast)) canvas.SetModified();
  }
  canvas.InvalidateAll();
}

void TableDoubleClick(CReporterCtrl& canvas, CTableFrame& table, const CPoint& bandPoint) {
  const CPoint p = ToTable(table, bandPoint);
  if (!InsideTable(table, p)) return;
  CTableCell* cell = table.CellFromPoint(p.x, p.y);
  if (!cell) {
    table.SetCurrentCell(nullptr);
    return;
  }
  // Properties open only for a cell that is already current in editing mode; otherwise the double
  // click just brings the table into that state.
  if (table.IsEditing() && table.GetCurrentCell() == cell) {
    canvas.EditObjectProperties(cell);
    return;
  }
  table.SelectCellObject(canvas, cell);  // current, the only selected cell, editing
  table.m_penMode = CTableFrame::kPenNone;
  canvas.InvalidateAll();
}

// ---- the selection tool ------------------------------------------------------------------

void BaseButtonDown(const CPoint& p) {
  DragState& drag = Drag();
  drag.captured = true;
  drag.down = drag.last = p;
}

void BaseButtonUp(const CPoint& p) {
  DragState& drag = Drag();
  drag.captured = false;
  // The release paths of the tools end here, so this is where a creating tool gives way to
  // selection after one object.
  drag.shape = 0;
  drag.down = p;
}

// Tries in order a handle of the only selected object, a table being edited, an object under the
// mouse, and last a rubber band. The first that fits decides what the moves and the release will
// do.
void SelectButtonDown(CReporterCtrl& canvas, UINT flags, const CPoint& p) {
  DragState& drag = Drag();
  drag.mode = kSelectNone;
  drag.tableDrag = false;
  if (canvas.GetSelection().size() == 1) {
    CReportObj* only = canvas.GetFirstSelected();
    // `p` is relative to the current band, so an object with another parent cannot be tested
    // against it; the selection is dropped instead.
    if (only->GetParent() == canvas.GetCurrentBand()) {
      // An object in its editing mode offers no handles, so a press at a table's edge reaches its
      // cells and lines instead of resizing it.
      const int handle = only->IsEditing() ? 0 : only->HitTest(canvas, p, true);
      if (handle > 0 && !only->IsLocked()) {
        drag.mode = kSelectResize;
        drag.handle = handle;
      } else if (only->GetRect().Normalized().PtInRect(p)) {
        if (auto* table = DynamicDowncast<CTableFrame>(only);
            table && TableButtonDown(canvas, *table, p, flags)) {
          BaseButtonDown(p);
          return;
        }
      }
    } else {
      canvas.ClearSelection();
    }
  }
  if (drag.mode == kSelectNone) {
    // Selected objects are asked first, so one that lies under another can still be dragged.
    CReportObj* object = canvas.SelectedFromPoint(p);
    if (!object && canvas.GetCurrentBand()) object = canvas.GetCurrentBand()->ObjectFromPoint(canvas, p);
    if (object) {
      drag.mode = kSelectMove;
      if (!canvas.IsSelected(object)) {
        canvas.Select(object, (flags & MK_SHIFT) != 0);
      } else if (flags & MK_SHIFT) {
        // Shift on a selected object takes it out, but the mode stays a move, so the rest of the
        // selection follows the mouse.
        canvas.Deselect(object);
      }
      // The copy is made at the press, before any movement; the drag then moves whatever
      // CloneSelection leaves selected.
      if (flags & MK_CONTROL) canvas.CloneSelection();
    }
  }
  if (drag.mode == kSelectNone) {
    // With Shift the present selection survives the start of a rubber band.
    if (!(flags & MK_SHIFT)) canvas.ClearSelection();
    drag.mode = kSelectRubber;
  }
  drag.outlines.clear();
  BaseButtonDown(p);
}

// The cursor over a table in its editing mode: the pen or the eraser while one is on,
// else a row or column line that a press would drag.
void TableHover(CReporterCtrl& canvas, const CTableFrame& table, UINT flags, const CPoint& bandPoint) {
  const CPoint p = ToTable(table, bandPoint);
  if (!table.IsEditing() || !InsideTable(table, p)) return;
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (table.m_penMode == CTableFrame::kPenDraw) {
    shape = Qt::CrossCursor;
  } else if (table.m_penMode == CTableFrame::kPenErase) {
    shape = Qt::PointingHandCursor;
  } else if (table.GetSelection().size() == 1) {
    const TableLineHit hit = HitTableLine(table, p, canvas.ToUnits(3), TableShift(flags));
    if (hit.kind != 0) shape = hit.Vertical() ? Qt::SplitHCursor : Qt::SplitVCursor;
  }
  canvas.viewport()->setCursor(shape);
}

void SelectMouseMove(CReporterCtrl& canvas, UINT flags, const CPoint& p) {
  DragState& drag = Drag();
  // Both tests are needed: the button may be held from a press that no tool here received.
  if (!(flags & MK_LBUTTON) || !drag.captured) {
    if (const CTableFrame* table = canvas.GetSelectedTable(); table && canvas.GetSelection().size() == 1)
      TableHover(canvas, *table, flags, p);
    drag.last = p;
    return;
  }
  // The pointer is compared with the first selected object before it is followed, so a table that
  // left the selection during the drag is not touched.
  if (drag.tableDrag && drag.table && canvas.GetFirstSelected() == drag.table) {
    TableDrag(canvas, *drag.table, p);
    drag.last = p;
    return;
  }
  std::vector<CRect> outlines;
  if (drag.mode == kSelectRubber) {
    outlines.push_back(BandToClient(canvas, CRect(drag.down.x, drag.down.y, p.x, p.y)));
  } else if (drag.mode == kSelectMove) {
    // Measured from the press, not from the last move: the objects stay put until the release, so
    // an outline is their present place plus the whole step.
    const CPoint step = MoveStep(drag.down, p);
    for (const CReportObj* object : canvas.GetSelection()) {
      CRect r = object->GetBoundRect();
      r.OffsetRect(step.x, step.y);
      outlines.push_back(BandToClient(canvas, r));
    }
  } else if (drag.mode == kSelectResize && canvas.GetFirstSelected()) {
    outlines.push_back(BandToClient(canvas, ResizedRect(*canvas.GetFirstSelected(), drag.handle, p)));
  }
  if (drag.mode != kSelectRubber && p != drag.down) canvas.SetModified();
  ShowOutlines(canvas, std::move(outlines));
  drag.last = p;
}

void SelectButtonUp(CReporterCtrl& canvas, UINT flags, const CPoint& p) {
  (void)flags;
  DragState& drag = Drag();
  ClearOutlines(canvas);
  if (drag.captured) {
    if (drag.tableDrag && drag.table && canvas.GetFirstSelected() == drag.table) {
      TableButtonUp(canvas, *drag.table, p, flags);
      drag.tableDrag = false;
      BaseButtonUp(p);
      return;
    }
    if (drag.mode == kSelectRubber) {
      canvas.SelectInRect(CRect(drag.down.x, drag.down.y, drag.last.x, drag.last.y).Normalized(), true);
    } else if (drag.mode == kSelectMove) {
      // The same step as for the outlines, so the objects land where these stood. A drag of less
      // than 5 units both ways gives no step and only repaints.
      const CPoint step = MoveStep(drag.down, p);
      for (CReportObj* object : canvas.GetSelection()) {
        if (step.x != 0 || step.y != 0) {
          canvas.MoveObjectBy(object, step.x, step.y);
        } else {
          object->Invalidate(canvas, true);
        }
      }
    } else if (drag.mode == kSelectResize && drag.handle > 0 && canvas.GetFirstSelected()) {
      CReportObj* object = canvas.GetFirstSelected();
      // Read before MoveHandleTo changes it, because RectChanged is given the former rectangle.
      const CRect old = object->GetRect();
      object->MoveHandleTo(canvas, drag.handle, p.x, p.y);
      object->RectChanged(canvas, old);
      canvas.SetModified();
    }
  }
  canvas.InvalidateAll();
  BaseButtonUp(p);
}

// ---- the rectangle tools -----------------------------------------------------------------

std::unique_ptr<CReportObj> NewObject(int shape, const CPoint& p) {
  // Width and height start at 0; the resize that follows gives the object its size.
  const CRect empty(p.x, p.y, p.x, p.y);
  switch (shape) {
    case 1: return std::make_unique<CReportLine>(p.x, p.y, p.x, p.y);
    case 2:
    case 3:
    case 4: {
      auto box = std::make_unique<CReportRect>(empty);
      box->m_shape = shape == 2 ? kShapeRectangle : (shape == 3 ? kShapeRoundRect : kShapeEllipse);
      return box;
    }
    case 25: {
      auto box = std::make_unique<CReportRect>(empty);
      box->m_shape = kShapeRectangle;
      // The same class and shape code as the plain rectangle; here only the null pen sets it
      // apart.
      box->m_penStyle = kPenNull;
      return box;
    }
    default: return nullptr;
  }
}

void RectButtonDown(CReporterCtrl& canvas, const CPoint& p) {
  DragState& drag = Drag();
  BaseButtonDown(p);
  if (auto object = NewObject(drag.shape, p)) {
    CReportObj* added = canvas.AddToBand(std::move(object));
    if (added) {
      // The new object has to be the first selected one, because the resize in SelectMouseMove and
      // SelectButtonUp works on GetFirstSelected.
      canvas.Select(added, false);
      canvas.SetModified();
    }
  }
  drag.outlines.clear();
  drag.mode = kSelectResize;
  // The bottom right corner: the press point stays as one corner and the mouse pulls the opposite
  // one.
  drag.handle = 5;
}

void RectButtonUp(CReporterCtrl& canvas, UINT flags, const CPoint& p) {
  DragState& drag = Drag();
  // A click without movement would leave an object of no size, so the one added at the press is
  // taken out again.
  if (p == drag.down && !canvas.GetSelection().empty()) {
    CReportObj* made = canvas.GetSelection().back();
    made->Invalidate(canvas, true);
    if (auto* band = DynamicDowncast<CReportRgn>(made->GetParent()); band && canvas.GetCurrentBand()) {
      // The selection is emptied first, so that it does not keep a pointer to an object the band
      // has let go.
      canvas.ClearSelection();
      band->RemoveObject(made);
    }
    BaseButtonUp(p);
  } else if (!canvas.GetSelection().empty()) {
    SelectButtonUp(canvas, flags, p);
  } else {
    BaseButtonUp(p);
  }
  canvas.InvalidateAll();
}

}  // namespace

CPoint MoveStep(const CPoint& down, const CPoint& p) {
  // Integer division drops the remainder on both sides of zero: 12 gives 10, -12 gives -10, 4
  // gives 0.
  return CPoint((p.x - down.x) / 5 * 5, (p.y - down.y) / 5 * 5);
}

void CReporterCtrl::SetToolShape(int shape) { Drag().shape = shape; }
int CReporterCtrl::GetToolShape() { return Drag().shape; }

void ToolButtonDown(CReporterCtrl& canvas, UINT flags, const CPoint& point) {
  if (Drag().shape == 0) {
    SelectButtonDown(canvas, flags, point);
  } else {
    RectButtonDown(canvas, point);
  }
}

void ToolMouseMove(CReporterCtrl& canvas, UINT flags, const CPoint& point) {
  if (Drag().shape != 0) canvas.viewport()->setCursor(Qt::CrossCursor);
  SelectMouseMove(canvas, flags, point);
}

void ToolButtonUp(CReporterCtrl& canvas, UINT flags, const CPoint& point) {
  if (Drag().shape == 0) {
    SelectButtonUp(canvas, flags, point);
  } else {
    RectButtonUp(canvas, flags, point);
  }
}

void ToolDoubleClick(CReporterCtrl& canvas, UINT flags, const CPoint& point) {
  if (Drag().shape != 0) return;
  if (flags & MK_SHIFT) {
    if (canvas.GetCurrentBand()) canvas.Deselect(canvas.GetCurrentBand()->ObjectFromPoint(canvas, point));
    return;
  }
  // Entering a table's cells needs the table to be the only selected object.
  if (canvas.GetSelection().size() != 1) return;
  if (auto* table = DynamicDowncast<CTableFrame>(canvas.GetFirstSelected()))
    TableDoubleClick(canvas, *table, point);
}
