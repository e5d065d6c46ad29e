/*
 * Stores, loads, copies and hit-tests the three objects bound to one field. Serialize and CopyFrom
 * first run the CWndObj part, then handle the object's own members. Storing writes the newest
 * form, while loading takes the schema from the archive and reads just what that form holds. The
 * combo box and the date object share one hit test.
 */
#include "forms/model/wnd_field_objects.h"

#include "forms/model/system_look.h"
#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CWndEditBox, CWndObj, VERSIONABLE_SCHEMA | 2004)
IMPLEMENT_SERIAL(CWndComboBox, CWndObj, VERSIONABLE_SCHEMA | 2003)
IMPLEMENT_SERIAL(CWndDateTimeCtrl, CWndObj, 2002)

BOOL DropDownEditPartIntersects(const CRect& rect, const CRect& r) {
  CRect edit = rect.Normalized();
  // With a scroll-arrow height of 17, a rectangle from 10 down to 200 is cut to 10 to 31; the top
  // is sure to be the upper edge only because of the normalising above.
  edit.bottom = edit.top + GetWndSystemLook().vScrollHeight + 4;
  CRect overlap;
  return overlap.IntersectRect(edit, r.Normalized()) ? TRUE : FALSE;
}

CWndEditBox::CWndEditBox() : CWndFontFields(RGB(255, 255, 255)) {
  m_style = kDefaultStyle | WS_BORDER | ES_AUTOHSCROLL;
}

void CWndEditBox::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_fieldName;
    SerializeFontFields(ar);
    ar << m_compareKind;
  } else {
    ar >> m_fieldName;
    const UINT schema = ar.GetObjectSchema();
    if (schema >= 2003) SerializeFontFields(ar);
    // An object of schema 2003 stops after the font fields and keeps the compare kind it had
    // before the load.
    if (schema > 2003) ar >> m_compareKind;
  }
}

void CWndEditBox::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  // A source of another class passes on only its CWndObj part.
  if (const auto* edit = DynamicDowncast<CWndEditBox>(src)) {
    m_fieldName = edit->m_fieldName;
    CopyFontFields(*edit);
    m_compareKind = edit->m_compareKind;
    m_subFieldName = edit->m_subFieldName;
  }
}

CWndComboBox::CWndComboBox() { m_style = kDefaultStyle | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWN; }

void CWndComboBox::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_fieldName << m_compareKind;
  } else {
    ar >> m_fieldName;
    if (ar.GetObjectSchema() > 2002) ar >> m_compareKind;
  }
}

void CWndComboBox::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  if (const auto* combo = DynamicDowncast<CWndComboBox>(src)) {
    m_fieldName = combo->m_fieldName;
    m_compareKind = combo->m_compareKind;
    m_subFieldName = combo->m_subFieldName;
  }
}

BOOL CWndComboBox::Intersects(const CRect& r) const { return DropDownEditPartIntersects(GetBoundRect(), r); }

void CWndDateTimeCtrl::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_fieldName;
  } else {
    ar >> m_fieldName;
  }
}

void CWndDateTimeCtrl::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  if (const auto* date = DynamicDowncast<CWndDateTimeCtrl>(src)) m_fieldName = date->m_fieldName;
}

BOOL CWndDateTimeCtrl::Intersects(const CRect& r) const {
  return DropDownEditPartIntersects(GetBoundRect(), r);
}
