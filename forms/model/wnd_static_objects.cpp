/*
 * Builds, stores and copies four simple kinds of design object. Each constructor sets the window
 * style; Serialize and CopyFrom run the CWndObj part first and then handle the class's own fields.
 * Loading reads in the order that storing wrote and asks the schema which later fields are
 * present, so a new field needs a place after the old ones and its own schema test. CopyFrom takes
 * those fields only from a source that casts to the same class; any other source gives just the
 * base part.
 */
#include "forms/model/wnd_static_objects.h"

#include "forms/model/system_look.h"
#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CWndStaticText, CWndObj, VERSIONABLE_SCHEMA | 2004)
IMPLEMENT_SERIAL(CWndGroupBox, CWndObj, VERSIONABLE_SCHEMA | 2003)
IMPLEMENT_SERIAL(CWndCheckbox, CWndObj, VERSIONABLE_SCHEMA | 2003)
IMPLEMENT_SERIAL(CWndRadioButton, CWndObj, VERSIONABLE_SCHEMA | 2002)

CWndStaticText::CWndStaticText() : CWndFontObj(GetWndSystemLook().buttonFace) {
  // Clearing WS_TABSTOP keeps the Tab key from stopping on a label.
  m_style = kDefaultStyle & ~WS_TABSTOP;
}

void CWndStaticText::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_caption << m_formula;
    SerializeFontFields(ar);
  } else {
    ar >> m_caption;
    const UINT schema = ar.GetObjectSchema();
    if (schema >= 2003) ar >> m_formula;
    if (schema > 2003) SerializeFontFields(ar);
  }
}

void CWndStaticText::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  if (const auto* label = DynamicDowncast<CWndStaticText>(src)) {
    m_caption = label->m_caption;
    m_formula = label->m_formula;
    CopyFontFields(*label);
  }
}

CWndGroupBox::CWndGroupBox() : CWndFontObj(GetWndSystemLook().buttonFace) {
  // The low byte holds the button type, so it is emptied before BS_GROUPBOX goes in; type bits
  // left from the default style would otherwise mix with it.
  m_style = ((kDefaultStyle & ~0xFFu) | BS_GROUPBOX) & ~WS_TABSTOP;
}

void CWndGroupBox::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_caption;
    SerializeFontFields(ar);
  } else {
    ar >> m_caption;
    if (ar.GetObjectSchema() > 2002) SerializeFontFields(ar);
  }
}

void CWndGroupBox::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  if (const auto* box = DynamicDowncast<CWndGroupBox>(src)) {
    m_caption = box->m_caption;
    CopyFontFields(*box);
  }
}

BOOL CWndGroupBox::Intersects(const CRect& r) const {
  // With a box from (0, 0) to (100, 50) the inner rectangle runs from (6, 9) to (94, 44): a click
  // at (3, 20) hits the frame and one at (50, 20) misses. PtInRect leaves out the right and bottom
  // edges, so x = 94 already counts as frame.
  if (r.Width() != 1 || r.Height() != 1) return CWndObj::Intersects(r);
  const CRect outer = GetBoundRect().Normalized();
  const CRect inner(outer.left + 6, outer.top + 9, outer.right - 6, outer.bottom - 6);
  const CPoint pt = r.TopLeft();
  return (outer.PtInRect(pt) && !inner.PtInRect(pt)) ? TRUE : FALSE;
}

CWndCheckbox::CWndCheckbox() { m_style = kDefaultStyle | BS_AUTOCHECKBOX; }

void CWndCheckbox::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_caption << m_fieldName << m_compareKind;
  } else {
    ar >> m_caption >> m_fieldName;
    if (ar.GetObjectSchema() > 2002) ar >> m_compareKind;
    // Three-state and radio styles of older designs become the automatic check box.
    if (m_style & 0x5) m_style = (m_style & ~0x4u) | 0x3u;
  }
}

void CWndCheckbox::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  if (const auto* box = DynamicDowncast<CWndCheckbox>(src)) {
    m_caption = box->m_caption;
    m_fieldName = box->m_fieldName;
    m_compareKind = box->m_compareKind;
  }
}

CWndRadioButton::CWndRadioButton() { m_style = kDefaultStyle | BS_RADIOBUTTON; }

void CWndRadioButton::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_caption;
  } else {
    ar >> m_caption;
  }
}

void CWndRadioButton::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  if (const auto* radio = DynamicDowncast<CWndRadioButton>(src)) m_caption = radio->m_caption;
}
