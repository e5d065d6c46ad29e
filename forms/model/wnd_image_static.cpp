/*
 * Stores, loads and copies a picture object, running the CWndObj part first and then its own three
 * fields in one fixed order.
 */
#include "forms/model/wnd_image_static.h"

#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CWndImageStatic, CWndObj, 2002)

CWndImageStatic::CWndImageStatic() { m_style = kDefaultStyle & ~WS_TABSTOP; }

void CWndImageStatic::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_fileName << m_fieldName << m_pictureMode;
  } else {
    // The mode must still be read, or the next object's bytes would start four too early.
    ar >> m_fileName >> m_fieldName >> m_pictureMode;
    m_pictureMode = kPictureFit;
  }
}

void CWndImageStatic::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  if (const auto* image = DynamicDowncast<CWndImageStatic>(src)) {
    m_fileName = image->m_fileName;
    m_fieldName = image->m_fieldName;
    m_pictureMode = image->m_pictureMode;
  }
}
