/*
 * Stores, loads and copies a grid's field name and view name on top of the CWndObj part.
 */
#include "forms/model/wnd_def_grid.h"

#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CWndDefGrid, CWndObj, VERSIONABLE_SCHEMA | 2003)

void CWndDefGrid::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_fieldName << m_viewName;
  } else {
    ar >> m_fieldName;
    // An older grid ends after the field name, so m_viewName keeps the value it had.
    if (ar.GetObjectSchema() >= 2003) ar >> m_viewName;
  }
}

void CWndDefGrid::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  if (const auto* grid = DynamicDowncast<CWndDefGrid>(src)) {
    m_fieldName = grid->m_fieldName;
    m_viewName = grid->m_viewName;
  }
}
