#pragma once
// CReportObj: the base of every report object (bands, boxes, lines, tables and their
// cells). Holds the rectangle in units relative to the parent, the locked flag and the
// print mode, and the geometry every object shares: sizing handles, hit tests, moves
// and the conversion of its rectangle into canvas pixels. Drawing and mouse handling
// live with the canvas.
//
// Archive form (first in every report object, no schema conditions): left, top, right,
// bottom, locked flag, print mode, six 32-bit integers.

#include <memory>

#include "platform/base/archive.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"
#include "reports/model/report_canvas.h"
#include "reports/model/report_types.h"

class CReportObj : public CObject {
  DECLARE_SERIAL(CReportObj)
 public:
  // Print modes.
  static constexpr int kPrintAlways = 0;
  static constexpr int kPrintNever = 1;         // drawing on a printing device skips it
  static constexpr int kPrintWithoutLines = 2;  // tables: contents without any line

  CReportObj() = default;
  explicit CReportObj(const CRect& rect) : m_rect(rect.Normalized()) {}
  CReportObj(const CReportObj&) = delete;
  CReportObj& operator=(const CReportObj&) = delete;
  ~CReportObj() override = default;

  void Serialize(CArchive& ar) override;

  // A new object of the same class with the same rectangle, no parent and the fields
  // of CopyFrom; owned by the caller. nullptr when memory runs out.
  virtual std::unique_ptr<CReportObj> Clone() const;
  // Copies rectangle, locked flag and print mode; subclasses copy their own fields when
  // the source is of their class.
  virtual void CopyFrom(const CReportObj& source);

  // Stores the rectangle with left <= right and top <= bottom.
  virtual void SetRect(const CRect& rect);
  void SetLeft(int v) {
    CRect r = m_rect;
    r.left = v;
    SetRect(r);
  }
  void SetTop(int v) {
    CRect r = m_rect;
    r.top = v;
    SetRect(r);
  }
  void SetRight(int v) {
    CRect r = m_rect;
    r.right = v;
    SetRect(r);
  }
  void SetBottom(int v) {
    CRect r = m_rect;
    r.bottom = v;
    SetRect(r);
  }
  void OffsetLeft(int d) { SetLeft(m_rect.left + d); }
  void OffsetTop(int d) { SetTop(m_rect.top + d); }
  void OffsetRight(int d) { SetRight(m_rect.right + d); }
  void OffsetBottom(int d) { SetBottom(m_rect.bottom + d); }
  void OffsetRect(int dx, int dy) {
    CRect r = m_rect;
    r.OffsetRect(dx, dy);
    SetRect(r);
  }
  // Moves the stored rectangle as it is (no ordering of the edges, no invalidation).
  void OffsetPosition(int dx, int dy) { m_rect.OffsetRect(dx, dy); }

  const CRect& GetRect() const { return m_rect; }
  // The stored rectangle itself, for structure edits that move single edges as they are.
  CRect& MutableRect() { return m_rect; }
  int GetLeft() const { return m_rect.left; }
  int GetTop() const { return m_rect.top; }
  int GetRight() const { return m_rect.right; }
  int GetBottom() const { return m_rect.bottom; }
  // The rectangle for hit tests, selection and alignment.
  virtual CRect GetBoundRect() const { return m_rect; }

  // Sizing handles, numbered 1 to 8 from the top-left corner counter-clockwise:
  // 1 top-left, 2 left middle, 3 bottom-left, 4 bottom middle, 5 bottom-right,
  // 6 right middle, 7 top-right, 8 top middle.
  virtual int GetHandleCount() const { return 8; }
  // The handle's point in units; *valid FALSE and (0, 0) for a handle this object lacks.
  virtual CPoint GetHandlePoint(int handle, bool* valid) const;
  // A square of +-3 pixels (in units at the canvas zoom) round the handle; empty when
  // the handle is not valid.
  CRect GetHandleRect(const CReportCanvas& canvas, int handle) const;
  virtual ReportCursor GetHandleCursor(int handle) const;
  // Moves the edges the handle controls to (x, y), without ordering them; the caller
  // calls RectChanged when the resize ends.
  virtual void MoveHandleTo(CReportCanvas& canvas, int handle, int x, int y);
  // The number of the first handle whose handle rectangle holds the point, 0 for none.
  virtual int HitTest(const CReportCanvas& canvas, const CPoint& point, bool handles) const;
  // TRUE when the normalised bound rectangle and the normalised `rect` overlap.
  virtual bool Intersects(const CReportCanvas& canvas, const CRect& rect) const;
  // Called after a resize command changed the rectangle; the base orders the edges.
  virtual void RectChanged(CReportCanvas& canvas, const CRect& oldRect);
  // Called when the object leaves the canvas's selection.
  virtual void OnDeselect(CReportCanvas& canvas);
  // Moves by (dx, dy), keeping the top edge within the band. A locked object stays and
  // the whole canvas is repainted instead.
  virtual void MoveBy(CReportCanvas& canvas, int dx, int dy);

  // Invalidates the object's area on the canvas; widened by 50 units (at least 10
  // pixels) for the handles when asked or when the object is selected.
  void Invalidate(CReportCanvas& canvas, bool withHandles) const;
  // The bound rectangle moved by every parent's left and top, in pixels at the zoom.
  virtual CRect GetDeviceRect(const CReportCanvas& canvas) const;
  // A rectangle or point in this object's coordinates (relative to its parent) as
  // client pixels of the canvas window: parents' offsets added, converted, scrolled.
  CRect ToClientRect(const CReportCanvas& canvas, const CRect& rect) const;
  CPoint ToClientPoint(const CReportCanvas& canvas, const CPoint& point) const;
  // The sum of the left and top edges of every parent.
  CPoint GetParentOffset() const;

  virtual void SetRecord(int record) { m_record = record; }
  int GetRecord() const { return m_record; }
  virtual bool HasCellSelection() const { return false; }

  bool IsEditing() const { return m_editing != 0; }
  void SetEditing(int value) { m_editing = value; }
  virtual void BeginEditing() { m_editing = 1; }
  virtual void EndEditing() { m_editing = 0; }

  // Boxes, lines and table cells store the pen colour; others ignore it.
  virtual void SetPenColor(COLORREF color) { (void)color; }

  int IsLocked() const { return m_locked; }
  void SetLocked(int locked) { m_locked = locked; }
  int GetPrintMode() const { return m_printMode; }
  void SetPrintMode(int mode) { m_printMode = mode; }
  CReportObj* GetParent() const { return m_parent; }
  void SetParent(CReportObj* parent) { m_parent = parent; }

 protected:
  // The smallest top edge a move leaves the object.
  virtual int GetMinTop() const { return 0; }
  void SerializeBase(CArchive& ar);

  CRect m_rect;
  int m_locked = 0;
  int m_printMode = 0;

 private:
  CReportObj* m_parent = nullptr;  // observed: the band or table holding the object
  int m_record = 0;
  int m_editing = 0;
};
