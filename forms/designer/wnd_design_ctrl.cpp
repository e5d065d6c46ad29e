/*
 * Shows a window under design in a scrollable view and turns mouse, keyboard, menu and clipboard
 * input into edits of it. Mouse points are converted to design coordinates and handed to the
 * current tool, while keys and commands call the editing methods of the canvas. Painting and the
 * conversions share one origin, derived from the scroll bars and the system look, so a change to
 * one must be matched in the other. The scroll ranges follow the design's size and have to be
 * updated whenever that may have changed: on attaching, importing, or editing the window's
 * properties. Without an attached design, painting, mouse input, pasting and file transfer do
 * nothing.
 */
#include "forms/designer/wnd_design_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cerrno>

#include "controls/picture_cache.h"
#include "forms/designer/designer_ids.h"
#include "forms/designer/designer_resources.h"
#include "forms/designer/wnd_obj_properties.h"
#include "forms/designer/wnd_paint.h"
#include "forms/designer/wnd_tools.h"
#include "forms/model/inw_file.h"
#include "forms/model/system_look.h"
#include "forms/model/wnd_clipboard.h"
#include "forms/model/wnd_design_data.h"
#include "platform/base/exceptions.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/clipboard_read.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/paste_gate.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/xor_overlay.h"

namespace {

// The right and bottom edges of a CRect lie outside it, while QRect wants a width and height: left
// 10 and right 30 give a width of 20.
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Ids without a case of their own, including the plain arrow, give the arrow cursor.
Qt::CursorShape CursorOf(int id) {
  switch (id) {
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case CWndDesignCtrl::kCursorCross: return Qt::CrossCursor;
    case CWndDesignCtrl::kCursorCopyDrag: return Qt::DragCopyCursor;
    case CWndDesignCtrl::kCursorMove: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

CWndDesignCtrl::CWndDesignCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
  // Comes first because the caption height and scroll bar sizes used for the origin and for
  // painting are read from this system look.
  InitWndSystemLookFromStyle();
  CDialog::SetControlId(this, IDC_DESIGN_CANVAS);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Window, ToQColor(GetSysColor(COLOR_3DHILIGHT)));
  viewport()->setPalette(palette);
  // Fills the area around the simulated window, which OnDraw does not paint itself.
  viewport()->setAutoFillBackground(true);
  // Without tracking, Qt reports moves only while a button is held, and the tools could not react
  // to a pointer that merely hovers.
  viewport()->setMouseTracking(true);
  horizontalScrollBar()->setSingleStep(10);
  verticalScrollBar()->setSingleStep(10);
  // A child of the viewport, not of the scroll area, so its coordinates are the client coordinates
  // that DesignRectToClient produces.
  m_overlay = MakeQtChild<CXorOverlay>(viewport());
  MapCommands();
}

CWndDesignCtrl::~CWndDesignCtrl() = default;

// The design is set before the scroll bars are updated, since their ranges are computed from its
// width and height. With a null design the ranges stay as they were.
void CWndDesignCtrl::AttachDesign(CWndDesignData* design) {
  SetDesign(design);
  UpdateScrollBars();
  viewport()->update();
}

// ---- coordinates ---------------------------------------------------------------------------

CPoint CWndDesignCtrl::GetDesignOrigin() const {
  // Design x 0 is the frame's left edge, at 5, and design y 0 is the caption's lower edge, at 5 +
  // 3 + captionHeight. With a caption of 20 and the view scrolled 20 across and 30 down, the
  // origin is (-15, -2).
  return CPoint(5 - horizontalScrollBar()->value(),
                GetWndSystemLook().captionHeight + 8 - verticalScrollBar()->value());
}

// Changes the point in place. The result holds only for the current scroll position, so client
// coordinates should not be kept across scrolling.
void CWndDesignCtrl::DesignToClient(CPoint& point) const {
  const CPoint origin = GetDesignOrigin();
  point.Offset(origin.x, origin.y);
}

void CWndDesignCtrl::DesignRectToClient(CRect& rect) const {
  const CPoint origin = GetDesignOrigin();
  rect.OffsetRect(origin.x, origin.y);
}

// The exact inverse of DesignToClient as long as the view has not scrolled in between.
void CWndDesignCtrl::ClientToDesign(CPoint& point) const {
  const CPoint origin = GetDesignOrigin();
  point.Offset(-origin.x, -origin.y);
}

// ---- painting -----------------------------------------------------------------------------

void CWndDesignCtrl::InvalidateObject(const CWndObj* obj, BOOL withHandles) {
  if (!obj) return;
  // The bounds may have their edges reversed, and growing or updating such a rectangle would cover
  // the wrong area.
  CRect r = obj->GetBoundRect().Normalized();
  // A selected object is drawn with more than its bounds, so a margin of 50 is repainted too: an
  // object from 10 to 30 refreshes -40 to 80. Pass withHandles when the object has just left the
  // selection, as IsSelected then no longer asks for the margin.
  if (withHandles || IsSelected(obj)) r.InflateRect(50, 50);
  DesignRectToClient(r);
  viewport()->update(ToQRect(r));
}

// Draws nothing by itself; it asks for a repaint that includes the margin, and the next paint
// event shows the result.
void CWndDesignCtrl::ShowTracker(const CWndObj* obj) { InvalidateObject(obj, TRUE); }

CFont* CWndDesignCtrl::GetParentFont() {
  // Built on first use and then kept. The canvas owns the font, so callers must not delete the
  // pointer they get.
  if (!m_parentFont.IsCreated()) {
    const QFont font = parentWidget() ? parentWidget()->font() : this->font();
    LOGFONT lf = QFontToLogFont(font);
    m_parentFont.CreateFontIndirect(&lf);
  }
  return &m_parentFont;
}

void CWndDesignCtrl::paintEvent(QPaintEvent* event) {
  // The events of a scroll area's paintEvent belong to its viewport, so that is the widget to
  // paint on, not the scroll area.
  CPaintDC dc(viewport(), event);
  OnDraw(&dc);
}

void CWndDesignCtrl::OnDraw(CDC* dc) {
  CWndDesignData* design = GetDesign();
  if (!design) return;
  const WndSystemLook& look = GetWndSystemLook();
  // Shifting the origin by the scroll position lets everything below be drawn as if unscrolled.
  // The old origin is kept and put back at the end.
  const CPoint saved = dc->OffsetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());

  // The simulated window: frame, caption with the window's name, close box.
  const CRect frame(5, 5, design->m_width + 5, design->m_height + 5);
  dc->FillSolidRect(frame, GetSysColor(COLOR_BTNFACE));
  wnd_paint::DrawEdge(dc, frame, wnd_paint::Edge::raised);
  // The bar starts 3 inside the frame and ends at 8 + captionHeight, exactly where the design
  // coordinates begin.
  const CRect caption(frame.left + 3, frame.top + 3, frame.right - 3, frame.top + 3 + look.captionHeight);
  dc->FillSolidRect(caption, RGB(147, 147, 147));
  {
    // Mode, colour and font are put back after the text, so that the objects drawn later do not
    // inherit the caption's white text and font.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(RGB(255, 255, 255));
    CFont* oldFont = dc->SelectObject(GetParentFont());
    dc->DrawText(design->GetName(), CRect(caption.left + 2, caption.top + 2, caption.right, caption.bottom),
                 0);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
  }
  wnd_paint::DrawCloseBox(dc, CRect(frame.right - 5 - look.vScrollWidth, frame.top + 5, frame.right - 5,
                                    frame.top + 3 + look.vScrollHeight));

  // From here on in design coordinates.
  dc->OffsetViewportOrg(5, look.captionHeight + 8);
  if (!design->m_picture.IsEmpty()) {
    // The picture's path is resolved against the design's files folder. If no picture can be
    // loaded, the plain window face stays visible.
    if (const auto picture =
            LoadCachedPicture(ResolvePicturePath(design->m_filesFolder, design->m_picture))) {
      // In design coordinates. A height of 200 and a vScrollHeight of 17 put the lower edge at
      // 179.
      const CRect area(2, 0, design->m_width - 1, design->m_height - look.vScrollHeight - 4);
      switch (design->m_pictureMode) {
        case CWndDesignData::kPictureCentered: picture->DrawCentered(dc, area); break;
        case CWndDesignData::kPictureTiled: picture->DrawTiled(dc, area); break;
        case CWndDesignData::kPictureStretched: picture->Render(dc, area); break;
        case CWndDesignData::kPictureScaledTopLeft: picture->DrawScaled(dc, area); break;
        // A mode value outside the four cases is drawn like the fitted one.
        default: picture->DrawFit(dc, area); break;
      }
    }
  }
  if (m_gridShown) {
    QPainter* p = dc->GetPainter();
    // Dots are 8 apart, and the integer division drops an incomplete row: a height of 200 with a
    // vScrollHeight of 17 gives 181 / 8 = 22 rows, the last at y 168.
    const int rows = (design->m_height - look.vScrollHeight - 2) / 8;
    for (int i = 0; i <= design->m_width / 8; ++i) {
      for (int j = 0; j < rows; ++j) p->fillRect(QRect(2 + 8 * i, 8 * j, 1, 1), Qt::black);
    }
  }
  // Objects are painted in list order, so a later one covers an earlier one. This is why moving
  // towards the front means moving towards the end of the list.
  for (int i = 0; i < design->GetObjectCount(); ++i) {
    CWndObj* obj = design->GetItem(i);
    // Set before drawing, so that the drawing code finds the design being painted as the object's
    // owner.
    obj->SetOwner(design);
    DrawWndObj(this, dc, obj);
  }
  dc->SetViewportOrg(saved.x, saved.y);
}

// ---- scrolling ----------------------------------------------------------------------------

void CWndDesignCtrl::UpdateScrollBars() {
  CWndDesignData* design = GetDesign();
  if (!design) return;
  const QSize view = viewport()->size();
  // A view without any area, as before the first layout, would give meaningless ranges;
  // resizeEvent comes back here with a real size.
  if (view.width() <= 0 || view.height() <= 0) return;
  // Room for the frame around the window.
  const int neededWidth = design->m_width + 10, neededHeight = design->m_height + 10;
  // A design 400 wide needs 410; in a view of 300 the range is 0 to 110. A view that is large
  // enough gives 0 to 0, and Qt pulls the current value back into the new range.
  horizontalScrollBar()->setRange(0, std::max(0, neededWidth - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setRange(0, std::max(0, neededHeight - view.height()));
  verticalScrollBar()->setPageStep(view.height());
}

int CWndDesignCtrl::GetScrollPosition(int bar) const {
  // Zero means the horizontal bar; any other value means the vertical one.
  return bar == 0 ? horizontalScrollBar()->value() : verticalScrollBar()->value();
}

void CWndDesignCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Both the ranges and the page steps depend on the view's size.
  UpdateScrollBars();
}

// The distances can be ignored because the origin is read from the scroll bars at each paint; a
// full repaint puts everything in its new place.
void CWndDesignCtrl::scrollContentsBy(int, int) { viewport()->update(); }

// ---- mouse ---------------------------------------------------------------------------------

void CWndDesignCtrl::SetCapture() { m_captured = true; }

// Only a flag changes. Qt itself keeps sending moves to the widget where the button was pressed
// until it is released.
void CWndDesignCtrl::ReleaseCapture() { m_captured = false; }

void CWndDesignCtrl::SetCursorShape(int cursor) {
  // Tools may ask for a shape on each mouse move; repeating the current one ends here without
  // touching the viewport.
  if (cursor == m_cursor) return;
  m_cursor = cursor;
  viewport()->setCursor(CursorOf(cursor));
}

// Takes design coordinates and converts them, as the overlay works in those of the viewport.
void CWndDesignCtrl::DrawFocusRect(const CRect& designRect) {
  CRect r = designRect;
  DesignRectToClient(r);
  m_overlay->DrawFocusRect(r);
}

// The offset counts from the object's present position, and the object itself does not move; only
// an outline is drawn.
void CWndDesignCtrl::DrawMovingRect(const CWndObj* obj, int dx, int dy) {
  CRect r = obj->GetBoundRect().Normalized();
  r.OffsetRect(dx, dy);
  DrawFocusRect(r);
}

void CWndDesignCtrl::DrawSizingRect(const CWndObj* obj, int handle, int x, int y) {
  // The rectangle MoveHandleTo would make, without touching the object.
  CWndObj shape(obj->GetRect().left, obj->GetRect().top, obj->GetRect().right, obj->GetRect().bottom);
  // Works on a temporary object with the same edges. Dragging a handle past the opposite side can
  // reverse those edges, hence the normalizing before drawing.
  shape.MoveHandleTo(handle, x, y);
  DrawFocusRect(shape.GetRect().Normalized());
}

void CWndDesignCtrl::DispatchMouse(QMouseEvent* event, MouseKind kind) {
  // Taken for each kind of event, moves included, so that the keys that follow reach the canvas.
  setFocus(Qt::MouseFocusReason);
  if (!GetDesign()) return;
  CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
  // From here on the point is in design coordinates, which is what the tools receive whatever the
  // scroll position.
  ClientToDesign(point);
  UINT flags = 0;
  // These are the buttons still held, so on releasing the left button MK_LBUTTON is already clear.
  // Tools must tell a release by the method called, not by the flag.
  if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  // With no tool found for the current setting the event is skipped, but the signal and the
  // properties below still follow.
  if (CWndObjTool* tool = CWndObjTool::FindTool(ToolState().currentTool)) {
    switch (kind) {
      case MouseKind::down: tool->OnLButtonDown(this, flags, point); break;
      case MouseKind::up: tool->OnLButtonUp(this, flags, point); break;
      case MouseKind::move: tool->OnMouseMove(this, flags, point); break;
      case MouseKind::doubleClick: tool->OnLButtonDblClk(this, flags, point); break;
    }
  }
  // Sent after the tool has run, so that receivers see the selection it made. Qt delivers a double
  // click as press, release, double click, release, so the signal goes out twice for one.
  if (kind == MouseKind::down || kind == MouseKind::doubleClick) emit clicked();
  // Also after the tool, because ShowProperties works on whatever is the primary selection by
  // then.
  if (kind == MouseKind::doubleClick) ShowProperties();
}

void CWndDesignCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DispatchMouse(event, MouseKind::down);
}

void CWndDesignCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DispatchMouse(event, MouseKind::up);
}

// Has no button filter, unlike the others: hovering must reach the tool too.
void CWndDesignCtrl::mouseMoveEvent(QMouseEvent* event) { DispatchMouse(event, MouseKind::move); }

void CWndDesignCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DispatchMouse(event, MouseKind::doubleClick);
}

// ---- keyboard -------------------------------------------------------------------------------

bool CWndDesignCtrl::focusNextPrevChild(bool) { return false; }  // the canvas wants every key

void CWndDesignCtrl::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // A Ctrl combination without a case here falls through to the plain keys below, so Ctrl+Left
  // moves the selection just as Left does.
  if (event->modifiers() & Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_C:
      case Qt::Key_Insert: Copy(); return;
      case Qt::Key_X: Cut(); return;
      case Qt::Key_V: Paste(); return;
      case Qt::Key_A: SelectAll(); return;
      default: break;
    }
  }
  // The keyboard moves objects in steps of 2 pixels.
  switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace: DeleteSelection(); break;
    case Qt::Key_PageUp: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Left: NudgeSelection(-2, 0); break;
    case Qt::Key_Up: NudgeSelection(0, -2); break;
    case Qt::Key_Right: NudgeSelection(2, 0); break;
    case Qt::Key_Down: NudgeSelection(0, 2); break;
    // The base class gets the remaining keys and ignores those it has no use for, so that keys
    // such as Escape can travel on to the surrounding dialog. Returning here avoids accepting the
    // event.
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  event->accept();
}

void CWndDesignCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // Owned here so that the menu outlives RunMenu and is deleted afterwards. Its items are routed
  // to this canvas, and hence to the handlers from MapCommands.
  std::unique_ptr<QMenu> menu(
      BuildPopupMenu(DesignerMenu(IDR_WND_CONTEXT_MENU).front().items, this, nullptr));
  RunMenu(*menu, event->globalPos());
}

// ---- clipboard -------------------------------------------------------------------------------

void CWndDesignCtrl::Copy() {
  const std::vector<BYTE> bytes = WriteDesignObjects(GetSelection());
  auto mime = std::make_unique<QMimeData>();
  // QByteArray copies the bytes, so the vector may go away at the end of the method.
  mime->setData(kClipboardMime, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size())));
  // The clipboard takes ownership of the data, hence the release.
  QApplication::clipboard()->setMimeData(mime.release());
}

void CWndDesignCtrl::Cut() {
  // Copying must come first, since deleting removes the selected objects that Copy writes out.
  Copy();
  DeleteSelection();
}

// Only tells whether the format may be on offer, which is enough to enable a command. PasteBytes
// still has to cope with missing or unreadable data.
BOOL CWndDesignCtrl::CanPaste() const { return ClipboardMayOffer(kClipboardMime) ? TRUE : FALSE; }

void CWndDesignCtrl::Paste() {
  if (!GetDesign()) return;
  // The bytes are picked up in the callback, and PasteBytes checks the design again instead of
  // relying on the check above.
  ReadClipboardFor(
      this, QClipboard::Clipboard, {QString::fromLatin1(kClipboardMime)},
      [this](const QMimeData& data) { PasteBytes(data.data(QString::fromLatin1(kClipboardMime))); });
}

void CWndDesignCtrl::PasteBytes(const QByteArray& data) {
  // What was offered a moment ago may be gone now, and nothing says nothing.
  if (!GetDesign() || data.isEmpty()) return;
  std::vector<std::unique_ptr<CWndObj>> objects;
  try {
    // All objects are read before any is inserted, so data that breaks off halfway leaves the
    // design unchanged.
    objects = ReadDesignObjects(std::vector<BYTE>(data.begin(), data.end()));
  } catch (const CArchiveException&) {
    AfxMessageBox(IDS_NOT_WINDOW_OBJECTS, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Ownership of the objects passes on with the move.
  InsertObjects(std::move(objects));
}

// ---- properties, files ------------------------------------------------------------------------

void CWndDesignCtrl::ShowProperties() {
  // With nothing selected, the properties of the window itself are shown, so the command has a
  // target in either case.
  if (CWndObj* obj = GetPrimarySelection()) {
    EditWndObjProperties(this, obj);
  } else {
    WindowProperties();
  }
}

void CWndDesignCtrl::WindowProperties() {
  // A true result means the window may have a new size, so the scroll ranges are computed afresh
  // before the repaint.
  if (EditWindowProperties(this)) {
    UpdateScrollBars();
    viewport()->update();
  }
}

BOOL CWndDesignCtrl::ExportDesign(const CString& path) {
  if (!GetDesign()) return FALSE;
  // Only file errors are turned into a message and FALSE; other exceptions pass on to the caller.
  try {
    ExportInwFile(*GetDesign(), path);
  } catch (const CFileException& e) {
    // Why, below the designer's own message; a link at the name is refused as one.
    AfxMessageBox(
        WriteFailureText(FormatString(LoadResString(IDS_CANNOT_WRITE_FILE).GetString(), path.GetString()), e,
                         path),
        MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

BOOL CWndDesignCtrl::ImportDesign(const CString& path) {
  if (!GetDesign()) return FALSE;
  // A file that cannot be read and one with the wrong content get different messages. Both return
  // before ForgetObjects, so selection and undo actions survive a failure; that relies on the
  // design's objects still being there when the import throws.
  try {
    ImportInwFile(path, *GetDesign());
  } catch (const CFileException&) {
    AfxMessageBox(FormatString(LoadResString(IDS_CANNOT_READ_FILE).GetString(), path.GetString()),
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  } catch (const CArchiveException&) {
    AfxMessageBox(FormatString(LoadResString(IDS_NOT_A_WINDOW_FILE).GetString(), path.GetString()),
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The objects the selection and the undo actions referred to are gone.
  ForgetObjects();
  // The imported window may differ in size from the one it replaces.
  UpdateScrollBars();
  viewport()->update();
  return TRUE;
}

// ---- commands ---------------------------------------------------------------------------------

bool CWndDesignCtrl::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) { return OnOwnCmdMsg(id, pass, ui); }

// Called once from the constructor. Each handler captures this and its settings by value, because
// it runs long after the local helpers and tables here are gone.
void CWndDesignCtrl::MapCommands() {
  // Wraps a canvas command so that the whole view is repainted after it has run.
  auto redraw = [this](void (CWndDesignCanvas::*command)()) {
    return [this, command] {
      (this->*command)();
      viewport()->update();
    };
  };
  // Makes an update handler that enables its command from a given number of selected objects
  // upwards.
  auto selected = [this](std::size_t atLeast) {
    return [this, atLeast](CCmdUI* ui) { ui->Enable(GetSelection().size() >= atLeast); };
  };
  // The z-order commands need one selected object that can still move that way.
  auto movable = [this](bool towardsEnd) {
    // Being last in the list means being in front. With three objects and the last one selected,
    // the two commands towards the front are disabled and the two towards the back stay enabled.
    return [this, towardsEnd](CCmdUI* ui) {
      const CWndDesignData* design = GetDesign();
      const CWndObj* obj = GetPrimarySelection();
      bool can = design && obj && GetSelection().size() == 1 &&
                 !(towardsEnd ? design->IsLastObject(obj) : design->IsFirstObject(obj));
      ui->Enable(can);
    };
  };

  // Undoing may touch any object, selected or not, so the whole view is repainted.
  MapCommand(ID_EDIT_UNDO, [this] {
    GetUndoStack().Undo();
    viewport()->update();
  });
  MapUpdate(ID_EDIT_UNDO, [this](CCmdUI* ui) { ui->Enable(GetUndoStack().CanUndo()); });
  MapCommand(ID_EDIT_REDO, [this] {
    GetUndoStack().Redo();
    viewport()->update();
  });
  MapUpdate(ID_EDIT_REDO, [this](CCmdUI* ui) { ui->Enable(GetUndoStack().CanRedo()); });
  MapCommand(ID_EDIT_CUT, this, &CWndDesignCtrl::Cut);
  MapUpdate(ID_EDIT_CUT, selected(1));
  MapCommand(ID_EDIT_COPY, this, &CWndDesignCtrl::Copy);
  MapUpdate(ID_EDIT_COPY, selected(1));
  MapCommand(ID_EDIT_PASTE, this, &CWndDesignCtrl::Paste);
  MapUpdate(ID_EDIT_PASTE, [this](CCmdUI* ui) { ui->Enable(CanPaste()); });
  MapCommand(ID_OBJECT_PROPERTIES, this, &CWndDesignCtrl::ShowProperties);
  // Enabled even without a selection, because ShowProperties then turns to the window.
  MapUpdate(ID_OBJECT_PROPERTIES, [](CCmdUI* ui) { ui->Enable(TRUE); });

  // The last column is the smallest useful selection. Aligning or matching sizes needs a second
  // object to compare with, even spacing needs one between two others, and centring or font
  // changes work on a single one.
  const struct {
    UINT id;
    void (CWndDesignCanvas::*command)();
    std::size_t atLeast;
  } layout[] = {
      {ID_ALIGN_LEFT, &CWndDesignCanvas::AlignLeft, 2},
      {ID_CENTER_HORIZONTAL, &CWndDesignCanvas::CenterHorizontally, 1},
      {ID_ALIGN_RIGHT, &CWndDesignCanvas::AlignRight, 2},
      {ID_ALIGN_TOP, &CWndDesignCanvas::AlignTop, 2},
      {ID_CENTER_VERTICAL, &CWndDesignCanvas::CenterVertically, 1},
      {ID_ALIGN_BOTTOM, &CWndDesignCanvas::AlignBottom, 2},
      {ID_SAME_WIDTH, &CWndDesignCanvas::MakeSameWidth, 2},
      {ID_SAME_HEIGHT, &CWndDesignCanvas::MakeSameHeight, 2},
      {ID_SAME_SIZE, &CWndDesignCanvas::MakeSameSize, 2},
      {ID_SPACE_ACROSS, &CWndDesignCanvas::SpaceEvenlyAcross, 3},
      {ID_SPACE_DOWN, &CWndDesignCanvas::SpaceEvenlyDown, 3},
      {ID_FONT_BIGGER, &CWndDesignCanvas::GrowFont, 1},
      {ID_FONT_SMALLER, &CWndDesignCanvas::ShrinkFont, 1},
      {ID_FONT_BOLD, &CWndDesignCanvas::ToggleBold, 1},
      {ID_FONT_ITALIC, &CWndDesignCanvas::ToggleItalic, 1},
      {ID_FONT_UNDERLINE, &CWndDesignCanvas::ToggleUnderline, 1},
  };
  for (const auto& entry : layout) {
    MapCommand(entry.id, redraw(entry.command));
    MapUpdate(entry.id, selected(entry.atLeast));
  }
  // The flag tells which end of the list blocks the command: true for the last object, false for
  // the first.
  const struct {
    UINT id;
    void (CWndDesignCanvas::*command)();
    bool towardsEnd;
  } order[] = {
      {ID_BRING_TO_FRONT, &CWndDesignCanvas::BringToFront, true},
      {ID_SEND_TO_BACK, &CWndDesignCanvas::SendToBack, false},
      {ID_BRING_FORWARD, &CWndDesignCanvas::BringForward, true},
      {ID_SEND_BACKWARD, &CWndDesignCanvas::SendBackward, false},
  };
  for (const auto& entry : order) {
    MapCommand(entry.id, redraw(entry.command));
    MapUpdate(entry.id, movable(entry.towardsEnd));
  }
  // The check marks of the font commands follow the primary object.
  MapUpdate(ID_FONT_BOLD, [this](CCmdUI* ui) {
    const CWndObj* obj = GetPrimarySelection();
    ui->Enable(obj != nullptr);
    // Only a weight of exactly 700 counts as bold here. The layout table has already mapped an
    // update for this id, so the check mark depends on this later mapping being the one in effect;
    // keep it after the loop.
    ui->SetCheck(obj && obj->GetFontWeight() == 700);
  });
  MapUpdate(ID_FONT_ITALIC, [this](CCmdUI* ui) {
    const CWndObj* obj = GetPrimarySelection();
    ui->Enable(obj != nullptr);
    ui->SetCheck(obj && obj->GetFontItalic());
  });
  MapUpdate(ID_FONT_UNDERLINE, [this](CCmdUI* ui) {
    const CWndObj* obj = GetPrimarySelection();
    ui->Enable(obj != nullptr);
    ui->SetCheck(obj && obj->GetFontUnderline());
  });
  MapCommand(ID_FONT_COLOR, [this] {
    const CWndObj* obj = GetPrimarySelection();
    // Does not rely on the command having been disabled, since the primary object is needed for
    // the starting colour.
    if (!obj) return;
    // Without a chosen colour nothing is set, so cancelling leaves the objects as they are.
    if (std::optional<COLORREF> color = PickColor(obj->GetTextColor(), this)) {
      SetFontColor(*color);
      viewport()->update();
    }
  });
  MapUpdate(ID_FONT_COLOR, selected(1));
  // Only the enabled state is mapped here for the font name, with no command beside it.
  MapUpdate(ID_FONT_NAME, selected(1));
}
