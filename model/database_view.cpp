/*
 * Copies a view member by member and archives it, one Serialize serving both directions so both
 * orders agree.
 */
#include "model/database_view.h"

IMPLEMENT_SERIAL(CDatabaseView, CObject, VERSIONABLE_SCHEMA | 1)

CDatabaseView::CDatabaseView(const CDatabaseView* source) {
  if (!source) return;
  m_name = source->m_name;
  m_columns = source->m_columns;
}

void CDatabaseView::Serialize(CArchive& ar) {
  SerializeStringArray(ar, m_columns);
  if (ar.IsStoring())
    ar << m_name;
  else
    ar >> m_name;
}
