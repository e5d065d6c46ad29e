/*
 * Stores, copies and hit-tests a box of a report, and recognises a text that names a field.
 * Serialize and CopyFrom let the base class handle its own part first and then add the box's
 * fields. A new field therefore has to be added to both branches of Serialize and to the copying,
 * or it is lost on loading or cloning.
 */
#include "reports/model/report_rect.h"

#include "platform/base/codepage.h"
#include "platform/base/string_table.h"

IMPLEMENT_SERIAL(CReportRect, CReportObj, 2003 | VERSIONABLE_SCHEMA)

namespace {
constexpr UINT kDefaultFontId = 34122;
}  // namespace

CReportRect::CReportRect() : m_fontFace(LoadResString(kDefaultFontId)) {}

CReportRect::CReportRect(const CRect& rect) : CReportObj(rect), m_fontFace(LoadResString(kDefaultFontId)) {}

void CReportRect::Serialize(CArchive& ar) {
  SerializeBase(ar);
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(m_shape) << m_cornerWidth << m_cornerHeight;
    ar << m_penStyle << m_penColor << m_penWidth << m_contentKind << m_position;
    ar << m_text << m_printCondition << m_printFormat;
    ar << m_expression << m_backColor << m_fontFace;
    ar << m_weight << m_italic << m_size << m_strikeOut << m_underline << m_textColor;
    ar << m_textFlags << m_blankWhenZero;
    return;
  }
  UINT schema = ar.GetObjectSchema();
  // The shape is stored as a WORD but held as an int, so it is read through a local of the stored
  // size; reading it straight into m_shape would shift every later field.
  WORD shape;
  ar >> shape >> m_cornerWidth >> m_cornerHeight;
  m_shape = shape;
  ar >> m_penStyle >> m_penColor >> m_penWidth >> m_contentKind >> m_position;
  ar >> m_text >> m_printCondition >> m_printFormat;
  ar >> m_expression >> m_backColor >> m_fontFace;
  ar >> m_weight >> m_italic >> m_size >> m_strikeOut >> m_underline >> m_textColor;
  if (schema > 2002) {
    ar >> m_textFlags >> m_blankWhenZero;
  } else {
    m_textFlags = kSingleLine;
    m_blankWhenZero = 0;
  }
}

// Shape, corners and pen are left out here; CopyFrom copies those itself before calling this.
void CReportRect::CopyBoxFields(const CReportRect& s) {
  m_contentKind = s.m_contentKind;
  m_position = s.m_position;
  m_text = s.m_text;
  m_printCondition = s.m_printCondition;
  m_printFormat = s.m_printFormat;
  m_expression = s.m_expression;
  m_backColor = s.m_backColor;
  m_fontFace = s.m_fontFace;
  m_weight = s.m_weight;
  m_italic = s.m_italic;
  m_size = s.m_size;
  m_strikeOut = s.m_strikeOut;
  m_underline = s.m_underline;
  m_textColor = s.m_textColor;
  m_textFlags = s.m_textFlags;
  m_blankWhenZero = s.m_blankWhenZero;
}

void CReportRect::CopyFrom(const CReportObj& source) {
  CReportObj::CopyFrom(source);
  const CReportRect* s = DynamicDowncast<CReportRect>(&source);
  // A source of another class has given its base part by now, and the box's own fields stay as
  // they are.
  if (!s || s == this) return;
  m_shape = s->m_shape;
  m_cornerWidth = s->m_cornerWidth;
  m_cornerHeight = s->m_cornerHeight;
  m_penStyle = s->m_penStyle;
  m_penColor = s->m_penColor;
  m_penWidth = s->m_penWidth;
  CopyBoxFields(*s);
}

bool CReportRect::Intersects(const CReportCanvas& canvas, const CRect& rect) const {
  if (m_shape < kShapeRectangle || m_shape > kShapeDiagonal) return false;
  return CReportObj::Intersects(canvas, rect);
}

bool BracketedName(const CString& text, CString* name) {
  const std::string_view s = text.view();
  if (s.size() <= 2 || s.front() != '[') return false;
  // Steps by whole characters so that last ends on the start of the final one. If a two-byte
  // character ends the text and its second byte is "]", last is size - 2 and the text is refused;
  // "[ab]" gives 3, which is size - 1, and passes.
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); i += cp936::CharLength(s, i)) last = i;
  if (last != s.size() - 1 || s[last] != ']') return false;
  if (name) *name = text.Mid(1, text.GetLength() - 2);
  return true;
}
