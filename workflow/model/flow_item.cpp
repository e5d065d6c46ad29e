#include "workflow/model/flow_item.h"

IMPLEMENT_SERIAL(CFlowItem, CObject, 2 | VERSIONABLE_SCHEMA)

CFlowItem::CFlowItem() : m_stepType("ConJudge"), m_notifyTargets("Applicant") {}

void CFlowItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name << m_description << m_stepType << m_notifyTargets;
    m_conditions.Serialize(ar);
    ar << m_chosenCondition;
    WriteStringArray(ar, m_answerTargets);
    ar << m_answer << m_otherTarget << m_handler << m_reserved;
    ar << m_arrivalTime << m_completionTime << m_endStep;
    ar << m_author;
    return;
  }
  const UINT schema = ar.GetObjectSchema();
  ar >> m_name >> m_description >> m_stepType >> m_notifyTargets;
  // A step's conditions are inserted in their stored order, so each bucket comes back
  // turned round, as every stored flow expects of its conditions' precedence (a map
  // read on its own keeps the stored order).
  CMapStringToString stored;
  stored.Serialize(ar);
  m_conditions.RemoveAll();
  stored.ForEach([this](const CString& key, const CString& value) { m_conditions.SetAt(key, value); });
  ar >> m_chosenCondition;
  ReadStringArray(ar, m_answerTargets);
  ar >> m_answer >> m_otherTarget >> m_handler >> m_reserved;
  ar >> m_arrivalTime >> m_completionTime >> m_endStep;
  // An older step's conditions are the administrator's.
  m_author.Empty();
  if (schema >= 2) ar >> m_author;
}

std::unique_ptr<CFlowItem> CFlowItem::Clone() const {
  auto copy = std::make_unique<CFlowItem>();
  copy->CopyFrom(this);
  return copy;
}

void CFlowItem::CopyFrom(const CFlowItem* source) {
  if (!source || source == this) return;
  m_name = source->m_name;
  m_author = source->m_author;
  m_description = source->m_description;
  m_stepType = source->m_stepType;
  m_notifyTargets = source->m_notifyTargets;
  // Inserted one by one in the source's order, not copied whole: the copy's order
  // within a bucket is the reverse of the source's, as every stored flow expects.
  m_conditions.RemoveAll();
  source->m_conditions.ForEach(
      [this](const CString& key, const CString& value) { m_conditions.SetAt(key, value); });
  m_chosenCondition = source->m_chosenCondition;
  m_answerTargets = source->m_answerTargets;
  m_answer = source->m_answer;
  m_otherTarget = source->m_otherTarget;
  m_handler = source->m_handler;
  m_reserved = source->m_reserved;
  m_arrivalTime = source->m_arrivalTime;
  m_completionTime = source->m_completionTime;
  m_endStep = source->m_endStep;
}
