#pragma once
// CTableCell: one cell of a report table, a text box with a right and a bottom border
// of its own. Cells own no left or top border: those lines belong to the neighbour or
// to the table's outline. A cell never draws a rectangle border (pen style 5).
//
// Archive form (schema 2003, no schema conditions): the CReportObj part; right and
// bottom border style, right and bottom border colour; content kind, alignment; text,
// print condition, print format; expression flag, background colour; font face;
// weight, italic, size, strike-out, underline, text colour, text flags and
// blank-when-zero. Shape, corners, the box's pen and the border widths are not stored.

#include "reports/model/report_rect.h"

class CTableRC;

class CTableCell : public CReportRect {
  DECLARE_SERIAL(CTableCell)
 public:
  static constexpr int kSideRight = 0;
  static constexpr int kSideBottom = 1;
  static constexpr int kSideThird = 2;  // GetBorderWidth only
  static constexpr int kMinWidth = 13;  // the narrowest cell the column operations leave

  CTableCell();
  // A cell on the rectangle (table coordinates) whose parent is `parent` (the table).
  CTableCell(int left, int top, int right, int bottom, CReportObj* parent);

  void Serialize(CArchive& ar) override;
  // The box's fields, then (from another cell) the border styles, colours and widths.
  void CopyFrom(const CReportObj& source) override;

  // Side 0 is the right border, side 1 the bottom border; other sides are ignored
  // (getters answer 0).
  void SetBorderStyle(int style, int side);
  int GetBorderStyle(int side) const;
  void SetBorderColor(COLORREF color, int side);
  COLORREF GetBorderColor(int side) const;
  // Side 2 answers the third width value.
  int GetBorderWidth(int side) const;
  static int GetMinWidth() { return kMinWidth; }

  // The row and column records listing the cell (observed; set by the table).
  CTableRC* GetRowRecord() const { return m_rowRecord; }
  CTableRC* GetColumnRecord() const { return m_columnRecord; }
  void SetRowRecord(CTableRC* record) { m_rowRecord = record; }
  void SetColumnRecord(CTableRC* record) { m_columnRecord = record; }

  int m_rightStyle = kPenSolid;
  int m_bottomStyle = kPenSolid;
  COLORREF m_rightColor = 0;
  COLORREF m_bottomColor = 0;
  int m_rightWidth = 2;
  int m_bottomWidth = 2;
  int m_thirdWidth = 0;  // read by the mouse handling; not stored, not copied

 private:
  CTableRC* m_rowRecord = nullptr;
  CTableRC* m_columnRecord = nullptr;
};
