#pragma once
// CWndDesignCtrl: the design canvas of the window designer (control 1615 of dialog 147).
// It shows one design as a simulated window (frame, caption, close box, background
// picture, optional dot grid) holding its objects, hands the left mouse button to the
// current designer tool (wnd_tools.h), and carries the keyboard, clipboard, undo,
// property, import and export commands and, from CWndDesignCanvas, the selection and the
// layout, order and font commands.
//
// Coordinates: object rectangles are in design coordinates, whose origin is the top-left
// corner of the simulated window's client area; on the canvas that origin lies at
// (5, caption height + 8) less the scroll positions.
//
// Drag feedback that the platform draws with XOR goes through a CXorOverlay on the
// viewport. Design objects travel on the clipboard as their archive bytes (the object
// list of wnd_clipboard.h) under the MIME type kClipboardMime.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <memory>

#include "forms/model/design_canvas.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/font.h"
#include "platform/ui/shared_ids.h"  // the mouse flags handed to the tools

class CXorOverlay;
class QMenu;

class CWndDesignCtrl : public QAbstractScrollArea, public CCmdTarget, public CWndDesignCanvas {
  Q_OBJECT

 public:
  static constexpr const char* kClipboardMime = "application/x-tavelin-wnddesobj";

  explicit CWndDesignCtrl(QWidget* parent = nullptr);
  ~CWndDesignCtrl() override;

  // Shows `design` (not owned): the selection and the undo lists start empty.
  void AttachDesign(CWndDesignData* design);

  // TRUE while the canvas edits a page of a tab object: no buttons may be inserted.
  BOOL m_tabPageMode = FALSE;
  // The dot grid is painted (a visual aid: nothing snaps to it).
  BOOL m_gridShown = FALSE;

  // ---- coordinates ---------------------------------------------------------------------
  CPoint GetDesignOrigin() const;
  void DesignToClient(CPoint& point) const;
  void DesignRectToClient(CRect& rect) const;
  void ClientToDesign(CPoint& point) const;

  // ---- commands ---------------------------------------------------------------------------
  // The selection goes to the clipboard (an empty list when nothing is selected).
  void Copy();
  void Cut();
  // Pastes the objects on the clipboard over the places they were copied from, in front
  // of all others, selects them and records their insertion, once the clipboard's bytes
  // arrive (ReadClipboardFor: another program's clipboard is read without waiting for it).
  void Paste();
  // Pastes `bytes` (the clipboard's format) as Paste does. Bytes that are not window
  // objects are refused with a message and add nothing.
  void PasteBytes(const QByteArray& bytes);
  // Whether the clipboard may hold window objects, known without asking another program
  // that holds it (ClipboardMayOffer).
  BOOL CanPaste() const;
  // The primary selected object's property sheet, or the window's when nothing is
  // selected.
  void ShowProperties();
  // Writes the design to an .inw file. FALSE, after saying why, when it cannot be written.
  BOOL ExportDesign(const CString& path);
  // Replaces the design's objects, size, name, kind and picture by those of an .inw file
  // (its table and files folder stay). The file is read whole first: one that cannot be
  // read or holds no design is reported and changes nothing (FALSE). The undo lists are
  // emptied, since their actions refer to the objects replaced.
  BOOL ImportDesign(const CString& path);
  // The scroll ranges follow the design's size and the canvas's.
  void UpdateScrollBars();
  int GetScrollPosition(int bar) const;  // 0 horizontal, 1 vertical

  // ---- what the tools use -------------------------------------------------------------------
  // Repaints the object's area (with its handles while it is selected).
  void InvalidateObj(const CWndObj* obj) { InvalidateObject(obj, FALSE); }
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const { return m_captured; }
  // The pointer shape: one of the system cursors of CWndObj::GetHandleCursor, or
  // kCursorArrow, kCursorCross, kCursorCopyDrag (131) and kCursorMove (132).
  static constexpr int kCursorArrow = 32512;
  static constexpr int kCursorCross = 32515;
  static constexpr int kCursorCopyDrag = 131;
  static constexpr int kCursorMove = 132;
  void SetCursorShape(int cursor);
  int GetCursorShape() const { return m_cursor; }
  // XOR feedback, in design coordinates: a dotted frame each call toggles.
  void DrawFocusRect(const CRect& designRect);
  // The frame of `obj` moved by (dx, dy), or with `handle` moved to (x, y).
  void DrawMovingRect(const CWndObj* obj, int dx, int dy);
  void DrawSizingRect(const CWndObj* obj, int handle, int x, int y);
  CXorOverlay* GetOverlay() const { return m_overlay; }

  // The font of the window holding the canvas, which labels of check boxes, field names
  // and the caption are drawn in.
  CFont* GetParentFont();

  // Every command the canvas handles: its own map (clipboard, undo, properties, layout,
  // order, fonts).
  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

 signals:
  // After every left-button press and double-click: the designer shows the index of
  // the primary selected object.
  void clicked();

 protected:
  void InvalidateObject(const CWndObj* obj, BOOL withHandles) override;
  void ShowTracker(const CWndObj* obj) override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Paints the simulated window and every object.
  void OnDraw(CDC* dc);
  void MapCommands();
  void WindowProperties();
  enum class MouseKind { down, up, move, doubleClick };
  void DispatchMouse(QMouseEvent* event, MouseKind kind);

  CXorOverlay* m_overlay;  // owned by the viewport
  bool m_captured = false;
  int m_cursor = kCursorArrow;
  CFont m_parentFont;
};
