/*
 * Builds report cells, carries their fields through the archive and through copies, and answers
 * for the right and bottom border by side number. Saving and loading walk the same field order, so
 * a field added to one branch needs the same place in the other, or what follows it is read
 * wrongly. Both constructors turn off the box's own pen, which leaves the two side borders as the
 * cell's lines.
 */
#include "reports/model/table_cell.h"

IMPLEMENT_SERIAL(CTableCell, CReportRect, 2003 | VERSIONABLE_SCHEMA)

CTableCell::CTableCell() { m_penStyle = kPenNull; }

CTableCell::CTableCell(int left, int top, int right, int bottom, CReportObj* parent)
    : CReportRect(CRect(left, top, right, bottom)) {
  m_penStyle = kPenNull;
  SetParent(parent);
}

void CTableCell::Serialize(CArchive& ar) {
  SerializeBase(ar);
  if (ar.IsStoring()) {
    ar << m_rightStyle << m_bottomStyle << m_rightColor << m_bottomColor;
    ar << m_contentKind << m_position;
    ar << m_text << m_printCondition << m_printFormat;
    ar << m_expression << m_backColor << m_fontFace;
    ar << m_weight << m_italic << m_size << m_strikeOut << m_underline << m_textColor;
    ar << m_textFlags << m_blankWhenZero;
  } else {
    ar >> m_rightStyle >> m_bottomStyle >> m_rightColor >> m_bottomColor;
    ar >> m_contentKind >> m_position;
    ar >> m_text >> m_printCondition >> m_printFormat;
    ar >> m_expression >> m_backColor >> m_fontFace;
    ar >> m_weight >> m_italic >> m_size >> m_strikeOut >> m_underline >> m_textColor;
    ar >> m_textFlags >> m_blankWhenZero;
  }
}

void CTableCell::CopyFrom(const CReportObj& source) {
  CReportRect::CopyFrom(source);
  const CTableCell* s = DynamicDowncast<CTableCell>(&source);
  // By now the box part is copied; a source that is no cell leaves the borders here as they were.
  if (!s || s == this) return;
  m_rightStyle = s->m_rightStyle;
  m_bottomStyle = s->m_bottomStyle;
  m_rightColor = s->m_rightColor;
  m_bottomColor = s->m_bottomColor;
  // A copy carries the widths along, while a new cell filled by loading has the default of 2.
  m_rightWidth = s->m_rightWidth;
  m_bottomWidth = s->m_bottomWidth;
}

void CTableCell::SetBorderStyle(int style, int side) {
  if (side == kSideRight) m_rightStyle = style;
  if (side == kSideBottom) m_bottomStyle = style;
}

int CTableCell::GetBorderStyle(int side) const {
  if (side == kSideRight) return m_rightStyle;
  if (side == kSideBottom) return m_bottomStyle;
  return 0;
}

void CTableCell::SetBorderColor(COLORREF color, int side) {
  if (side == kSideRight) m_rightColor = color;
  if (side == kSideBottom) m_bottomColor = color;
}

COLORREF CTableCell::GetBorderColor(int side) const {
  if (side == kSideRight) return m_rightColor;
  if (side == kSideBottom) return m_bottomColor;
  return 0;
}

int CTableCell::GetBorderWidth(int side) const {
  if (side == kSideRight) return m_rightWidth;
  if (side == kSideBottom) return m_bottomWidth;
  if (side == kSideThird) return m_thirdWidth;
  return 0;
}
