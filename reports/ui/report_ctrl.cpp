/*
 * Shows a report as a scrollable canvas of stacked bands and turns mouse, key and clipboard input
 * into edits of it. Mouse positions arrive in viewport pixels, gain the scroll offset, are
 * converted to report units and are then made relative to m_currentBand before a tool function
 * sees them. Pressing the mouse sets m_currentBand, and pasting, cloning and rectangle selection
 * work on that band. m_selection holds plain pointers to objects the bands own, so an object has
 * to leave it before it is destroyed. Edits that change band heights run LayoutBands first and
 * RecalcScrollBars after it.
 */
#include "reports/ui/report_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/base/archive.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/clipboard_read.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/paste_gate.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"
#include "platform/ui/xor_overlay.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/model/table_frame.h"
#include "reports/print/report_draw.h"
#include "reports/ui/report_tools.h"
#include "reports/ui/report_ui_ids.h"

namespace {

constexpr COLORREF kBandColor = RGB(225, 225, 225);
constexpr COLORREF kBandLineColor = RGB(255, 0, 0);
// Objects a paste takes at most: more than any report holds, fewer than a forged
// clipboard could ask for.
constexpr DWORD kMaxPastedObjects = 100000;

// Only Shift, Ctrl and the left button are passed on; other modifiers and buttons leave no trace
// in the flags.
UINT MouseFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  UINT flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  return flags;
}

// Virtual key codes of the keys the canvas and the tables use.
UINT VirtualKey(int key) {
  // Tab and Backtab give the same code, so the direction is lost here and has to be learned from
  // the state of Shift.
  switch (key) {
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    default: break;
  }
  // Letters become their upper-case character code: Key_C is Key_A + 2, which gives 'A' + 2 = 'C',
  // the value OnKeyDown compares with. Anything not covered gives 0, which keyPressEvent takes as
  // "not ours".
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
  return 0;
}

// Report objects a paste may add to a band: boxes, lines and tables, never bands or
// reports.
bool IsPastable(const CObject* object) {
  // A null object fails the cast too, so the caller needs no separate null test.
  const auto* report = dynamic_cast<const CReportObj*>(object);
  return report && !dynamic_cast<const CReportRgn*>(report);
}

}  // namespace

CReporterCtrl::CReporterCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::StyledPanel);
  // Without tracking, Qt sends moves only while a button is held, and the cursor could not change
  // when the pointer merely passes over a band boundary.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  m_overlay = MakeQtChild<CXorOverlay>(viewport());
  SetZoom(logicalDpiY() > 0 ? logicalDpiY() : kScreenZoom);
  horizontalScrollBar()->setSingleStep(10);
  horizontalScrollBar()->setPageStep(10);
  verticalScrollBar()->setSingleStep(10);
  MapCommands();
}

CReporterCtrl::~CReporterCtrl() { DropPreview(); }

void CReporterCtrl::SetReportData(CReporterData* report) {
  // The list is emptied without OnDeselect calls, unlike in ClearSelection, so no pointer into the
  // previous report is followed or kept.
  m_selection.clear();
  // The qualified call is needed: an unqualified one would call this same method again without
  // end.
  CReportPrinter::SetReportData(report);
  m_currentBand = report && report->GetBandCount() > 0 ? report->GetBand(0) : nullptr;
  RecalcScrollBars();
  viewport()->update();
}

CPoint CReporterCtrl::GetScrollPosition() const {
  return CPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

bool CReporterCtrl::IsSelected(const CReportObj* object) const {
  return std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

void CReporterCtrl::InvalidateRect(const CRect& r) {
  // The rectangle is in viewport pixels and may be inverted, hence normalized(). The margin of 2
  // pixels on each side turns a 20 by 20 area at (10, 10) into 24 by 24 at (8, 8).
  viewport()->update(QRect(r.left, r.top, r.Width(), r.Height()).normalized().adjusted(-2, -2, 2, 2));
}

void CReporterCtrl::InvalidateAll() { viewport()->update(); }

bool CReporterCtrl::IsShiftDown() const {
  // Asks for the keyboard state at this moment, so it works without an event at hand and may
  // differ from the modifiers stored in a queued event.
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

// ---- bands and selection -----------------------------------------------------------------

CReportRgn* CReporterCtrl::BandFromPoint(int y) const {
  if (!GetReportData()) return nullptr;
  for (const auto& band : GetReportData()->GetBands()) {
    // The top belongs to the band and the bottom does not, so bands that touch never both match:
    // with bands 0 to 100 and 100 to 250, y = 100 falls in the second.
    if (band->GetTop() <= y && y < band->GetBottom()) return band.get();
  }
  return nullptr;
}

bool CReporterCtrl::HitBandBoundary(const CPoint& point) const {
  // Boundaries can be grabbed only in the label strip at the left; elsewhere the same height
  // belongs to the tools.
  if (!GetReportData() || point.x >= kReportLabelWidth) return false;
  // The reach is 3 screen pixels converted to report units, so it feels the same at every zoom.
  const int tolerance = ToUnits(3);
  for (const auto& band : GetReportData()->GetBands()) {
    if (std::abs(point.y - band->GetBottom()) <= tolerance) return true;
    // A top edge at 0 is left out because no band lies above it that could be resized.
    if (band->GetTop() != 0 && std::abs(point.y - band->GetTop()) <= tolerance) return true;
  }
  return false;
}

void CReporterCtrl::Select(CReportObj* object, bool add) {
  if (!add) ClearSelection();
  // A null object or one already selected is ignored, so the list never holds duplicates through
  // this method. With add false the list has just been emptied, so a selected object is deselected
  // and then selected again.
  if (!object || IsSelected(object)) return;
  m_selection.push_back(object);
  object->Invalidate(*this, true);
}

void CReporterCtrl::Deselect(CReportObj* object) {
  auto it = std::find(m_selection.begin(), m_selection.end(), object);
  if (it == m_selection.end()) return;
  object->Invalidate(*this, true);
  // The object leaves the list before OnDeselect runs, so IsSelected already answers false inside
  // that call.
  m_selection.erase(it);
  object->OnDeselect(*this);
}

void CReporterCtrl::ClearSelection() {
  std::vector<CReportObj*> leaving;
  // Swapping first empties m_selection, so OnDeselect sees the final state and may change the
  // selection without disturbing this loop.
  leaving.swap(m_selection);
  for (CReportObj* object : leaving) {
    object->OnDeselect(*this);
    object->Invalidate(*this, true);
  }
}

void CReporterCtrl::SelectInRect(const CRect& rect, bool add) {
  if (!add) ClearSelection();
  if (!m_currentBand) return;
  for (const auto& object : m_currentBand->GetObjects()) {
    if (object->Intersects(*this, rect)) Select(object.get(), true);
  }
}

void CReporterCtrl::CloneSelection() {
  if (!m_currentBand) return;
  std::vector<CReportObj*> clones;
  // Clones go into the current band, whichever band the originals are in. They are gathered in a
  // separate list because m_selection is being walked and must still hold the originals.
  for (CReportObj* object : m_selection) clones.push_back(m_currentBand->AddObject(object->Clone()));
  ClearSelection();
  for (CReportObj* clone : clones) Select(clone, true);
}

CReportObj* CReporterCtrl::AddToBand(std::unique_ptr<CReportObj> object) {
  // With no current band the object is destroyed on return, since the parameter owns it. Otherwise
  // the band becomes the owner and the caller gets a plain pointer.
  if (!m_currentBand || !object) return nullptr;
  CReportObj* added = m_currentBand->AddObject(std::move(object));
  added->Invalidate(*this, true);
  return added;
}

void CReporterCtrl::MoveObjectBy(CReportObj* object, int dx, int dy) {
  auto* band = DynamicDowncast<CReportRgn>(object->GetParent());
  CReportRgn* target = nullptr;
  // The object's top edge after the move decides the band. With the band at 100, the object at 20
  // inside it and dy = 90, the point is y = 210, so a band from 200 to 300 takes the object.
  // Locked objects and purely horizontal moves never change bands.
  if (band && !object->IsLocked() && dy != 0)
    target = BandFromPoint(band->GetTop() + object->GetBoundRect().Normalized().top + dy);
  // A point outside all bands leaves target null, and the object is then moved within its own
  // band.
  if (!target || target == band) {
    object->MoveBy(*this, dx, dy);
    return;
  }
  // The old place is marked for repainting while the object still has its old parent and position.
  object->Invalidate(*this, true);
  std::unique_ptr<CReportObj> moving = band->RemoveObject(object);
  // Positions are relative to the band, so the difference in tops keeps the object where it was on
  // the canvas: from a band at 100 to one at 200, a top of 20 becomes -80, and the later move by
  // 90 brings it to 10, canvas height 210.
  moving->OffsetPosition(0, band->GetTop() - target->GetTop());
  target->AddObject(std::move(moving));
  // The plain pointer is still valid here, because ownership only passed from one band to the
  // other.
  object->MoveBy(*this, dx, dy);
  // Top and bottom may be swapped in the object, so the larger one counts. The target band grows
  // to hold it and the bands are laid out again afterwards.
  const int bottom = target->GetTop() + std::max(object->GetTop(), object->GetBottom());
  if (bottom > target->GetBottom()) target->SetBottom(bottom);
  GetReportData()->LayoutBands();
  m_currentBand = target;
  m_modified = true;
  RecalcScrollBars();
  InvalidateAll();
}

CReportObj* CReporterCtrl::SelectedFromPoint(const CPoint& point) const {
  for (CReportObj* object : m_selection) {
    // The point must be relative to the band, like the object bounds. Where selected objects
    // overlap, the one selected first wins.
    if (object->GetBoundRect().Normalized().PtInRect(point)) return object;
  }
  return nullptr;
}

CTableFrame* CReporterCtrl::GetSelectedTable() const {
  return DynamicDowncast<CTableFrame>(GetFirstSelected());
}

// ---- painting ----------------------------------------------------------------------------

void CReporterCtrl::RecalcScrollBars() {
  const CReporterData* report = GetReportData();
  const int width = report ? ToPixels(report->GetPrintableWidth() + kReportLabelWidth) : 0;
  const int height = report ? ToPixels(report->GetTotalHeight()) : 0;
  // This is the viewport size without scroll bars, so the decision does not depend on which bars
  // are showing now. Otherwise showing a bar would resize the viewport, trigger resizeEvent and
  // could reverse the decision.
  const QSize client = maximumViewportSize();
  const bool vertical = report && client.height() < height + 5;
  // A vertical bar takes width away, so it is decided first and the horizontal bar is judged by
  // what remains.
  const int clientWidth = client.width() - (vertical ? verticalScrollBar()->sizeHint().width() : 0);
  const bool horizontal = report && clientWidth < width + 5;
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The policies are set before the ranges because they change the viewport size read here. The
  // extra 34 pixels leave room below the last band: a height of 1000 in a viewport of 600 scrolls
  // to 434.
  verticalScrollBar()->setRange(0, vertical ? std::max(0, height + 34 - viewport()->height()) : 0);
  verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
  horizontalScrollBar()->setRange(0, horizontal ? std::max(0, width + 4 - viewport()->width()) : 0);
}

void CReporterCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  RecalcScrollBars();
}

void CReporterCtrl::scrollContentsBy(int dx, int dy) {
  // Overlay marks sit at viewport positions, which no longer match the canvas once it scrolls.
  m_overlay->Clear();
  QAbstractScrollArea::scrollContentsBy(dx, dy);
  viewport()->update();
}

void CReporterCtrl::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(viewport());
  // The viewport does not fill its own background, so the whole area is painted here, even when
  // there is no report.
  painter.fillRect(viewport()->rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
  if (!GetReportData()) return;
  CDC dc(&painter);
  DrawBands(&dc);
}

void CReporterCtrl::DrawBands(CDC* dc) {
  CReporterData& report = *GetReportData();
  const CPoint scroll = GetScrollPosition();
  // The shifted origin lets everything below draw in canvas pixels. Order matters: band areas,
  // then the background picture over them, then labels and edges, then the objects on top.
  dc->SetViewportOrg(-scroll.x, -scroll.y);
  const int label = ToPixels(kReportLabelWidth);
  for (const auto& band : report.GetBands()) {
    const CRect r = ToPixels(band->GetRect());
    dc->FillSolidRect(CRect(r.left + label, r.top, r.right, r.bottom), kBandColor);
  }
  if (report.GetBandCount() > 0 && IsPictureName(report.m_backgroundPicture)) {
    const CReportRgn& first = *report.GetBand(0);
    // One picture spans all bands, from the top of the first to the bottom of the last, and leaves
    // the label strip free.
    const CRect area(first.GetLeft() + kReportLabelWidth, first.GetTop(), first.GetRight(),
                     report.GetBand(report.GetBandCount() - 1)->GetBottom());
    DrawReportPicture(*this, dc, area, ResolvePicturePath(report.m_backgroundPicture), 0);
  }
  const int w = std::max(1, ToPixels(2));
  for (const auto& band : report.GetBands()) {
    const CRect r = ToPixels(band->GetRect());
    const CRect strip(r.left, r.top, r.left + label, r.bottom);
    dc->FillSolidRect(strip, GetSysColor(COLOR_BTNFACE));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    CRect text = strip;
    dc->DrawText(band->GetName(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    CPen red(PS_SOLID, w, kBandLineColor);
    CPen* oldPen = dc->SelectObject(&red);
    // A wide pen is centred on its path, so the line is raised by about half its width to stay
    // inside the band: 1 pixel for w = 2, 2 pixels for w = 3.
    dc->MoveTo(r.left + label, r.bottom - (w + 1) / 2);
    dc->LineTo(r.right, r.bottom - (w + 1) / 2);
    CPen light(PS_SOLID, w, GetSysColor(COLOR_BTNHIGHLIGHT));
    dc->SelectObject(&light);
    dc->MoveTo(r.left + label, r.top);
    dc->LineTo(r.left, r.top);
    dc->LineTo(r.left, r.bottom);
    CPen dark(PS_SOLID, w, GetSysColor(COLOR_3DDKSHADOW));
    dc->SelectObject(&dark);
    dc->MoveTo(r.left + label, r.top);
    dc->LineTo(r.left + label, r.bottom - w);
    dc->LineTo(r.left, r.bottom - w);
    // The old pen goes back before the three local pens are destroyed at the end of the pass; the
    // device context must not be left with a dead pen.
    dc->SelectObject(oldPen);
  }
  for (const auto& band : report.GetBands()) DrawReportObject(*this, dc, *band);
  // The origin is reset first, so the cell rectangles inverted next have to be in viewport pixels
  // already.
  dc->SetViewportOrg(0, 0);
  DrawCellSelection(dc);
}

void CReporterCtrl::DrawCellSelection(CDC* dc) {
  const CTableFrame* table = GetSelectedTable();
  // Inversion marks only a selection of two or more cells; a single cell gets none here.
  if (!table || !table->HasCellSelection() || table->GetSelection().size() < 2) return;
  for (const CTableCell* cell : table->GetSelection()) InvertArea(dc, cell->GetDeviceRect(*this));
}

// ---- mouse -------------------------------------------------------------------------------

CPoint CReporterCtrl::ClientToCanvas(const QPoint& client) const {
  const CPoint scroll = GetScrollPosition();
  // Scroll bars count pixels, so the offset is added before the conversion to units.
  return CPoint(ToUnits(client.x() + scroll.x), ToUnits(client.y() + scroll.y));
}

void CReporterCtrl::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton || !GetReportData()) return;
  const CPoint point = ClientToCanvas(event->position().toPoint());
  // The press alone chooses the band by height. Below the last band it becomes null, and the press
  // ends there without reaching a tool.
  m_currentBand = BandFromPoint(point.y);
  if (!m_currentBand) return;
  m_buttonDown = true;
  m_downPoint = m_lastPoint = event->position().toPoint();
  // m_dragMode is 6 while the pointer rests on a boundary, 7 while a boundary is dragged and 0
  // otherwise.
  if (HitBandBoundary(point) || m_dragMode == 6) {
    m_dragMode = 7;
    m_resizedBand = m_currentBand;
    const int tolerance = ToUnits(3);
    const int index = GetReportData()->IndexOfBand(m_currentBand);
    // A press just below a boundary lies in the lower band but must resize the upper one. With
    // bands 0 to 100 and 100 to 250 and a tolerance of 3, y = 101 resizes the first band, as y =
    // 98 does directly.
    if (m_currentBand->GetTop() != 0 && std::abs(point.y - m_currentBand->GetTop()) <= tolerance &&
        index > 0) {
      m_resizedBand = GetReportData()->GetBand(index - 1);
      m_currentBand = m_resizedBand;
    }
    // The marker line is drawn by inversion, so mouseMoveEvent can remove it only by inverting
    // exactly the same rectangle, rebuilt from m_lastPoint.
    m_overlay->InvertRect(CRect(0, m_downPoint.y() - 1, viewport()->width(), m_downPoint.y() + 1));
    return;
  }
  const CPoint bandPoint(point.x - m_currentBand->GetLeft(), point.y - m_currentBand->GetTop());
  ToolButtonDown(*this, MouseFlags(event->modifiers(), event->buttons()), bandPoint);
}

void CReporterCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (m_mouseListener) m_mouseListener(event->globalPosition().toPoint());
  if (!GetReportData()) return;
  QPoint client = event->position().toPoint();
  const CPoint point = ClientToCanvas(client);
  // The mode is recomputed only while the left button is up, so a running boundary drag keeps its
  // 7 even when the pointer leaves the strip.
  if (!(event->buttons() & Qt::LeftButton)) {
    m_dragMode = HitBandBoundary(point) ? 6 : 0;
    viewport()->setCursor(m_dragMode == 6 ? Qt::SizeVerCursor : Qt::ArrowCursor);
  }
  if (m_dragMode == 7 && m_resizedBand) {
    // The band cannot be made lower than one pixel.
    const int top = ToPixels(m_resizedBand->GetTop()) - GetScrollPosition().y + 1;
    client.setY(std::max(client.y(), top));
    // The first call erases the line at the previous position and the second draws it at the new
    // one; m_lastPoint must then be updated or the next erase would miss.
    m_overlay->InvertRect(CRect(0, m_lastPoint.y() - 1, viewport()->width(), m_lastPoint.y() + 1));
    m_overlay->InvertRect(CRect(0, client.y() - 1, viewport()->width(), client.y() + 1));
    m_lastPoint = client;
    return;
  }
  if (point.x >= kReportLabelWidth && m_currentBand) {
    const CPoint bandPoint(point.x - m_currentBand->GetLeft(), point.y - m_currentBand->GetTop());
    ToolMouseMove(*this, MouseFlags(event->modifiers(), event->buttons()), bandPoint);
  }
}

void CReporterCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_buttonDown = false;
  if (m_dragMode == 7 && m_resizedBand) {
    m_overlay->Clear();
    // m_lastPoint is used rather than the release position because it has been held below the
    // band's top.
    const int dy = m_lastPoint.y() - m_downPoint.y();
    if (dy != 0) {
      int bottom = m_resizedBand->GetBottom() + ToUnits(dy);
      if (m_resizedBand->GetObjectCount() > 0) {
        // A band cannot be cut shorter than its content: with its top at 100 and content reaching
        // 80, a bottom dragged to 150 ends at 180.
        bottom = std::max(bottom, m_resizedBand->GetTop() + m_resizedBand->GetContentBottom());
      }
      m_resizedBand->SetBottom(std::max(bottom, m_resizedBand->GetTop() + 1));
      GetReportData()->LayoutBands();
      m_modified = true;
      RecalcScrollBars();
      viewport()->update();
    }
  } else if (m_currentBand && GetReportData()) {
    const CPoint point = ClientToCanvas(event->position().toPoint());
    const CPoint bandPoint(point.x - m_currentBand->GetLeft(), point.y - m_currentBand->GetTop());
    ToolButtonUp(*this, MouseFlags(event->modifiers(), event->buttons()), bandPoint);
  }
  m_dragMode = 0;
  m_resizedBand = nullptr;
  viewport()->setCursor(Qt::ArrowCursor);
}

void CReporterCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (!GetReportData()) return;
  const CPoint point = ClientToCanvas(event->position().toPoint());
  m_currentBand = BandFromPoint(point.y);
  CReportObj* first = GetFirstSelected();
  // The first selected object decides what opens, not the object under the pointer. With nothing
  // selected, or outside all bands, the settings of the whole report open.
  if (!first || !m_currentBand) {
    EditReportSettings();
    return;
  }
  if (DynamicDowncast<CReportRect>(first) || DynamicDowncast<CReportLine>(first)) {
    EditObjectProperties(first);
    return;
  }
  const CPoint bandPoint(point.x - m_currentBand->GetLeft(), point.y - m_currentBand->GetTop());
  ToolDoubleClick(*this, MouseFlags(event->modifiers(), event->buttons()), bandPoint);
}

// ---- keys --------------------------------------------------------------------------------

bool CReporterCtrl::focusNextPrevChild(bool next) {
  (void)next;
  // On false, Qt passes Tab and Backtab on to keyPressEvent instead of moving the focus.
  return false;  // Tab belongs to the tables
}

void CReporterCtrl::keyPressEvent(QKeyEvent* event) {
  const UINT key = VirtualKey(event->key());
  if (!key) {
    // An ignored event goes on to the parent widget. A known key counts as used even if OnKeyDown
    // finds nothing to do for it.
    event->ignore();
    return;
  }
  OnKeyDown(key, (event->modifiers() & Qt::ControlModifier) != 0,
            (event->modifiers() & Qt::ShiftModifier) != 0);
  event->accept();
}

void CReporterCtrl::OnKeyDown(UINT key, bool ctrl, bool shift) {
  (void)shift;
  if (!GetReportData()) return;
  // Every Ctrl combination ends in this block, so a table being edited never gets one, and Ctrl
  // with an arrow key moves nothing.
  if (ctrl) {
    switch (key) {
      case 'C':
      case VK_INSERT: CopySelection(); return;
      case 'A':
        if (m_currentBand) {
          // Objects are added to the existing selection, so those chosen in another band stay
          // selected.
          for (const auto& object : m_currentBand->GetObjects()) Select(object.get(), true);
        }
        return;
      case 'V': PasteObjects(); return;
      case 'X': CutSelection(); return;
      default: return;
    }
  }
  // A table in its editing mode takes the keys first.
  if (CTableFrame* table = GetSelectedTable(); table && table->IsEditing() && m_selection.size() == 1) {
    if (table->OnKeyDown(*this, key,
                         AfxGetApp() ? AfxGetApp()->GetProfileInt("Settings", "JumeToNextCell", 0) : 0)) {
      m_modified = true;
      viewport()->update();
      return;
    }
  }
  switch (key) {
    case VK_BACK:
    case VK_DELETE: DeleteSelection(); return;
    case VK_PRIOR: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); return;
    case VK_NEXT: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
    case VK_LEFT: MoveSelectionBy(-1, 0); return;
    case VK_RIGHT: MoveSelectionBy(1, 0); return;
    case VK_UP: MoveSelectionBy(0, -1); return;
    case VK_DOWN: MoveSelectionBy(0, 1); return;
    default: return;
  }
}

void CReporterCtrl::MoveSelectionBy(int dx, int dy) {
  setFocus();
  // Calls the object's own MoveBy and not MoveObjectBy, so the arrow keys never hand an object to
  // another band.
  for (CReportObj* object : m_selection) object->MoveBy(*this, dx, dy);
  if (!m_selection.empty()) m_modified = true;
  viewport()->update();
}

// ---- deleting and the clipboard ----------------------------------------------------------

void CReporterCtrl::DeleteSelection() {
  if (m_selection.empty()) return;
  // A single object goes without a question; from two on, the user must confirm.
  if (m_selection.size() >= 2 && AfxMessageBox(IDS_REALLY_DELETE, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  std::vector<CReportObj*> doomed;
  // The selection is emptied before anything is destroyed, so no repaint or callback can meet a
  // pointer to a deleted object.
  doomed.swap(m_selection);
  for (CReportObj* object : doomed) {
    auto* band = DynamicDowncast<CReportRgn>(object->GetParent());
    if (!band) continue;
    object->Invalidate(*this, true);
    band->RemoveObject(object);  // the returned owner deletes it
  }
  m_modified = true;
  viewport()->update();
}

void CReporterCtrl::CopySelection() {
  if (m_selection.empty()) return;
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    // The count comes first and the objects follow in selection order; PasteObjectBytes reads the
    // same layout, so both must change together.
    ar.WriteCount(static_cast<DWORD>(m_selection.size()));
    for (const CReportObj* object : m_selection) ar.WriteObject(object);
    // The archive is closed before the memory is read, so that nothing written is still waiting in
    // it.
    ar.Close();
  }
  const std::vector<BYTE>& bytes = memory.Data();
  auto mime = std::make_unique<QMimeData>();
  mime->setData(
      QString::fromLatin1(kReportClipboardFormat),
      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  // The clipboard takes ownership of the data, hence release().
  QApplication::clipboard()->setMimeData(mime.release());
}

void CReporterCtrl::CutSelection() {
  if (m_selection.empty()) return;
  // The copy is made before the question in DeleteSelection, so answering No keeps the objects but
  // leaves them on the clipboard too.
  CopySelection();
  DeleteSelection();
}

bool CReporterCtrl::ClipboardHasObjects() {
  return ClipboardMayOffer(QString::fromLatin1(kReportClipboardFormat));
}

void CReporterCtrl::PasteObjects() {
  if (!m_currentBand) return;
  const QString format = QString::fromLatin1(kReportClipboardFormat);
  // The format is captured by value, so the callback does not rely on this function's local
  // variable.
  ReadClipboardFor(this, QClipboard::Clipboard, {format},
                   [this, format](const QMimeData& data) { PasteObjectBytes(data.data(format)); });
}

BOOL CReporterCtrl::PasteObjectBytes(const QByteArray& data) {
  // What was offered a moment ago may be gone now.
  if (!m_currentBand || data.isEmpty()) return FALSE;
  // Objects collect here first, so a bad count, a wrong type or an exception part way through
  // drops them all and leaves band and selection untouched.
  std::vector<std::unique_ptr<CReportObj>> pasted;
  try {
    CMemFile memory(data.constData(), static_cast<UINT>(data.size()));
    CArchive ar(&memory, CArchive::load);
    const DWORD count = ar.ReadCount();
    if (count > kMaxPastedObjects) return FALSE;
    ar.CheckAvailable(count);
    for (DWORD i = 0; i < count; ++i) {
      std::unique_ptr<CObject> object = ar.ReadObject(CReportObj::GetThisClass());
      if (!IsPastable(object.get())) return FALSE;
      // IsPastable has already proved the type, so the static cast holds; release() hands the
      // object straight to its new owner.
      pasted.emplace_back(static_cast<CReportObj*>(object.release()));
    }
  } catch (const CException&) {
    return FALSE;  // what another program left there is not ours: nothing changes
  }
  ClearSelection();
  for (auto& object : pasted) {
    // Any parent is cleared before the current band takes the object over.
    object->SetParent(nullptr);
    Select(AddToBand(std::move(object)), true);
  }
  m_modified = true;
  viewport()->update();
  return TRUE;
}

// Only the pointer is forgotten here, so that a closed preview is not used again; nothing is
// deleted.
void CReporterCtrl::OnPreviewClosed() { m_preview = nullptr; }
