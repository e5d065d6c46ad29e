/*
 * Holds a flow's header fields and the ordered list of steps it owns, and copies or archives them
 * together. Steps enter by Append, CopyFrom or reading an archive, and leave by RemoveItem or
 * RemoveAllItems. The lookups lend out plain pointers, which last only until their step is removed
 * or the machine is destroyed.
 */
#include "workflow/model/flow_machine.h"

IMPLEMENT_SERIAL(CFlowMachine, CObject, 1 | VERSIONABLE_SCHEMA)

CFlowMachine::~CFlowMachine() { RemoveAllItems(); }

void CFlowMachine::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name << m_tableName << m_applicantName << m_instanceId << m_status;
    WriteObArray(ar, m_steps);
    return;
  }
  ar >> m_name >> m_tableName >> m_applicantName >> m_instanceId >> m_status;
  ReadObArray(ar, m_steps);
}

std::unique_ptr<CFlowMachine> CFlowMachine::Clone() const {
  auto copy = std::make_unique<CFlowMachine>();
  // The clone's steps have no owner until GetItem or FindItem fetches them, and its database and
  // store must be set by the caller.
  copy->CopyFrom(this);
  return copy;
}

void CFlowMachine::CopyFrom(const CFlowMachine* source) {
  if (!source || source == this) return;
  RemoveAllItems();
  m_name = source->m_name;
  m_tableName = source->m_tableName;
  m_applicantName = source->m_applicantName;
  m_instanceId = source->m_instanceId;
  m_status = source->m_status;
  for (const auto& step : source->m_steps) m_steps.push_back(step->Clone());
}

void CFlowMachine::RemoveAllItems() {
  while (!m_steps.empty()) m_steps.pop_back();
}

CFlowItem* CFlowMachine::GetItem(int position) {
  if (position < 0 || position >= GetItemCount()) return nullptr;
  CFlowItem* step = m_steps[static_cast<std::size_t>(position)].get();
  step->SetOwner(this);
  return step;
}

CString CFlowMachine::GetItemName(int position) const {
  if (position < 0 || position >= GetItemCount()) return CString();
  return m_steps[static_cast<std::size_t>(position)]->m_name;
}

CFlowItem* CFlowMachine::FindItem(const CString& name) {
  if (name.IsEmpty()) return nullptr;
  for (auto& step : m_steps) {
    if (step->m_name.CompareNoCase(name) == 0) {
      step->SetOwner(this);
      return step.get();
    }
  }
  return nullptr;
}

// Being const, this leaves the step's owner unset if nothing has set it. Resolving a handler needs
// the owner, so IsJudgeOf fetches the same step through GetItem.
CFlowItem* CFlowMachine::CurrentItem() const { return m_steps.empty() ? nullptr : m_steps.back().get(); }

void CFlowMachine::Append(std::unique_ptr<CFlowItem> step) {
  if (step) m_steps.push_back(std::move(step));
}

BOOL CFlowMachine::RemoveItem(int position) {
  if (position < 0 || position >= GetItemCount()) return FALSE;
  m_steps.erase(m_steps.begin() + position);
  return TRUE;
}
