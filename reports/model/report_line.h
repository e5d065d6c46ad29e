#pragma once
// CReportLine: a straight line of a report. Its rectangle is not ordered: (left, top)
// is the start point and (right, bottom) the end point, so a line keeps its direction.
//
// Archive form (schema 2001): the CReportObj part; pen style, pen colour, pen width.

#include "reports/model/report_obj.h"

class CReportLine : public CReportObj {
  DECLARE_SERIAL(CReportLine)
 public:
  CReportLine() = default;
  // A line from (x1, y1) to (x2, y2).
  CReportLine(int x1, int y1, int x2, int y2) { m_rect = CRect(x1, y1, x2, y2); }

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CReportObj& source) override;
  // The ordered rectangle; a vertical line gains one unit on its left, a horizontal one
  // one unit on its top, so that neither is empty.
  CRect GetBoundRect() const override;
  // Only handle 1 (the start) and handle 5 (the end) are valid.
  CPoint GetHandlePoint(int handle, bool* valid) const override;
  // Moves the start (handle 1) or the end (handle 5) to the point; with Shift held the
  // line snaps to horizontal or vertical. A locked line does not change.
  void MoveHandleTo(CReportCanvas& canvas, int handle, int x, int y) override;
  // A one-unit square is a point test: within 3 pixels of the segment. Any other
  // rectangle must hold the start or the end point.
  bool Intersects(const CReportCanvas& canvas, const CRect& rect) const override;
  // Does nothing, so the line keeps its direction.
  void RectChanged(CReportCanvas& canvas, const CRect& oldRect) override;
  void SetPenColor(COLORREF color) override { m_penColor = color; }

  void SetPenStyle(int style) { m_penStyle = style; }
  int GetPenStyle() const { return m_penStyle; }
  COLORREF GetPenColor() const { return m_penColor; }
  void SetPenWidth(int width) { m_penWidth = width; }
  int GetPenWidth() const { return m_penWidth; }

  // Where a handle dragged to `mouse` puts the moved end, given the other end; with
  // `snap` the end keeps the other end's y (horizontal) when the vertical distance is
  // the smaller, else its x (vertical). The sizing feedback uses the same rule.
  static CPoint SnapEnd(const CPoint& mouse, const CPoint& otherEnd, bool snap);

  int m_penStyle = kPenSolid;
  COLORREF m_penColor = 0;
  int m_penWidth = 2;
};
