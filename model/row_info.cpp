#include "model/row_info.h"

IMPLEMENT_SERIAL(CORowInfo, CObject, VERSIONABLE_SCHEMA | 4)
IMPLEMENT_DYNAMIC(CGroupStatRowInfo, CObject)

CORowInfo::CORowInfo(const CORowInfo* other) {
  if (!other) return;
  m_filteredOut = other->m_filteredOut;
  m_height = other->m_height;
  m_reserved = other->m_reserved;
  if (other->m_cellFormulas && !other->m_cellFormulas->IsEmpty()) {
    m_cellFormulas = std::make_unique<CMapStringToString>(*other->m_cellFormulas);
  }
  m_right = other->m_right;
  m_pick = other->m_pick;
}

void CORowInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_filteredOut << m_height << m_reserved;
    if (m_cellFormulas) {
      m_cellFormulas->Serialize(ar);
    } else {
      ar.WriteCount(0);
    }
    ar << m_right;
    return;
  }
  ar >> m_filteredOut;
  UINT schema = ar.GetObjectSchema();
  if (schema > 1) ar >> m_height;
  if (schema > 2) ar >> m_reserved;
  if (schema > 3) {
    // The map's own form (count, then key and value texts), read here so that the many
    // rows without formulas allocate nothing.
    DWORD count = ar.ReadCount();
    ar.CheckAvailable(count, 2);
    m_cellFormulas.reset();
    for (DWORD i = 0; i < count; ++i) {
      CString key, value;
      ar >> key >> value;
      if (!m_cellFormulas) m_cellFormulas = std::make_unique<CMapStringToString>(10);
      m_cellFormulas->SetAt(key, value);
    }
    ar >> m_right;
  }
}

void CORowInfo::SetAttribute(const CString& key, const CString& value) {
  if (value.IsEmpty()) {
    if (m_cellFormulas) m_cellFormulas->RemoveKey(key);
    return;
  }
  if (!m_cellFormulas) m_cellFormulas = std::make_unique<CMapStringToString>(10);
  m_cellFormulas->SetAt(key, value);
}

CString CORowInfo::GetAttribute(const CString& key) const {
  if (!m_cellFormulas) return CString();
  const CString* value = m_cellFormulas->PLookup(key);
  return value ? *value : CString();
}

const CMapStringToString& CORowInfo::GetCellFormulas() const {
  static const CMapStringToString kEmpty(10);
  return m_cellFormulas ? *m_cellFormulas : kEmpty;
}
