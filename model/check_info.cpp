/*
 * Saves and loads a record and the history entries it owns; the storing and loading branches must
 * name the same fields in the same order, since values are read back by position alone.
 */
#include "model/check_info.h"

IMPLEMENT_SERIAL(CCheckHistory, CObject, VERSIONABLE_SCHEMA | 2003)
IMPLEMENT_SERIAL(CCheckInfo, CObject, VERSIONABLE_SCHEMA | 2003)

void CCheckHistory::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_user << m_time << m_remark << m_action;
  } else {
    ar >> m_user >> m_time >> m_remark >> m_action;
  }
}

// The construction time stands until loading overwrites it.
CCheckInfo::CCheckInfo() : m_time(CTime::GetCurrentTime()) {}

void CCheckInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteObArray(ar, m_history);
    ar << m_localPath << m_holder << m_time << m_remark;
  } else {
    ReadObArray(ar, m_history);
    ar >> m_localPath >> m_holder >> m_time >> m_remark;
  }
}

void CCheckInfo::AddHistory(std::unique_ptr<CCheckHistory> entry) {
  if (entry) m_history.push_back(std::move(entry));
}

// The entry stays owned by m_history, so callers must not delete it; an index of -1 or size()
// gives null.
CCheckHistory* CCheckInfo::GetHistory(int index) const {
  if (index < 0 || index >= static_cast<int>(m_history.size())) return nullptr;
  return m_history[static_cast<std::size_t>(index)].get();
}
