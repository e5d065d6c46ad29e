/*
 * Copies a trigger and moves it to or from an archive. Loading must take the fields in the order
 * storing wrote them; the two alarm lists come last, through one call for both directions.
 */
#include "model/trigger.h"

IMPLEMENT_SERIAL(COTrigger, CObject, VERSIONABLE_SCHEMA | 0)

COTrigger::COTrigger(const COTrigger* other) {
  if (other) *this = *other;
}

void COTrigger::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name << m_kind << m_activeTable << m_passiveTable << m_passiveFieldType << m_activeField
       << m_passiveField << m_passiveResult << m_autoAdd;
  } else {
    ar >> m_name >> m_kind >> m_activeTable >> m_passiveTable >> m_passiveFieldType >> m_activeField >>
        m_passiveField >> m_passiveResult >> m_autoAdd;
  }
  SerializeStringArray(ar, m_alarmConditions);
  SerializeStringArray(ar, m_alarmTexts);
}
