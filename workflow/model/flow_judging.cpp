// Who judges the step a flow stands at: the check every write of a judgement passes (an
// answer, an opinion, the judgement itself), made in the transaction that writes it.

#include "model/database.h"
#include "platform/data/db_transaction.h"
#include "workflow/model/flow_store.h"

bool CFlowStore::IsJudgeOf(CFlowMachine& flow, const CString& user) {
  // Fetched with its owner set: a handler named as a department or as the applicant's
  // head is resolved through the flow's applicant.
  const CFlowItem* step = flow.GetItem(flow.GetItemCount() - 1);
  if (step == nullptr || user.IsEmpty() || step->m_completionTime != 0) return false;
  if (step->m_stepType.CompareNoCase("ManualJudge") != 0 && step->m_stepType.CompareNoCase("Other") != 0)
    return false;
  return step->ResolveHandler(flow.m_database).CompareNoCase(user) == 0;
}

bool CFlowStore::MayJudge(const CString& name, int id, const CString& user) {
  std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id);
  return flow != nullptr && IsJudgeOf(*flow, user);
}

CFlowStore::StepWrite CFlowStore::AnswerStep(const CString& name, int id, const CString& user, int answer,
                                             int& shown) {
  CDbTransaction transaction(Connection());
  if (!transaction.Started()) return IsConnected() ? StepWrite::failed : StepWrite::nothing;
  std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id);
  CFlowItem* step = flow ? flow->CurrentItem() : nullptr;
  if (step == nullptr) return StepWrite::nothing;
  shown = step->m_answer;
  if (!IsJudgeOf(*flow, user)) return StepWrite::notJudge;
  step->m_answer = step->m_answer == answer ? CFlowItem::kNoAnswer : answer;
  if (!SaveInstance(name, id, flow.get()) || !transaction.Commit()) return StepWrite::failed;
  shown = step->m_answer;
  return StepWrite::written;
}

CFlowStore::StepWrite CFlowStore::WriteOpinion(const CString& name, int id, const CString& user, int position,
                                               const CString& opinion) {
  CDbTransaction transaction(Connection());
  if (!transaction.Started()) return IsConnected() ? StepWrite::failed : StepWrite::nothing;
  std::unique_ptr<CFlowMachine> flow = LoadInstance(name, id);
  CFlowItem* step = flow ? flow->CurrentItem() : nullptr;
  if (step == nullptr) return StepWrite::nothing;
  // Written on a later step, the opinion would stand under another step's judge.
  if (flow->GetItemCount() - 1 != position || !IsJudgeOf(*flow, user)) return StepWrite::notJudge;
  step->m_description = opinion;
  if (!SaveInstance(name, id, flow.get()) || !transaction.Commit()) return StepWrite::failed;
  return StepWrite::written;
}
